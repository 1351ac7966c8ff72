// Opening and closing the database file, here or on a thread of its own.

#include "platform/core/EmbeddedDatabase.h"

#include "platform/core/PrivateFiles.h"

#include <QFile>

#include <nettle/pbkdf2.h>
#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

// The settings of SQLCipher 3, the format of every file this class has written. Versions from 4 on
// default to others; they have a compatibility setting for version 3 and settings for what version 3
// fixed (SHA-1 for the HMAC and the key derivation, no plain header), which are stated as well. The
// settings both know are then stated one by one.
constexpr int KeyIterations = 64000;
constexpr int KeyBytes = 32;
constexpr int SaltBytes = 16;

const char* const Version3Settings[] = {
    "PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000",
    "PRAGMA fast_kdf_iter = 2",       "PRAGMA cipher_use_hmac = ON",
    "PRAGMA cipher_hmac_pgno = le",   "PRAGMA cipher_hmac_salt_mask = \"x'3a'\"",
};
const char* const Version4CompatibilitySettings[] = {
    "PRAGMA cipher_compatibility = 3",
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
    "PRAGMA cipher_plaintext_header_size = 0",
};

int cipherMajorVersion(sqlite3* connection)
{
    int major = 0;
    sqlite3_exec(
        connection, "PRAGMA cipher_version",
        [](void* result, int columns, char** values, char**) {
            if (columns > 0 && values[0])
                *static_cast<int*>(result) = QByteArray(values[0]).split('.').value(0).toInt();
            return 0;
        },
        &major, nullptr);
    return major;
}

// The salt SQLCipher keeps in a file's first bytes; nothing for a file too short to hold one.
std::optional<std::array<std::uint8_t, SaltBytes>> saltOf(const QByteArray& path)
{
    // Never waits, should a pipe have taken the file's place since it was looked at.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    std::array<std::uint8_t, SaltBytes> salt{};
    const ssize_t read = ::pread(descriptor, salt.data(), salt.size(), 0);
    ::close(descriptor);
    if (read != SaltBytes)
        return std::nullopt;
    return salt;
}

// What to key the connection with. For a file that holds its salt: the key SQLCipher would derive
// from the passphrase, derived by Nettle's PBKDF2 in about half the time SQLCipher takes through
// OpenSSL, and given to it as raw key data ("x'<hex>'"), to which it adds the file's salt itself.
// Otherwise the passphrase, and SQLCipher makes a salt of its own.
QByteArray keyFor(const QByteArray& path, const QByteArray& passphrase)
{
    const std::optional<std::array<std::uint8_t, SaltBytes>> salt = saltOf(path);
    if (!salt)
        return passphrase;
    std::array<std::uint8_t, KeyBytes> key{};
    pbkdf2_hmac_sha1(std::size_t(passphrase.size()),
                     reinterpret_cast<const std::uint8_t*>(passphrase.constData()), KeyIterations,
                     salt->size(), salt->data(), key.size(), key.data());
    QByteArray raw =
        "x'" + QByteArray::fromRawData(reinterpret_cast<const char*>(key.data()), KeyBytes).toHex() + "'";
    ::explicit_bzero(key.data(), key.size());
    return raw;
}

// Keys the connection with `key` (keyFor's) and fixes its format; must come before anything
// reads the file.
int keyConnection(sqlite3* connection, const QByteArray& key)
{
    std::vector<const char*> settings;
    if (cipherMajorVersion(connection) >= 4)
        settings.assign(std::begin(Version4CompatibilitySettings), std::end(Version4CompatibilitySettings));
    settings.insert(settings.end(), std::begin(Version3Settings), std::end(Version3Settings));
    int result = sqlite3_key(connection, key.constData(), int(key.size()));
    for (auto setting = settings.begin(); result == SQLITE_OK && setting != settings.end(); ++setting)
        result = sqlite3_exec(connection, *setting, nullptr, nullptr, nullptr);
    return result;
}

} // namespace

bool EmbeddedDatabase::connect()
{
    if (m_opening.valid() && m_file && m_openingWith == settings(SQLITE_OPEN_READWRITE)) {
        clearError();
        return adopt(m_opening.get());
    }
    return open(SQLITE_OPEN_READWRITE);
}

