#include "app/App.h"
#include "app/Module1.h"
#include "app/SettingsFile.h"
#include "app/StartSettings.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/MenuDispatcher.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Drops.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestQuit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void quitSavesOnceAndEndsTwoSecondsLater_data();
    void quitSavesOnceAndEndsTwoSecondsLater();
    void movedWindowSavesItsPosition();
    void moveBackToThePlacedPositionIsSaved();
    void unwritableSettingsAreReportedAndTheProgramStillEnds();
    void defaultFolderGoneSinceStartKeepsItsPath();

private:
    // Runs the event loop until the program ends; the time it took, or -1 after thirty seconds.
    qint64 runUntilQuit();
    std::unique_ptr<ProgramRun> run;
};

void TestQuit::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "1", "", "", "", "Hello"});
    run->start();
}

qint64 TestQuit::runUntilQuit()
{
    QElapsedTimer clock;
    clock.start();
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(Patience);
    const int code = QCoreApplication::exec();
    return code == 0 ? clock.elapsed() : -1;
}

void TestQuit::quitSavesOnceAndEndsTwoSecondsLater_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("File > Quit") << false;
    QTest::newRow("close box") << true;
}

void TestQuit::quitSavesOnceAndEndsTwoSecondsLater()
{
    QFETCH(bool, closeBox);
    QTRY_VERIFY(Window1().isVisible());
    const QString settings = run->settingsPath();
    QTimer::singleShot(0, [closeBox] {
        if (closeBox) {
            Window1().close();
        } else {
            QVERIFY(!Window1().FileQuit_Action());
            // The framework closing the main window as it quits must not save again.
            Window1().close();
        }
    });
    QFile::remove(settings);
    const qint64 elapsed = runUntilQuit();
    QVERIFY2(elapsed >= 1900 && elapsed < 20000, qPrintable(QString::number(elapsed)));
    QCOMPARE(run->readSettings(),
             QStringList({"", "", "", SpecialFolder::desktop().absolutePath(), "1", "", "", "", "Hello"}));
}

void TestQuit::movedWindowSavesItsPosition()
{
    class Window1& w = Window1();
    QTRY_VERIFY(w.isVisible());
    w.frame()->move(w.frame()->pos() + QPoint(-140, 37));
    QTRY_VERIFY(!w.LeftField1->text().isEmpty());
    const QString left = w.LeftField1->text();
    const QString top = w.TopField1->text();
    QCOMPARE(left, QString::number(w.left()));
    QCOMPARE(top, QString::number(w.top()));
    w.FileQuit_Action();
    QCOMPARE(run->readSettings().mid(0, 2), QStringList({left, top}));
}

void TestQuit::moveBackToThePlacedPositionIsSaved()
{
    class Window1& w = Window1();
    QTRY_VERIFY(w.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(w.frame()));
    QCOMPARE(QPoint(w.left(), w.top()), QPoint(100, 200));
    // Dragged away and back by the user, as the window manager reports it.
    QWindow* window = w.frame()->windowHandle();
    const QPoint placed = window->position();
    window->setPosition(placed + QPoint(150, 60));
    QTRY_COMPARE(w.LeftField1->text(), QStringLiteral("250"));
    window->setPosition(placed);
    QTRY_COMPARE(w.LeftField1->text(), QStringLiteral("100"));
    QCOMPARE(w.TopField1->text(), QStringLiteral("200"));
    QCOMPARE(QPoint(Module1::WindowLeft, Module1::WindowTop), QPoint(100, 200));
    w.FileQuit_Action();
    QCOMPARE(run->readSettings().mid(0, 2), QStringList({"100", "200"}));
}

void TestQuit::unwritableSettingsAreReportedAndTheProgramStillEnds()
{
    QTRY_VERIFY(Window1().isVisible());
    {
        FileSizeLimit limit(4);
        QTimer::singleShot(0, [] { Window1().FileQuit_Action(); });
        QVERIFY(runUntilQuit() > 0);
    }
    QCOMPARE(run->dialogs.messages().size(), 1);
    QVERIFY(run->dialogs.messages().first().contains(run->settingsPath()));
}

// The default open folder is looked for when the program starts. Moved away later, before the first
// document builds the preferences window, it stays in the field and in the file until another
// folder is chosen; only the next start shows the Desktop in its place.
void TestQuit::defaultFolderGoneSinceStartKeepsItsPath()
{
    run.reset();
    run = std::make_unique<ProgramRun>();
    const QString folder = run->environment.path() + QStringLiteral("/Letters");
    QVERIFY(QDir().mkpath(folder));
    run->writeSettings({"100", "200", "", folder, "", "", "", "", ""});
    run->start();
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    QVERIFY(QDir().rename(folder, folder + QStringLiteral(" (old)")));

    const QString document = run->environment.path() + QStringLiteral("/note.txt");
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(dropFiles(Window1().Canvas1, {document}));
    QCOMPARE(WindowP().DefaultFieldA1->text(), folder);
    QCOMPARE(WindowP().DefaultFieldA1->helpTag(), folder);
    Window1().FileQuit_Action();
    QCOMPARE(run->readSettings().value(3), folder);

    SettingsTexts texts;
    texts.defaultOpenFolder = folder;
    QCOMPARE(StartSettings::fromTexts(texts).defaultOpenFolder, SpecialFolder::desktop().absolutePath());
}

QTEST_MAIN(TestQuit)
#include "TestQuit.moc"
