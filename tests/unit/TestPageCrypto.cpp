/*
 * Checks the AesCbc cipher and the HmacSha1 MAC that protect database pages, against published
 * test vectors and, for AES, against OpenSSL's EVP layer on random input. The AES cases run the
 * project's cipher in place through ourCbc and compare hex forms in both directions. They are
 * skipped when AesCbc::supported() is false. The HMAC case signs each message twice with one key
 * object: once whole, and once split into two spans. Both signatures must equal the expected
 * digest, so the result may not depend on how the message is divided.
 */
#include "platform/core/AesCbc.h"
#include "platform/core/HmacSha1.h"

#include <QRandomGenerator>
#include <QTest>

#include <openssl/evp.h>

// The database pages' cipher and MAC, against the standards' vectors and against OpenSSL.
class TestPageCrypto : public QObject {
    Q_OBJECT
private slots:
    void aesMatchesTheStandardVectors();
    // Supplies byte lengths for aesMatchesOpenSsl. Each is a whole number of blocks, since CBC
    // without padding takes nothing else.
    void aesMatchesOpenSsl_data();
    void aesMatchesOpenSsl();
    void hmacMatchesTheStandardVectors_data();
    void hmacMatchesTheStandardVectors();
};

namespace {

// Gives a QByteArray's bytes as unsigned char, the type both AesCbc and OpenSSL take. The pointer
// is only valid while the array lives unchanged.
const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Returns size bytes, each drawn from 0 to 255 by Qt's global generator. A size of 0 gives an
// empty array.
QByteArray randomBytes(int size)
{
    QByteArray data(size, '\0');
    for (char& byte : data)
        byte = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// AES-256-CBC without padding by OpenSSL's EVP layer.
QByteArray openSslCbc(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& in)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // One block larger than the input because EVP_CipherUpdate may write up to a block less one
    // byte beyond inl. With padding off, the final call adds nothing, so out.left(written + last)
    // is exactly in.size() bytes.
    QByteArray out(in.size() + 16, '\0');
    int written = 0;
    int last = 0;
    // The && chain stops at the first failing step. With padding off, an input that is not a block
    // multiple makes EVP_CipherFinal_ex fail.
    const bool done =
        EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) &&
        EVP_CIPHER_CTX_set_padding(context, 0) &&
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written, bytes(in),
                         int(in.size())) &&
        EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
    // Freed whether the steps succeeded or not.
    EVP_CIPHER_CTX_free(context);
    // On failure the six bytes of "failed" come back. They never match a block-multiple result
    // (including an empty one), so the comparison fails instead of passing on nothing.
    return done ? out.left(written + last) : QByteArray("failed");
}

// Takes the input by value; in.data() detaches it, so the in-place work never touches the caller's
// array.
QByteArray ourCbc(bool encrypt, const QByteArray& key, const QByteArray& iv, QByteArray in)
{
    // In place, as the harder case: every block is read before its place is written.
    auto* data = reinterpret_cast<unsigned char*>(in.data());
    (encrypt ? AesCbc::encrypt : AesCbc::decrypt)(bytes(key), bytes(iv), data, size_t(in.size()), data);
    return in;
}

} // namespace

// NIST SP 800-38A, F.2.5 and F.2.6.
void TestPageCrypto::aesMatchesTheStandardVectors()
{
    if (!AesCbc::supported())
        QSKIP("This processor has no AES instructions.");
    // Four blocks of the AES-256 CBC example: encrypting plain must give cipher, and decrypting
    // cipher must give plain back.
    const QByteArray key =
        QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain =
        QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray cipher =
        QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                            "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    QCOMPARE(ourCbc(true, key, iv, plain).toHex(), cipher.toHex());
    QCOMPARE(ourCbc(false, key, iv, cipher).toHex(), plain.toHex());
}

// Around the eight blocks decryption takes at once, and a database page's share (1024 bytes less
// its 48 reserved).
void TestPageCrypto::aesMatchesOpenSsl_data()
{
    QTest::addColumn<int>("length");
    // 0 checks empty input. 7, 8, 9 and 16 sit at and around multiples of the eight-block batch.
    // 61 blocks are 976 bytes, that is 1024 − 48. 253 = 31 × 8 + 5 mixes many batches with a
    // remainder.
    for (const int blocks : {0, 1, 7, 8, 9, 16, 61, 253})
        QTest::addRow("%d blocks", blocks) << blocks * AesCbc::BlockSize;
}

void TestPageCrypto::aesMatchesOpenSsl()
{
    QFETCH(int, length);
    if (!AesCbc::supported())
        QSKIP("This processor has no AES instructions.");
    // Four random key, IV and plaintext sets per length, so a pass does not rest on one input.
    for (int sample = 0; sample < 4; ++sample) {
        const QByteArray key = randomBytes(AesCbc::KeySize);
        const QByteArray iv = randomBytes(AesCbc::BlockSize);
        const QByteArray plain = randomBytes(length);
        // OpenSSL's ciphertext is the reference both ways: ours must produce it and must decrypt
        // it back to plain.
        const QByteArray cipher = openSslCbc(true, key, iv, plain);
        QCOMPARE(ourCbc(true, key, iv, plain).toHex(), cipher.toHex());
        QCOMPARE(ourCbc(false, key, iv, cipher).toHex(), plain.toHex());
    }
}

// RFC 2202's cases for HMAC-SHA1, each message also given in two parts.
void TestPageCrypto::hmacMatchesTheStandardVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("expected");
    // Expected digests are written in lower-case hex, because they are compared with
    // QByteArray::toHex() output, which is lower case.
    QTest::newRow("short key") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                               << QByteArray("b617318655057264e28bc0b6fb378c8ef146be00");
    QTest::newRow("key shorter than the digest")
        << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
        << QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    QTest::newRow("message longer than a block") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                                                 << QByteArray("125d7342b9ac11cd91a39af48aa17b4f63f175d3");
    // The 80-byte key exceeds SHA-1's 64-byte block, so HMAC first hashes it down to 20 bytes.
    QTest::newRow("key longer than a block, hashed first")
        << QByteArray(80, '\xaa') << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
        << QByteArray("aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

void TestPageCrypto::hmacMatchesTheStandardVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, expected);
    // One const object signs twice, so the second signature must not depend on the first.
    const HmacSha1 hmac(bytes(key), size_t(key.size()));
    QByteArray whole(HmacSha1::DigestSize, '\0');
    // sign takes a list of spans and writes DigestSize bytes to the output pointer; here the list
    // holds the whole message.
    hmac.sign({std::span(bytes(message), size_t(message.size()))},
              reinterpret_cast<unsigned char*>(whole.data()));
    QCOMPARE(whole.toHex(), expected);

    // A cut a third of the way in splits "Hi There" 2 + 6 and the 50-byte message 16 + 34, so the
    // parts must be hashed as one stream.
    const size_t cut = size_t(message.size()) / 3;
    QByteArray parted(HmacSha1::DigestSize, '\0');
    hmac.sign({std::span(bytes(message), cut), std::span(bytes(message) + cut, size_t(message.size()) - cut)},
              reinterpret_cast<unsigned char*>(parted.data()));
    QCOMPARE(parted.toHex(), expected);
}

// Runs the slots without any application object, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestPageCrypto)
#include "TestPageCrypto.moc"
