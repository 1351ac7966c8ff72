#pragma once

#include <cstddef>

// AES-256 in CBC mode on the processor's AES instructions, for the database pages. OpenSSL's EVP
// layer does the same work, but loads its providers first, which costs the process 2 MiB and a few
// milliseconds before the first page; its low-level AES calls do without the instructions.
namespace AesCbc {

constexpr int KeySize = 32;
constexpr int BlockSize = 16;

// Whether this processor has the instructions that encrypt and decrypt need.
bool supported();

// `length` is a whole number of blocks; `out` may be `in`. No padding is added or removed.
void encrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* in, std::size_t length,
             unsigned char* out);
void decrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* in, std::size_t length,
             unsigned char* out);

} // namespace AesCbc
