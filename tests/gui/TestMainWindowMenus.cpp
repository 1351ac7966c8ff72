/*
 * Qt Test cases for the main window's menus, toolbar, link label and About window. init writes the
 * settings and starts the program before every case, so each case begins with the windows start-up
 * leaves. Menu items are found by name through MenuBar1().lookup and sent with
 * MenuDispatcher::dispatchTo. Opened addresses and script runs are read back from what
 * run->desktop and run->scripts record.
 */
#include "BuildSettings.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Toolbar1.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MenuDispatcher.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QMainWindow>
#include <QTest>
#include <QWindow>

class TestMainWindowMenus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void enableTable();
    void helpPagesAndLink();
    void toolbarDispatchByName();
    void linkLabelLooks();
    void aboutWindow_data();
    void aboutWindow();
    void aboutWindowLink();

private:
    std::unique_ptr<ProgramRun> run;
};

void TestMainWindowMenus::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run->start();
}

void TestMainWindowMenus::enableTable()
{
    // updateMenus runs first so the enabled states reflect the window as it stands.
    Window1().updateMenus();
    // Seventeen item names, each with the enabled state it must have after start-up.
    const std::pair<const char*, bool> expected[] = {
        {"HelpAbout", true},   {"HelpCheckUpdate", false}, {"HelpDownload", false}, {"HelpGuide", true},
        {"HelpSupport", true}, {"HelpWeb", true},          {"HelpHistory", true},   {"HelpMail", false},
        {"HelpPrefs", true},   {"FileNew", false},         {"FileOpen", true},      {"FileClose", false},
        {"FileSave", false},   {"FileSaveAs", false},      {"FileQuit", true},      {"FileMenu", true},
        {"HelpMenu", true},
    };
    // The item name is the failure message, so a mismatch says which item failed.
    for (const auto& [name, enabled] : expected)
        QVERIFY2(MenuBar1().lookup(QLatin1String(name))->enabled() == enabled, name);
}

void TestMainWindowMenus::helpPagesAndLink()
{
    class Window1& w = Window1();
    const QString site = QString::fromUtf8(BuildSettings::WebSite);
    const QString blog = QString::fromUtf8(BuildSettings::SupportBlog);
    // All seven Help items are dispatched, including the three the table expects disabled; with
    // the link click that is eight actions, yet only five URLs come back.
    for (const char* name : {"HelpGuide", "HelpSupport", "HelpWeb", "HelpHistory", "HelpDownload",
                             "HelpCheckUpdate", "HelpMail"})
        MenuDispatcher::dispatchTo(&w, MenuBar1().lookup(QLatin1String(name)));
    // A click at (3, 4) on the link label is handled, so the call returns true.
    QVERIFY(w.StaticText1_MouseDown(3, 4));
    QStringList urls;
    for (const QUrl& url : run->desktop.openedUrls())
        urls << url.toString();
    // The first four URLs follow the dispatch order of Guide, Support, Web and History; the bare
    // site comes from the link.
    QCOMPARE(urls, QStringList({site + "/quicktime/eng/vellodrin/usersguide.php", blog + "/?p=1547",
                                site + "/quicktime/eng/vellodrin.php",
                                site + "/quicktime/eng/vellodrin.php#history", site}));
}

void TestMainWindowMenus::toolbarDispatchByName()
{
    class Window1& w = Window1();
    // Three toolbar items are sent by their item objects; scripts 170 and 171 must each run
    // exactly once.
    w.Toolbar1_Action(w.Toolbar1->ToolItemLaunch1);
    w.Toolbar1_Action(w.Toolbar1->ToolItemLaunch2);
    w.Toolbar1_Action(w.Toolbar1->ToolItem1);
    QCOMPARE(run->scripts.runs(170).size(), 1);
    QCOMPARE(run->scripts.runs(171).size(), 1);
    // The Preferences item opens preferences and hides the main window, as the preferences button
    // does.
    w.Toolbar1_Action(w.Toolbar1->ToolItemPreferences);
    QTRY_VERIFY_WITH_TIMEOUT(WindowP().isVisible(), Patience);
    QVERIFY(!w.isVisible());
}

void TestMainWindowMenus::linkLabelLooks()
{
    Label* link = Window1().StaticText1;
    QCOMPARE(link->textColor(), QColor(Qt::black));
    // Three rounds show that leaving the link restores the plain look each time, and entering sets
    // the link look again.
    for (int i = 0; i < 3; ++i) {
        Window1().StaticText1_MouseEnter();
        QVERIFY(link->underline());
        QCOMPARE(link->textColor(), QColor(0, 0, 255));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        Window1().StaticText1_MouseExit();
    }
    QVERIFY(!link->underline());
    QCOMPARE(link->textColor(), QColor(Qt::black));
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
}

