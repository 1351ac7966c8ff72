/*
 * Tests the Window base class through SampleWindow, whose handlers append each event they see to
 * the shared events list. init clears that list before each test. The tests cover building and
 * releasing the implicit instance, and content geometry against the frame. They also cover
 * bottom-locked controls, menu enabling and dispatch, keys, toolbar placement, size limits,
 * modality and window states. The last test filters the program's own moves from the user's.
 * settle drains the event loop, and moveByUser moves the frame through the window system so that
 * Window itself never asked for the move.
 */
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/MenuDispatcher.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/Toolbar.h"
#include "tests/support/Patience.h"
#include "tests/support/WindowStateLog.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

// Shared by every SampleWindow and its lambdas; comparisons against whole lists rely on init
// having emptied it.
QStringList events;

MenuBar* testBar()
{
    // Built on the first call only, so every SampleWindow in every test uses this one bar.
    static MenuBar* bar = [] {
        auto* b = new MenuBar;
        auto* file = new MenuItem;
        file->setName(QStringLiteral("FileMenu"));
        file->setText(QStringLiteral("File"));
        b->append(file);
        // Each entry is name, AutoEnable and kind. FileSave has AutoEnable off, which
        // menuUpdateAndDispatch relies on; FileQuit is the Quit kind.
        const std::tuple<const char*, bool, MenuItem::Kind> items[] = {
            {"FileOpen", true, MenuItem::Kind::Normal},
            {"FileSave", false, MenuItem::Kind::Normal},
            {"FileClose", true, MenuItem::Kind::Normal},
            {"FileQuit", true, MenuItem::Kind::Quit},
        };
        for (const auto& [name, autoEnable, kind] : items) {
            auto* item = new MenuItem(kind);
            item->setName(QLatin1String(name));
            item->setText(QLatin1String(name));
            item->setAutoEnable(autoEnable);
            file->append(item);
        }
        return b;
    }();
    return bar;
}

// A window built like the program's: layout and controls in the constructor, Open events later.
class SampleWindow : public Window {
public:
    SampleWindow()
    {
        // Width is pinned at 300 while height may range from 200 to 32000.
        // sizeLimitsIncludeMenuBarAndToolbar expects these values plus the space above the
        // content.
        setMenuBar(testBar());
        setContentSize(300, 200);
        setMinimumContentSize(300, 200);
        setMaximumContentSize(300, 32000);
        first = new TextField(content());
        addControl(QStringLiteral("First"), first);
        place(first, 10, 10, 100, 22);
        // Logs whether Second is already registered when First's Open fires. The expected "1"
        // shows that Open events come after the constructor has added every control.
        connect(first, &TextField::opened, this, [this] {
            events << QStringLiteral("First.Open sees Second: %1")
                          .arg(control(QStringLiteral("Second")) != nullptr);
        });
        second = new PushButton(QStringLiteral("OK"), content());
        addControl(QStringLiteral("Second"), second);
        // Locked to the bottom, the button keeps its 30-pixel offset from the bottom edge (200 -
        // 170). At height 500 its top becomes 470.
        place(second, 200, 170, 80, 20, LockLeft | LockBottom);
        bindMenuHandler(QStringLiteral("FileOpen"), [] {
            events << QStringLiteral("FileOpen");
            return false;
        });
        // firstReferenceBuildsAndOpensOnce expects the built window not to be visible.
        setLaidOutVisible(false);
    }

    void onOpen() override { events << QStringLiteral("Window.Open"); }
    void onMoved() override { events << QStringLiteral("Moved %1,%2").arg(left()).arg(top()); }
    void onClose() override { events << QStringLiteral("Window.Close"); }
    // Enables FileClose on every menu update even though no handler is bound for it.
    void onEnableMenuItems() override { menuItem(QStringLiteral("FileClose"))->setEnabled(true); }
    bool onKeyDown(const QString& key) override
    {
        // Logs the code of the first character, or 0 for an empty key. Return gives 13 and Escape
        // gives 27.
        events << QStringLiteral("Key %1").arg(key.isEmpty() ? 0 : key.at(0).unicode());
        return false;
    }

