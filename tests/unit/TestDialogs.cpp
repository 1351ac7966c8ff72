/*
 * Tests for the Dialogs entry points, for DocumentFileDialog and for the question box that does
 * not block its caller. initTestCase registers three FileType objects, one of them stored as a
 * folder, and fills m_dir with files, folders, a FIFO and a link to a device, so that the dialog's
 * filters and choices are checked against types that really exist. The entry-point test installs
 * FakeDialogs, which answers from a queue and records every request. The last test drives the real
 * QMessageBox through the event loop. m_types owns the registered types for the whole run.
 */
#include "platform/core/FileType.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/DocumentFileDialog.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/Patience.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {
// The platform knows no document type: the folder type here is any the program might register.
const QString DocumentTypes = QStringLiteral("application/rtf;application/text;application/bundle");
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entryPointsReachInstalledProvider();
    void filterListsRegisteredExtensions_data();
    void filterListsRegisteredExtensions();
    void acceptChoosesOnlyDocuments_data();
    void acceptChoosesOnlyDocuments();
    void enteringFolderDocumentChoosesIt();
    void questionAskedWithoutWaiting_data();
    void questionAskedWithoutWaiting();

private:
    void registerType(const QString& name, const QString& extensions, bool storedAsFolder = false);

    // Owns every registered FileType until the test object is destroyed.
    std::vector<std::unique_ptr<FileType>> m_types;
    QTemporaryDir m_dir;
};

void TestDialogs::registerType(const QString& name, const QString& extensions, bool storedAsFolder)
{
    auto type = std::make_unique<FileType>();
    type->setName(name);
    type->setExtensions(extensions);
    type->setStoredAsFolder(storedAsFolder);
    type->toString();
    m_types.push_back(std::move(type));
}

void TestDialogs::initTestCase()
{
    registerType(QStringLiteral("application/rtf"), QStringLiteral(".rtf"));
    registerType(QStringLiteral("application/text"), QStringLiteral(".txt"));
    registerType(QStringLiteral("application/bundle"), QStringLiteral(".bundle"), true);

    const FolderItem root(m_dir.path());
    // notes.TXT checks extension case, and loose.bundle is a plain file carrying a folder type's
    // extension.
    for (const char* file : {"letter.rtf", "notes.TXT", "paper.pdf", "loose.bundle"})
        QVERIFY(root.child(QString::fromLatin1(file)).createTextFile());
    for (const char* folder : {"report.bundle", "plain"})
        QVERIFY(root.child(QString::fromLatin1(folder)).createAsFolder());
    // A FIFO under a text name, readable and writable by the owner only (0600).
    QVERIFY(::mkfifo(QFile::encodeName(root.child(QStringLiteral("pipe.txt")).absolutePath()).constData(),
                     0600) == 0);
    // A symbolic link to /dev/zero under an .rtf name.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), root.child(QStringLiteral("zero.rtf")).absolutePath()));
}

