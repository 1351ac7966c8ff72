/*
 * Drives the main window through drops, the open dialog and its buttons to check how a source
 * document is chosen, shown and launched. Each slot gets a fresh ProgramRun from init, and cleanup
 * drops it; makeFile puts empty files, or for .rtfd a folder holding TXT.rtf, in that run's
 * environment. The windows are reached through Window1() and WindowP(), and the run's fake
 * dialogs, scripts and desktop record what the program asked for, so the slots compare those
 * records rather than the screen.
 */
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Drops.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

class TestSourceDocument : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Resetting run after every slot means the next slot's init starts from a new one.
    void cleanup() { run.reset(); }
    void dropTakesTheFirstAcceptedFile();
    void dropAcceptsDocumentTypesOnly_data();
    void dropAcceptsDocumentTypesOnly();
    void launchMailSettingRunsBothScripts_data();
    void launchMailSettingRunsBothScripts();
    void openDialogStartsInTheDefaultFolder_data();
    void openDialogStartsInTheDefaultFolder();
    void cancelledDialogKeepsTheDocument();
    void dropClearsTheChoice();
    void showAndLaunch();

private:
    QString makeFile(const QString& name);
    std::unique_ptr<ProgramRun> run;
};

void TestSourceDocument::init()
{
    run = std::make_unique<ProgramRun>();
    // There are nine settings lines; the sixth, empty here, is the one
    // launchMailSettingRunsBothScripts varies.
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
}

QString TestSourceDocument::makeFile(const QString& name)
{
    const QString path = run->environment.path() + QLatin1Char('/') + name;
    // An .rtfd document is a folder, so it is made as a directory with one rtf file inside, while
    // other names become empty files.
    if (name.endsWith(QLatin1String(".rtfd"))) {
        QDir().mkpath(path);
        QFile file(path + QStringLiteral("/TXT.rtf"));
        file.open(QIODevice::WriteOnly);
    } else {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
    return path;
}

void TestSourceDocument::dropTakesTheFirstAcceptedFile()
{
    run->start();
    const QString first = makeFile(QStringLiteral("first letter.rtf"));
    const QString second = makeFile(QStringLiteral("second.txt"));
    // Two accepted files in one drop: only the first becomes the source, in the field's text and
    // in its help tag.
    QVERIFY(dropFiles(Window1().Canvas1, {first, second}));
    QCOMPARE(Window1().SourceFieldA1->text(), first);
    QCOMPARE(Window1().SourceFieldA1->helpTag(), first);
    // A later drop replaces the earlier document.
    QVERIFY(dropFiles(Window1().Canvas1, {second}));
    QCOMPARE(Window1().SourceFieldA1->text(), second);
}

void TestSourceDocument::dropAcceptsDocumentTypesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("txt") << "notes.txt" << true;
    // The extension is matched regardless of case.
    QTest::newRow("upper case RTF") << "NOTES.RTF" << true;
    QTest::newRow("rtfd folder") << "Letter.rtfd" << true;
    QTest::newRow("pdf") << "notes.pdf" << false;
    QTest::newRow("no extension") << "notes" << false;
    // A FIFO with a .txt name is refused, so the name alone does not decide; the slot makes it
    // with mkfifo instead of makeFile.
    QTest::newRow("FIFO named like a text") << "fifo.txt" << false;
}

void TestSourceDocument::dropAcceptsDocumentTypesOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    run->start();
    const bool fifo = name.startsWith(QLatin1String("fifo"));
    const QString path = fifo ? run->environment.path() + QLatin1Char('/') + name : makeFile(name);
    if (fifo)
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // dropFiles reports whether the drop was taken, and a refused drop leaves the field empty.
    QCOMPARE(dropFiles(Window1().Canvas1, {path}), accepted);
    QCOMPARE(Window1().SourceFieldA1->text(), accepted ? path : QString());
}

void TestSourceDocument::launchMailSettingRunsBothScripts_data()
{
    QTest::addColumn<QString>("line6");
    QTest::addColumn<bool>("launches");
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    // An empty sixth line counts as off, like "0".
    QTest::newRow("empty") << "" << false;
}

