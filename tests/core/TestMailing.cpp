#include "app/core/Mailing.h"
#include "app/core/SendFailureReport.h"
#include "app/core/SendRecord.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Patience.h"
#include "tests/support/RefusedRemovals.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {
const QStringList recipients{"a@example.com", "b@example.com", "c@example.com", "d@example.com"};
// The message to b fails; the others go out.
const QString failing = QStringLiteral("b@example.com");
} // namespace

// The send on its own, without a window: its messages one after the other in the background, its
// record, and its stop. The scripts are stand-ins that answer when the test lets them.
class TestMailing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordNeverTellsMoreThanItKnows_data();
    void recordNeverTellsMoreThanItKnows();
    void recordThatCannotBeMadeLeavesNothing();
    void stopGivesUpTheMessageGoingOut();
    void stopAfterTheLastMessageRecordsTheEnd();
    void recordGoesOnlyWhenFinished();

private:
    QString recordPath() const { return m_support->path() + QStringLiteral("/Sending.txt"); }
    // The send folders made in this test's runtime folder.
    QStringList sendFolders() const
    {
        return QDir(m_runtime.path() + QStringLiteral("/Vellodrin"))
            .entryList({QStringLiteral("send-*")}, QDir::Dirs);
    }
    // Lets the message going out end, once it has started.
    bool releaseNext();
    // What the next start would tell of the record as it stands now, as a kill now would leave it.
    std::optional<SendCutShort> toldAfterAKillNow();

    // A runtime folder of the test's own, where its sends keep their folders: other tests send in the
    // shared one meanwhile.
    QTemporaryDir m_runtime;
    EnvironmentOverride m_environment;
    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<FakeScripts> m_scripts;
    std::unique_ptr<Mailing> m_mailing;
};

void TestMailing::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestMailing::init()
{
    m_support = std::make_unique<QTemporaryDir>();
    m_scripts = std::make_unique<FakeScripts>();
    m_scripts->setHeldScripts({177});
    m_scripts->setFailingRecipients({failing});
    m_mailing = std::make_unique<Mailing>(
        FolderItem(m_support->path()), QStringLiteral("Vellodrin"),
        Mailing::Message{"/home/ann/Note.txt", "Note", "Ann <ann@example.org>"}, recipients);
}

void TestMailing::cleanup()
{
    m_mailing.reset();
    m_scripts.reset();
    m_support.reset();
}

bool TestMailing::releaseNext()
{
    if (!QTest::qWaitFor([this] { return m_scripts->heldRuns() == 1; }, Patience))
        return false;
    m_scripts->releaseHeldRuns();
    return true;
}

std::optional<SendCutShort> TestMailing::toldAfterAKillNow()
{
    const QByteArray record = TestFiles::contents(FolderItem(recordPath()));
    if (record == "<unreadable>")
        return std::nullopt;
    QTemporaryDir next;
    QFile copy(next.path() + QStringLiteral("/Sending.txt"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(record) != record.size())
        return std::nullopt;
    copy.close();
    return SendRecord::readLeft(FolderItem(next.path()));
}

void TestMailing::recordNeverTellsMoreThanItKnows_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<std::optional<qsizetype>>("unkeptFrom");
    QTest::addColumn<QStringList>("notSent");
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QString>("mayHaveGone");
    // Room on the disk for the bytes named, from when b's message is going out, or none from the start.
    QTest::newRow("kept throughout") << -1 << std::optional<qsizetype>() << QStringList{failing}
                                     << QStringList() << "d@example.com";
    QTest::newRow("b's failure written part-way")
        << 3 << std::optional<qsizetype>(1) << QStringList() << recipients.mid(1) << "";
    QTest::newRow("no room for b's failure")
        << 0 << std::optional<qsizetype>(1) << QStringList() << recipients << "";
}

// The send goes on whatever becomes of its record, and tells at its end from which recipient on the
// record could not be kept; what a kill during the last message would leave names no recipient
// wrongly, and leaves none out.
void TestMailing::recordNeverTellsMoreThanItKnows()
{
    QFETCH(int, room);
    QFETCH(std::optional<qsizetype>, unkeptFrom);
    QFETCH(QStringList, notSent);
    QFETCH(QStringList, unknown);
    QFETCH(QString, mayHaveGone);
    QSignalSpy ended(m_mailing.get(), &Mailing::ended);
    m_mailing->start();
    QVERIFY(releaseNext());
    QVERIFY(QTest::qWaitFor([this] { return m_scripts->heldRuns() == 1; }, Patience));
    std::optional<FileSizeLimit> disk;
    if (room >= 0) {
        disk.emplace(QFileInfo(recordPath()).size() + room);
        QVERIFY(disk->isActive());
    }
    QVERIFY(releaseNext());
    QVERIFY(releaseNext());
    QVERIFY(QTest::qWaitFor([this] { return m_scripts->heldRuns() == 1; }, Patience));
    const std::optional<SendCutShort> told = toldAfterAKillNow();
    QVERIFY(releaseNext());
    QVERIFY(ended.wait(Patience));
    disk.reset();

    QCOMPARE(m_scripts->runs(177).size(), 4);
    QCOMPARE(m_mailing->failures().size(), 1);
    QCOMPARE(m_mailing->failures().first().recipient, failing);
    QCOMPARE(m_mailing->record()->unkeptFrom(), unkeptFrom);
    if (unkeptFrom)
        QCOMPARE(m_mailing->record()->problem(), QStringLiteral("File too large"));
    QVERIFY(told);
    QVERIFY(told->unreadable.isEmpty());
    QCOMPARE(told->notSent, notSent);
    QCOMPARE(told->unknown, unknown);
    QCOMPARE(told->mayHaveGone, mayHaveGone);
    QVERIFY(!told->ended);
    QVERIFY(m_mailing->finish());
    QVERIFY(!QFileInfo::exists(recordPath()));
}

