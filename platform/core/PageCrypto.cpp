/*
 * Replaces SQLCipher's crypto provider with one built from the program's own AES-CBC, HMAC-SHA1
 * and PBKDF2 code. The provider is a table of plain functions laid out as SQLCipher 3.4.1 reads
 * it; none of them keeps state, so the context is null and copying or comparing contexts has
 * nothing to do. install() checks the library version and the processor's AES instructions, then,
 * under SQLite's master mutex, registers a copy of the table in SQLCipher's own memory unless the
 * current provider is already this one.
 */
#include "platform/core/PageCrypto.h"

#include "platform/core/AesCbc.h"
#include "platform/core/HmacSha1.h"
#include "platform/core/Pbkdf2.h"
#include "platform/core/ProcessorFeatures.h"

#include <sqlcipher/sqlite3.h>

#include <sys/random.h>

#include <cerrno>
#include <span>

namespace {

// SQLCipher 3.4's provider table, in its order; version 4 changed it. Its functions answer
// SQLITE_OK or an error code; `ctx` is what ctx_init made, which this provider does not need.
struct Provider {
    // SQLCipher calls through these slots by position, so each field must stay where its table has
    // it.
    int (*activate)(void* ctx);
    int (*deactivate)(void* ctx);
    const char* (*providerName)(void* ctx);
    int (*addRandom)(void* ctx, void* buffer, int length);
    int (*random)(void* ctx, void* buffer, int length);
    int (*hmac)(void* ctx, unsigned char* key, int keyLength, unsigned char* in, int inLength,
                unsigned char* in2, int in2Length, unsigned char* out);
    int (*kdf)(void* ctx, const unsigned char* pass, int passLength, unsigned char* salt, int saltLength,
               int iterations, int keyLength, unsigned char* key);
    int (*cipher)(void* ctx, int mode, unsigned char* key, int keyLength, unsigned char* iv,
                  unsigned char* in, int inLength, unsigned char* out);
    int (*setCipher)(void* ctx, const char* name);
    const char* (*cipherName)(void* ctx);
    int (*keySize)(void* ctx);
    int (*ivSize)(void* ctx);
    int (*blockSize)(void* ctx);
    int (*hmacSize)(void* ctx);
    int (*copyContext)(void* target, void* source);
    // Nonzero when the two contexts are alike.
    int (*contextsAlike)(void* first, void* second);
    int (*initContext)(void** ctx);
    int (*freeContext)(void** ctx);
    int (*fipsStatus)(void* ctx);
    const char* (*providerVersion)(void* ctx);
};

} // namespace

// SQLCipher's own, exported by the library though in no header it installs.
extern "C" {
int sqlcipher_register_provider(Provider* provider);
Provider* sqlcipher_get_provider();
void* sqlcipher_malloc(int size);
}

