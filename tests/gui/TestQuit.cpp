/*
 * Drives the program in this process through ProgramRun to check how it ends and what the next
 * start does with what an earlier run left behind. init gives each case a fresh run, with settings
 * written before start, and cleanup drops it. Cases that need other settings or files in the
 * support folder reset the run and start their own. A quit is set off from a zero-delay timer so
 * that it happens inside the event loop that runUntilQuit enters. Results are read back from the
 * settings file through readSettings and from the messages collected in run->dialogs.
 */
#include "app/App.h"
#include "app/Module1.h"
#include "app/core/Settings.h"
#include "app/core/SettingsFile.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/MenuDispatcher.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Drops.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OddFiles.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RefusedRemovals.h"
#include "tests/support/TestFiles.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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
    void sendLeftUnfinishedIsToldOnce_data();
    void sendLeftUnfinishedIsToldOnce();
    void recordThatCannotGoIsToldWhyAndAgain();
    void halfMadeRecordGoesAtTheNextStart();

private:
    // Runs the event loop until the program ends; the time it took, or -1 after thirty seconds.
    qint64 runUntilQuit();
    // Owns the program under test for one case. Cases with their own setup reset it before making
    // a new one, so the earlier run is torn down before the next starts.
    std::unique_ptr<ProgramRun> run;
};

void TestQuit::init()
{
    run = std::make_unique<ProgramRun>();
    // Nine settings fields in file order. The first two are the window's left and top (100, 200),
    // which later cases compare against, and the last is expected back as "Hello" after a quit.
    run->writeSettings({"100", "200", "", "", "1", "", "", "", "Hello"});
    run->start();
}

qint64 TestQuit::runUntilQuit()
{
    QElapsedTimer clock;
    clock.start();
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 1 lets runUntilQuit tell a timeout apart from an ordinary end, which gives code 0.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(Patience);
    const int code = QCoreApplication::exec();
    // A program that ends with a nonzero code is reported as -1, just as a timeout is.
    return code == 0 ? clock.elapsed() : -1;
}

void TestQuit::quitSavesOnceAndEndsTwoSecondsLater_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Quit") << "menu";
    QTest::newRow("close box") << "close";
    // The end of a session, with no send running, quits as File > Quit does.
    QTest::newRow("SIGTERM") << "term";
}

void TestQuit::quitSavesOnceAndEndsTwoSecondsLater()
{
    QFETCH(QString, how);
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    const QString settings = run->settingsPath();
    // Work under way is asked once per quit, however many steps the quit takes.
    int asked = 0;
    // Replaces the question asked before quitting with a counter that always lets the quit go
    // ahead. The callback and flag it is passed are ignored.
    App().setQuitCheck([&asked](std::function<void()>, bool) {
        ++asked;
        return true;
    });
    // Deferred with a zero timer so the quit starts only once runUntilQuit has entered exec.
    // Started earlier, there would be no loop yet for the quit to end.
    QTimer::singleShot(0, [how] {
        if (how == QLatin1String("close")) {
            Window1().close();
        } else if (how == QLatin1String("term")) {
            // Sends the signal to this process itself, since the program runs in the same process
            // as the test.
            QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        } else {
            // The close that follows stands in for the framework's own close during the quit;
            // asked must stay at 1 and only one save may happen.
            QVERIFY(!Window1().FileQuit_Action());
            // The framework closing the main window as it quits must not save again.
            Window1().close();
        }
    });
    // Removed before the loop, so whatever readSettings finds afterwards can only have been
    // written by this quit.
    QFile::remove(settings);
    const qint64 elapsed = runUntilQuit();
    // The quit must take about two seconds: at least 1900 ms, and under 20000 ms, which is below
    // the guard. A timeout gives -1 and fails the lower bound.
    QVERIFY2(elapsed >= 1900 && elapsed < 20000, qPrintable(QString::number(elapsed)));
    QCOMPARE(asked, 1);
    // After the quit, left and top are empty, the fourth field holds the Desktop path and the rest
    // are as init wrote them.
    QCOMPARE(run->readSettings(),
             QStringList({"", "", "", SpecialFolder::desktop().absolutePath(), "1", "", "", "", "Hello"}));
}

void TestQuit::movedWindowSavesItsPosition()
{
    class Window1& w = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), Patience);
    // Moves the frame by (-140, 37) from wherever the window manager placed it. The fields are
    // then awaited, because the move is reported asynchronously.
    w.frame()->move(w.frame()->pos() + QPoint(-140, 37));
    QTRY_VERIFY_WITH_TIMEOUT(!w.LeftField1->text().isEmpty(), Patience);
    const QString left = w.LeftField1->text();
    const QString top = w.TopField1->text();
    // The position fields must agree with the window's own left and top, and those values are what
    // the quit saves.
    QCOMPARE(left, QString::number(w.left()));
    QCOMPARE(top, QString::number(w.top()));
    w.FileQuit_Action();
    QCOMPARE(run->readSettings().mid(0, 2), QStringList({left, top}));
}

