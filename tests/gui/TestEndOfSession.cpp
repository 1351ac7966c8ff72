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

#include <algorithm>
#include <functional>
#include <iterator>

#include <signal.h>
#include <unistd.h>

namespace {
const QString documentName = QStringLiteral("report.txt");
const QString first = QStringLiteral("bob@example.org");
const QString second = QStringLiteral("second@example.org");
// The program ends about 2 s after the signal whatever box is up, well before the 5 s at which the
// end's deadline would cut a quit held up under a box short; the rest is room for a busy machine.
constexpr qint64 endBound = 2000 + 2500;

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

bool boxSays(const char* beginning)
{
    return boxText().startsWith(QLatin1String(beginning));
}

void click(const QString& caption)
{
    for (QAbstractButton* button : showing<QMessageBox>()->buttons()) {
        if (button->text() == caption)
            button->click();
    }
}

// What a scenario works with.
struct Scene {
    ProgramRun& run;
    class Window1& w;
    void quit() const { w.runMenuHandler(QStringLiteral("FileQuit")); }
    void send() const { w.SendButtonA1_Action(); }
    bool messageGoingOut() const { return run.scripts.heldRuns() == 1; }
};

const QString cutShort = QStringLiteral("Vellodrin was ended while it was sending report.txt.\n\n"
                                        "The document was not sent to:\n\nsecond@example.org\n\n"
                                        "It may have been sent to bob@example.org, whose message was going "
                                        "out then.");
const QString settingsNotSaved = QStringLiteral("The settings could not be saved to");

// What is up when the session ends, and what follows.
struct Scenario {
    const char* name;
    // Puts it up, once the program has started.
    std::function<void(const Scene&)> putUp;
    // Whether it is up now; called every few milliseconds until it is, and may act meanwhile (answer a
    // question, open a dialog), once.
    std::function<bool(const Scene&)> isUp;
    // What the next start tells.
    QString toldNext;
    // The settings file cannot be written: the end names it on standard error.
    bool unsaved = false;
    // The send's messages are held until the end, rather than answered at once.
    bool sendHeld = true;
    // Messages started.
    int sends = 1;
    // Run right after the signal.
    std::function<void(const Scene&)> meanwhile = {};
};

const Scenario scenarios[] = {
    {"the send's failures", &Scene::send,
     [](const Scene&) { return boxSays("The document could not be sent to"); },
     "Vellodrin was ended before you had read how sending report.txt went.\n\n"
     "The document was not sent to:\n\nsecond@example.org",
     false, false, 2},
    {"the send stopped", &Scene::send,
     [asked = false](const Scene& scene) mutable {
         if (!asked && scene.messageGoingOut()) {
             asked = true;
             scene.quit();
         }
         if (boxSays("Vellodrin is still sending"))
             click(QStringLiteral("Stop Sending and Quit"));
         return boxSays("Sending was stopped");
     },
     cutShort},
    {"the quit question", &Scene::send,
     [asked = false](const Scene& scene) mutable {
         if (!asked && scene.messageGoingOut()) {
             asked = true;
             scene.quit();
         }
         return boxSays("Vellodrin is still sending");
     },
     cutShort},
    // Closed by the user while the program ends: nothing asks the window about the send any more.
    {"the main window closed meanwhile", &Scene::send, &Scene::messageGoingOut, cutShort, false, true, 1,
     [](const Scene& scene) { QTimer::singleShot(0, &scene.w, [&w = scene.w] { w.close(); }); }},
    {"the open dialog during a send", &Scene::send,
     [opened = false](const Scene& scene) mutable {
         if (!opened && scene.messageGoingOut()) {
             opened = true;
             QTimer::singleShot(0, &scene.w, [&w = scene.w] { w.OpenButtonA1_Action(); });
         }
         return showing<QFileDialog>() != nullptr;
     },
     cutShort},
    {"the start's report of a send cut short", [](const Scene&) {},
     [](const Scene&) { return boxSays("Vellodrin was ended while it was sending"); }, cutShort, false, true,
     0},
    {"the settings not saved at File > Quit", &Scene::quit,
     [](const Scene&) { return boxText().startsWith(settingsNotSaved); }, QString(), true, true, 0},
    // With "Require restart" on: no new copy follows the end.
    {"the settings not saved at the preferences' Close",
     [](const Scene& scene) {
         scene.w.PrefButton1_Action();
         WindowP().CheckBoxA2->setValue(true);
         WindowP().CloseButton1_Action();
     },
     [](const Scene&) { return boxText().startsWith(settingsNotSaved); }, QString(), true, true, 0},
};

// What the program put on standard error.
QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}
} // namespace

