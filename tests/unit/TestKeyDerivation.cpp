#include "platform/core/KeyDerivation.h"
#include "platform/core/ProcessorFeatures.h"
#include "platform/core/ScopedOverride.h"

#include <QTest>

#include <openssl/evp.h>

// Every case runs both ways the derivation can take: on the processor's SHA extensions (skipped where
// it has none) and the way of processors without them.
class TestKeyDerivation : public QObject {
    Q_OBJECT
private slots:
    void matchesTheStandardVectors_data();
    void matchesTheStandardVectors();
    void matchesOpenSsl_data();
    void matchesOpenSsl();
};

namespace {

const QList<std::pair<bool, const char*>> ways = {{true, "SHA extensions"}, {false, "a thread a block"}};

// What the database files use: a 16-byte salt, 64000 rounds.
const QByteArray fileSalt = QByteArray::fromHex("8e1c2a4b9d0f7e6a5b3c2d1e0f9a8b7c");
constexpr int fileRounds = 64000;

// Derives with the features of the row's way.
QByteArray deriveTheWay(bool shaExtensions, const QByteArray& password, const QByteArray& salt,
                        int iterations, int length)
{
    ProcessorFeatures features = ProcessorFeatures::current();
    features.shaExtensions = shaExtensions;
    ScopedOverride<ProcessorFeatures> way(&features);
    return KeyDerivation::pbkdf2HmacSha1(password, salt, iterations, length);
}

} // namespace

void TestKeyDerivation::matchesTheStandardVectors_data()
{
    QTest::addColumn<bool>("shaExtensions");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expected");
    // RFC 6070's test vectors.
    for (const auto& [sha, way] : ways) {
        QTest::addRow("one round, %s", way) << sha << QByteArray("password") << QByteArray("salt") << 1
                                            << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
        QTest::addRow("two rounds, %s", way) << sha << QByteArray("password") << QByteArray("salt") << 2
                                             << QByteArray("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
        QTest::addRow("4096 rounds, %s", way) << sha << QByteArray("password") << QByteArray("salt") << 4096
                                              << QByteArray("4b007901b765489abead49d926f721d065a429c1");
        QTest::addRow("two blocks, the second cut, %s", way)
            << sha << QByteArray("passwordPASSWORDpassword")
            << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
            << QByteArray("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
        QTest::addRow("nul bytes, %s", way) << sha << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5)
                                            << 4096 << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
    }
}

void TestKeyDerivation::matchesTheStandardVectors()
{
    QFETCH(bool, shaExtensions);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expected);
    if (shaExtensions && !ProcessorFeatures::current().shaExtensions)
        QSKIP("This processor has no SHA extensions.");
    QCOMPARE(deriveTheWay(shaExtensions, password, salt, iterations, int(expected.size() / 2)).toHex(),
             expected);
}

// What the database files need (a six-digit key, 32 bytes); the edges of the HMAC key: a password
// of one block exactly and one longer than a block, which is hashed first; salts whose first message
// ends just before and just after a block's end; and keys of one to five output blocks, cut or whole
// (the SHA extensions take the blocks in pairs, then one alone).
void TestKeyDerivation::matchesOpenSsl_data()
{
    QTest::addColumn<bool>("shaExtensions");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("length");
    const QByteArray key("482915");
    for (const auto& [sha, way] : ways) {
        QTest::addRow("database key, %s", way) << sha << key << fileSalt << fileRounds << 32;
        QTest::addRow("a block of password, %s", way)
            << sha << QByteArray(64, 'k') << fileSalt << fileRounds << 32;
        QTest::addRow("longer than a block, %s", way)
            << sha << QByteArray(65, 'k') << fileSalt << fileRounds << 32;
        QTest::addRow("three blocks, %s", way) << sha << key << fileSalt << fileRounds << 41;
        QTest::addRow("empty password, %s", way) << sha << QByteArray() << fileSalt << fileRounds << 20;
        QTest::addRow("empty salt, %s", way) << sha << key << QByteArray() << 1000 << 32;
        QTest::addRow("salt and counter with room for the length, %s", way)
            << sha << key << QByteArray(51, 's') << 1000 << 32;
        QTest::addRow("salt and counter without, %s", way) << sha << key << QByteArray(52, 's') << 1000 << 32;
        QTest::addRow("salt and counter a block, %s", way) << sha << key << QByteArray(60, 's') << 1000 << 32;
        QTest::addRow("one byte, %s", way) << sha << key << fileSalt << 1000 << 1;
        QTest::addRow("a byte short of a block, %s", way) << sha << key << fileSalt << 2 << 19;
        QTest::addRow("a byte over a block, %s", way) << sha << key << fileSalt << 3 << 21;
        QTest::addRow("two blocks in one round, %s", way) << sha << key << fileSalt << 1 << 40;
        QTest::addRow("four blocks, the last cut, %s", way) << sha << key << fileSalt << 1000 << 79;
        QTest::addRow("five blocks, %s", way)
            << sha << QByteArray("pass\0word", 9) << fileSalt << 1000 << 100;
    }
}

void TestKeyDerivation::matchesOpenSsl()
{
    QFETCH(bool, shaExtensions);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, length);
    if (shaExtensions && !ProcessorFeatures::current().shaExtensions)
        QSKIP("This processor has no SHA extensions.");
    QByteArray expected(length, '\0');
    QVERIFY(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   iterations, length, reinterpret_cast<unsigned char*>(expected.data())));
    QCOMPARE(deriveTheWay(shaExtensions, password, salt, iterations, length).toHex(), expected.toHex());
}

QTEST_GUILESS_MAIN(TestKeyDerivation)
#include "TestKeyDerivation.moc"
