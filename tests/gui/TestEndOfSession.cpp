#include "app/App.h"
#include "platform/core/ScopedOverride.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <signal.h>
#include <unistd.h>

namespace {
const QString documentName = QStringLiteral("report.txt");
const QString first = QStringLiteral("bob@example.org");
const QString second = QStringLiteral("second@example.org");

// The box or dialog that takes all input now, if it is of that kind.
template <typename Kind> Kind* showing()
{
    return qobject_cast<Kind*>(QApplication::activeModalWidget());
}

QString boxText()
{
    const QMessageBox* box = showing<QMessageBox>();
    return box ? box->text() : QString();
}
} // namespace

// A logout or a shutdown (SIGTERM) while a box or a dialog is up, during a send or after it: the
// program ends within a few seconds as File > Quit ends it, the box with it, writes its settings where
// it can, and leaves what the user has not read yet for the next start to tell. The boxes are the
// real ones.
class TestEndOfSession : public QObject {
    Q_OBJECT
private slots:
    void endsWhateverIsUp_data();
    void endsWhateverIsUp();
};

void TestEndOfSession::endsWhateverIsUp_data()
{
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("toldNext");
    const QString ended = QStringLiteral("Vellodrin was ended while it was sending report.txt.\n\n");
    const QString cutShort = ended + QStringLiteral("The document was not sent to:\n\nsecond@example.org\n\n"
                                                    "It may have been sent to bob@example.org, whose message "
                                                    "was going out then.");
    QTest::newRow("the send's failures")
        << "failures"
        << "Vellodrin was ended before you had read how sending report.txt went.\n\n"
           "The document was not sent to:\n\nsecond@example.org";
    QTest::newRow("the send stopped") << "stopped" << cutShort;
    QTest::newRow("the quit question") << "question" << cutShort;
    // Closed by the user while the program ends: nothing asks the window about the send any more.
    QTest::newRow("the main window closed meanwhile") << "closed" << cutShort;
    QTest::newRow("the open dialog during a send") << "open dialog" << cutShort;
    QTest::newRow("the start's report of a send cut short") << "start" << cutShort;
    QTest::newRow("the settings not saved") << "settings" << QString();
    // The box is up in the preferences' Close, with "Require restart" on: no new copy follows the end.
    QTest::newRow("the settings not saved at the preferences' Close") << "relaunch" << QString();
}

