/*
 * Runs SQL on an SQLCipher connection through prepared statements. execute() prepares a statement,
 * binds each value by its Qt type and steps the statement to its end. collect() turns each row
 * into texts and keeps numbers and blobs aside, keyed by cell. Each statement first waits for any
 * background reading ahead, and, when AutoCommit is off, opens a transaction if none is open.
 * Failures land in m_errorCode and m_errorMessage, and lastResult() hands them back.
 * ScopedTransaction begins, releases or rolls back through control(), and rolls back through
 * undo() so that the first failure stays reported.
 */
#include "platform/core/EmbeddedDatabase.h"

#include "platform/core/DatabaseRecord.h"
#include "platform/core/RecordSet.h"

#include <QStringEncoder>

#include <sqlcipher/sqlite3.h>

#include <vector>

namespace {

// Doubles each embedded quote, as SQL requires: a"b becomes "a""b", so a name cannot end the
// identifier early.
QString quoteIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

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

int bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because `bytes` is
    // destroyed when this returns.
    return sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull()) {
        return sqlite3_bind_null(statement, index);
    }
    // Booleans and integers of up to 64 bits bind as integers, with true as 1. Any type not
    // listed, a date say, binds as its text.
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

// A value that is neither NULL nor a text: a number or a blob.
QVariant otherValue(sqlite3_stmt* statement, int index)
{
    // Anything that is neither an integer nor a float is read as a blob. For an empty blob the
    // engine gives a null pointer, and with a size of 0 that makes an empty QByteArray.
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    default: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, index));
        return QByteArray(data, sqlite3_column_bytes(statement, index));
    }
    }
}

} // namespace

void EmbeddedDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

EmbeddedDatabase::~EmbeddedDatabase()
{
    close();
}

DatabaseResult EmbeddedDatabase::sqlExecute(const QString& sql, const QVariantList& params)
{
    // Rows the statement gives are stepped through and dropped.
    execute(sql, params, nullptr);
    return lastResult();
}

std::unique_ptr<RecordSet> EmbeddedDatabase::sqlSelect(const QString& sql, const QVariantList& params)
{
    QueryRows rows;
    // A text of only white space or comments succeeds here, so it gives a RecordSet with no
    // columns and no rows.
    if (!execute(sql, params, &rows)) {
        return nullptr;
    }
    return std::make_unique<RecordSet>(std::move(rows));
}

DatabaseResult EmbeddedDatabase::insertRecord(const QString& table, const DatabaseRecord& record)
{
    QStringList columns;
    QVariantList values;
    // Columns and values are kept in the record's order, so each `?` lines up with its name. Each
    // value is a text, so it binds through bindValue()'s text branch.
    for (const auto& [name, value] : record.columns()) {
        columns.append(name);
        values.append(value);
    }
    return sqlExecute(insertStatement(table, columns), values);
}

DatabaseResult
EmbeddedDatabase::insertRecords(const QString& table, const QStringList& columns, qsizetype count,
                                const std::function<QStringView(qsizetype row, int column)>& value)
{
    clearError();
    Statement statement;
    if (!prepare(insertStatement(table, columns), statement))
        return lastResult();
    // Each value is encoded into a buffer of its column that lasts until the row is stored, so that
    // neither Qt nor the engine copies it on the way: this loop may run for many thousands of rows.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    std::vector<QByteArray> buffers(std::size_t(columns.size()));
    for (qsizetype row = 0; row < count; ++row) {
        for (int column = 0; column < columns.size(); ++column) {
            const QStringView text = value(row, column);
            QByteArray& buffer = buffers[std::size_t(column)];
            // requiredSpace() is an upper bound for the UTF-8 form; the real length is read from
            // where appendToBuffer() stops. For "abc", 3 bytes of the buffer are used.
            buffer.resize(toUtf8.requiredSpace(text.size()));
            const qsizetype length = toUtf8.appendToBuffer(buffer.data(), text) - buffer.data();
            // SQLITE_STATIC is sound here: a buffer is rewritten only after its row has been
            // stepped and the statement reset. Parameters count from 1, columns from 0.
            if (sqlite3_bind_text(statement.get(), column + 1, buffer.constData(), int(length),
                                  SQLITE_STATIC) != SQLITE_OK) {
                takeError(m_db);
                return lastResult();
            }
        }
        if (collect(statement.get(), nullptr) != SQLITE_DONE) {
            takeError(m_db);
            return lastResult();
        }
        // Reset keeps the bindings; the next row replaces every one of them.
        sqlite3_reset(statement.get());
    }
    // With a count of 0 the statement is still prepared, which checks that the table and columns
    // exist, and nothing is inserted.
    return {};
}

DatabaseResult EmbeddedDatabase::commit()
{
    return endTransaction("COMMIT");
}

void EmbeddedDatabase::rollback()
{
    // The result is dropped, but a failure still stays readable through errorCode() and
    // errorMessage().
    static_cast<void>(endTransaction("ROLLBACK"));
}

bool EmbeddedDatabase::execute(const QString& sql, const QVariantList& params, QueryRows* rows)
{
    clearError();
    Statement statement;
    if (!prepare(sql, statement))
        return false;
    if (!statement) {
        return true; // only white space or comments
    }
    // A count that does not match is refused before anything is bound. Unbound parameters would
    // otherwise run as NULL.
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
    if (collect(statement.get(), rows) != SQLITE_DONE) {
        takeError(m_db);
        return false;
    }
    return true;
}