    TextField* first;
    PushButton* second;
};

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so each test starts with no logged events.
    void init() { events.clear(); }
    void firstReferenceBuildsAndOpensOnce();
    void closingDropsTheInstance();
    void contentGeometryRoundTrips();
    void bottomLockedControlsFollowTheBottomEdge();
    void menuUpdateAndDispatch();
    void keysReachTheWindowAfterTheField();
    void toolbarShowsOnlyWhenPlacedInTheWindow();
    void sizeLimitsIncludeMenuBarAndToolbar();
    void modalWindowIsADialogOverTheFrontWindow();
    void stateWithoutItsBoxIsUndone_data();
    void stateWithoutItsBoxIsUndone();
    void onlyTheUsersMovesRaiseMoved();
};

namespace {

// Runs what the event loop has queued so far, timers due now included.
void settle()
{
    // The zero-delay timer is queued behind everything already pending. Once it fires, all of that
    // has run.
    bool done = false;
    QTimer::singleShot(0, [&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, Patience);
}

// Moves the window as the window manager does when the user drags it: the window system reports
// the new place, nothing in the program asked for it.
void moveByUser(Window& window, int left, int top)
{
    // The offset runs from the frame widget's top-left to the content's top-left. For example,
    // with the content 22 pixels lower (an illustrative figure), a move to (150, 80) puts the
    // frame at (150, 58).
    const QPoint offset(window.left() - window.frame()->geometry().x(),
                        window.top() - window.frame()->geometry().y());
    // Goes through the QWindow rather than setLeft/setTop, so the move reaches Window only as a
    // report from the window system.
    window.frame()->windowHandle()->setPosition(QPoint(left, top) - offset);
}

} // namespace

void TestWindow::firstReferenceBuildsAndOpensOnce()
{
    // The first get builds the window and raises its Open events. The second must return the same
    // object without opening it again, hence exactly two logged events.
    SampleWindow& window = ImplicitInstance<SampleWindow>::get();
    QCOMPARE(&ImplicitInstance<SampleWindow>::get(), &window);
    QCOMPARE(events, QStringList({"First.Open sees Second: 1", "Window.Open"}));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.control(QStringLiteral("Second")), window.second);
    // Released so that later tests do not find this instance.
    ImplicitInstance<SampleWindow>::release();
}

void TestWindow::closingDropsTheInstance()
{
    SampleWindow* first = &ImplicitInstance<SampleWindow>::get();
    first->first->setText(QStringLiteral("kept until closed"));
    // The QPointer turns null only when the object is deleted. Closing drops the instance at once,
    // but deletion happens later in the event loop.
    QPointer<SampleWindow> guard(first);
    first->close();
    QVERIFY(events.contains(QStringLiteral("Window.Close")));
    QVERIFY(!ImplicitInstance<SampleWindow>::existing());
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Patience);
    SampleWindow& second = ImplicitInstance<SampleWindow>::get();
    // The new instance is freshly built: the text set on the closed one is gone.
    QCOMPARE(second.first->text(), QString());
    ImplicitInstance<SampleWindow>::release();
}

