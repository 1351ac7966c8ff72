/*
 * Derives a key in this process: wraps Qt byte arrays as byte spans for Pbkdf2, which fills the
 * key directly, and takes its SHA-extensions path from the processor's features.
 */
#include "platform/core/KeyDerivation.h"

#include "platform/core/Pbkdf2.h"
#include "platform/core/ProcessorFeatures.h"

namespace KeyDerivation {

QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    // Fewer than one iteration or no key length gives an empty array.
    if (iterations < 1 || length < 1)
        return {};
    const auto bytesOf = [](const QByteArray& data) {
        return Pbkdf2::Bytes(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    };
    QByteArray key(length, Qt::Uninitialized);
    Pbkdf2::hmacSha1(bytesOf(password), bytesOf(salt), iterations,
                     std::span(reinterpret_cast<unsigned char*>(key.data()), size_t(length)),
                     ProcessorFeatures::current().shaExtensions);
    return key;
}

} // namespace KeyDerivation
