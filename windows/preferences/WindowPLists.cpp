/*
 * Connects the two address tabs to their controls and points the address dialogs at this window.
 * CreateAddressTabs gives each tab its list, hidden snapshot, buttons, table with caption, and
 * factories for its add and edit dialogs; it must run after CreateControls. OpenDialogsOverThis
 * lets each dialog reach its list and this window.
 */
#include "windows/preferences/WindowP.h"

#include "app/StripeRow.h"
#include "windows/dialogs/WindowP1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2a.h"
#include "windows/dialogs/WindowP2b.h"

void WindowP::CreateAddressTabs()
{
    Email1Tab = AddressTab(
        {EmailListbox1, EmailListbox0a, EditButtonE1, RemoveButtonE1, ClearButtonE1},
        {AddressTable::Senders, QStringLiteral("Senders (E-mail 1)")},
        []() -> AddAddressDialog& { return WindowP1a(); },
        []() -> EditAddressDialog& { return WindowP2a(); });
    Email2Tab = AddressTab(
        {EmailListbox2, EmailListbox0b, EditButtonC1, RemoveButtonC1, ClearButtonC1},
        {AddressTable::Recipients, QStringLiteral("Recipients (E-mail 2)")},
        []() -> AddAddressDialog& { return WindowP1b(); },
        []() -> EditAddressDialog& { return WindowP2b(); });
}

void WindowP::OpenDialogsOverThis()
{
    // The leading :: calls the free function for the instance, since inside the class WindowP
    // names the class; it is looked up again on each call.
    const auto over = []() -> const Window& { return ::WindowP(); };
    WindowP1a::Opener = {[] { return ::WindowP().EmailListbox1; }, over};
    WindowP1b::Opener = {[] { return ::WindowP().EmailListbox2; }, over};
    WindowP2a::Opener = {[] { return ::WindowP().EmailListbox1; }, over};
    WindowP2b::Opener = {[] { return ::WindowP().EmailListbox2; }, over};
}

bool WindowP::EmailListbox1_CellBackgroundPaint(Graphics& g, int row, int)
{
    return StripeRow(EmailListbox1, g, row);
}

bool WindowP::EmailListbox2_CellBackgroundPaint(Graphics& g, int row, int)
{
    return StripeRow(EmailListbox2, g, row);
}