void TestWindow::contentGeometryRoundTrips()
{
    // Left and top are readable before the window is shown, and showing it must not shift them or
    // change the content height.
    SampleWindow window;
    window.setLeft(100);
    window.setTop(80);
    QCOMPARE(window.left(), 100);
    QCOMPARE(window.top(), 80);
    QCOMPARE(window.width(), 300);
    QCOMPARE(window.height(), 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    QCOMPARE(window.left(), 100);
    QCOMPARE(window.top(), 80);
    QCOMPARE(window.height(), 200);
}

void TestWindow::bottomLockedControlsFollowTheBottomEdge()
{
    SampleWindow window;
    window.show();
    // The resize completes asynchronously, so the height is polled before the controls are
    // checked.
    window.setHeight(500);
    QTRY_COMPARE_WITH_TIMEOUT(window.height(), 500, Patience);
    // 470 = 500 - 30. First is not bottom-locked and stays where it was placed.
    QCOMPARE(window.second->geometry(), QRect(200, 470, 80, 20));
    QCOMPARE(window.first->geometry(), QRect(10, 10, 100, 22));
    window.setHeight(200);
    QTRY_COMPARE_WITH_TIMEOUT(window.second->geometry(), QRect(200, 170, 80, 20), Patience);
}

void TestWindow::menuUpdateAndDispatch()
{
    SampleWindow window;
    bool quitRequested = false;
    // FileSave gets a handler, yet its AutoEnable is off, so the update below leaves it disabled;
    // dispatching to it still runs this handler.
    MenuDispatcher::bindApplicationHandler(QStringLiteral("FileSave"), [&] { return quitRequested = true; });
    window.updateMenus();
    // A handler enables an auto-enabled item; without one, or with AutoEnable off, it stays off
    // unless the window's own menu state enables it.
    QVERIFY(window.menuItem(QStringLiteral("FileOpen"))->enabled());
    // FileSave stays disabled despite its handler, because AutoEnable is off.
    QVERIFY(!window.menuItem(QStringLiteral("FileSave"))->enabled());
    // FileClose has no handler, and only onEnableMenuItems turns it on.
    QVERIFY(window.menuItem(QStringLiteral("FileClose"))->enabled());
    // The Quit-kind item is expected enabled with no handler bound.
    QVERIFY(window.menuItem(QStringLiteral("FileQuit"))->enabled());
    // Reaches the window's own FileOpen handler, which logs it.
    MenuDispatcher::dispatchTo(&window, window.menuItem(QStringLiteral("FileOpen")));
    QCOMPARE(events, QStringList({"FileOpen"}));
    // No handler for FileSave is bound on the window, so dispatch falls through to the application
    // handler.
    MenuDispatcher::dispatchTo(&window, window.menuItem(QStringLiteral("FileSave")));
    QVERIFY(quitRequested);
}

void TestWindow::keysReachTheWindowAfterTheField()
{
    SampleWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    // The keys are typed into the field, yet both must reach onKeyDown, in order.
    window.first->setFocus();
    QTest::keyClick(window.first, Qt::Key_Return);
    QTest::keyClick(window.first, Qt::Key_Escape);
    QCOMPARE(events, QStringList({"Key 13", "Key 27"}));
}

void TestWindow::toolbarShowsOnlyWhenPlacedInTheWindow()
{
    SampleWindow window;
    auto* toolbar = new Toolbar;
    auto button = std::make_unique<ToolButton>();
    button->setName(QStringLiteral("Go"));
    button->setCaption(QStringLiteral("Go"));
    ToolButton* raw = button.get();
    toolbar->append(std::move(button));
    window.setToolbar(toolbar);
    window.show();
    // At left 760 the toolbar lies outside the 300-wide window, so it stays hidden even after
    // setVisible(true). Moving it to (0, 0) shows it.
    toolbar->setLeft(760);
    toolbar->setVisible(true);
    QVERIFY(!toolbar->widget()->isVisible());
    const int height = window.height();
    toolbar->setLeft(0);
    toolbar->setTop(0);
    QVERIFY(toolbar->widget()->isVisible());
    // Showing the toolbar must not change the content height.
    QTRY_COMPARE_WITH_TIMEOUT(window.height(), height, Patience);
    QSignalSpy clicked(toolbar, &Toolbar::action);
    // Triggering the widget's action must emit Toolbar::action once, carrying the ToolButton that
    // was appended.
    toolbar->widget()->actions().first()->trigger();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().value<ToolButton*>(), raw);
}

void TestWindow::sizeLimitsIncludeMenuBarAndToolbar()
{
    SampleWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    // With no toolbar yet, the frame's extra height over the content is the menu bar.
    const int menuBar = window.frame()->height() - window.height();
    QVERIFY(menuBar > 0);
    // The limits handed to the window system are the content limits plus everything above the
    // content.
    QCOMPARE(window.frame()->windowHandle()->minimumSize(), QSize(300, 200 + menuBar));
    QCOMPARE(window.frame()->windowHandle()->maximumSize(), QSize(300, 32000 + menuBar));

    auto* toolbar = new Toolbar;
    toolbar->append(std::make_unique<ToolButton>());
    window.setToolbar(toolbar);
    toolbar->setVisible(true);
    // The toolbar's height is known only after layout, so it is polled.
    QTRY_VERIFY_WITH_TIMEOUT(window.toolbarHeight() > 0, Patience);
    const int above = menuBar + window.toolbarHeight();
    QTRY_COMPARE_WITH_TIMEOUT(window.frame()->windowHandle()->minimumSize(), QSize(300, 200 + above),
                              Patience);
    QCOMPARE(window.frame()->windowHandle()->maximumSize(), QSize(300, 32000 + above));
    // Adding the toolbar grows the frame, not the content.
    QCOMPARE(window.height(), 200);
    toolbar->setVisible(false);
    // Hiding the toolbar drops its height at once, while the frame limits follow asynchronously.
    QCOMPARE(window.toolbarHeight(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(window.frame()->windowHandle()->maximumSize(), QSize(300, 32000 + menuBar),
                              Patience);
}

void TestWindow::modalWindowIsADialogOverTheFrontWindow()
{
    SampleWindow owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(owner.frame(), Patience));
    SampleWindow dialog;
    // Close box only, as the flags check below confirms.
    dialog.setFrameButtons(true, false, false);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.frame(), Patience));
    const Qt::WindowFlags flags = dialog.frame()->windowFlags();
    // A modal window becomes an application-modal dialog whose transient parent is the window that
    // was active when it was shown.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QCOMPARE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
             Qt::WindowCloseButtonHint);
    QCOMPARE(dialog.frame()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog.frame()->windowHandle()->transientParent(), owner.frame()->windowHandle());
}

