// OpenSSL 3 only marks the low-level SHA-1 calls as deprecated (SHA1() itself goes through EVP); the
// header below includes OpenSSL's.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/core/HmacSha1.h"

#include <openssl/crypto.h>

#include <cstring>
#include <utility>

HmacSha1::HmacSha1(const unsigned char* key, std::size_t length)
{
    unsigned char hashed[DigestSize];
    // RFC 2104 hashes a key longer than one block (64 bytes for SHA-1) down to its 20-byte digest
    // first.
    if (length > std::size_t(BlockSize)) {
        SHA_CTX context;
        SHA1_Init(&context);
        SHA1_Update(&context, key, length);
        SHA1_Final(hashed, &context);
        OPENSSL_cleanse(&context, sizeof context);
        key = hashed;
        length = DigestSize;
    }
    unsigned char pad[BlockSize];
    // One pass per pad: the key XORed into a block of 0x36 for the inner state and 0x5c for the
    // outer. Bytes past the key stay at the fill value, which is the key's zero padding XORed in.
    for (auto [context, fill] : {std::pair{&m_inner, 0x36}, std::pair{&m_outer, 0x5c}}) {
        std::memset(pad, fill, sizeof pad);
        for (std::size_t i = 0; i < length; ++i)
            pad[i] ^= key[i];
        SHA1_Init(context);
        SHA1_Update(context, pad, sizeof pad);
    }
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(hashed, sizeof hashed);
}

HmacSha1::~HmacSha1()
{
    OPENSSL_cleanse(&m_inner, sizeof m_inner);
    OPENSSL_cleanse(&m_outer, sizeof m_outer);
}

void HmacSha1::sign(std::initializer_list<std::span<const unsigned char>> parts, unsigned char* digest) const
{
    // Starting from a copy of the stored state leaves it untouched, so sign() stays const and can
    // be called any number of times: the parts are hashed after the inner pad, then that digest
    // after the outer pad.
    SHA_CTX context = m_inner;
    for (const std::span<const unsigned char> part : parts)
        SHA1_Update(&context, part.data(), part.size());
    unsigned char innerDigest[DigestSize];
    SHA1_Final(innerDigest, &context);
    context = m_outer;
    SHA1_Update(&context, innerDigest, sizeof innerDigest);
    SHA1_Final(digest, &context);
    OPENSSL_cleanse(innerDigest, sizeof innerDigest);
    OPENSSL_cleanse(&context, sizeof context);
}