void TestMainWindowMenus::aboutWindow_data()
{
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("toolbar showing") << true;
    QTest::newRow("toolbar hidden") << false;
}

void TestMainWindowMenus::aboutWindow()
{
    QFETCH(bool, toolbar);
    class Window1& w = Window1();
    w.Toolbar1->setVisible(toolbar);
    w.setLeft(100);
    w.setTop(200);
    // HelpAbout_Action returns false.
    QVERIFY(!w.HelpAbout_Action());
    class AboutWindow& about = AboutWindow();
    QCOMPARE(about.title(), QStringLiteral("About Vellodrin"));
    // Application modal, so the About window blocks input to every other window.
    QCOMPARE(about.frame()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(about.StaticText0->text(), QStringLiteral("About Vellodrin\n\nVersion ") + App().longVersion());
    // The version string is five characters long.
    QCOMPARE(App().longVersion().length(), 5);
    QCOMPARE(about.StaticText1->text(), QStringLiteral("Vellodrin is developed in association with"));
    QCOMPARE(about.StaticText2->text(), QStringLiteral("Ostrevin"));
    QCOMPARE(about.StaticText3->text(), QString::fromUtf8(BuildSettings::WebSite));
    // With the main window's left at 100, About opens at 232, which is 132 to the right.
    QCOMPARE(about.left(), 232);
    // Over the main window, their frames' tops in line.
    QCOMPARE(about.top(), 200 - w.toolbarHeight());
    // The frame tops match, so About's top is raised by the toolbar height as preferences is.
    QCOMPARE(about.frame()->geometry().top(), w.frame()->geometry().top());
    // WindowFieldA reads 1 while About is open and 0 after it closes.
    QCOMPARE(w.WindowFieldA->text(), QStringLiteral("1"));
    // A second About command shows the same window without moving it.
    w.setLeft(300);
    // The main window moved to 300, but a second command reuses the same About window and leaves
    // it at 232.
    w.HelpAbout_Action();
    QCOMPARE(&AboutWindow(), &about);
    QCOMPARE(about.left(), 232);
    about.CloseAbout_Action();
    QCOMPARE(w.WindowFieldA->text(), QStringLiteral("0"));
    // Closing destroys the About window, so the next command makes a new one at 300 + 132 = 432.
    QVERIFY(!ImplicitInstance<class AboutWindow>::existing());
    w.HelpAbout_Action();
    QCOMPARE(AboutWindow().left(), 432);
}

void TestMainWindowMenus::aboutWindowLink()
{
    // Real mouse events need a shown window, so the case waits for the main window and then for
    // About to be exposed.
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    Window1().HelpAbout_Action();
    class AboutWindow& about = AboutWindow();
    QVERIFY(QTest::qWaitForWindowExposed(about.frame(), Patience));
    Label* link = about.StaticText3;
    QCOMPARE(link->textColor(), QColor(Qt::black));
    QVERIFY(!link->underline());
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);

    // The mouse comes over the link, then goes back to the window around it.
    QWindow* window = about.frame()->windowHandle();
    // The link's centre and a point 8 pixels above its top edge, both in the About frame's
    // coordinates.
    const QPoint onLink = link->mapTo(about.frame(), link->rect().center());
    const QPoint besideLink = link->mapTo(about.frame(), QPoint(link->width() / 2, -8));
    // Starting beside the link makes the next move an entry onto it.
    QTest::mouseMove(window, besideLink);
    QTest::mouseMove(window, onLink);
    QTRY_VERIFY_WITH_TIMEOUT(link->underline(), Patience);
    QCOMPARE(link->textColor(), QColor(0, 0, 255));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(window, besideLink);
    QTRY_VERIFY_WITH_TIMEOUT(!link->underline(), Patience);
    QCOMPARE(link->textColor(), QColor(Qt::black));
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);

    // A click opens the maker's site and leaves the window open.
    QTest::mouseClick(window, Qt::LeftButton, {}, onLink);
    // Exactly one address is opened, the configured web site, and About stays the same open
    // instance.
    QCOMPARE(run->desktop.openedUrls(), QList<QUrl>({QUrl(QString::fromUtf8(BuildSettings::WebSite))}));
    QCOMPARE(ImplicitInstance<class AboutWindow>::existing(), &about);
    QVERIFY(about.isVisible());
}

QTEST_MAIN(TestMainWindowMenus)
#include "TestMainWindowMenus.moc"