void EmbeddedDatabase::connectInBackground(const QStringList& readAhead)
{
    if (m_opening.valid())
        return;
    clearError();
    close();
    if (!m_file)
        return;
    m_openingWith = settings(SQLITE_OPEN_READWRITE);
    std::promise<Opened> opened;
    std::future<Opened> opening = opened.get_future();
    try {
        m_readingAhead = std::async(
            std::launch::async, [settings = m_openingWith, readAhead, opened = std::move(opened)]() mutable {
                const Opened connection = openConnection(settings);
                opened.set_value(connection);
                return connection.connection ? readAll(connection.connection, readAhead) : ReadAhead();
            });
        m_opening = std::move(opening);
    } catch (const std::system_error&) {
        // No thread to be had: connect() opens the file itself.
    }
}

bool EmbeddedDatabase::createDatabaseFile()
{
    // A file of no bytes holds nothing: an interrupted first start, say, or a file made by hand.
    const bool isNew = m_file && (!m_file->exists() || (!m_file->isFolder() && m_file->length() == 0));
    // Where the engine makes the file, at the end of any links; what stood there before is
    // someone's, and stays.
    const QString place = m_file ? PrivateFiles::placeOf(*m_file) : QString();
    struct stat found {};
    const bool missing =
        !place.isEmpty() && ::lstat(QFile::encodeName(place).constData(), &found) != 0 && errno == ENOENT;
    bool created = open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // SQLite writes nothing before the first change, and an empty file would later open under any key.
    if (created && isNew &&
        sqlite3_exec(m_db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        takeError(m_db);
        close();
        created = false;
    }
    if (!created && missing)
        QFile::remove(place);
    return created;
}

QList<std::optional<QueryRows>> EmbeddedDatabase::takeRowsReadAhead()
{
    finishReadingAhead();
    return std::exchange(m_rowsReadAhead, {});
}

void EmbeddedDatabase::close()
{
    dropBackgroundOpen();
    m_rowsReadAhead.clear();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool EmbeddedDatabase::open(int flags)
{
    clearError();
    close();
    if (!m_file) {
        setError(SQLITE_CANTOPEN);
        return false;
    }
    return adopt(openConnection(settings(flags)));
}

EmbeddedDatabase::OpenSettings EmbeddedDatabase::settings(int flags) const
{
    return {QFile::encodeName(m_file->absolutePath()), m_key.toUtf8(), flags, m_busyTimeout};
}

EmbeddedDatabase::Opened EmbeddedDatabase::openConnection(const OpenSettings& settings)
{
    // The engine would wait on a pipe for ever, and read a device such as /dev/zero without end.
    struct stat found {};
    if (::stat(settings.path.constData(), &found) == 0 && !S_ISREG(found.st_mode))
        return {nullptr, SQLITE_CANTOPEN,
                QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)) +
                    QStringLiteral(": it is not a regular file")};
    QByteArray key = settings.key.isEmpty() ? QByteArray() : keyFor(settings.path, settings.key);
    sqlite3* connection = nullptr;
    int result = sqlite3_open_v2(settings.path.constData(), &connection, settings.flags, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_busy_timeout(connection, settings.busyTimeout);
    if (result == SQLITE_OK && !key.isEmpty())
        result = keyConnection(connection, key);
    key.fill('\0');
    if (result == SQLITE_OK) {
        result = sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (result == SQLITE_OK)
        return {connection, SQLITE_OK, {}};
    Opened failed{nullptr, result, QString::fromUtf8(sqlite3_errstr(result))};
    if (connection) {
        failed.code = sqlite3_errcode(connection);
        failed.message = QString::fromUtf8(sqlite3_errmsg(connection));
    }
    sqlite3_close(connection);
    return failed;
}

// Runs on the background thread.
EmbeddedDatabase::ReadAhead EmbeddedDatabase::readAll(sqlite3* connection, const QStringList& queries)
{
    ReadAhead read;
    for (const QString& sql : queries) {
        Statement statement;
        QueryRows rows;
        if (prepareOn(connection, sql, statement) == SQLITE_OK && statement &&
            sqlite3_bind_parameter_count(statement.get()) == 0 &&
            collect(statement.get(), &rows) == SQLITE_DONE)
            read.append(std::move(rows));
        else
            read.append(std::nullopt);
    }
    return read;
}

bool EmbeddedDatabase::adopt(const Opened& opened)
{
    m_db = opened.connection;
    m_errorCode = opened.code;
    m_errorMessage = opened.message;
    return m_db != nullptr;
}

void EmbeddedDatabase::finishReadingAhead()
{
    if (m_readingAhead.valid())
        m_rowsReadAhead = m_readingAhead.get();
}

void EmbeddedDatabase::dropBackgroundOpen()
{
    finishReadingAhead();
    if (m_opening.valid())
        sqlite3_close(m_opening.get().connection);
}
