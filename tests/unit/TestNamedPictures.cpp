/*
 * Checks the named pictures and the Done chime against a temporary package, made fresh for every
 * test with an empty Resources folder. A picture loads from name.png, masked by name_mask.jpg when
 * that file is present. After its first successful load it is kept, even if its files later go,
 * while a missing png is looked for again on every call. The chime is looked for on every call,
 * plays without blocking, and any file that is not a wave file gives nothing. Picture masking is
 * also checked directly, along with the sizes and format of the artwork shipped in the real
 * package.
 */
#include "app/NamedPictures.h"

#include "platform/core/ApplicationPackage.h"
#include "tests/support/StandIn.h"
#include "tests/support/TemporaryPackage.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <memory>

// Lets const NamedPicture* serve as a data column type.
Q_DECLARE_METATYPE(const NamedPicture*)

namespace {
// The source tree's resources folder, set by the build; the shipped files are copied from here.
const QString shippedResources = QStringLiteral(SOURCE_RESOURCES_DIR);

// Three 8 x 8 blocks side by side, so that JPEG keeps each grey level exact.
QImage threeBlocks(QColor left, QColor middle, QColor right)
{
    // RGB32 carries no alpha of its own, so any transparency in a loaded picture comes from its
    // mask.
    QImage image(24, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 8, 8, left);
    painter.fillRect(8, 0, 8, 8, middle);
    painter.fillRect(16, 0, 8, 8, right);
    return image;
}

QImage plainRed()
{
    return threeBlocks(Qt::red, Qt::red, Qt::red);
}

QImage whiteGreyBlackMask()
{
    // The tests read these levels as alpha 0, about 127, and 255.
    return threeBlocks(Qt::white, QColor(128, 128, 128), Qt::black);
}
} // namespace

class TestNamedPictures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachPictureKeepsItsOwnFiles_data();
    void eachPictureKeepsItsOwnFiles();
    void missingPictureIsLookedForAgain();
    void pictureWithoutItsMaskIsKeptUnmasked();
    void noResourcesFolderGivesNothing();
    void chimeIsLookedForAtEachCall();
    void chimePlaysWithoutWaiting();
    void notAWaveFileIsNoSound();
    void maskCoversOnlyItsOwnArea();
    void shippedArtworkFitsItsPlaces_data();
    void shippedArtworkFitsItsPlaces();
    void shippedChimeIsShort();

private:
    // A path inside the Resources folder of this test's package.
    QString resourcePath(const QString& name) const { return m_package->path() + "/Resources/" + name; }
    void copyShipped(const QString& name) const;

    // Recreated by init and removed by cleanup.
    std::unique_ptr<TemporaryPackage> m_package;
};

// A package of each test's own: nothing of another test's is kept for it.
void TestNamedPictures::init()
{
    // Creates the package with only an empty Resources folder.
    m_package = std::make_unique<TemporaryPackage>(QStringList{QStringLiteral("Resources")});
}

void TestNamedPictures::cleanup()
{
    m_package.reset();
}

void TestNamedPictures::copyShipped(const QString& name) const
{
    // If the copy fails, QVERIFY records the failure but returns only from this helper, so the
    // calling test carries on.
    QVERIFY(QFile::copy(shippedResources + "/" + name, resourcePath(name)));
}

void TestNamedPictures::eachPictureKeepsItsOwnFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<const NamedPicture*>("picture");
    QTest::newRow("prefs") << "prefs" << &prefs;
    QTest::newRow("DropText") << "DropText" << &DropText;
    QTest::newRow("Okay") << "Okay" << &Okay;
    QTest::newRow("NotOkay") << "NotOkay" << &NotOkay;
    QTest::newRow("Arrow1a") << "Arrow1a" << &Arrow1a;
    QTest::newRow("Arrow1b") << "Arrow1b" << &Arrow1b;
    QTest::newRow("ToolMail") << "ToolMail" << &ToolMail;
    QTest::newRow("ToolABook") << "ToolABook" << &ToolABook;
    QTest::newRow("Icon_128") << "Icon_128" << &Icon_128;
}

