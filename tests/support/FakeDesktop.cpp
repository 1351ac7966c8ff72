#include "tests/support/FakeDesktop.h"

#include "platform/Desktop.h"

FakeDesktop::FakeDesktop() : m_previous(Desktop::setHandlerForTesting(this)) {}

FakeDesktop::~FakeDesktop()
{
    Desktop::setHandlerForTesting(m_previous);
}
