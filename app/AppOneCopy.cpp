#include "app/App.h"

#include "app/core/OutgoingMailSession.h"
#include "app/core/SendRecord.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Window.h"

#include <QMainWindow>

using namespace std::chrono_literals;

// Two copies on one support folder would each save their own view of the settings and addresses
// over the other's.
bool App::BecomeTheOnlyCopy()
{
    m_singleInstance = std::make_unique<SingleInstance>(AppTitle, *dFdr);
    // A first copy answers once its event loop runs, after its start (about a tenth of a second here,
    // several times that on a loaded machine); past five seconds it is taken as one that cannot
    // answer, so that the user is not left long without a word.
    switch (m_singleInstance->start(5s)) {
    case SingleInstance::Start::First:
        connect(m_singleInstance.get(), &SingleInstance::comeToFrontRequested, this, &App::ComeToFront);
        // A send folder that a copy left when it crashed holds a whole message, and nothing else would
        // ever remove it.
        OutgoingMailSession::removeAbandoned(AppTitle, *dFdr);
        // Nor would a send's record that a kill cut short while it was being made (up to megabytes).
        SendRecord::removeHalfMade(*dFdr);
        return true;
    case SingleInstance::Start::OtherAnswered:
        break;
    case SingleInstance::Start::OtherSilent:
        Dialogs::messageBox(AppTitle + QStringLiteral(" is already running."));
        break;
    case SingleInstance::Start::Unguarded:
        Dialogs::messageBox(AppTitle + QStringLiteral(" could not lock the file ") +
                            m_singleInstance->lockFile().absolutePath() + QStringLiteral(": ") +
                            m_singleInstance->lockFailure() + QStringLiteral(".") + Text::endOfLine() +
                            Text::endOfLine() + QStringLiteral("The lock keeps a second copy of ") +
                            AppTitle +
                            QStringLiteral(" from working on the same settings and addresses, so ") +
                            AppTitle + QStringLiteral(" has to quit."));
        break;
    }
    m_singleInstance.reset();
    quit(0);
    return false;
}

void App::ComeToFront()
{
    if (isQuitting())
        return;
    // The window the user last worked in, else the first candidate that shows.
    Window* window = Window::frontmost();
    for (Window* candidate : m_windows.frontCandidates()) {
        if (!window && candidate && candidate->isVisible())
            window = candidate;
    }
    if (!window)
        return;
    window->frame()->setWindowState(window->frame()->windowState() & ~Qt::WindowMinimized);
    window->show();
}
