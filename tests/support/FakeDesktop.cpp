/*
 * Makes this fake the desktop handler until destroyed, then restores the previous one.
 */
#include "tests/support/FakeDesktop.h"

#include "platform/widgets/Desktop.h"

FakeDesktop::FakeDesktop() : m_previous(Desktop::setHandlerForTesting(this)) {}

FakeDesktop::~FakeDesktop()
{
    Desktop::setHandlerForTesting(m_previous);
}
