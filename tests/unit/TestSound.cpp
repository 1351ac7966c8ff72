/*
 * Tests how Sound finds the player module in the program's package, loads it and uses it to play a
 * chime. Each test runs against a TemporaryPackage made in init and removed in cleanup, so the
 * module path Sound computes points into a fresh package. Players are found among
 * QCoreApplication's children by class name. The module's player must appear only at the first
 * play, be shared by later plays and go away with the chime. A module that is missing or does not
 * load must warn at the first play only and make no player.
 */
#include "platform/widgets/Sound.h"

#include "platform/core/ApplicationPackage.h"
#include "tests/support/StandIn.h"
#include "tests/support/TemporaryPackage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {
// The chime from the source tree's resources; SOURCE_RESOURCES_DIR is given by the build.
const FolderItem shippedChime(QStringLiteral(SOURCE_RESOURCES_DIR "/Done.wav"));

// The players the module made, found by their class: the test itself knows nothing of Qt Multimedia.
QObjectList players()
{
    QObjectList found;
    for (QObject* child : QCoreApplication::instance()->children()) {
        // Matching the class name as text means the test needs no Qt Multimedia headers or
        // library.
        if (qstrcmp(child->metaObject()->className(), "QSoundEffect") == 0)
            found.append(child);
    }
    return found;
}

QRegularExpression warningAbout(const FolderItem& module, const QString& reason)
{
    // The path is escaped so its dots and other characters match literally, while reason stays a
    // pattern that may hold ".+".
    return QRegularExpression(QStringLiteral("^No sound: the sound player module %1 %2$")
                                  .arg(QRegularExpression::escape(module.absolutePath()), reason));
}
} // namespace

// The chime's player comes from a module loaded at the first play, found in the program's package.
class TestSound : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modulesAreFoundBesideTheResources();
    void moduleInThePackageMakesOnePlayer();
    void moduleThatDoesNotLoadIsReportedOnce_data();
    void moduleThatDoesNotLoadIsReportedOnce();

private:
    std::unique_ptr<TemporaryPackage> m_package;
};

void TestSound::init()
{
    // A fresh package with a lib/vellodrin folder for each test.
    m_package = std::make_unique<TemporaryPackage>(QStringList{QStringLiteral("lib/vellodrin")});
}

void TestSound::cleanup()
{
    // Dropped before the next test, so module files never carry over.
    m_package.reset();
}

void TestSound::modulesAreFoundBesideTheResources()
{
    const auto modules = ApplicationPackage::modulesFolder();
    QVERIFY(modules);
    QCOMPARE(modules->absolutePath(), m_package->path() + QStringLiteral("/lib/vellodrin"));
    const auto module = Sound::playerModule();
    QVERIFY(module);
    QCOMPARE(module->parent()->absolutePath(), modules->absolutePath());

    // The built package holds the module where the program looks for it.
    const StandIn<ApplicationPackage::Executable> built(packageDir() + QStringLiteral("/bin/vellodrin"));
    QVERIFY(Sound::playerModule()->length() > 0);
}

void TestSound::moduleInThePackageMakesOnePlayer()
{
    const FolderItem module = *Sound::playerModule();
    // Copies the built module into the temporary package, at the path Sound reads.
    QVERIFY(
        QFile::copy(packageDir() + QStringLiteral("/lib/vellodrin/") + module.name(), module.absolutePath()));
    // Without an audio device Qt Multimedia warns; the module does not.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^No sound")));

    auto chime = Sound::open(shippedChime);
    QVERIFY(chime);
    // Opening loads nothing; only the first play makes a player.
    QVERIFY(players().isEmpty());
    chime->play();
    chime->play();
    QCOMPARE(chime->timesPlayed(), 2);
    const QObjectList made = players();
    // Two plays share one player.
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first()->property("source").toUrl(), QUrl::fromLocalFile(shippedChime.absolutePath()));

    // The player belongs to the chime and goes with it.
    chime.reset();
    QVERIFY(players().isEmpty());
}

void TestSound::moduleThatDoesNotLoadIsReportedOnce_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("moduleBytes");
    QTest::addColumn<QString>("reason");
    // A missing file, an empty file and bytes that are not a loadable library. The last two expect
    // "could not be loaded:" followed by any detail.
    QTest::newRow("missing") << false << QByteArray() << "is missing";
    QTest::newRow("empty") << true << QByteArray() << "could not be loaded: .+";
    QTest::newRow("not a library") << true
                                   << QByteArray("\x7f"
                                                 "ELF and no more")
                                   << "could not be loaded: .+";
}

void TestSound::moduleThatDoesNotLoadIsReportedOnce()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, moduleBytes);
    QFETCH(QString, reason);
    const FolderItem module = *Sound::playerModule();
    if (present)
        TestFiles::write(module, moduleBytes);

    const auto chime = Sound::open(shippedChime);
    QVERIFY(chime);
    // The warning is expected at the first play only.
    QTest::ignoreMessage(QtWarningMsg, warningAbout(module, reason));
    chime->play();
    // From here on, any further "No sound" warning fails the test, so the second play must neither
    // retry nor report.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^No sound")));
    chime->play();
    QCOMPARE(chime->timesPlayed(), 2);
    QVERIFY(players().isEmpty());
}

QTEST_MAIN(TestSound)
#include "TestSound.moc"