void TestQuit::moveBackToThePlacedPositionIsSaved()
{
    class Window1& w = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), Patience);
    // Waits for exposure so that the position the window manager reports is the real placement and
    // not a pending one.
    QVERIFY(QTest::qWaitForWindowExposed(w.frame(), Patience));
    QCOMPARE(QPoint(w.left(), w.top()), QPoint(100, 200));
    // Dragged away and back by the user, as the window manager reports it.
    QWindow* window = w.frame()->windowHandle();
    const QPoint placed = window->position();
    // Example: placed at left 100, a move of 150 makes LeftField1 show 250. Moving back must bring
    // it to 100 again rather than leave the old 250 in place.
    window->setPosition(placed + QPoint(150, 60));
    QTRY_COMPARE_WITH_TIMEOUT(w.LeftField1->text(), QStringLiteral("250"), Patience);
    window->setPosition(placed);
    QTRY_COMPARE_WITH_TIMEOUT(w.LeftField1->text(), QStringLiteral("100"), Patience);
    QCOMPARE(w.TopField1->text(), QStringLiteral("200"));
    // The values held in Module1 follow the move back as well, not only the text fields.
    QCOMPARE(QPoint(Module1::WindowLeft, Module1::WindowTop), QPoint(100, 200));
    w.FileQuit_Action();
    QCOMPARE(run->readSettings().mid(0, 2), QStringList({"100", "200"}));
}

void TestQuit::unwritableSettingsAreReportedAndTheProgramStillEnds()
{
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    {
        // Caps file writes at four bytes, so the settings save fails part-way. The limit lasts
        // only for this block, so the checks that follow run without it.
        FileSizeLimit limit(4);
        QTimer::singleShot(0, [] { Window1().FileQuit_Action(); });
        // A positive elapsed time means the loop ended with code 0 despite the failed write.
        QVERIFY(runUntilQuit() > 0);
    }
    // Exactly one message, and it names the settings file that could not be written.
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
    // The fourth field holds the default open folder. The fifth is left empty here, unlike in
    // init.
    run->writeSettings({"100", "200", "", folder, "", "", "", "", ""});
    run->start();
    // The preferences window has not been built yet. It is the drop below that builds it, after
    // the folder has gone.
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    // The folder is moved away after start, so only the start-time lookup ever saw it in place.
    QVERIFY(QDir().rename(folder, folder + QStringLiteral(" (old)")));

    const QString document = run->environment.path() + QStringLiteral("/note.txt");
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(dropFiles(Window1().Canvas1, {document}));
    // Both the field and its help tag still show the path of the folder that no longer exists.
    QCOMPARE(WindowP().DefaultFieldA1->text(), folder);
    QCOMPARE(WindowP().DefaultFieldA1->helpTag(), folder);
    Window1().FileQuit_Action();
    QCOMPARE(run->readSettings().value(3), folder);

    // A Settings built from the same text stands in for the next start: it falls back to the
    // Desktop because the folder is gone.
    SettingsTexts texts;
    texts.defaultOpenFolder = folder;
    QCOMPARE(Settings(texts).defaultOpenFolder(), SpecialFolder::desktop().absolutePath());
}

