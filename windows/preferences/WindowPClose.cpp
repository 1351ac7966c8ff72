#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "app/WindowPosition.h"
#include "platform/core/ApplicationPackage.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/Text.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"

#include <QCoreApplication>

void WindowP::DefaultButtonA1_Action()
{
    const QPoint position = DefaultWindowPosition(MainWindow());
    ExFieldA1->setText(Text::str(position.x()));
    ExFieldA2->setText(Text::str(position.y()));
}

void WindowP::KeepPositionFieldsPassing()
{
    const QPoint fallback = DefaultWindowPosition(MainWindow());
    ExFieldA1->setText(
        PassingPositionText(ExFieldA1->text(), MinimumWindowLeft(), MaximumWindowLeft(), fallback.x()));
    ExFieldA2->setText(
        PassingPositionText(ExFieldA2->text(), MinimumWindowTop(), MaximumWindowTop(), fallback.y()));
}

void WindowP::Timer2_Action()
{
    const bool horizontal = PositionTextPasses(ExFieldA1->text(), MinimumWindowLeft(), MaximumWindowLeft());
    const bool vertical = PositionTextPasses(ExFieldA2->text(), MinimumWindowTop(), MaximumWindowTop());
    OkayField0->setText(horizontal && vertical ? QStringLiteral("1") : QStringLiteral("0"));
}

void WindowP::Timer1_Action()
{
    const QString okay = OkayField0->text();
    CloseButton1->setEnabled(!(okay.isEmpty() || okay == QLatin1String("0")));
}

void WindowP::CloseButton1_Action()
{
    RecordSettings();
    SaveAddressLists();
    ReportUnreadLists();
    MainWindow().show();
    hide();
    // A box above may have been taken down by the program's end, which no relaunch may follow.
    if (!App().settings().requireRestart() || App().isQuitting())
        return;
    const auto relaunchAndQuit = [] {
        const std::optional<FolderItem> bin = ApplicationPackage::executableFile().parent();
        if (const std::optional<FolderItem> contents = bin ? bin->parent() : std::nullopt) {
            const FolderItem relaunch =
                contents->child(QStringLiteral("Resources")).child(QStringLiteral("Relaunch.app"));
            Desktop::startProgram(relaunch, {Text::str(QCoreApplication::applicationPid())});
        }
        App().quit(0);
    };
    // The helper starts the new copy once this one has ended, which work under way (a send) may put
    // off, or the user may call off.
    if (App().mayQuitNow(relaunchAndQuit))
        relaunchAndQuit();
}

void WindowP::SaveAddressLists()
{
    // Both tables in one transaction, which costs one commit rather than two; each rewrite is still
    // kept or undone on its own.
    ScopedTransaction transaction(*App().myDB2);
    if (!transaction.begun()) {
        App().DisplayDatabaseError2(false);
        return;
    }
    UpdateEmail1();
    UpdateEmail2();
    // A failed commit keeps both old tables.
    if (!transaction.commit())
        App().DisplayDatabaseError2(true);
}

void WindowP::ReportUnreadLists()
{
    QStringList lists;
    for (const AddressTab* tab : {&Email1Tab, &Email2Tab}) {
        if (const QString note = tab->UnreadNote(); !note.isEmpty())
            lists << note;
    }
    if (lists.isEmpty())
        return;
    const QString why =
        lists.size() == 1
            ? QStringLiteral(
                  "This address list was not saved, because it could not be read from the database "
                  "when the preferences window opened. The addresses stored for it are kept as "
                  "they were.")
            : QStringLiteral("These address lists were not saved, because they could not be read from the "
                             "database when the preferences window opened. The addresses stored for them are "
                             "kept as they were.");
    Dialogs::messageBox(why + Text::endOfLine() + Text::endOfLine() + lists.join(Text::endOfLine()) +
                        Text::endOfLine() + Text::endOfLine() + App().DatabaseFileNote());
}

bool WindowP::onCloseRequest()
{
    // The window manager's close stands for Close, when Close may be used; the window itself is
    // only ever hidden, never closed.
    CloseButton1->push();
    return false;
}
