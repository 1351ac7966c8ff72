#pragma once

#include <openssl/sha.h>

#include <cstddef>
#include <initializer_list>
#include <span>

// HMAC-SHA1 (RFC 2104) on OpenSSL's low-level SHA-1, which runs on the processor's SHA extensions
// where it has them and, unlike the EVP layer, needs none of OpenSSL's providers loaded. The key's
// two padded blocks are hashed once, here, and every message starts from those states.
class HmacSha1 {
public:
    static constexpr int BlockSize = SHA_CBLOCK;
    static constexpr int DigestSize = SHA_DIGEST_LENGTH;

    HmacSha1(const unsigned char* key, std::size_t length);
    ~HmacSha1();
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // The HMAC of the message made of `parts`, one after the other.
    void sign(std::initializer_list<std::span<const unsigned char>> parts, unsigned char* digest) const;

    // The SHA-1 states after the inner and after the outer padded key.
    const SHA_CTX& inner() const { return m_inner; }
    const SHA_CTX& outer() const { return m_outer; }

private:
    SHA_CTX m_inner;
    SHA_CTX m_outer;
};