void TestSourceDocument::launchMailSettingRunsBothScripts()
{
    QFETCH(QString, line6);
    QFETCH(bool, launches);
    // The scripts run after the first `from` runs, the Mail check's aside.
    const auto launchedSince = [this](qsizetype from) {
        QList<int> ids;
        for (const auto& scriptRun : run->scripts.allRuns().mid(from)) {
            if (scriptRun.id != 172)
                ids << scriptRun.id;
        }
        return ids;
    };
    // Rewritten before start so that the program reads the sixth line when it comes up.
    run->writeSettings({"100", "200", "", "", "", line6, "", "", ""});
    run->start();
    const QString path = makeFile(QStringLiteral("a.txt"));
    dropFiles(Window1().Canvas1, {path});
    // The drop and then the dialog both take the same document, which is why 170 and 178 each
    // appear twice when the setting is on.
    run->dialogs.setNextAnswer(FolderItem(path));
    Window1().OpenButtonA1_Action();
    QCOMPARE(launchedSince(0), launches ? QList<int>({170, 178, 170, 178}) : QList<int>());
    // The settings answer without the preferences window, and a change made there acts on the next
    // document.
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    // WindowP is first reached here, and its box is set to the opposite so the next drop shows the
    // change.
    WindowP().CheckBoxA3->setValue(!launches);
    // Counting from here leaves out the runs for the first two documents.
    const qsizetype before = run->scripts.allRuns().size();
    dropFiles(Window1().Canvas1, {path});
    QCOMPARE(launchedSince(before), launches ? QList<int>() : QList<int>({170, 178}));
}

void TestSourceDocument::openDialogStartsInTheDefaultFolder_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("existing folder") << true;
    QTest::newRow("missing folder") << false;
}

void TestSourceDocument::openDialogStartsInTheDefaultFolder()
{
    QFETCH(bool, folderExists);
    const QString folder = run->environment.path() + QStringLiteral("/Documents folder");
    if (folderExists)
        QDir().mkpath(folder);
    run->start();
    WindowP().DefaultFieldA1->setText(folder);
    const QString path = makeFile(QStringLiteral("chosen.rtf"));
    run->dialogs.setNextAnswer(FolderItem(path));
    QVERIFY(!Window1().FileOpen_Action());
    // Exactly one dialog was asked for, and its start folder, title and type list are checked
    // below.
    QCOMPARE(run->dialogs.requests().size(), 1);
    const FakeDialogs::Request request = run->dialogs.requests().first();
    // When the default folder does not exist, the dialog starts on the desktop instead.
    QCOMPARE(request.initialFolder, folderExists ? folder : SpecialFolder::desktop().absolutePath());
    QCOMPARE(request.title, QStringLiteral("Please select a source text file (.rtf, .rtfd, .txt)"));
    QCOMPARE(request.typeNames, QStringLiteral("application/rtf;application/text;application/rtfd"));
    QCOMPARE(Window1().SourceFieldA1->text(), path);
}

void TestSourceDocument::cancelledDialogKeepsTheDocument()
{
    run->start();
    const QString path = makeFile(QStringLiteral("kept.txt"));
    dropFiles(Window1().Canvas1, {path});
    // A cancelled dialog leaves the dropped document in place.
    run->dialogs.setNextAnswerCancel();
    Window1().OpenButtonA1_Action();
    QCOMPARE(Window1().SourceFieldA1->text(), path);
}

void TestSourceDocument::dropClearsTheChoice()
{
    run->start();
    class Window1& w = Window1();
    const QString path = makeFile(QStringLiteral("gone.txt"));
    dropFiles(w.Canvas1, {path});
    // The timer's action is run by hand, after which CheckBoxA1 is enabled.
    w.Timer1_Action();
    QVERIFY(w.CheckBoxA1->isEnabled());
    // Clicking the box clears the source and leaves the box unchecked, so Show and Launch then
    // reveal and launch nothing.
    w.CheckBoxA1->click();
    QCOMPARE(w.SourceFieldA1->text(), QString());
    QVERIFY(!w.CheckBoxA1->value());
    w.ShowButtonA1_Action();
    w.LaunchButtonA1_Action();
    QVERIFY(run->desktop.revealed().isEmpty());
    QVERIFY(run->desktop.launched().isEmpty());
}

void TestSourceDocument::showAndLaunch()
{
    run->start();
    // An .rtfd folder is revealed and launched once each, like a plain file.
    const QString path = makeFile(QStringLiteral("shown.rtfd"));
    dropFiles(Window1().Canvas1, {path});
    Window1().ShowButtonA1_Action();
    Window1().LaunchButtonA1_Action();
    QCOMPARE(run->desktop.revealed(), QStringList({path}));
    QCOMPARE(run->desktop.launched(), QStringList({path}));
}

QTEST_MAIN(TestSourceDocument)
#include "TestSourceDocument.moc"
