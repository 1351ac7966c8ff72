// vellodrin-derive-key <salt in hex> <iterations> <key length>: reads the password from standard
// input to its end, then writes the PBKDF2-HMAC-SHA1 key, and nothing else, to standard output.
// The program runs it for its database key (see KeyDerivation::pbkdf2HmacSha1InHelper).

#include "platform/core/Pbkdf2.h"
#include "platform/core/Pbkdf2ShaRounds.h"

#include <openssl/crypto.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Upper bounds for the iteration count and key length given as arguments, and for the password
// read from standard input, in bytes.
constexpr long MostIterations = 100'000'000;
constexpr long LongestKey = 1024;
constexpr std::size_t LongestPassword = 64 * 1024;

// Accepts only a whole decimal number from 1 to most; trailing characters, an empty argument, an
// overflow or 0 all give nothing.
std::optional<long> numberIn(const char* text, long most)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > most)
        return std::nullopt;
    return value;
}

std::optional<std::vector<unsigned char>> bytesOfHex(std::string_view hex)
{
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // An odd count of digits cannot make whole bytes; an empty salt gives no bytes and is
    // accepted.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one byte, the high one first: "3F" gives 3*16+15 = 63.
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return bytes;
}

bool readPassword(std::vector<unsigned char>& password)
{
    unsigned char buffer[4096];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Input past the limit fails as a whole rather than being cut short, and the stack buffer
        // is wiped on every way out.
        if (n < 0 || password.size() + std::size_t(n) > LongestPassword) {
            OPENSSL_cleanse(buffer, sizeof buffer);
            return false;
        }
        if (n == 0)
            break;
        password.insert(password.end(), buffer, buffer + n);
    }
    OPENSSL_cleanse(buffer, sizeof buffer);
    return true;
}

bool writeAll(const std::vector<unsigned char>& data)
{
    for (std::size_t written = 0; written < data.size();) {
        const ssize_t n = write(STDOUT_FILENO, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const auto salt = bytesOfHex(argv[1]);
    const auto iterations = numberIn(argv[2], MostIterations);
    const auto length = numberIn(argv[3], LongestKey);
    // Exit code 2 marks bad arguments; 1 marks a failure to read the password or to write the key.
    if (!salt || !iterations || !length)
        return 2;
    // Reserved whole up front: a growing buffer would leave copies of the password behind.
    std::vector<unsigned char> password;
    // readPassword never stores more than LongestPassword bytes, so insert never has to
    // reallocate.
    password.reserve(LongestPassword);
    if (!readPassword(password)) {
        OPENSSL_cleanse(password.data(), password.size());
        return 1;
    }
    std::vector<unsigned char> key(static_cast<std::size_t>(*length));
    Pbkdf2::hmacSha1(password, *salt, int(*iterations), key, Pbkdf2ShaRounds::supported());
    OPENSSL_cleanse(password.data(), password.size());
    // The key goes out raw, with no line end, and is wiped whether or not the write succeeded.
    const bool written = writeAll(key);
    OPENSSL_cleanse(key.data(), key.size());
    return written ? 0 : 1;
}