// Only this picture's two files are in the package, so loading proves it reads its own; removing
// them proves the second call reads nothing.
void TestNamedPictures::eachPictureKeepsItsOwnFiles()
{
    QFETCH(QString, name);
    QFETCH(const NamedPicture*, picture);
    // Only this picture's own two files go into the package.
    copyShipped(name + ".png");
    copyShipped(name + "_mask.jpg");

    const auto first = (*picture)();
    QVERIFY(first);
    const QImage loaded = first->image();
    // The shipped mask makes the top-left pixel fully transparent.
    QCOMPARE(qAlpha(loaded.pixel(0, 0)), 0);
    const auto mask = picture->mask();
    QVERIFY(mask);

    QVERIFY(QFile::remove(resourcePath(name + ".png")));
    QVERIFY(QFile::remove(resourcePath(name + "_mask.jpg")));
    // The same object comes back after its files are gone, so it was kept from the first call.
    QCOMPARE((*picture)(), first);
    QCOMPARE(picture->mask(), mask);
    QCOMPARE(first->image(), loaded);
}

void TestNamedPictures::missingPictureIsLookedForAgain()
{
    // Quality 100 keeps the JPEG's grey levels close enough for the alpha checks below.
    QVERIFY(whiteGreyBlackMask().save(resourcePath(QStringLiteral("Arrow1a_mask.jpg")), "JPG", 100));
    // With only the mask present there is no picture, and the failure is not kept: the second call
    // looks again.
    QVERIFY(!Arrow1a());
    QVERIFY(!Arrow1a());

    QVERIFY(plainRed().save(resourcePath(QStringLiteral("Arrow1a.png"))));
    const auto arrow = Arrow1a();
    QVERIFY(arrow);
    QCOMPARE(qAlpha(arrow->image().pixel(4, 4)), 0);
    // Alpha is 255 minus the mask's grey level: white gives 0, grey 128 gives 127 (plus or minus
    // one for rounding), and black gives 255.
    QVERIFY(qAbs(qAlpha(arrow->image().pixel(12, 4)) - 127) <= 1);
    QCOMPARE(qAlpha(arrow->image().pixel(20, 4)), 255);
    // Under an opaque part of the mask, the picture's own colour is kept.
    QCOMPARE(QColor(arrow->image().pixel(20, 4)), QColor(Qt::red));

    QVERIFY(QFile::remove(resourcePath(QStringLiteral("Arrow1a.png"))));
    // Once loaded, the picture is kept even though its png has been removed.
    QCOMPARE(Arrow1a(), arrow);
}

void TestNamedPictures::pictureWithoutItsMaskIsKeptUnmasked()
{
    QVERIFY(plainRed().save(resourcePath(QStringLiteral("Okay.png"))));
    const auto okay = Okay();
    QVERIFY(okay);
    QCOMPARE(qAlpha(okay->image().pixel(4, 4)), 255);

    // The mask turning up later changes nothing: the picture was masked, with nothing, once.
    QVERIFY(whiteGreyBlackMask().save(resourcePath(QStringLiteral("Okay_mask.jpg")), "JPG", 100));
    // The same object comes back, and the mask that arrived later is never applied.
    QCOMPARE(Okay(), okay);
    QCOMPARE(qAlpha(okay->image().pixel(4, 4)), 255);
}

void TestNamedPictures::noResourcesFolderGivesNothing()
{
    copyShipped(QStringLiteral("Okay.png"));
    copyShipped(QStringLiteral("Done.wav"));
    // StandIn points the executable one folder deeper inside the package. The lookup then finds no
    // Resources folder, so neither the picture nor the chime loads, although both files are in the
    // package's own Resources.
    const StandIn<ApplicationPackage::Executable> elsewhere(m_package->path() +
                                                            QStringLiteral("/bin/elsewhere/vellodrin"));
    QVERIFY(!Okay());
    QVERIFY(!Done());
}

void TestNamedPictures::chimeIsLookedForAtEachCall()
{
    // No chime at first, then one once the file is copied in, then none again after it is removed:
    // nothing is cached between calls.
    QVERIFY(!Done());
    copyShipped(QStringLiteral("Done.wav"));
    QVERIFY(Done());
    QVERIFY(QFile::remove(resourcePath(QStringLiteral("Done.wav"))));
    QVERIFY(!Done());
}

void TestNamedPictures::chimePlaysWithoutWaiting()
{
    copyShipped(QStringLiteral("Done.wav"));
    const auto chime = Done();
    QVERIFY(chime);

    // timesPlayed counts the calls to play.
    QCOMPARE(chime->timesPlayed(), 0);
    QElapsedTimer clock;
    clock.start();
    chime->play();
    chime->play();
    // The chime lasts 0.6 s: two plays that waited for it would take 1.2 s at least.
    QVERIFY(clock.elapsed() < 1200);
    QCOMPARE(chime->timesPlayed(), 2);
}

