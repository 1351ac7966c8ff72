#pragma once

#include <QByteArray>

// PBKDF2 with HMAC-SHA1 (RFC 8018), the key derivation of the database files. OpenSSL's own spends
// most of each round on its generic HMAC calls; this one runs the two SHA-1 blocks of a round on
// states prepared once, and derives each output block on a thread of its own.
namespace KeyDerivation {

QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace KeyDerivation