// A record that cannot be made whole (a full disk, a limit on the size of a file) leaves nothing of
// itself behind; the send goes out all the same, and its end says that it was not recorded.
void TestMailing::recordThatCannotBeMadeLeavesNothing()
{
    QSignalSpy ended(m_mailing.get(), &Mailing::ended);
    m_scripts->setHeldScripts({});
    {
        // Room for part of the record, which takes about a hundred bytes.
        const FileSizeLimit disk(40);
        QVERIFY(disk.isActive());
        m_mailing->start();
    }
    QVERIFY(ended.wait(Patience));
    QCOMPARE(m_scripts->runs(177).size(), 4);
    QCOMPARE(m_mailing->record()->unkeptFrom(), std::optional<qsizetype>(0));
    QVERIFY(
        SendEndReport(QStringLiteral("Vellodrin"), *m_mailing)
            .text.contains(
                QStringLiteral("This send could not be recorded in %1: File too large.").arg(recordPath())));
    QCOMPARE(QDir(m_support->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(m_mailing->finish());
}

// Stopped while b's message goes out: nothing more goes out, b may or may not have got it (never told
// as not sent), and the record says so until the user has read of it.
void TestMailing::stopGivesUpTheMessageGoingOut()
{
    QSignalSpy ended(m_mailing.get(), &Mailing::ended);
    m_mailing->start();
    QVERIFY(releaseNext());
    QVERIFY(QTest::qWaitFor([this] { return m_scripts->heldRuns() == 1; }, Patience));
    QCOMPARE(sendFolders().size(), 1);
    m_mailing->stop();
    QVERIFY(ended.isEmpty());
    QVERIFY(ended.wait(Patience));
    QVERIFY(m_mailing->wasStopped());
    // The stopped message's answer reaches nothing any more.
    m_scripts->releaseHeldRuns();
    QCOMPARE(m_scripts->runs(177).size(), 2);
    QCOMPARE(ended.size(), 1);
    const QList<SendFailure> failures = m_mailing->failures();
    QCOMPARE(failures.size(), 2);
    QCOMPARE(failures.at(0).recipient, QStringLiteral("c@example.com"));
    QCOMPARE(failures.at(0).reason, QStringLiteral("sending was stopped"));
    QCOMPARE(failures.at(1).recipient, QStringLiteral("d@example.com"));
    QCOMPARE(m_mailing->stoppedGoingOut(), std::optional<QString>(failing));
    // The folder the messages shared went with the send.
    QCOMPARE(sendFolders(), QStringList());

    const std::optional<SendCutShort> told = toldAfterAKillNow();
    QVERIFY(told);
    QCOMPARE(told->notSent, recipients.mid(2));
    QCOMPARE(told->mayHaveGone, failing);
    QVERIFY(!told->ended);
}

// A stop that comes once the last message has ended, before the send's end, has nothing left to stop:
// the send ends as it would have, and its record says that every message was tried.
void TestMailing::stopAfterTheLastMessageRecordsTheEnd()
{
    QSignalSpy ended(m_mailing.get(), &Mailing::ended);
    connect(m_mailing.get(), &Mailing::progressed, this, [this] {
        if (m_mailing->done() == recipients.size())
            m_mailing->stop();
    });
    m_mailing->start();
    for (int message = 0; message < recipients.size(); ++message)
        QVERIFY(releaseNext());
    QVERIFY(ended.wait(Patience));
    QVERIFY(!m_mailing->wasStopped());
    QCOMPARE(m_mailing->stoppedGoingOut(), std::nullopt);
    QCOMPARE(m_mailing->failures().size(), 1);
    const std::optional<SendCutShort> told = toldAfterAKillNow();
    QVERIFY(told);
    QVERIFY(told->ended);
    QCOMPARE(told->notSent, QStringList{failing});
}

// Every message tried, the record says so; it stays until finish(), and says why when it cannot go.
// A second start() starts no second pass over the list.
void TestMailing::recordGoesOnlyWhenFinished()
{
    QSignalSpy ended(m_mailing.get(), &Mailing::ended);
    m_scripts->setHeldScripts({});
    QVERIFY(!m_mailing->record());
    m_mailing->start();
    m_mailing->start();
    QVERIFY(ended.wait(Patience));
    QCOMPARE(m_scripts->runs(177).size(), 4);
    const std::optional<SendCutShort> told = toldAfterAKillNow();
    QVERIFY(told);
    QVERIFY(told->ended);
    QCOMPARE(told->notSent, QStringList{failing});
    QVERIFY(told->mayHaveGone.isEmpty());
    {
        const RefusedRemovals refused(recordPath());
        QVERIFY(!m_mailing->finish());
        QCOMPARE(m_mailing->record()->problem(), QStringLiteral("Permission denied"));
    }
    QVERIFY(QFileInfo::exists(recordPath()));
    QVERIFY(m_mailing->finish());
    QVERIFY(!QFileInfo::exists(recordPath()));
}

QTEST_GUILESS_MAIN(TestMailing)
#include "TestMailing.moc"
