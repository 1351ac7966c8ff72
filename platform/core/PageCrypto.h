#pragma once

#include <QByteArray>

// The cryptography of SQLCipher 3.4.1's pages (AES-256-CBC and HMAC-SHA1 with its key derivation),
// done by the program and handed to SQLCipher as its crypto provider in place of its OpenSSL one.
// OpenSSL's EVP layer loads its providers at the first page, which costs the process 2 MiB and a
// few milliseconds of start-up; the pages are the same either way, byte for byte.
namespace PageCrypto {

// Makes connections keyed from now on use the program's provider, if the library's version is
// `cipherVersion` 3.4.1, whose provider table this fills, and the processor has the AES
// instructions; otherwise leaves SQLCipher's choice as it is. Answers whether it put the program's
// in place (or found it there).
// SQLCipher drops a provider when its last keyed connection closes, so this comes before every key.
bool install(const QByteArray& cipherVersion);

// The name SQLCipher reports for the program's provider (PRAGMA cipher_provider).
constexpr const char* ProviderName = "vellodrin";

} // namespace PageCrypto
