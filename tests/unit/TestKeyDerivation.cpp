/*
 * Checks PBKDF2-HMAC-SHA1 in KeyDerivation three ways for every row: forced onto the SHA-extension
 * path, forced onto the path without it, and through the package's helper program. Results are
 * compared with RFC 6070's vectors and with OpenSSL's PKCS5_PBKDF2_HMAC_SHA1 across edge cases of
 * block sizes and lengths. Shell scripts stand in for the helper to check that the password
 * reaches it only on standard input, with salt, rounds and length as arguments. They also check
 * that any failed, short, long, killed or overdue answer gives nullopt.
 */
#include "platform/core/ApplicationPackage.h"
#include "platform/core/FolderItem.h"
#include "platform/core/KeyDerivation.h"
#include "platform/core/ProcessorFeatures.h"
#include "platform/core/ScopedOverride.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>

// Every case runs each way the derivation can take: on the processor's SHA extensions (skipped where
// it has none), the way of processors without them, and in the package's key helper program.
class TestKeyDerivation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesTheStandardVectors_data();
    void matchesTheStandardVectors();
    void matchesOpenSsl_data();
    void matchesOpenSsl();
    void helperGetsThePasswordOnlyOnItsInput();
    void helperThatFailsGivesNothing_data();
    void helperThatFailsGivesNothing();
};

namespace {

// Selects the path deriveTheWay takes; ThreadABlock is the path used when SHA extensions are
// absent.
enum Way { ShaExtensions, ThreadABlock, Helper };
// The names label each data row.
const QList<std::pair<Way, const char*>> ways = {
    {ShaExtensions, "SHA extensions"}, {ThreadABlock, "a thread a block"}, {Helper, "the helper program"}};
// How long the helper may run before it is given up on.
constexpr std::chrono::seconds HelperLimit(60);

// What the database files use: a 16-byte salt, 64000 rounds.
const QByteArray fileSalt = QByteArray::fromHex("8e1c2a4b9d0f7e6a5b3c2d1e0f9a8b7c");
constexpr int fileRounds = 64000;

// For Helper, a missing helper path is passed as empty bytes. A failure becomes fixed text that no
// expected key equals, so the row fails on comparison rather than on an empty optional. The other
// two ways copy the current features, set shaExtensions to match the chosen way, and derive while
// that copy is in force.
QByteArray deriveTheWay(Way way, const QByteArray& password, const QByteArray& salt, int iterations,
                        int length)
{
    if (way == Helper) {
        return KeyDerivation::pbkdf2HmacSha1InHelper(KeyDerivation::helperProgram().value_or(QByteArray()),
                                                     password, salt, iterations, length, HelperLimit)
            .value_or(QByteArray("the helper failed"));
    }
    ProcessorFeatures features = ProcessorFeatures::current();
    features.shaExtensions = way == ShaExtensions;
    // standIn must live until the derivation below has returned, since the copied features are
    // meant to steer that call.
    ScopedOverride<ProcessorFeatures> standIn(&features);
    return KeyDerivation::pbkdf2HmacSha1(password, salt, iterations, length);
}

bool skipped(Way way)
{
    // Only the SHA-extension way depends on the processor; the other two ways run everywhere.
    return way == ShaExtensions && !ProcessorFeatures::current().shaExtensions;
}

// A stand-in helper program: a shell script.
QByteArray helperScript(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("helper"));
    TestFiles::write(FolderItem(path), "#!/bin/sh\n" + body + '\n');
    // The owner execute bit lets the script run directly through its shebang line.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The path is returned in the file system's 8-bit encoding, the form pbkdf2HmacSha1InHelper
    // takes.
    return QFile::encodeName(path);
}

} // namespace

void TestKeyDerivation::initTestCase()
{
    // Points the package at the build's package directory so that helperProgram can find the
    // helper there. If it is missing, the check fails once here instead of in every Helper row.
    ApplicationPackage::setExecutableFileForTesting(packageDir() + QStringLiteral("/bin/vellodrin"));
    QVERIFY(KeyDerivation::helperProgram());
}

