/*
 * Checks, for each program window, what Qt passes on to the window manager and how the windows
 * behave around dialogs. Each test function and data row gets a fresh ProgramRun from init,
 * dropped again in cleanup. One test reads a shown window's frame flags, modality, transient
 * parent and size limits back from its QWindow. Another minimises a modal dialog and expects it
 * restored and in front. The last checks that main menu items are disabled while a dialog is
 * active and come back once the main window is active again.
 */
#include "app/MenuBar1.h"
#include "platform/widgets/MenuItem.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/WindowStateLog.h"
#include "windows/main/Window1.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

// Lets addColumn and QFETCH carry ProgramWindow pointers as row data.
Q_DECLARE_METATYPE(const ProgramWindow*)

class TestWindowFrames : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void whatTheWindowManagerIsTold_data();
    void whatTheWindowManagerIsTold();
    void minimisedDialogComesBackInFront();
    void mainMenusOffWhileADialogIsInFront_data();
    void mainMenusOffWhileADialogIsInFront();

private:
    std::unique_ptr<ProgramRun> run;
};

void TestWindowFrames::init()
{
    run = std::make_unique<ProgramRun>();
    // The row fails here if the program could not be started with its windows ready to open.
    QVERIFY(startForProgramWindows(*run));
}

void TestWindowFrames::whatTheWindowManagerIsTold_data()
{
    QTest::addColumn<const ProgramWindow*>("frame");
    for (const ProgramWindow* window : AllProgramWindows)
        QTest::newRow(window->name) << window;
}

void TestWindowFrames::whatTheWindowManagerIsTold()
{
    QFETCH(const ProgramWindow*, frame);
    Window* window = openShown(*frame);
    QVERIFY(window);
    QWindow* handle = window->frame()->windowHandle();
    QVERIFY(handle);

    const Qt::WindowFlags flags = handle->flags();
    // An owner makes the expected window a dialog that is application modal and transient for its
    // owner's handle; without one it is a plain, non-modal window.
    QCOMPARE(flags & Qt::WindowType_Mask, frame->owner ? Qt::Dialog : Qt::Window);
    QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), frame->closeBox);
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), frame->minimizeBox);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), frame->maximizeBox);
    QCOMPARE(window->frame()->windowModality(), frame->owner ? Qt::ApplicationModal : Qt::NonModal);
    if (frame->owner)
        QCOMPARE(handle->transientParent(), frame->owner()->frame()->windowHandle());

    // The limits of the whole window: the content's, with the menu bar and toolbar above it.
    const int above = window->frame()->height() - window->height();
    QCOMPARE(above, window->top() - window->frame()->geometry().top());
    QCOMPARE(handle->minimumSize(), frame->minimum + QSize(0, above));
    QCOMPARE(handle->maximumSize(), frame->maximum + QSize(0, above));
    // A window is expected to open at its content's minimum size.
    QCOMPARE(QSize(window->width(), window->height()), frame->minimum);
}

void TestWindowFrames::minimisedDialogComesBackInFront()
{
    Window* dialog = openShown(RecipientAddFrame);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog->frame(), Patience));
    // A window manager that offers a minimise box anyway: the dialog that blocks Preferences would
    // be out of reach.
    WindowStateLog states(dialog->frame());
    dialog->frame()->windowHandle()->setWindowState(Qt::WindowMinimized);
    // Waiting to see the minimised state first keeps the later checks from passing merely because
    // minimising never happened.
    QTRY_VERIFY_WITH_TIMEOUT(states.saw(Qt::WindowMinimized), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->frame()->isMinimized(), Patience);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog->frame());
    QTRY_COMPARE_WITH_TIMEOUT(Window::frontmost(), dialog, Patience);
}

void TestWindowFrames::mainMenusOffWhileADialogIsInFront_data()
{
    QTest::addColumn<const ProgramWindow*>("frame");
    QTest::newRow("About") << &AboutFrame;
    QTest::newRow("adding to the send list") << &SendListAddFrame;
}

void TestWindowFrames::mainMenusOffWhileADialogIsInFront()
{
    QFETCH(const ProgramWindow*, frame);
    const char* const names[] = {"HelpMenu", "HelpPrefs", "FileMenu", "FileNew", "FileQuit"};
    Window* dialog = openShown(*frame);
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), dialog->frame(), Patience);
    for (const char* name : names)
        QVERIFY2(!MenuBar1().lookup(QLatin1String(name))->enabled(), name);
    // The QPointer turns null only when the dialog object is destroyed, so the wait confirms that
    // closing deleted it.
    QPointer<Window> guard(dialog);
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Patience);
    // The window manager hands the focus back to the main window.
    Window1().frame()->windowHandle()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(Window1().frame(), Patience));
    // FileQuit turning enabled is waited for as the sign that the menus were updated; the rest are
    // then checked at once, except FileNew, which is required disabled only while the dialog is in
    // front.
    QTRY_VERIFY_WITH_TIMEOUT(MenuBar1().lookup(QStringLiteral("FileQuit"))->enabled(), Patience);
    for (const char* name : names) {
        if (qstrcmp(name, "FileNew") != 0)
            QVERIFY2(MenuBar1().lookup(QLatin1String(name))->enabled(), name);
    }
}

QTEST_MAIN(TestWindowFrames)
#include "TestWindowFrames.moc"