void TestEndOfSession::endsWhateverIsUp()
{
    QFETCH(QString, up);
    QFETCH(QString, toldNext);
    QByteArray recordLeft;
    {
        ProgramRun run;
        const ScopedOverride<DialogProvider> realDialogs(nullptr);
        run.writeSettings({"100", "200", "", "", "", "", "", "", "Hello"});
        const QString record = run.supportFolder() + QStringLiteral("/Sending.txt");
        if (up == QLatin1String("start"))
            TestFiles::write(FolderItem(record), "document\t/home/ann/report.txt\nto\tbob@example.org\n"
                                                 "to\tsecond@example.org\nbegin\nsending\t0\n");
        const QString document = run.environment.path() + QLatin1Char('/') + documentName;
        TestFiles::write(FolderItem(document), "text\n");
        run.scripts.setOutput(172, QStringLiteral("true"));
        run.scripts.setFailingRecipients({second});
        // Held, a message stays going out until the test lets it end.
        const bool sendHeld = up != QLatin1String("failures");
        if (sendHeld)
            run.scripts.setHeldScripts({177});
        run.start();
        // Read at start as a file; a device by the time the settings are saved.
        const bool unsaved = up == QLatin1String("settings") || up == QLatin1String("relaunch");
        if (unsaved)
            QVERIFY(QFile::remove(run.settingsPath()) &&
                    QFile::link(QStringLiteral("/dev/null"), run.settingsPath()));
        class Window1& w = Window1();
        w.SourceFieldA1->setText(document);
        w.PopupMenuA1->addRow(QStringLiteral("ann@example.com"));
        w.ListboxA1->addRow(QStringLiteral("ann@example.com"));
        w.ListboxA1->setCell(1, 2, QStringLiteral("Ann <ann@example.com>"));
        w.PopupMenuA1->setListIndex(1);
        w.SubFieldA1->setText(QStringLiteral("Report"));
        w.Listbox1b->addRow(first);
        w.Listbox1b->addRow(second);

        // What puts the box or dialog up, and how the test knows it is up.
        std::function<void()> putUp;
        std::function<bool()> isUp;
        const auto quit = [&w] { w.runMenuHandler(QStringLiteral("FileQuit")); };
        const auto questionUp = [] {
            return boxText().startsWith(QLatin1String("Vellodrin is still sending"));
        };
        if (up == QLatin1String("failures")) {
            putUp = [&w] { w.SendButtonA1_Action(); };
            isUp = [] { return boxText().startsWith(QLatin1String("The document could not be sent to")); };
        } else if (up == QLatin1String("stopped") || up == QLatin1String("question")) {
            putUp = [&w] { w.SendButtonA1_Action(); };
            isUp = [&, stop = up == QLatin1String("stopped"), asked = false]() mutable {
                if (!asked && run.scripts.heldRuns() == 1) {
                    asked = true;
                    quit();
                }
                if (!stop || !questionUp())
                    return questionUp();
                for (QAbstractButton* button : showing<QMessageBox>()->buttons()) {
                    if (button->text() == QLatin1String("Stop Sending and Quit"))
                        button->click();
                }
                return false;
            };
            if (up == QLatin1String("stopped"))
                isUp = [isUp] {
                    return isUp() || boxText().startsWith(QLatin1String("Sending was stopped"));
                };
        } else if (up == QLatin1String("closed")) {
            putUp = [&w] { w.SendButtonA1_Action(); };
            isUp = [&run] { return run.scripts.heldRuns() == 1; };
        } else if (up == QLatin1String("open dialog")) {
            putUp = [&w] { w.SendButtonA1_Action(); };
            isUp = [&, opened = false]() mutable {
                if (!opened && run.scripts.heldRuns() == 1) {
                    opened = true;
                    QTimer::singleShot(0, &w, [&w] { w.OpenButtonA1_Action(); });
                }
                return showing<QFileDialog>() != nullptr;
            };
        } else if (up == QLatin1String("start")) {
            putUp = [] {};
            isUp = [] {
                return boxText().startsWith(QLatin1String("Vellodrin was ended while it was sending"));
            };
        } else {
            putUp = up == QLatin1String("settings") ? std::function<void()>(quit) : [&w] {
                w.PrefButton1_Action();
                WindowP().CheckBoxA2->setValue(true);
                WindowP().CloseButton1_Action();
            };
            isUp = [] { return boxText().startsWith(QLatin1String("The settings could not be saved")); };
        }

        QElapsedTimer sinceTheSignal;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (sinceTheSignal.isValid() || !isUp())
                return;
            // Written anew as the program ends, where it can be.
            if (!unsaved)
                QFile::remove(run.settingsPath());
            sinceTheSignal.start();
            QCOMPARE(::kill(::getpid(), SIGTERM), 0);
            if (up == QLatin1String("closed"))
                QTimer::singleShot(0, &w, [&w] { w.close(); });
        });
        watch.start(10);
        QTimer::singleShot(0, putUp);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(3 * Patience);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(sinceTheSignal.isValid());
        QVERIFY2(sinceTheSignal.elapsed() < Patience, qPrintable(QString::number(sinceTheSignal.elapsed())));
        QCOMPARE(run.desktop.started().size(), 0);
        if (unsaved) {
            QVERIFY(QFileInfo(run.settingsPath()).isSymLink());
        } else {
            QCOMPARE(run.readSettings().size(), 9);
            QCOMPARE(run.readSettings().last(), QStringLiteral("Hello"));
        }
        // Nothing more went out once the session ended.
        const bool sent = up != QLatin1String("start") && !unsaved;
        QCOMPARE(run.scripts.runs(177).size(), !sent ? 0 : sendHeld ? 1 : 2);
        QCOMPARE(QFileInfo::exists(record), !toldNext.isEmpty());
        recordLeft = TestFiles::contents(FolderItem(record));
    }

    // The next start tells what this one could not, once read no more.
    for (int start = 0; start < 2; ++start) {
        ProgramRun next;
        next.writeSettings({"100", "200", "", "", "", "", "", "", ""});
        const QString record = next.supportFolder() + QStringLiteral("/Sending.txt");
        if (start == 0 && !toldNext.isEmpty())
            TestFiles::write(FolderItem(record), recordLeft);
        next.start();
        QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
        const QStringList told = start == 0 && !toldNext.isEmpty() ? QStringList{toldNext} : QStringList();
        QTRY_COMPARE_WITH_TIMEOUT(next.dialogs.messages(), told, Patience);
        QVERIFY(!QFileInfo::exists(record));
    }
}

QTEST_MAIN(TestEndOfSession)
#include "TestEndOfSession.moc"
