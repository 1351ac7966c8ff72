/*
 * Runs SQL against an SQLCipher-encrypted SQLite file through one connection and keeps the last
 * failure as a code and message instead of throwing. open() connects, applies the busy timeout
 * and, when a key is set, keys the connection with version-3 cipher settings, then reads the
 * schema so that a wrong key fails at open. Each statement passes through prepare(), which first
 * begins a transaction when auto-commit is off, and then through step(), which gathers every
 * result value into one flat list for RecordSet. commit() and rollback() act only while a
 * transaction is open. Calls that run SQL clear the error first, so it describes only the latest
 * such call.
 */
#include "platform/EmbeddedDatabase.h"

#include "platform/DatabaseRecord.h"
#include "platform/RecordSet.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <iterator>
#include <vector>

namespace {

// The settings of SQLCipher 3, the format of every file this class has written. Versions from 4 on
// default to others; they have a compatibility setting for version 3 and settings for what version 3
// fixed (SHA-1 for the HMAC and the key derivation, no plain header), which are stated as well. The
// settings both know are then stated one by one.
const char* const Version3Settings[] = {
    "PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000",
    "PRAGMA fast_kdf_iter = 2",       "PRAGMA cipher_use_hmac = ON",
    "PRAGMA cipher_hmac_pgno = le",   "PRAGMA cipher_hmac_salt_mask = \"x'3a'\"",
};
// These are passed ahead of the version-3 list, and only when the library reports major version 4
// or later.
const char* const Version4CompatibilitySettings[] = {
    "PRAGMA cipher_compatibility = 3",
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
    "PRAGMA cipher_plaintext_header_size = 0",
};

// Keeps the number before the first dot of the reported cipher version. It stays 0 when no row
// comes back or the value is null, and keyConnection then sends the version-3 list alone.
int cipherMajorVersion(sqlite3* connection)
{
    int major = 0;
    sqlite3_exec(
        connection, "PRAGMA cipher_version",
        [](void* result, int columns, char** values, char**) {
            // The callback runs once per result row and reads only the first column.
            if (columns > 0 && values[0])
                *static_cast<int*>(result) = QByteArray(values[0]).split('.').value(0).toInt();
            return 0;
        },
        &major, nullptr);
    return major;
}

// Keys the connection and fixes its format; must come before anything reads the file.
int keyConnection(sqlite3* connection, const QByteArray& key)
{
    // When the compatibility settings are used they come first, and the explicit version-3
    // settings follow them.
    std::vector<const char*> settings;
    if (cipherMajorVersion(connection) >= 4)
        settings.assign(std::begin(Version4CompatibilitySettings), std::end(Version4CompatibilitySettings));
    settings.insert(settings.end(), std::begin(Version3Settings), std::end(Version3Settings));
    int result = sqlite3_key(connection, key.constData(), int(key.size()));
    for (auto setting = settings.begin(); result == SQLITE_OK && setting != settings.end(); ++setting)
        result = sqlite3_exec(connection, *setting, nullptr, nullptr, nullptr);
    return result;
}

// Doubles each double quote in the name and wraps the result in double quotes, so a"b becomes
// "a""b".
QString quoteIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// For table t and columns a and b this gives INSERT INTO "t" ("a","b") VALUES (?,?). An empty
// column list gives empty parentheses.
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList names;
    QStringList placeholders;
    for (const QString& column : columns) {
        names.append(quoteIdentifier(column));
        placeholders.append(QStringLiteral("?"));
    }
    // One pass of arg(), so a name holding "%2" is not substituted again.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoteIdentifier(table), names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local UTF-8 buffer is
// destroyed on return.
int bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// A null variant binds NULL whatever its type. Bool, Int, UInt and LongLong bind as 64-bit
// integers, with true becoming 1. Any type not listed is bound as its string form.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull()) {
        return sqlite3_bind_null(statement, index);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        return bindText(statement, index, value.toString());
    }
}

