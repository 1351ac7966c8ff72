#include "app/MenuBar1.h"
#include "platform/ImplicitInstance.h"
#include "platform/ListBox.h"
#include "platform/MenuItem.h"
#include "platform/PushButton.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/WindowStateLog.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/dialogs/Window1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

namespace {

// The window, brought up as the user does it, in front of the window it belongs to.
using Opener = Window* (*)();

Window* openMain()
{
    return &Window1();
}

Window* openPreferences()
{
    Window1().PrefButton1->push();
    return &WindowP();
}

Window* openSendListAdd()
{
    Window1().NewButtonA1->push();
    return &Window1a();
}

Window* openRecipientAdd()
{
    openPreferences();
    if (!QTest::qWaitForWindowActive(WindowP().frame()))
        return nullptr;
    WindowP().AddButtonC1_Action();
    return &WindowP1b();
}

Window* openRecipientEdit()
{
    openPreferences();
    if (!QTest::qWaitForWindowActive(WindowP().frame()))
        return nullptr;
    WindowP().EmailListbox2->setListIndex(0);
    WindowP().EditButtonC1_Action();
    return &WindowP2b();
}

Window* openAbout()
{
    Window1()._HelpAbout_Action();
    return &AboutWindow();
}

Window* preferencesWindow()
{
    return &WindowP();
}

Window* mainWindow()
{
    return &Window1();
}

struct Frame {
    Opener open;
    Window* (*owner)();
    bool closeBox;
    bool minimizeBox;
    bool maximizeBox;
    // The content area's size limits; a fixed window has one size.
    QSize minimum;
    QSize maximum;
};

const Frame Main{openMain, nullptr, true, true, false, {720, 460}, {720, 32000}};
const Frame Preferences{openPreferences, nullptr, false, false, false, {680, 480}, {680, 480}};
const Frame SendListAdd{openSendListAdd, mainWindow, true, false, false, {380, 120}, {380, 120}};
const Frame RecipientAdd{openRecipientAdd, preferencesWindow, true, false, false, {380, 120}, {380, 120}};
const Frame RecipientEdit{openRecipientEdit, preferencesWindow, true, false, false, {380, 145}, {380, 145}};
const Frame About{openAbout, mainWindow, false, false, false, {456, 500}, {456, 500}};

} // namespace

Q_DECLARE_METATYPE(const Frame*)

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
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run->storeAddresses({}, {"r0@example.com"});
    run->start();
    QTRY_VERIFY(Window1().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Window1().frame()));
}

void TestWindowFrames::whatTheWindowManagerIsTold_data()
{
    QTest::addColumn<const Frame*>("frame");
    QTest::newRow("main window") << &Main;
    QTest::newRow("Preferences") << &Preferences;
    QTest::newRow("adding to the send list") << &SendListAdd;
    QTest::newRow("adding a recipient") << &RecipientAdd;
    QTest::newRow("editing a recipient") << &RecipientEdit;
    QTest::newRow("About") << &About;
}

void TestWindowFrames::whatTheWindowManagerIsTold()
{
    QFETCH(const Frame*, frame);
    Window* window = frame->open();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QWindow* handle = window->frame()->windowHandle();
    QVERIFY(handle);

    const Qt::WindowFlags flags = handle->flags();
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
    QCOMPARE(QSize(window->width(), window->height()), frame->minimum);
}

void TestWindowFrames::minimisedDialogComesBackInFront()
{
    Window* dialog = openRecipientAdd();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog->frame()));
    // A window manager that offers a minimise box anyway: the dialog that blocks Preferences would
    // be out of reach.
    WindowStateLog states(dialog->frame());
    dialog->frame()->windowHandle()->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(states.saw(Qt::WindowMinimized));
    QTRY_VERIFY(!dialog->frame()->isMinimized());
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog->frame());
    QTRY_COMPARE(Window::frontmost(), dialog);
}

void TestWindowFrames::mainMenusOffWhileADialogIsInFront_data()
{
    QTest::addColumn<const Frame*>("frame");
    QTest::newRow("About") << &About;
    QTest::newRow("adding to the send list") << &SendListAdd;
}

void TestWindowFrames::mainMenusOffWhileADialogIsInFront()
{
    QFETCH(const Frame*, frame);
    const char* const names[] = {"HelpMenu", "HelpPrefs", "FileMenu", "FileNew", "FileQuit"};
    Window* dialog = frame->open();
    QTRY_COMPARE(QApplication::activeWindow(), dialog->frame());
    for (const char* name : names)
        QVERIFY2(!MenuBar1().lookup(QLatin1String(name))->enabled(), name);
    QPointer<Window> guard(dialog);
    dialog->close();
    QTRY_VERIFY(guard.isNull());
    // The window manager hands the focus back to the main window.
    Window1().frame()->windowHandle()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(Window1().frame()));
    QTRY_VERIFY(MenuBar1().lookup(QStringLiteral("FileQuit"))->enabled());
    for (const char* name : names) {
        if (qstrcmp(name, "FileNew") != 0)
            QVERIFY2(MenuBar1().lookup(QLatin1String(name))->enabled(), name);
    }
}

QTEST_MAIN(TestWindowFrames)
#include "TestWindowFrames.moc"