void TestNamedPictures::notAWaveFileIsNoSound()
{
    QFile notWave(resourcePath(QStringLiteral("Done.wav")));
    QVERIFY(notWave.open(QIODevice::WriteOnly));
    // A RIFF header whose form type is not WAVE is rejected.
    notWave.write("RIFF\x24\x00\x00\x00WAVX and then some");
    notWave.close();
    QVERIFY(!Done());
    // Opening a file that does not exist also gives null.
    QVERIFY(!Sound::open(FolderItem(resourcePath(QStringLiteral("absent.wav")))));
}

void TestNamedPictures::maskCoversOnlyItsOwnArea()
{
    Picture picture(plainRed());
    const QPixmap before = picture.pixmap();
    // A null mask leaves the picture fully opaque.
    picture.drawIntoMask(nullptr);
    QCOMPARE(qAlpha(picture.image().pixel(4, 4)), 255);

    QImage smallMask(8, 8, QImage::Format_RGB32);
    smallMask.fill(Qt::white);
    const Picture mask(smallMask);
    // An 8 x 8 white mask over a 24 x 8 picture makes only the top-left 8 x 8 square transparent;
    // the rest stays opaque.
    picture.drawIntoMask(&mask);
    QCOMPARE(qAlpha(picture.image().pixel(7, 7)), 0);
    QCOMPARE(qAlpha(picture.image().pixel(8, 0)), 255);
    QCOMPARE(qAlpha(picture.pixmap().toImage().pixel(7, 7)), 0);
    // A pixmap taken before masking keeps its old alpha, while pixmap() after masking reflects the
    // mask.
    QCOMPARE(qAlpha(before.toImage().pixel(7, 7)), 255);
}

void TestNamedPictures::shippedArtworkFitsItsPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const QSize toolbar(32, 32);
    const QSize large(128, 128);
    const QSize mark(22, 22);
    const QSize arrow(60, 60);
    QTest::newRow("prefs") << "prefs" << toolbar;
    QTest::newRow("DropText") << "DropText" << large;
    QTest::newRow("Okay") << "Okay" << mark;
    QTest::newRow("NotOkay") << "NotOkay" << mark;
    QTest::newRow("Arrow1a") << "Arrow1a" << arrow;
    QTest::newRow("Arrow1b") << "Arrow1b" << arrow;
    QTest::newRow("ToolMail") << "ToolMail" << toolbar;
    QTest::newRow("ToolABook") << "ToolABook" << toolbar;
    QTest::newRow("Icon_128") << "Icon_128" << large;
}

void TestNamedPictures::shippedArtworkFitsItsPlaces()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // These checks read the real package's shipped files, not the temporary package.
    const QString resources = packageDir() + QStringLiteral("/Resources/");
    const auto picture = Picture::open(FolderItem(resources + name + ".png"));
    const auto mask = Picture::open(FolderItem(resources + name + "_mask.jpg"));
    QVERIFY(picture);
    QVERIFY(mask);
    QCOMPARE(QSize(picture->width(), picture->height()), size);
    QCOMPARE(QSize(mask->width(), mask->height()), size);
    // Masks must be stored in grey levels only.
    QVERIFY(mask->image().isGrayscale());
}

void TestNamedPictures::shippedChimeIsShort()
{
    QFile file(packageDir() + QStringLiteral("/Resources/Done.wav"));
    QVERIFY(Sound::open(FolderItem(file.fileName())));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The standard 44-byte WAV header: "fmt " at byte 12, the byte rate at 28, "data" at 36, and
    // the data size at 40.
    const QByteArray header = file.read(44);
    QCOMPARE(header.mid(12, 4), QByteArray("fmt "));
    QCOMPARE(header.mid(36, 4), QByteArray("data"));
    // Reads a little-endian unsigned integer by working from its last byte back to its first: the
    // bytes 44 AC 00 00 give 0xAC44, which is 44100.
    const auto number = [&header](int offset, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | quint8(header.at(offset + i));
        return value;
    };
    const double bytesPerSecond = number(28, 4);
    QVERIFY(bytesPerSecond > 0);
    // Duration is data size divided by byte rate: 52920 bytes at 88200 bytes per second gives 0.6
    // s.
    const double seconds = number(40, 4) / bytesPerSecond;
    QVERIFY2(seconds > 0.2 && seconds < 2.0, qPrintable(QString::number(seconds)));
}

QTEST_MAIN(TestNamedPictures)
#include "TestNamedPictures.moc"
