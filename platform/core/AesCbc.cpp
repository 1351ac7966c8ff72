#include "platform/core/AesCbc.h"

#if defined(__x86_64__) || defined(__i386__)

#include <openssl/crypto.h>

#include <cpuid.h>
#include <immintrin.h>

// Everything that runs the AES instructions; the rest of the program is built for any x86-64.
#define AES_TARGET gnu::target("aes,sse2")

namespace {

constexpr int Rounds = 14;

// The round keys of AES-256 for one direction, wiped when they go.
struct RoundKeys {
    __m128i key[Rounds + 1];
    ~RoundKeys() { OPENSSL_cleanse(key, sizeof key); }
};

// The word shifted through all four lanes: each lane the XOR of itself and the lanes before it.
[[AES_TARGET]] inline __m128i prefixXor(__m128i words)
{
    words = _mm_xor_si128(words, _mm_slli_si128(words, 4));
    words = _mm_xor_si128(words, _mm_slli_si128(words, 4));
    return _mm_xor_si128(words, _mm_slli_si128(words, 4));
}

// Round keys 2i and 2i + 1 from the two before them (FIPS-197's key expansion, Nk = 8): the even
// one takes the rotated, substituted last word with the round constant, the odd one the substituted
// last word alone.
template <int RoundConstant> [[AES_TARGET, gnu::always_inline]] inline void expandPair(__m128i* key, int i)
{
    key[2 * i] =
        _mm_xor_si128(prefixXor(key[2 * i - 2]),
                      _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key[2 * i - 1], RoundConstant), 0xff));
    if (2 * i + 1 <= Rounds)
        key[2 * i + 1] = _mm_xor_si128(prefixXor(key[2 * i - 1]),
                                       _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key[2 * i], 0), 0xaa));
}

[[AES_TARGET]] void expandEncryptionKeys(const unsigned char* bytes, RoundKeys& keys)
{
    __m128i* key = keys.key;
    key[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    key[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
    expandPair<0x01>(key, 1);
    expandPair<0x02>(key, 2);
    expandPair<0x04>(key, 3);
    expandPair<0x08>(key, 4);
    expandPair<0x10>(key, 5);
    expandPair<0x20>(key, 6);
    expandPair<0x40>(key, 7);
}

// The equivalent inverse cipher's keys: the encryption keys in reverse, the inner ones through
// InvMixColumns.
[[AES_TARGET]] void expandDecryptionKeys(const unsigned char* bytes, RoundKeys& keys)
{
    RoundKeys forward;
    expandEncryptionKeys(bytes, forward);
    keys.key[0] = forward.key[Rounds];
    for (int round = 1; round < Rounds; ++round)
        keys.key[round] = _mm_aesimc_si128(forward.key[Rounds - round]);
    keys.key[Rounds] = forward.key[0];
}

[[AES_TARGET]] inline __m128i load(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

[[AES_TARGET]] inline void store(unsigned char* bytes, __m128i block)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), block);
}

// Decrypts `Lanes` blocks at once: each block waits only on its own rounds, so the instructions of
// several overlap. All are read before any is written, so `out` may be `in`.
template <int Lanes>
[[AES_TARGET, gnu::always_inline]] inline void decryptBlocks(const RoundKeys& keys, __m128i& chain,
                                                             const unsigned char* in, unsigned char* out)
{
    __m128i cipher[Lanes];
    __m128i block[Lanes];
    for (int lane = 0; lane < Lanes; ++lane) {
        cipher[lane] = load(in + lane * AesCbc::BlockSize);
        block[lane] = _mm_xor_si128(cipher[lane], keys.key[0]);
    }
    for (int round = 1; round < Rounds; ++round)
        for (int lane = 0; lane < Lanes; ++lane)
            block[lane] = _mm_aesdec_si128(block[lane], keys.key[round]);
    for (int lane = 0; lane < Lanes; ++lane) {
        block[lane] = _mm_aesdeclast_si128(block[lane], keys.key[Rounds]);
        store(out + lane * AesCbc::BlockSize,
              _mm_xor_si128(block[lane], lane == 0 ? chain : cipher[lane - 1]));
    }
    chain = cipher[Lanes - 1];
}

} // namespace

namespace AesCbc {

bool supported()
{
    unsigned int eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_AES) && (edx & bit_SSE2);
}

[[AES_TARGET]] void encrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* in,
                            std::size_t length, unsigned char* out)
{
    RoundKeys keys;
    expandEncryptionKeys(key, keys);
    __m128i chain = load(iv);
    for (std::size_t offset = 0; offset + BlockSize <= length; offset += BlockSize) {
        __m128i block = _mm_xor_si128(_mm_xor_si128(load(in + offset), chain), keys.key[0]);
        for (int round = 1; round < Rounds; ++round)
            block = _mm_aesenc_si128(block, keys.key[round]);
        chain = _mm_aesenclast_si128(block, keys.key[Rounds]);
        store(out + offset, chain);
    }
}

[[AES_TARGET]] void decrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* in,
                            std::size_t length, unsigned char* out)
{
    RoundKeys keys;
    expandDecryptionKeys(key, keys);
    __m128i chain = load(iv);
    constexpr std::size_t Group = 8 * BlockSize;
    std::size_t offset = 0;
    for (; offset + Group <= length; offset += Group)
        decryptBlocks<8>(keys, chain, in + offset, out + offset);
    for (; offset + BlockSize <= length; offset += BlockSize)
        decryptBlocks<1>(keys, chain, in + offset, out + offset);
}

} // namespace AesCbc

#else

#include <QtGlobal>

namespace AesCbc {

bool supported()
{
    return false;
}

void encrypt(const unsigned char*, const unsigned char*, const unsigned char*, std::size_t, unsigned char*)
{
    Q_UNREACHABLE();
}

void decrypt(const unsigned char*, const unsigned char*, const unsigned char*, std::size_t, unsigned char*)
{
    Q_UNREACHABLE();
}

} // namespace AesCbc

#endif
