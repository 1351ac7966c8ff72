#include "platform/ImplicitInstance.h"
#include "platform/MenuDispatcher.h"
#include "platform/MenuItem.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "platform/Toolbar.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace {

QStringList events;

MenuBar* testBar()
{
    static MenuBar* bar = [] {
        auto* b = new MenuBar;
        auto* file = new MenuItem;
        file->setName(QStringLiteral("FileMenu"));
        file->setText(QStringLiteral("File"));
        b->append(file);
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
        setMenuBar(testBar());
        setContentSize(300, 200);
        setMinimumContentSize(300, 200);
        setMaximumContentSize(300, 32000);
        first = new TextField(content());
        addControl(QStringLiteral("First"), first);
        place(first, 10, 10, 100, 22);
        connect(first, &TextField::opened, this, [this] {
            events << QStringLiteral("First.Open sees Second: %1")
                          .arg(control(QStringLiteral("Second")) != nullptr);
        });
        second = new PushButton(QStringLiteral("OK"), content());
        addControl(QStringLiteral("Second"), second);
        place(second, 200, 170, 80, 20, LockLeft | LockBottom);
        bindMenuHandler(QStringLiteral("FileOpen"), [] {
            events << QStringLiteral("FileOpen");
            return false;
        });
        setLaidOutVisible(false);
    }

    void onOpen() override { events << QStringLiteral("Window.Open"); }
    void onClose() override { events << QStringLiteral("Window.Close"); }
    void onEnableMenuItems() override { menuItem(QStringLiteral("FileClose"))->setEnabled(true); }
    bool onKeyDown(const QString& key) override
    {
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
    void init() { events.clear(); }
    void firstReferenceBuildsAndOpensOnce();
    void closingDropsTheInstance();
    void contentGeometryRoundTrips();
    void bottomLockedControlsFollowTheBottomEdge();
    void menuUpdateAndDispatch();
    void keysReachTheWindowAfterTheField();
    void toolbarShowsOnlyWhenPlacedInTheWindow();
};

void TestWindow::firstReferenceBuildsAndOpensOnce()
{
    SampleWindow& window = ImplicitInstance<SampleWindow>::get();
    QCOMPARE(&ImplicitInstance<SampleWindow>::get(), &window);
    QCOMPARE(events, QStringList({"First.Open sees Second: 1", "Window.Open"}));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.control(QStringLiteral("Second")), window.second);
    ImplicitInstance<SampleWindow>::release();
}

void TestWindow::closingDropsTheInstance()
{
    SampleWindow* first = &ImplicitInstance<SampleWindow>::get();
    first->first->setText(QStringLiteral("kept until closed"));
    QPointer<SampleWindow> guard(first);
    first->close();
    QVERIFY(events.contains(QStringLiteral("Window.Close")));
    QVERIFY(!ImplicitInstance<SampleWindow>::existing());
    QTRY_VERIFY(guard.isNull());
    SampleWindow& second = ImplicitInstance<SampleWindow>::get();
    QCOMPARE(second.first->text(), QString());
    ImplicitInstance<SampleWindow>::release();
}

void TestWindow::contentGeometryRoundTrips()
{
    SampleWindow window;
    window.setLeft(100);
    window.setTop(80);
    QCOMPARE(window.left(), 100);
    QCOMPARE(window.top(), 80);
    QCOMPARE(window.width(), 300);
    QCOMPARE(window.height(), 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame()));
    QCOMPARE(window.left(), 100);
    QCOMPARE(window.top(), 80);
    QCOMPARE(window.height(), 200);
}

void TestWindow::bottomLockedControlsFollowTheBottomEdge()
{
    SampleWindow window;
    window.show();
    window.setHeight(500);
    QTRY_COMPARE(window.height(), 500);
    QCOMPARE(window.second->geometry(), QRect(200, 470, 80, 20));
    QCOMPARE(window.first->geometry(), QRect(10, 10, 100, 22));
    window.setHeight(200);
    QTRY_COMPARE(window.second->geometry(), QRect(200, 170, 80, 20));
}

void TestWindow::menuUpdateAndDispatch()
{
    SampleWindow window;
    bool quitRequested = false;
    MenuDispatcher::bindApplicationHandler(QStringLiteral("FileSave"), [&] { return quitRequested = true; });
    window.updateMenus();
    // A handler enables an auto-enabled item; without one, or with AutoEnable off, it stays off
    // unless the window's own menu state enables it.
    QVERIFY(window.menuItem(QStringLiteral("FileOpen"))->enabled());
    QVERIFY(!window.menuItem(QStringLiteral("FileSave"))->enabled());
    QVERIFY(window.menuItem(QStringLiteral("FileClose"))->enabled());
    QVERIFY(window.menuItem(QStringLiteral("FileQuit"))->enabled());
    MenuDispatcher::dispatchTo(&window, window.menuItem(QStringLiteral("FileOpen")));
    QCOMPARE(events, QStringList({"FileOpen"}));
    MenuDispatcher::dispatchTo(&window, window.menuItem(QStringLiteral("FileSave")));
    QVERIFY(quitRequested);
}

void TestWindow::keysReachTheWindowAfterTheField()
{
    SampleWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame()));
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
    toolbar->setLeft(760);
    toolbar->setVisible(true);
    QVERIFY(!toolbar->widget()->isVisible());
    const int height = window.height();
    toolbar->setLeft(0);
    toolbar->setTop(0);
    QVERIFY(toolbar->widget()->isVisible());
    QTRY_COMPARE(window.height(), height);
    QSignalSpy clicked(toolbar, &Toolbar::action);
    toolbar->widget()->actions().first()->trigger();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().value<ToolButton*>(), raw);
}

QTEST_MAIN(TestWindow)
#include "TestWindow.moc"