void TestDialogs::entryPointsReachInstalledProvider()
{
    const FolderItem start(m_dir.path());
    const FolderItem answer = start.child(QStringLiteral("letter.rtf"));
    {
        FakeDialogs fake;
        // Constructing FakeDialogs makes it the provider that the static calls reach.
        QCOMPARE(Dialogs::provider(), &fake);
        // The answers are used in order: the first openFile gets answer, the selectFolder after it
        // is cancelled, and the first ask gets "Two", which is index 1.
        fake.setNextAnswer(answer);
        fake.setNextAnswerCancel();
        fake.setNextChoice(QStringLiteral("Two"));

        Dialogs::messageBox(QStringLiteral("<b>not markup</b>"));
        QCOMPARE(Dialogs::openFile(start, QStringLiteral("Pick"), DocumentTypes), answer);
        QCOMPARE(Dialogs::selectFolder(start, QStringLiteral("Select"), QStringLiteral("Title"),
                                       QStringLiteral("Prompt")),
                 std::nullopt);
        // The queue is empty by now, so openFile gives nullopt as if it had been cancelled.
        QCOMPARE(Dialogs::openFile(start, QStringLiteral("Again"), DocumentTypes), std::nullopt);
        const QStringList choices{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Cancel")};
        std::optional<int> which;
        const std::unique_ptr<PendingQuestion> first =
            Dialogs::ask(QStringLiteral("Which?"), choices, [&which](int choice) { which = choice; });
        // Answered from the event loop, as the user would answer it, not at once.
        QCOMPARE(which, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(which, std::optional(1), Patience);
        // Once the answers run out, the questions stay up until they are answered, oldest first.
        std::optional<int> again;
        std::optional<int> later;
        const std::unique_ptr<PendingQuestion> second =
            Dialogs::ask(QStringLiteral("Again?"), choices, [&again](int choice) { again = choice; });
        const std::unique_ptr<PendingQuestion> third =
            Dialogs::ask(QStringLiteral("Later?"), choices, [&later](int choice) { later = choice; });
        // Only the two questions asked after the queue ran out are still open.
        QCOMPARE(fake.openQuestions().size(), 2);
        QCOMPARE(fake.openQuestions().first().text, QStringLiteral("Again?"));
        QVERIFY(fake.answerOpenQuestion(QStringLiteral("One")));
        QCOMPARE(again, std::optional(0));
        QCOMPARE(later, std::nullopt);
        // An answer that is none of the choices is the last, as Escape gives it.
        QVERIFY(fake.answerOpenQuestion(QStringLiteral("Escape")));
        QCOMPARE(later, std::optional(2));
        // No open question remains, so there is nothing to answer.
        QVERIFY(!fake.answerOpenQuestion(QStringLiteral("One")));
        QCOMPARE(fake.questionsClosedUnanswered(), 0);
        // questions() keeps all three questions asked, including the one answered from the queue.
        QCOMPARE(fake.questions().size(), 3);
        QCOMPARE(fake.questions().first().text, QStringLiteral("Which?"));
        QCOMPARE(fake.questions().first().choices, choices);

        // The message is recorded exactly as it was passed.
        QCOMPARE(fake.messages(), QStringList{QStringLiteral("<b>not markup</b>")});
        const QList<FakeDialogs::Request> requests = fake.requests();
        // Both openFile calls and the selectFolder; messages and questions are not counted as
        // requests.
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].kind, FakeDialogs::Request::Kind::OpenFile);
        QCOMPARE(requests[0].initialFolder, start.absolutePath());
        QCOMPARE(requests[0].title, QStringLiteral("Pick"));
        QCOMPARE(requests[0].typeNames, DocumentTypes);
        QCOMPARE(requests[1].kind, FakeDialogs::Request::Kind::SelectFolder);
        QCOMPARE(requests[1].actionButtonText, QStringLiteral("Select"));
        QCOMPARE(requests[1].title, QStringLiteral("Title"));
        QCOMPARE(requests[1].prompt, QStringLiteral("Prompt"));
    }
    QVERIFY(dynamic_cast<FakeDialogs*>(Dialogs::provider()) == nullptr);
}

void TestDialogs::filterListsRegisteredExtensions_data()
{
    QTest::addColumn<QString>("typeNames");
    QTest::addColumn<QStringList>("filters");
    // The extensions of the named types are joined into one filter, in the order the names are
    // given.
    QTest::newRow("three types") << DocumentTypes << QStringList{QStringLiteral("*.rtf *.txt *.bundle")};
    QTest::newRow("unregistered name ignored")
        << QStringLiteral("application/pdf;application/bundle") << QStringList{QStringLiteral("*.bundle")};
    // When no name is registered, the dialog keeps the default filters, read here from a fresh
    // QFileDialog.
    QTest::newRow("nothing registered: all files")
        << QStringLiteral("application/pdf") << QFileDialog(nullptr).nameFilters();
}

void TestDialogs::filterListsRegisteredExtensions()
{
    QFETCH(QString, typeNames);
    QFETCH(QStringList, filters);
    const DocumentFileDialog dialog(FolderItem(m_dir.path()), QStringLiteral("Title"), typeNames);
    QCOMPARE(dialog.nameFilters(), filters);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Title"));
}

void TestDialogs::acceptChoosesOnlyDocuments_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("rtf file") << QStringLiteral("letter.rtf") << true;
    // The upper-case extension is expected to match, so comparison ignores case.
    QTest::newRow("txt file, upper-case extension") << QStringLiteral("notes.TXT") << true;
    QTest::newRow("folder of a folder type") << QStringLiteral("report.bundle") << true;
    // The bundle type is stored as a folder, so a plain file with its extension is refused.
    QTest::newRow("file named like the folder type") << QStringLiteral("loose.bundle") << false;
    QTest::newRow("typed name of another type") << QStringLiteral("paper.pdf") << false;
    // Accepting a plain folder opens it in the dialog instead of choosing it.
    QTest::newRow("plain folder is entered") << QStringLiteral("plain") << false;
    // Typed names: neither would ever give an end of file to the script that reads the document.
    QTest::newRow("FIFO named like a text") << QStringLiteral("pipe.txt") << false;
    QTest::newRow("link to a device") << QStringLiteral("zero.rtf") << false;
}

