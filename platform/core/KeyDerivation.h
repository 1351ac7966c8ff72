#pragma once

#include <QByteArray>

// PBKDF2 with HMAC-SHA1 (RFC 8018), the key derivation of the database files. OpenSSL's own spends
// most of each round on its generic HMAC calls; this one runs the two SHA-1 blocks of a round on
// states prepared once. With the processor's SHA extensions it derives the output blocks on the
// calling thread, two side by side; without them each output block gets a thread of its own.
namespace KeyDerivation {

QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace KeyDerivation