// A logout or a shutdown (SIGTERM) while a box or a dialog is up, during a send or after it: the
// program ends within a few seconds as File > Quit ends it, the box with it, writes its settings where
// it can (and names them on standard error where it cannot), and leaves what the user has not read yet
// for the next start to tell. The boxes are the real ones.
class TestEndOfSession : public QObject {
    Q_OBJECT
private slots:
    void endsWhateverIsUp_data();
    void endsWhateverIsUp();
};

void TestEndOfSession::endsWhateverIsUp_data()
{
    QTest::addColumn<int>("scenario");
    for (int i = 0; i < int(std::size(scenarios)); ++i)
        QTest::newRow(scenarios[i].name) << i;
}

void TestEndOfSession::endsWhateverIsUp()
{
    QFETCH(int, scenario);
    // A copy: the scenario's tests keep what they saw.
    Scenario up = scenarios[scenario];
    QByteArray recordLeft;
    {
        ProgramRun run;
        const ScopedOverride<DialogProvider> realDialogs(nullptr);
        run.writeSettings({"100", "200", "", "", "", "", "", "", "Hello"});
        const QString record = run.supportFolder() + QStringLiteral("/Sending.txt");
        if (up.sends == 0 && !up.unsaved)
            TestFiles::write(FolderItem(record), "document\t/home/ann/report.txt\nto\tbob@example.org\n"
                                                 "to\tsecond@example.org\nbegin\nsending\t0\n");
        const QString document = run.environment.path() + QLatin1Char('/') + documentName;
        TestFiles::write(FolderItem(document), "text\n");
        run.scripts.setOutput(172, QStringLiteral("true"));
        run.scripts.setFailingRecipients({second});
        // Held, a message stays going out until the test lets it end.
        if (up.sendHeld)
            run.scripts.setHeldScripts({177});
        run.start();
        // Read at start as a file; a device by the time the settings are saved.
        if (up.unsaved)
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
        const Scene scene{run, w};

        warnings.clear();
        const QtMessageHandler previousHandler = qInstallMessageHandler(keepWarning);
        QElapsedTimer sinceTheSignal;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (sinceTheSignal.isValid() || !up.isUp(scene))
                return;
            // Written anew as the program ends, where it can be.
            if (!up.unsaved)
                QFile::remove(run.settingsPath());
            sinceTheSignal.start();
            QCOMPARE(::kill(::getpid(), SIGTERM), 0);
            if (up.meanwhile)
                up.meanwhile(scene);
        });
        watch.start(10);
        QTimer::singleShot(0, [&] { up.putUp(scene); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(3 * Patience);
        const int code = QCoreApplication::exec();
        qInstallMessageHandler(previousHandler);
        QCOMPARE(code, 0);
        QVERIFY(sinceTheSignal.isValid());
        QVERIFY2(sinceTheSignal.elapsed() < endBound, qPrintable(QString::number(sinceTheSignal.elapsed())));
        QCOMPARE(run.desktop.started().size(), 0);
        if (up.unsaved) {
            QVERIFY(QFileInfo(run.settingsPath()).isSymLink());
            QVERIFY2(std::any_of(warnings.cbegin(), warnings.cend(),
                                 [&run](const QString& warning) {
                                     return warning.startsWith(settingsNotSaved + " \"" + run.settingsPath());
                                 }),
                     qPrintable(warnings.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(run.readSettings().size(), 9);
            QCOMPARE(run.readSettings().last(), QStringLiteral("Hello"));
        }
        // Nothing more went out once the session ended.
        QCOMPARE(run.scripts.runs(177).size(), up.sends);
        QCOMPARE(QFileInfo::exists(record), !up.toldNext.isEmpty());
        recordLeft = TestFiles::contents(FolderItem(record));
    }

    // The next start tells what this one could not, once read no more.
    for (int start = 0; start < 2; ++start) {
        ProgramRun next;
        next.writeSettings({"100", "200", "", "", "", "", "", "", ""});
        const QString record = next.supportFolder() + QStringLiteral("/Sending.txt");
        if (start == 0 && !up.toldNext.isEmpty())
            TestFiles::write(FolderItem(record), recordLeft);
        next.start();
        QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
        const QStringList told =
            start == 0 && !up.toldNext.isEmpty() ? QStringList{up.toldNext} : QStringList();
        QTRY_COMPARE_WITH_TIMEOUT(next.dialogs.messages(), told, Patience);
        QVERIFY(!QFileInfo::exists(record));
    }
}

QTEST_MAIN(TestEndOfSession)
#include "TestEndOfSession.moc"