void TestQuit::sendLeftUnfinishedIsToldOnce_data()
{
    // Each record lists a document and four recipients with indices 0 to 3. The sending, failed,
    // begin and ended lines are what the send appended as it went.
    const QString head = QStringLiteral("document\t/home/ann/Letters/Note.txt\n"
                                        "to\ta@example.com\nto\tb@example.com\nto\tc@example.com\n"
                                        "to\td@example.com\n");
    // Expected messages that contain %1 get the record's path filled in by the test function.
    const QString ended = QStringLiteral("Vellodrin was ended while it was sending Note.txt.\n\n");
    const QString unreadable = QStringLiteral("Vellodrin was ended while it was sending, and the record of "
                                              "that send, %1, could not be read: %2.\n\n"
                                              "Some recipients may not have received the document.");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("told");
    QTest::newRow("killed while the second message went out")
        << head + QStringLiteral("sending\t0\nsending\t1\n")
        << ended +
               QStringLiteral("The document was not sent to:\n\nc@example.com\nd@example.com\n\n"
                              "It may have been sent to b@example.com, whose message was going out then.");
    // Traced: 0 was sent and then failed, 1 was sent, and 2 was still going out. So a and d were
    // not sent, b is not named, and c may have been sent.
    QTest::newRow("an earlier message failed")
        << head + QStringLiteral("sending\t0\nfailed\t0\nsending\t1\nsending\t2\n")
        << ended +
               QStringLiteral("The document was not sent to:\n\na@example.com\nd@example.com\n\n"
                              "It may have been sent to c@example.com, whose message was going out then.");
    QTest::newRow("killed before the first message")
        << head
        << ended + QStringLiteral("The document was not sent to:\n\n"
                                  "a@example.com\nb@example.com\n"
                                  "c@example.com\nd@example.com");
    QTest::newRow("the last one failed, the box not yet shown")
        << head + QStringLiteral("sending\t0\nsending\t1\nsending\t2\nsending\t3\nfailed\t3\n")
        << ended + QStringLiteral("The document was not sent to:\n\nd@example.com");
    // A write that failed part-way through a line: the send went on unrecorded from there.
    const QString unknown = QStringLiteral("\n\nThe record of the send could not be kept to its end, so the "
                                           "document may or may not have been sent to:\n\n");
    // unknown.mid(2) drops its two leading newlines when it directly follows the opening
    // paragraph, which already ends with a blank line.
    QTest::newRow("a line cut off") << head + QStringLiteral("sending\t0\nsend")
                                    << ended + unknown.mid(2) +
                                           QStringLiteral("a@example.com\nb@example.com\nc@example.com\n"
                                                          "d@example.com");
    QTest::newRow("cut after a failure")
        << head + QStringLiteral("begin\nsending\t0\nsending\t1\nfailed\t1\nsending\t2\nfai")
        << ended + QStringLiteral("The document was not sent to:\n\nb@example.com") + unknown +
               QStringLiteral("c@example.com\nd@example.com");
    QTest::newRow("cut before the first message")
        << head + QStringLiteral("begi")
        << ended + unknown.mid(2) +
               QStringLiteral("a@example.com\nb@example.com\nc@example.com\nd@example.com");
    // With ended present the send finished. Only the failures (0 and 3) are told, under a
    // different opening.
    QTest::newRow("over, its report not read")
        << head + QStringLiteral("begin\nsending\t0\nfailed\t0\nsending\t1\nsending\t2\nsending\t3\n"
                                 "failed\t3\nended\n")
        << QStringLiteral("Vellodrin was ended before you had read how sending Note.txt went.\n\n"
                          "The document was not sent to:\n\na@example.com\nd@example.com");
    // An ended line while recipients were never sent counts as damage, and the whole record is
    // reported unreadable.
    QTest::newRow("ended before the last message")
        << head + QStringLiteral("begin\nsending\t0\nended\n") << unreadable.arg("%1", "it is damaged");
    QTest::newRow("a line after the end")
        << head + QStringLiteral("sending\t0\nsending\t1\nsending\t2\nsending\t3\nended\nsending\t3\n")
        << unreadable.arg("%1", "it is damaged");
    QTest::newRow("begun after a message")
        << head + QStringLiteral("sending\t0\nbegin\n") << unreadable.arg("%1", "it is damaged");
    // Index 9 names no recipient of the four.
    QTest::newRow("an index out of the list")
        << head + QStringLiteral("sending\t9\n") << unreadable.arg("%1", "it is damaged");
    QTest::newRow("no document") << QStringLiteral("to\ta@example.com\n")
                                 << unreadable.arg("%1", "it is damaged");
    // An empty QString writes a file of zero bytes.
    QTest::newRow("empty") << QString() << unreadable.arg("%1", "it is empty");
    // These placeholder texts are never written as contents: the test function turns them into a
    // fifo, a link to /dev/zero and a 4 GiB file.
    QTest::newRow("a pipe") << QStringLiteral("<pipe>") << unreadable.arg("%1", "it is not a regular file");
    QTest::newRow("a link to a device")
        << QStringLiteral("<zero>") << unreadable.arg("%1", "it is not a regular file");
    QTest::newRow("far too large") << QStringLiteral("<huge>") << unreadable.arg("%1", "it is too large");
}

