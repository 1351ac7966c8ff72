#pragma once

#include <span>

// PBKDF2 with HMAC-SHA1 (RFC 8018), the key derivation of the database files. OpenSSL's own spends
// most of each round on its generic HMAC calls; this one runs the two SHA-1 blocks of a round on
// states prepared once. With the processor's SHA extensions it derives the output blocks on the
// calling thread, two side by side; without them each output block gets a thread of its own. It
// needs no Qt, so that the key helper program (vellodrin-derive-key) stays small.
namespace Pbkdf2 {

using Bytes = std::span<const unsigned char>;

// Fills `key` with the key of its length; nothing for fewer than one iteration.
void hmacSha1(Bytes password, Bytes salt, int iterations, std::span<unsigned char> key, bool shaExtensions);

} // namespace Pbkdf2
