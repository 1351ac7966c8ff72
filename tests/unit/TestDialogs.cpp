#include "platform/core/FileType.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/DocumentFileDialog.h"
#include "tests/support/FakeDialogs.h"

#include <QFile>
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

private:
    void registerType(const QString& name, const QString& extensions, bool storedAsFolder = false);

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
    for (const char* file : {"letter.rtf", "notes.TXT", "paper.pdf", "loose.bundle"})
        QVERIFY(root.child(QString::fromLatin1(file)).createTextFile());
    for (const char* folder : {"report.bundle", "plain"})
        QVERIFY(root.child(QString::fromLatin1(folder)).createAsFolder());
    QVERIFY(::mkfifo(QFile::encodeName(root.child(QStringLiteral("pipe.txt")).absolutePath()).constData(),
                     0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), root.child(QStringLiteral("zero.rtf")).absolutePath()));
}

void TestDialogs::entryPointsReachInstalledProvider()
{
    const FolderItem start(m_dir.path());
    const FolderItem answer = start.child(QStringLiteral("letter.rtf"));
    {
        FakeDialogs fake;
        QCOMPARE(Dialogs::provider(), &fake);
        fake.setNextAnswer(answer);
        fake.setNextAnswerCancel();

        Dialogs::messageBox(QStringLiteral("<b>not markup</b>"));
        QCOMPARE(Dialogs::openFile(start, QStringLiteral("Pick"), DocumentTypes), answer);
        QCOMPARE(Dialogs::selectFolder(start, QStringLiteral("Select"), QStringLiteral("Title"),
                                       QStringLiteral("Prompt")),
                 std::nullopt);
        QCOMPARE(Dialogs::openFile(start, QStringLiteral("Again"), DocumentTypes), std::nullopt);

        QCOMPARE(fake.messages(), QStringList{QStringLiteral("<b>not markup</b>")});
        const QList<FakeDialogs::Request> requests = fake.requests();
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
    QTest::newRow("three types") << DocumentTypes << QStringList{QStringLiteral("*.rtf *.txt *.bundle")};
    QTest::newRow("unregistered name ignored")
        << QStringLiteral("application/pdf;application/bundle") << QStringList{QStringLiteral("*.bundle")};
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
    QTest::newRow("txt file, upper-case extension") << QStringLiteral("notes.TXT") << true;
    QTest::newRow("folder of a folder type") << QStringLiteral("report.bundle") << true;
    QTest::newRow("file named like the folder type") << QStringLiteral("loose.bundle") << false;
    QTest::newRow("typed name of another type") << QStringLiteral("paper.pdf") << false;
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
    dialog.accept();
    QCOMPARE(dialog.chosenDocument(), chosen ? std::optional(root.child(selected)) : std::nullopt);
}

void TestDialogs::enteringFolderDocumentChoosesIt()
{
    const FolderItem root(m_dir.path());
    DocumentFileDialog dialog(root, QStringLiteral("Title"), DocumentTypes);
    emit dialog.directoryEntered(root.child(QStringLiteral("plain")).absolutePath());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    emit dialog.directoryEntered(root.child(QStringLiteral("report.bundle")).absolutePath());
    QCOMPARE(dialog.chosenDocument(), root.child(QStringLiteral("report.bundle")));
}

QTEST_MAIN(TestDialogs)
#include "TestDialogs.moc"