void TestWindow::stateWithoutItsBoxIsUndone_data()
{
    QTest::addColumn<bool>("minimizeBox");
    QTest::addColumn<bool>("maximizeBox");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<bool>("kept");
    // Minimised or maximised is kept only when the matching box exists. Full screen is undone even
    // with both boxes.
    QTest::newRow("minimised without a box") << false << true << Qt::WindowMinimized << false;
    QTest::newRow("minimised with a box") << true << false << Qt::WindowMinimized << true;
    QTest::newRow("maximised without a box") << true << false << Qt::WindowMaximized << false;
    QTest::newRow("maximised with a box") << false << true << Qt::WindowMaximized << true;
    QTest::newRow("full screen") << true << true << Qt::WindowFullScreen << false;
}

void TestWindow::stateWithoutItsBoxIsUndone()
{
    QFETCH(bool, minimizeBox);
    QFETCH(bool, maximizeBox);
    QFETCH(Qt::WindowState, state);
    QFETCH(bool, kept);
    SampleWindow window;
    window.setFrameButtons(true, minimizeBox, maximizeBox);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    // As the window manager does it, whatever boxes it shows.
    WindowStateLog states(window.frame());
    // Set on the QWindow directly, so Window learns of the change only from the window system.
    window.frame()->windowHandle()->setWindowState(state);
    // Waiting until the state was actually reached keeps the later check from passing before the
    // change ever happened.
    QTRY_VERIFY_WITH_TIMEOUT(states.saw(state), Patience);
    // Lets Window's queued reaction to the new state run before the result is read.
    settle();
    QTRY_COMPARE_WITH_TIMEOUT(window.frame()->windowState(),
                              kept ? Qt::WindowStates(state) : Qt::WindowNoState, Patience);
    // Undoing the state must leave the window shown.
    QVERIFY(window.isVisible());
}

void TestWindow::onlyTheUsersMovesRaiseMoved()
{
    SampleWindow window;
    window.setLeft(100);
    window.setTop(80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    settle();
    QCOMPARE(QPoint(window.left(), window.top()), QPoint(100, 80));
    events.clear();

    // Each of setLeft and setTop moves the frame; the window system reports the first only after
    // the second has moved it on, each report on its own, and neither is the user's.
    window.setLeft(150);
    // The reports for these two calls are simulated below: (150, 80) arrives only after the frame
    // already stands at (150, 90), and each arrives separately.
    window.setTop(90);
    moveByUser(window, 150, 80);
    settle();
    moveByUser(window, 150, 90);
    settle();
    // Neither late report may raise Moved.
    QCOMPARE(events, QStringList());

    // A move the program did not make raises Moved with the new content position.
    moveByUser(window, 300, 200);
    QTRY_COMPARE_WITH_TIMEOUT(events, QStringList({"Moved 300,200"}), Patience);
    // Back to where the program placed it: still the user's move.
    moveByUser(window, 100, 80);
    QTRY_COMPARE_WITH_TIMEOUT(events, QStringList({"Moved 300,200", "Moved 100,80"}), Patience);

    // The program's own placement, of a shown window and of a hidden one, is no move; the
    // window system's report of it comes before the next move the user makes.
    window.setLeft(150);
    window.setTop(90);
    moveByUser(window, 100, 80);
    // Three events: the placement at (150, 90) raised nothing, and the user's move to (100, 80)
    // raised one.
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, Patience);
    window.hide();
    window.setLeft(120);
    window.setTop(60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    moveByUser(window, 150, 90);
    // The placement made while hidden raises nothing either; only the user's move to (150, 90) is
    // logged.
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, Patience);
    QCOMPARE(events.mid(2), QStringList({"Moved 100,80", "Moved 150,90"}));
}

QTEST_MAIN(TestWindow)
#include "TestWindow.moc"
