#include "platform/core/Pbkdf2ShaRounds.h"

#include "platform/core/BigEndian.h"

#if defined(__x86_64__) || defined(__i386__)

#include <openssl/crypto.h>

#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>
#include <utility>

// Everything that runs the SHA instructions; the rest of the program is built for any x86-64.
#define SHA_TARGET gnu::target("sha,sse4.1")

namespace {

constexpr int DigestSize = 20;

// A SHA-1 state as the instructions take it: A to D in one vector, A in the top lane, and E alone
// in the top lane of another. A digest's words are the next message's first words in this very
// order, so no round reorders bytes.
struct State {
    __m128i abcd;
    __m128i e;
};

// Four rounds of each lane. The round function and constant change every 20 rounds. `sum` holds the
// next four message words with E added to the first; `w` is a ring of the next 16 message words,
// each replaced once used by the word 16 later: W[t] = (W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]) <<< 1.
template <int Group, int Lanes>
[[SHA_TARGET, gnu::always_inline]] inline void fourRounds(State (&state)[Lanes], const State& start,
                                                          __m128i (&sum)[Lanes], __m128i (&w)[Lanes][4])
{
    for (int lane = 0; lane < Lanes; ++lane) {
        const __m128i before = state[lane].abcd;
        state[lane].abcd = _mm_sha1rnds4_epu32(before, sum[lane], Group / 5);
        // E four rounds on is A before them, rotated: into the next words, or after the last rounds
        // onto the starting E.
        sum[lane] = _mm_sha1nexte_epu32(before, Group < 19 ? w[lane][(Group + 1) % 4] : start.e);
        if constexpr (Group < 16) {
            __m128i& used = w[lane][Group % 4];
            used = _mm_sha1msg2_epu32(
                _mm_xor_si128(_mm_sha1msg1_epu32(used, w[lane][(Group + 1) % 4]), w[lane][(Group + 2) % 4]),
                w[lane][(Group + 3) % 4]);
        }
    }
}

template <int Lanes, int... Group>
[[SHA_TARGET, gnu::always_inline]] inline void eightyRounds(State (&state)[Lanes], const State& start,
                                                            __m128i (&sum)[Lanes], __m128i (&w)[Lanes][4],
                                                            std::integer_sequence<int, Group...>)
{
    (fourRounds<Group>(state, start, sum, w), ...);
}

// One compression of each lane: `state` from `start` over its message block `w` (which it uses up).
template <int Lanes>
[[SHA_TARGET, gnu::always_inline]] inline void compress(State (&state)[Lanes], const State& start,
                                                        __m128i (&w)[Lanes][4])
{
    __m128i sum[Lanes];
    for (int lane = 0; lane < Lanes; ++lane) {
        state[lane] = start;
        sum[lane] = _mm_add_epi32(start.e, w[lane][0]);
    }
    eightyRounds(state, start, sum, w, std::make_integer_sequence<int, 20>());
    for (int lane = 0; lane < Lanes; ++lane)
        state[lane] = {_mm_add_epi32(state[lane].abcd, start.abcd), sum[lane]};
}

// The message of a round after the first: a digest, then its padding, fixed since every such message
// is 20 bytes after a pad block: 0x80, zeros, and the length in bits, (64 + 20) * 8.
template <int Lanes>
[[SHA_TARGET, gnu::always_inline]] inline void messageOf(const State (&digest)[Lanes], __m128i (&w)[Lanes][4])
{
    const __m128i endMark = _mm_set_epi32(0, int(0x80000000), 0, 0);
    const __m128i bitLength = _mm_set_epi32(0, 0, 0, (64 + DigestSize) * 8);
    for (int lane = 0; lane < Lanes; ++lane) {
        w[lane][0] = digest[lane].abcd;
        w[lane][1] = _mm_or_si128(digest[lane].e, endMark);
        w[lane][2] = _mm_setzero_si128();
        w[lane][3] = bitLength;
    }
}

[[SHA_TARGET]] State stateOf(const Pbkdf2ShaRounds::Sha1Words& h)
{
    return {_mm_set_epi32(int(h[0]), int(h[1]), int(h[2]), int(h[3])), _mm_set_epi32(int(h[4]), 0, 0, 0)};
}

[[SHA_TARGET]] State digestAt(const unsigned char* bytes)
{
    const auto word = [bytes](int i) { return int(BigEndian::load(bytes + 4 * i)); };
    return {_mm_set_epi32(word(0), word(1), word(2), word(3)), _mm_set_epi32(word(4), 0, 0, 0)};
}

[[SHA_TARGET]] void store(const State& digest, unsigned char* out)
{
    alignas(16) std::uint32_t words[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), digest.abcd);
    _mm_store_si128(reinterpret_cast<__m128i*>(words + 4), digest.e);
    for (const int word : {3, 2, 1, 0, 7}) {
        BigEndian::store(words[word], out);
        out += 4;
    }
    OPENSSL_cleanse(words, sizeof words);
}

template <int Lanes>
[[SHA_TARGET]] void deriveSideBySide(const State& inner, const State& outer, int iterations,
                                     const unsigned char* first, unsigned char* out)
{
    State u[Lanes];
    State block[Lanes];
    for (int lane = 0; lane < Lanes; ++lane)
        block[lane] = u[lane] = digestAt(first + lane * DigestSize);
    for (int round = 1; round < iterations; ++round) {
        __m128i w[Lanes][4];
        messageOf(u, w);
        compress(u, inner, w);
        messageOf(u, w);
        compress(u, outer, w);
        for (int lane = 0; lane < Lanes; ++lane)
            block[lane] = {_mm_xor_si128(block[lane].abcd, u[lane].abcd),
                           _mm_xor_si128(block[lane].e, u[lane].e)};
    }
    for (int lane = 0; lane < Lanes; ++lane)
        store(block[lane], out + lane * DigestSize);
}

// Sixteen vector registers are too few for two lanes, so the rounds spill state to their stack
// frame, the derived blocks' among it. A frame of this one's depth, called after them, wipes it.
[[gnu::noinline]] void wipeStackOfRounds()
{
    unsigned char frame[2048];
    OPENSSL_cleanse(frame, sizeof frame);
}

} // namespace

namespace Pbkdf2ShaRounds {

bool supported()
{
    unsigned int eax, ebx, ecx, edx;
    // Leaf 1: SSE4.1 is ECX bit 19; leaf 7: SHA is EBX bit 29. (clang 14's __builtin_cpu_supports
    // does not know "sha".)
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSE4_1))
        return false;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_SHA);
}

void deriveLaterRounds(const Sha1Words& inner, const Sha1Words& outer, int iterations,
                       const unsigned char* first, unsigned char* out, int blocks)
{
    State pads[2] = {stateOf(inner), stateOf(outer)};
    int block = 0;
    for (; block + 2 <= blocks; block += 2)
        deriveSideBySide<2>(pads[0], pads[1], iterations, first + block * DigestSize,
                            out + block * DigestSize);
    if (block < blocks)
        deriveSideBySide<1>(pads[0], pads[1], iterations, first + block * DigestSize,
                            out + block * DigestSize);
    OPENSSL_cleanse(pads, sizeof pads);
    wipeStackOfRounds();
}

} // namespace Pbkdf2ShaRounds

#else

namespace Pbkdf2ShaRounds {

bool supported()
{
    return false;
}

void deriveLaterRounds(const Sha1Words&, const Sha1Words&, int, const unsigned char*, unsigned char*, int)
{
    std::abort();
}

} // namespace Pbkdf2ShaRounds

#endif