void TestKeyDerivation::matchesTheStandardVectors_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expected");
    // RFC 6070's test vectors.
    for (const auto& [way, name] : ways) {
        QTest::addRow("one round, %s", name) << way << QByteArray("password") << QByteArray("salt") << 1
                                             << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
        QTest::addRow("two rounds, %s", name) << way << QByteArray("password") << QByteArray("salt") << 2
                                              << QByteArray("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
        QTest::addRow("4096 rounds, %s", name) << way << QByteArray("password") << QByteArray("salt") << 4096
                                               << QByteArray("4b007901b765489abead49d926f721d065a429c1");
        // A 25-byte key: one whole 20-byte block and the first 5 bytes of a second.
        QTest::addRow("two blocks, the second cut, %s", name)
            << way << QByteArray("passwordPASSWORDpassword")
            << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
            << QByteArray("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
        // The explicit sizes keep the embedded nul bytes, which a C string would cut short.
        QTest::addRow("nul bytes, %s", name) << way << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5)
                                             << 4096 << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
    }
}

void TestKeyDerivation::matchesTheStandardVectors()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expected);
    if (skipped(way))
        QSKIP("This processor has no SHA extensions.");
    // The expected keys are hex, so the length asked for is half the hex length: 40 digits give 20
    // bytes, and the two-block row's 50 digits give 25.
    QCOMPARE(deriveTheWay(way, password, salt, iterations, int(expected.size() / 2)).toHex(), expected);
}

// What the database files need (a six-digit key, 32 bytes); the edges of the HMAC key: a password
// of one block exactly and one longer than a block, which is hashed first; salts whose first message
// ends just before and just after a block's end; and keys of one to five output blocks, cut or whole
// (the SHA extensions take the blocks in pairs, then one alone).
void TestKeyDerivation::matchesOpenSsl_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("length");
    // A six-digit key, as the database files use.
    const QByteArray key("482915");
    for (const auto& [way, name] : ways) {
        QTest::addRow("database key, %s", name) << way << key << fileSalt << fileRounds << 32;
        // 64 bytes is exactly one SHA-1 block, the most an HMAC key can be before it must be
        // hashed; 65 bytes forces that hashing.
        QTest::addRow("a block of password, %s", name)
            << way << QByteArray(64, 'k') << fileSalt << fileRounds << 32;
        QTest::addRow("longer than a block, %s", name)
            << way << QByteArray(65, 'k') << fileSalt << fileRounds << 32;
        // 41 bytes is two whole 20-byte blocks plus one byte of a third.
        QTest::addRow("three blocks, %s", name) << way << key << fileSalt << fileRounds << 41;
        QTest::addRow("empty password, %s", name) << way << QByteArray() << fileSalt << fileRounds << 20;
        QTest::addRow("empty salt, %s", name) << way << key << QByteArray() << 1000 << 32;
        // Salt plus the 4-byte counter: 51 + 4 = 55 leaves room for the 0x80 padding byte and the
        // 8-byte length in one 64-byte block (55 + 1 + 8 = 64). 52 + 4 = 56 spills the length into
        // a second block, and 60 + 4 = 64 fills a block exactly.
        QTest::addRow("salt and counter with room for the length, %s", name)
            << way << key << QByteArray(51, 's') << 1000 << 32;
        QTest::addRow("salt and counter without, %s", name)
            << way << key << QByteArray(52, 's') << 1000 << 32;
        QTest::addRow("salt and counter a block, %s", name)
            << way << key << QByteArray(60, 's') << 1000 << 32;
        QTest::addRow("one byte, %s", name) << way << key << fileSalt << 1000 << 1;
        // 19 bytes is one byte short of a 20-byte block; the next row's 21 is one byte over.
        QTest::addRow("a byte short of a block, %s", name) << way << key << fileSalt << 2 << 19;
        QTest::addRow("a byte over a block, %s", name) << way << key << fileSalt << 3 << 21;
        QTest::addRow("two blocks in one round, %s", name) << way << key << fileSalt << 1 << 40;
        // 79 bytes is three whole blocks plus 19 bytes of a fourth; the five-block row's 100 bytes
        // is five whole blocks.
        QTest::addRow("four blocks, the last cut, %s", name) << way << key << fileSalt << 1000 << 79;
        QTest::addRow("five blocks, %s", name)
            << way << QByteArray("pass\0word", 9) << fileSalt << 1000 << 100;
    }
}

