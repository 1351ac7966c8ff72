#include "platform/core/KeyDerivation.h"

#include <QTest>

#include <openssl/evp.h>

class TestKeyDerivation : public QObject {
    Q_OBJECT
private slots:
    void matchesTheStandardVectors_data();
    void matchesTheStandardVectors();
    void matchesOpenSsl_data();
    void matchesOpenSsl();
};

void TestKeyDerivation::matchesTheStandardVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expected");
    // RFC 6070's test vectors.
    QTest::newRow("one round") << QByteArray("password") << QByteArray("salt") << 1
                               << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
    QTest::newRow("two rounds") << QByteArray("password") << QByteArray("salt") << 2
                                << QByteArray("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                 << QByteArray("4b007901b765489abead49d926f721d065a429c1");
    QTest::newRow("two blocks, the second cut")
        << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt")
        << 4096 << QByteArray("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    QTest::newRow("nul bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
                               << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
}

void TestKeyDerivation::matchesTheStandardVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expected);
    QCOMPARE(KeyDerivation::pbkdf2HmacSha1(password, salt, iterations, int(expected.size() / 2)).toHex(),
             expected);
}

// What the database files need (a six-digit key, a 16-byte salt, 32 bytes), and the edges of the
// HMAC key: a password of one block exactly and one longer than a block, which is hashed first.
void TestKeyDerivation::matchesOpenSsl_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("length");
    QTest::newRow("database key") << QByteArray("482915") << 32;
    QTest::newRow("a block of password") << QByteArray(64, 'k') << 32;
    QTest::newRow("longer than a block") << QByteArray(65, 'k') << 32;
    QTest::newRow("three blocks") << QByteArray("482915") << 41;
    QTest::newRow("empty password") << QByteArray() << 20;
}

void TestKeyDerivation::matchesOpenSsl()
{
    QFETCH(QByteArray, password);
    QFETCH(int, length);
    const QByteArray salt = QByteArray::fromHex("8e1c2a4b9d0f7e6a5b3c2d1e0f9a8b7c");
    QByteArray expected(length, '\0');
    QVERIFY(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   64000, length, reinterpret_cast<unsigned char*>(expected.data())));
    QCOMPARE(KeyDerivation::pbkdf2HmacSha1(password, salt, 64000, length).toHex(), expected.toHex());
}

QTEST_GUILESS_MAIN(TestKeyDerivation)
#include "TestKeyDerivation.moc"