bool EmbeddedDatabase::prepare(const QString& sql, Statement& statement)
{
    finishReadingAhead();
    if (!m_db) {
        setError(SQLITE_MISUSE);
        return false;
    }
    // sqlite3_get_autocommit() is true only while no transaction is open, so BEGIN runs for the
    // first statement of each transaction. That transaction stays open until commit() or
    // rollback().
    if (!m_autoCommit && sqlite3_get_autocommit(m_db) &&
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        takeError(m_db);
        return false;
    }
    if (prepareOn(m_db, sql, statement) != SQLITE_OK) {
        takeError(m_db);
        return false;
    }
    return true;
}

int EmbeddedDatabase::prepareOn(sqlite3* connection, const QString& sql, Statement& statement)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    // Only the first statement in `sql` is prepared; any text after it is ignored.
    const int result = sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &prepared, nullptr);
    // Reset even on failure, which leaves `prepared` null, so whatever `statement` held before is
    // finalized either way.
    statement.reset(prepared);
    return result;
}

int EmbeddedDatabase::collect(sqlite3_stmt* statement, QueryRows* rows)
{
    const int columnCount = sqlite3_column_count(statement);
    // Names are taken before stepping, so a query that returns no rows still reports its columns.
    for (int i = 0; rows && i < columnCount; ++i)
        rows->columnNames.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        // Without `rows` the loop still steps to the end, so that the statement's work completes.
        if (!rows)
            continue;
        QStringList texts;
        texts.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL:
                texts.append(QString());
                break;
            case SQLITE_TEXT:
                texts.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                      sqlite3_column_bytes(statement, i)));
                break;
            default: {
                const QVariant value = otherValue(statement, i);
                // Keyed by the cell's flat index: rows already stored times columnCount, plus the
                // column. For the third column of the second row of a 4-column result, that is
                // 1*4+2 = 6.
                rows->others.insert(rows->texts.size() * columnCount + i, value);
                // The text form is also stored, so that a caller reading only texts sees every
                // cell.
                texts.append(value.toString());
            }
            }
        }
        rows->texts.append(texts);
    }
    return result;
}

DatabaseResult EmbeddedDatabase::endTransaction(const char* sql)
{
    finishReadingAhead();
    // With no transaction open, nothing runs and the result is success.
    if (inTransaction())
        return control(QString::fromLatin1(sql));
    clearError();
    return {};
}

DatabaseResult EmbeddedDatabase::control(const QString& sql)
{
    finishReadingAhead();
    clearError();
    if (!m_db)
        setError(SQLITE_MISUSE);
    else if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        takeError(m_db);
    return lastResult();
}

bool EmbeddedDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void EmbeddedDatabase::undo(const QStringList& statements)
{
    const DatabaseResult failure = lastResult();
    DatabaseResult undone;
    // Stops at the first statement that fails, so RELEASE is not tried after a failed ROLLBACK TO.
    for (auto statement = statements.begin(); undone && statement != statements.end(); ++statement)
        undone = control(*statement);
    // The failure that led here is the one to report; undoing's own only when there was none.
    if (!failure) {
        m_errorCode = failure.errorCode();
        m_errorMessage = failure.errorMessage();
    }
}

// The name is quoted once here, so SAVEPOINT, RELEASE and ROLLBACK TO all use the same quoted
// form.
ScopedTransaction::ScopedTransaction(EmbeddedDatabase& db, const QString& savepoint)
    : m_db(db), m_savepoint(savepoint.isEmpty() ? QString() : quoteIdentifier(savepoint))
{
    m_begun = m_db.control(m_savepoint.isEmpty() ? QStringLiteral("BEGIN")
                                                 : QStringLiteral("SAVEPOINT ") + m_savepoint);
    // m_open tells whether there is work to commit or roll back; m_begun keeps how beginning went,
    // for begun() and commit().
    m_open = bool(m_begun);
}

DatabaseResult ScopedTransaction::commit()
{
    if (!m_begun)
        return m_begun;
    if (!m_open) // committed or rolled back already
        return {SQLITE_MISUSE, QString::fromUtf8(sqlite3_errstr(SQLITE_MISUSE))};
    DatabaseResult committed =
        m_savepoint.isEmpty() ? m_db.commit() : m_db.control(QStringLiteral("RELEASE ") + m_savepoint);
    // A failed commit leaves m_open set, so that rollback(), or the destructor, still undoes the
    // work.
    m_open = !committed;
    return committed;
}

void ScopedTransaction::rollback()
{
    if (!m_open)
        return;
    // Cleared first, so that a second rollback(), or the destructor, does nothing.
    m_open = false;
    if (m_savepoint.isEmpty()) {
        // A failed commit may have ended the transaction already.
        if (m_db.inTransaction())
            m_db.undo({QStringLiteral("ROLLBACK")});
        return;
    }
    // Rolling back to a savepoint leaves it in place; releasing it then ends it, and with it a
    // transaction that the savepoint began itself (which a failed release leaves open).
    m_db.undo({QStringLiteral("ROLLBACK TO ") + m_savepoint, QStringLiteral("RELEASE ") + m_savepoint});
}

void EmbeddedDatabase::clearError()
{
    m_errorCode = SQLITE_OK;
    m_errorMessage.clear();
}

// Gives the engine's generic text for the code. takeError() gives the connection's own message for
// its last failure.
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
