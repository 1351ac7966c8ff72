#pragma once

#include <array>
#include <cstdint>

// PBKDF2-HMAC-SHA1's rounds after the first on the processor's SHA extensions. Each SHA-1 chain
// waits on its own last result, so two output blocks run side by side on one thread, in about the
// time of one, with every state kept in registers from round to round.
namespace Pbkdf2ShaRounds {

// A SHA-1 state: h0 to h4.
using Sha1Words = std::array<std::uint32_t, 5>;

// Whether this processor has the instructions that deriveLaterRounds needs.
bool supported();

// For each of `blocks` output blocks, rounds 2 to `iterations`: block i starts from its first
// round's digest at first + 20 i and ends as the XOR of all its rounds at out + 20 i. `inner` and
// `outer` are the states after the HMAC key's inner and outer pad.
void deriveLaterRounds(const Sha1Words& inner, const Sha1Words& outer, int iterations,
                       const unsigned char* first, unsigned char* out, int blocks);

} // namespace Pbkdf2ShaRounds