void TestKeyDerivation::matchesOpenSsl()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, length);
    if (skipped(way))
        QSKIP("This processor has no SHA extensions.");
    // OpenSSL fills this buffer of the requested length. QVERIFY fails the row if the call returns
    // zero.
    QByteArray expected(length, '\0');
    QVERIFY(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   iterations, length, reinterpret_cast<unsigned char*>(expected.data())));
    // Comparing as hex makes a mismatch readable in the test output.
    QCOMPARE(deriveTheWay(way, password, salt, iterations, length).toHex(), expected.toHex());
}

// The password is a secret: anyone may read a process's command line.
void TestKeyDerivation::helperGetsThePasswordOnlyOnItsInput()
{
    QTemporaryDir dir;
    // The script saves its standard input and its arguments next to itself ($0 is the script's own
    // path). It then prints 19 characters, and echo's newline makes the answer 20 bytes.
    const QByteArray helper = helperScript(
        dir, "/bin/cat > \"$0.input\"; echo \"$@\" > \"$0.arguments\"; echo 0123456789abcdefghi");
    const auto key = KeyDerivation::pbkdf2HmacSha1InHelper(helper, "secret", "salt", 64000, 20, HelperLimit);
    // The helper's output is taken as the raw key, newline included, when it is exactly the
    // requested length.
    QCOMPARE(key, std::optional<QByteArray>("0123456789abcdefghi\n"));
    QFile input(dir.filePath(QStringLiteral("helper.input")));
    QFile arguments(dir.filePath(QStringLiteral("helper.arguments")));
    QVERIFY(input.open(QIODevice::ReadOnly) && arguments.open(QIODevice::ReadOnly));
    QCOMPARE(input.readAll(), QByteArray("secret"));
    // The salt arrives hex-encoded, followed by the rounds and the length; the password appears
    // nowhere among the arguments.
    QCOMPARE(arguments.readAll(), QByteArray("73616c74 64000 20\n"));
}

void TestKeyDerivation::helperThatFailsGivesNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("limitMilliseconds");
    // An empty body means no script at all: the helper path names a file that does not exist.
    QTest::newRow("missing") << QByteArray() << 60000;
    // A correct 20-byte answer still gives nothing when the helper exits with a nonzero status.
    QTest::newRow("fails after a whole answer") << QByteArray("echo 0123456789abcdefghi; exit 3") << 60000;
    // Six bytes and 21 bytes both miss the 20 asked for; only an answer of exactly the requested
    // length is accepted.
    QTest::newRow("answers short") << QByteArray("echo short") << 60000;
    QTest::newRow("answers long") << QByteArray("echo 0123456789abcdefghij") << 60000;
    QTest::newRow("killed") << QByteArray("kill -9 $$") << 60000;
    // Stopped once the limit passes, rather than waited for.
    QTest::newRow("never answers") << QByteArray("exec /bin/sleep 600") << 200;
}

void TestKeyDerivation::helperThatFailsGivesNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(int, limitMilliseconds);
    QTemporaryDir dir;
    // A path named "none" in the empty temporary directory, which is never created.
    const QByteArray helper =
        body.isEmpty() ? QFile::encodeName(dir.filePath(QStringLiteral("none"))) : helperScript(dir, body);
    QCOMPARE(KeyDerivation::pbkdf2HmacSha1InHelper(helper, "secret", "salt", 1000, 20,
                                                   std::chrono::milliseconds(limitMilliseconds)),
             std::nullopt);
}

QTEST_GUILESS_MAIN(TestKeyDerivation)
#include "TestKeyDerivation.moc"