// A send that the end of an earlier run cut short, as its record was left: the next start tells of it
// once the window is up, then drops the record, whatever it holds, and is never held up by it.
void TestQuit::sendLeftUnfinishedIsToldOnce()
{
    QFETCH(QString, record);
    QFETCH(QString, told);
    run.reset();
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    const QString path = run->supportFolder() + QStringLiteral("/Sending.txt");
    // The fifo has no writer, so a reader that opened it blindly would wait. The program must not
    // be held up by it.
    if (record == QLatin1String("<pipe>")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (record == QLatin1String("<zero>")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(record.toUtf8());
        if (record == QLatin1String("<huge>"))
            QVERIFY(file.resize(qint64(1) << 32));
    }
    run->start();
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(run->dialogs.messages(),
                              QStringList{told.contains(QLatin1String("%1")) ? told.arg(path) : told},
                              Patience);
    // exists follows links, so isSymLink checks that a link to /dev/zero was itself removed.
    QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    // Removing the link must leave its target alone.
    QVERIFY(QFileInfo::exists(QStringLiteral("/dev/zero")));
}

// A record that cannot be removed (its folder became read-only, say) is told with why it will come
// back, and comes back at the next start, which can remove it.
void TestQuit::recordThatCannotGoIsToldWhyAndAgain()
{
    QByteArray record = "document\t/home/ann/Note.txt\nto\ta@example.com\nbegin\nsending\t0\n";
    const QString told =
        QStringLiteral("Vellodrin was ended while it was sending Note.txt.\n\n"
                       "It may have been sent to a@example.com, whose message was going out then.");
    // The first round refuses the removal, and the second starts from what the first left and lets
    // the removal succeed.
    for (const bool refused : {true, false}) {
        run.reset();
        run = std::make_unique<ProgramRun>();
        run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
        const QString path = run->supportFolder() + QStringLiteral("/Sending.txt");
        TestFiles::write(FolderItem(path), record);
        // The refusal lasts only for this round, because the optional is destroyed at the end of
        // each pass.
        std::optional<RefusedRemovals> removals;
        if (refused)
            removals.emplace(path);
        run->start();
        QStringList expected{told};
        if (refused)
            expected
                << "The record of the send, " + path +
                       ", could not be removed: Permission denied. Vellodrin will tell of the send again "
                       "at its next start, until the file can be removed.";
        // The send is told in both rounds; the round with the refusal adds the second message
        // explaining why it will come back.
        QTRY_COMPARE_WITH_TIMEOUT(run->dialogs.messages(), expected, Patience);
        // The record stays only in the round where removal was refused.
        QCOMPARE(QFileInfo::exists(path), refused);
        // What the next start finds.
        if (refused)
            record = TestFiles::contents(FolderItem(path));
    }
}

// What a kill left of a record being made, under the name it had until it was whole, goes at the next
// start without a word; the record itself is told as before. Other names, and what is not a file of
// the user's own under that name, stay.
void TestQuit::halfMadeRecordGoesAtTheNextStart()
{
    run.reset();
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    const QString record = run->supportFolder() + QStringLiteral("/Sending.txt");
    const QByteArray recorded = "document\t/home/ann/Note.txt\nto\ta@example.com\nbegin\nsending\t0\n";
    TestFiles::write(FolderItem(record), recorded);
    // Only this name goes. Each kept name differs in its suffix: three or seven characters, five
    // characters, a hyphen, or a non-ASCII letter.
    QStringList gone{record + QStringLiteral(".AbC123")};
    // The first 30 bytes of the record, as a kill partway through writing it could leave.
    TestFiles::write(FolderItem(gone.first()), recorded.left(30));
    QStringList kept;
    for (const char* suffix : {".bak", ".ABCDEFG", ".AbC12", ".AbC-12", ".AbC1\u00e9"}) {
        kept << record + QString::fromUtf8(suffix);
        TestFiles::write(FolderItem(kept.last()), "kept");
    }
    // A folder whose name has the shape that goes is still kept, because only files are removed.
    kept << record + QStringLiteral(".Dir456");
    QVERIFY(QDir().mkpath(kept.last()));
    const QString target = run->environment.path() + QStringLiteral("/target");
    TestFiles::write(FolderItem(target), "kept");
    const QString link = record + QStringLiteral(".Lnk789");
    // A link with a suffix of that shape is kept too, and its target's contents must stay
    // unchanged.
    QVERIFY(QFile::link(target, link));
    kept << link;
    const QString foreign = record + QStringLiteral(".Oth000");
    TestFiles::write(FolderItem(foreign), "another account's");
    // Only root may give a file away; a file of the user's own under that name goes.
    (OddFiles::giveToAnotherAccount(foreign) ? kept : gone) << foreign;

    run->start();
    QTRY_COMPARE_WITH_TIMEOUT(
        run->dialogs.messages(),
        QStringList{"Vellodrin was ended while it was sending Note.txt.\n\n"
                    "It may have been sent to a@example.com, whose message was going out then."},
        Patience);
    for (const QString& path : gone)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    for (const QString& path : kept)
        QVERIFY2(QFileInfo(path).exists(), qPrintable(path));
    // The link itself must remain, not merely a file reached through it.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestFiles::contents(FolderItem(target)), QByteArray("kept"));
}

QTEST_MAIN(TestQuit)
#include "TestQuit.moc"