namespace {

constexpr const char* SupportedVersion = "3.4.1";
constexpr const char* CipherName = "aes-256-cbc";
constexpr int Encrypt = 1;

// Fills both activate and deactivate: there is nothing to set up or tear down.
int succeed(void*)
{
    return SQLITE_OK;
}

const char* providerName(void*)
{
    return PageCrypto::ProviderName;
}

// The kernel's generator is seeded from boot on; there is nothing to add to it.
int addRandom(void*, void*, int)
{
    return SQLITE_OK;
}

// getrandom may give fewer bytes than asked or be interrupted, so the loop goes on from where it
// stopped until nothing is left; a length of zero or less makes no call.
int fillRandom(void*, void* buffer, int length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t got = getrandom(bytes, size_t(length), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return SQLITE_ERROR;
        bytes += got;
        length -= int(got);
    }
    return SQLITE_OK;
}

int hmac(void*, unsigned char* key, int keyLength, unsigned char* in, int inLength, unsigned char* in2,
         int in2Length, unsigned char* out)
{
    // Refused before becoming sizes, where -1 would turn into a huge length.
    if (keyLength < 0 || inLength < 0 || in2Length < 0)
        return SQLITE_ERROR;
    const HmacSha1 signer(key, size_t(keyLength));
    // A null in2 counts as empty, whatever in2Length says.
    signer.sign({std::span<const unsigned char>(in, size_t(inLength)),
                 std::span<const unsigned char>(in2, in2 ? size_t(in2Length) : 0)},
                out);
    return SQLITE_OK;
}

int kdf(void*, const unsigned char* pass, int passLength, unsigned char* salt, int saltLength, int iterations,
        int keyLength, unsigned char* key)
{
    // Checked as in hmac, and at least one iteration and one key byte are required.
    if (passLength < 0 || saltLength < 0 || iterations < 1 || keyLength < 1)
        return SQLITE_ERROR;
    Pbkdf2::hmacSha1(Pbkdf2::Bytes(pass, size_t(passLength)), Pbkdf2::Bytes(salt, size_t(saltLength)),
                     iterations, std::span(key, size_t(keyLength)),
                     ProcessorFeatures::current().shaExtensions);
    return SQLITE_OK;
}

int cipher(void*, int mode, unsigned char* key, int keyLength, unsigned char* iv, unsigned char* in,
           int inLength, unsigned char* out)
{
    // Only a key of the AES-256 size and whole blocks with no padding: 48 bytes is three 16-byte
    // blocks, 50 is refused.
    if (keyLength != AesCbc::KeySize || inLength < 0 || inLength % AesCbc::BlockSize != 0)
        return SQLITE_ERROR;
    // Any mode other than Encrypt decrypts.
    if (mode == Encrypt)
        AesCbc::encrypt(key, iv, in, size_t(inLength), out);
    else
        AesCbc::decrypt(key, iv, in, size_t(inLength), out);
    return SQLITE_OK;
}

// AES-256-CBC is the one cipher of the files, and the one this provider has.
int setCipher(void*, const char* name)
{
    // Compared regardless of case, so "AES-256-CBC" passes too; a null name fails.
    return name && sqlite3_stricmp(name, CipherName) == 0 ? SQLITE_OK : SQLITE_ERROR;
}

const char* cipherName(void*)
{
    return CipherName;
}

int keySize(void*)
{
    return AesCbc::KeySize;
}

int blockSize(void*)
{
    return AesCbc::BlockSize;
}

int hmacSize(void*)
{
    return HmacSha1::DigestSize;
}

int copyContext(void*, void*)
{
    return SQLITE_OK;
}

int contextsAlike(void*, void*)
{
    return 1;
}

// No context is needed, so SQLCipher gets null and freeContext has nothing to free.
int initContext(void** ctx)
{
    *ctx = nullptr;
    return SQLITE_OK;
}

int freeContext(void**)
{
    return SQLITE_OK;
}

int notFips(void*)
{
    return 0;
}

const char* providerVersion(void*)
{
    return "1";
}

// Positional in the table's order; blockSize fills both the IV-size and the block-size slots,
// since a CBC IV is one block long.
const Provider Ours = {succeed,       succeed,     providerName, addRandom, fillRandom,
                       hmac,          kdf,         cipher,       setCipher, cipherName,
                       keySize,       blockSize,   blockSize,    hmacSize,  copyContext,
                       contextsAlike, initContext, freeContext,  notFips,   providerVersion};

} // namespace

namespace PageCrypto {

bool install(const QByteArray& cipherVersion)
{
    // Another version may lay out its table otherwise, so nothing is registered then; without AES
    // instructions SQLCipher's own provider stays.
    if (cipherVersion != SupportedVersion || !ProcessorFeatures::current().aesInstructions)
        return false;
    // SQLCipher registers its own provider and drops the last one under this mutex.
    sqlite3_mutex* mutex = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_MASTER);
    sqlite3_mutex_enter(mutex);
    const Provider* current = sqlcipher_get_provider();
    // Matched by the name function's address: a table from an earlier install holds this very
    // pointer.
    bool installed = current && current->providerName == Ours.providerName;
    if (!installed) {
        // SQLCipher frees the provider it drops with its own allocator.
        if (auto* provider = static_cast<Provider*>(sqlcipher_malloc(int(sizeof(Provider))))) {
            *provider = Ours;
            // A failed allocation leaves installed false, and the mutex is still released below.
            installed = sqlcipher_register_provider(provider) == SQLITE_OK;
        }
    }
    sqlite3_mutex_leave(mutex);
    return installed;
}

} // namespace PageCrypto