void TestDialogs::acceptChoosesOnlyDocuments()
{
    QFETCH(QString, selected);
    QFETCH(bool, chosen);
    const FolderItem root(m_dir.path());
    DocumentFileDialog dialog(root, QStringLiteral("Title"), DocumentTypes);
    dialog.selectFile(root.child(selected).absolutePath());
    // chosenDocument is set only when the accepted selection is a document; otherwise it stays
    // nullopt.
    dialog.accept();
    QCOMPARE(dialog.chosenDocument(), chosen ? std::optional(root.child(selected)) : std::nullopt);
}

void TestDialogs::enteringFolderDocumentChoosesIt()
{
    const FolderItem root(m_dir.path());
    DocumentFileDialog dialog(root, QStringLiteral("Title"), DocumentTypes);
    // Emitting the signal by hand stands in for the user entering a folder in the dialog.
    emit dialog.directoryEntered(root.child(QStringLiteral("plain")).absolutePath());
    // Entering a plain folder closes nothing, and result stays at its default of Rejected.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    emit dialog.directoryEntered(root.child(QStringLiteral("report.bundle")).absolutePath());
    // Entering a folder of a folder type chooses it as the document.
    QCOMPARE(dialog.chosenDocument(), root.child(QStringLiteral("report.bundle")));
}

void TestDialogs::questionAskedWithoutWaiting_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("choice");
    QTest::newRow("Return takes the first") << "Return" << 0;
    QTest::newRow("a click takes its button") << "Later" << 1;
    QTest::newRow("Escape takes the last") << "Escape" << 2;
    QTest::newRow("closed as a window takes the last") << "close window" << 2;
    // "close" destroys the PendingQuestion, which closes the box without the callback being
    // called, so no answer is given.
    QTest::newRow("closed by the program, unanswered") << "close" << -1;
}

// The real box, over no window: the caller goes on while it is up, and the program can close it.
void TestDialogs::questionAskedWithoutWaiting()
{
    QFETCH(QString, action);
    QFETCH(int, choice);
    const QStringList choices{QStringLiteral("Now"), QStringLiteral("Later"), QStringLiteral("Never")};
    std::optional<int> answer;
    std::unique_ptr<PendingQuestion> question =
        Dialogs::ask(QStringLiteral("<b>When?</b>"), choices, [&answer](int taken) { answer = taken; });
    // QPointer turns null when the box is deleted, and the wait at the end relies on that.
    QPointer<QMessageBox> box;
    // The box has no parent and is found as the active modal widget; the assignment inside QTRY is
    // retried until the box appears.
    QTRY_VERIFY_WITH_TIMEOUT((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())), Patience);
    QCOMPARE(box->text(), QStringLiteral("<b>When?</b>"));
    QVERIFY(box->isVisible());
    QStringList buttons;
    for (const QAbstractButton* button : box->buttons())
        buttons << button->text();
    // The order of the buttons depends on the platform's layout, so they are sorted before the
    // comparison.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Later", "Never", "Now"}));
    question->setText(QStringLiteral("<b>When, then?</b>"));
    QCOMPARE(box->text(), QStringLiteral("<b>When, then?</b>"));
    // The text stays plain, so "<b>" is shown as written and not as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    if (action == QLatin1String("close")) {
        question.reset();
    } else if (action == QLatin1String("close window")) {
        box->close();
    } else if (action == QLatin1String("Return")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (action == QLatin1String("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        // The button whose text matches the action is clicked.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == action)
                button->click();
        }
    }
    // In every case the box ends up deleted.
    QTRY_VERIFY_WITH_TIMEOUT(!box, Patience);
    // A choice of -1 means the callback was never called.
    QCOMPARE(answer, choice < 0 ? std::nullopt : std::optional(choice));
    // Closing what was answered already is harmless.
    question.reset();
}

QTEST_MAIN(TestDialogs)
#include "TestDialogs.moc"
