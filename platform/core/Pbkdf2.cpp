// SHA1_Transform, one compression with the processor's SHA instructions where it has them, is what
// makes a round cheap; OpenSSL 3 only marks the low-level calls as deprecated. (HmacSha1.h includes
// OpenSSL's header.)
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/core/Pbkdf2.h"

#include "platform/core/BigEndian.h"
#include "platform/core/HmacSha1.h"
#include "platform/core/Pbkdf2ShaRounds.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Bytes = Pbkdf2::Bytes;

constexpr int BlockSize = HmacSha1::BlockSize;
constexpr int DigestSize = HmacSha1::DigestSize;

// The state words as the digest's bytes, into the message block of the next compression.
void digestOf(const SHA_CTX& context, unsigned char* out)
{
    for (const unsigned int word : {context.h0, context.h1, context.h2, context.h3, context.h4}) {
        BigEndian::store(std::uint32_t(word), out);
        out += 4;
    }
}

// The first round of output block `index` (from 1): U1 = HMAC(salt || index).
void firstRound(const HmacSha1& hmac, Bytes salt, std::uint32_t index, unsigned char* u)
{
    unsigned char counter[4];
    BigEndian::store(index, counter);
    hmac.sign({salt, std::span(counter)}, u);
}

// Output block `index` (from 1): U1 as above, Uj = HMAC(Uj-1), the block is their XOR.
void deriveBlock(const HmacSha1& hmac, Bytes salt, int iterations, std::uint32_t index, unsigned char* out)
{
    unsigned char u[DigestSize];
    firstRound(hmac, salt, index, u);
    std::memcpy(out, u, DigestSize);
    SHA_CTX context;

    // Every later message is one digest after a prepared pad block: one compression, padded by hand.
    unsigned char block[BlockSize] = {};
    block[DigestSize] = 0x80;
    BigEndian::store((BlockSize + DigestSize) * 8, block + BlockSize - 4);
    std::memcpy(block, u, DigestSize);
    for (int round = 1; round < iterations; ++round) {
        context = hmac.inner();
        SHA1_Transform(&context, block);
        digestOf(context, block);
        context = hmac.outer();
        SHA1_Transform(&context, block);
        digestOf(context, block);
        for (int i = 0; i < DigestSize; ++i)
            out[i] ^= block[i];
    }
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(&context, sizeof context);
}

// Each output block on a thread of its own.
void deriveOnThreads(const HmacSha1& hmac, Bytes salt, int iterations, int blocks, unsigned char* derived)
{
    auto derive = [&](int block) {
        deriveBlock(hmac, salt, iterations, std::uint32_t(block + 1), derived + block * DigestSize);
    };
    std::vector<std::thread> helpers;
    for (int block = 1; block < blocks; ++block) {
        try {
            helpers.emplace_back(derive, block);
        } catch (const std::system_error&) {
            derive(block);
        }
    }
    derive(0);
    for (std::thread& helper : helpers)
        helper.join();
}

Pbkdf2ShaRounds::Sha1Words wordsOf(const SHA_CTX& context)
{
    return {context.h0, context.h1, context.h2, context.h3, context.h4};
}

// Every output block on this thread, two side by side on the SHA extensions: a second thread would
// cost as much processor time again, which the rest of start-up is waiting for.
void deriveSideBySide(const HmacSha1& hmac, Bytes salt, int iterations, int blocks, unsigned char* derived)
{
    std::vector<unsigned char> first(size_t(blocks) * DigestSize);
    for (int block = 0; block < blocks; ++block)
        firstRound(hmac, salt, std::uint32_t(block + 1), first.data() + block * DigestSize);
    Pbkdf2ShaRounds::Sha1Words inner = wordsOf(hmac.inner());
    Pbkdf2ShaRounds::Sha1Words outer = wordsOf(hmac.outer());
    Pbkdf2ShaRounds::deriveLaterRounds(inner, outer, iterations, first.data(), derived, blocks);
    OPENSSL_cleanse(first.data(), first.size());
    OPENSSL_cleanse(inner.data(), sizeof inner);
    OPENSSL_cleanse(outer.data(), sizeof outer);
}

} // namespace

namespace Pbkdf2 {

void hmacSha1(Bytes password, Bytes salt, int iterations, std::span<unsigned char> key, bool shaExtensions)
{
    if (iterations < 1 || key.empty())
        return;
    const HmacSha1 hmac(password.data(), password.size());
    const int blocks = int((key.size() + DigestSize - 1) / DigestSize);
    std::vector<unsigned char> derived(size_t(blocks) * DigestSize);
    if (shaExtensions)
        deriveSideBySide(hmac, salt, iterations, blocks, derived.data());
    else
        deriveOnThreads(hmac, salt, iterations, blocks, derived.data());
    std::memcpy(key.data(), derived.data(), key.size());
    OPENSSL_cleanse(derived.data(), derived.size());
}

} // namespace Pbkdf2