// Maps the column's storage class back to a QVariant. Text is decoded with its byte count, so it
// does not stop at an embedded zero byte.
QVariant columnValue(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, index));
        return QByteArray(data, sqlite3_column_bytes(statement, index));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, index));
    }
    }
}

} // namespace

// Deleter for the Statement smart pointer, so that every prepared statement is finalized when it
// leaves scope.
void EmbeddedDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

EmbeddedDatabase::~EmbeddedDatabase()
{
    close();
}

bool EmbeddedDatabase::connect()
{
    return open(SQLITE_OPEN_READWRITE);
}

bool EmbeddedDatabase::createDatabaseFile()
{
    // A file of no bytes holds nothing: an interrupted first start, say, or a file made by hand.
    const bool isNew = m_file && (!m_file->exists() || (!m_file->isFolder() && m_file->length() == 0));
    // isNew is computed before this call, because opening with SQLITE_OPEN_CREATE makes the file
    // exist.
    if (!open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
        return false;
    }
    // SQLite writes nothing before the first change, and an empty file would later open under any key.
    if (isNew && sqlite3_exec(m_db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The error is taken before close() clears m_db. The half-made file is then removed so
        // that the next start treats it as new again.
        takeError(m_db);
        close();
        QFile::remove(m_file->absolutePath());
        return false;
    }
    return true;
}

void EmbeddedDatabase::close()
{
    // Safe to call repeatedly; after it, prepare() fails with SQLITE_MISUSE until a new open.
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void EmbeddedDatabase::sqlExecute(const QString& sql, const QVariantList& params)
{
    execute(sql, params, nullptr, nullptr);
}

// Returns null on failure. A query that matches no rows still yields its column names and is at
// eof at once.
std::unique_ptr<RecordSet> EmbeddedDatabase::sqlSelect(const QString& sql, const QVariantList& params)
{
    QStringList columnNames;
    QVariantList values;
    if (!execute(sql, params, &columnNames, &values)) {
        return nullptr;
    }
    return std::make_unique<RecordSet>(std::move(columnNames), std::move(values));
}

void EmbeddedDatabase::insertRecord(const QString& table, const DatabaseRecord& record)
{
    QStringList columns;
    QVariantList values;
    // Column names and values keep the record's order, so each value lines up with its placeholder
    // by position.
    for (const auto& [name, value] : record.columns()) {
        columns.append(name);
        values.append(value);
    }
    sqlExecute(insertStatement(table, columns), values);
}

// Prepares once and reuses the statement for every row: bind, step, reset. All values are bound as
// text. A row whose value count differs from the column count stops the loop with SQLITE_RANGE,
// and rows already stepped are not undone here.
void EmbeddedDatabase::insertRecords(const QString& table, const QStringList& columns, qsizetype count,
                                     const std::function<QStringList(qsizetype)>& rowValues)
{
    clearError();
    Statement statement;
    if (!prepare(insertStatement(table, columns), statement))
        return;
    for (qsizetype row = 0; row < count; ++row) {
        const QStringList values = rowValues(row);
        if (values.size() != columns.size()) {
            setError(SQLITE_RANGE);
            return;
        }
        for (int i = 0; i < values.size(); ++i) {
            if (bindText(statement.get(), i + 1, values.at(i)) != SQLITE_OK) {
                takeError(m_db);
                return;
            }
        }
        if (!step(statement.get(), nullptr))
            return;
        // Reset keeps the bindings, but the next row overwrites every one of them, since its count
        // equals the column count.
        sqlite3_reset(statement.get());
    }
}

void EmbeddedDatabase::commit()
{
    endTransaction("COMMIT");
}

void EmbeddedDatabase::rollback()
{
    endTransaction("ROLLBACK");
}

bool EmbeddedDatabase::open(int flags)
{
    clearError();
    // Any current connection is closed first, so a failed open leaves m_db null.
    close();
    if (!m_file) {
        setError(SQLITE_CANTOPEN);
        return false;
    }
    const QByteArray path = QFile::encodeName(m_file->absolutePath());
    sqlite3* connection = nullptr;
    // The key and busy timeout are per-connection, so they are applied to every freshly opened
    // handle before it is used.
    int result = sqlite3_open_v2(path.constData(), &connection, flags, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_busy_timeout(connection, m_busyTimeout);
    if (result == SQLITE_OK && !m_key.isEmpty())
        result = keyConnection(connection, m_key.toUtf8());
    if (result == SQLITE_OK) {
        // A wrong key is not noticed until a page is read. Reading the schema here makes a wrong
        // key, or a file that is not a database, fail at open.
        result = sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (result != SQLITE_OK) {
        // A handle usually exists even when opening fails and carries the detailed message; only
        // without one is the bare code used.
        if (connection) {
            takeError(connection);
        } else {
            setError(result);
        }
        sqlite3_close(connection);
        return false;
    }
    m_db = connection;
    return true;
}

// Only the first statement in sql is compiled. Text after it is not run.
bool EmbeddedDatabase::execute(const QString& sql, const QVariantList& params, QStringList* columnNames,
                               QVariantList* values)
{
    clearError();
    Statement statement;
    if (!prepare(sql, statement))
        return false;
    // Null after a successful prepare means the text held no statement, and that counts as success
    // with no columns.
    if (!statement) {
        return true; // only white space or comments
    }
    // The count must match exactly: one ? placeholder with two values fails here with SQLITE_RANGE
    // before anything is bound.
    if (params.size() != sqlite3_bind_parameter_count(statement.get())) {
        setError(SQLITE_RANGE);
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (bindValue(statement.get(), i + 1, params.at(i)) != SQLITE_OK) {
            takeError(m_db);
            return false;
        }
    }
    if (columnNames) {
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            columnNames->append(QString::fromUtf8(sqlite3_column_name(statement.get(), i)));
        }
    }
    return step(statement.get(), values);
}

bool EmbeddedDatabase::prepare(const QString& sql, Statement& statement)
{
    if (!m_db) {
        setError(SQLITE_MISUSE);
        return false;
    }
    // With auto-commit off, BEGIN is issued whenever SQLite has no transaction open. Every
    // statement then runs inside one that lasts until commit() or rollback().
    if (!m_autoCommit && sqlite3_get_autocommit(m_db) &&
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        takeError(m_db);
        return false;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &prepared, nullptr) != SQLITE_OK) {
        takeError(m_db);
        return false;
    }
    statement.reset(prepared);
    return true;
}

// Steps until SQLITE_DONE, appending rows one after another. Two columns and three rows give six
// values, in the order row 0 column 0, row 0 column 1, row 1 column 0, and so on.
bool EmbeddedDatabase::step(sqlite3_stmt* statement, QVariantList* values)
{
    const int columnCount = sqlite3_column_count(statement);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; values && i < columnCount; ++i) {
            values->append(columnValue(statement, i));
        }
    }
    if (result != SQLITE_DONE) {
        takeError(m_db);
        return false;
    }
    return true;
}

void EmbeddedDatabase::endTransaction(const char* sql)
{
    clearError();
    // When SQLite reports auto-commit, no transaction is open. Commit or rollback is then skipped
    // and is not an error.
    if (m_db && !sqlite3_get_autocommit(m_db) &&
        sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        takeError(m_db);
    }
}

void EmbeddedDatabase::clearError()
{
    m_errorCode = SQLITE_OK;
    m_errorMessage.clear();
}

// Uses the library's generic text for the code. It serves failures that no connection holds,
// whereas takeError reads the connection's own last message.
void EmbeddedDatabase::setError(int code)
{
    m_errorCode = code;
    m_errorMessage = QString::fromUtf8(sqlite3_errstr(code));
}

void EmbeddedDatabase::takeError(sqlite3* connection)
{
    m_errorCode = sqlite3_errcode(connection);
    m_errorMessage = QString::fromUtf8(sqlite3_errmsg(connection));
}
