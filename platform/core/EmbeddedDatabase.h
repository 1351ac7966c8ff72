#pragma once

#include "platform/core/FolderItem.h"
#include "platform/core/RecordSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

class DatabaseRecord;
struct sqlite3;
struct sqlite3_stmt;

// What one operation of a database came to: success, or the engine's code and message for the failure,
// which the database also keeps as its last error.
class [[nodiscard]] DatabaseResult {
public:
    DatabaseResult() = default;
    DatabaseResult(int code, QString message) : m_code(code), m_message(std::move(message)) {}

    explicit operator bool() const { return m_code == 0; }
    int errorCode() const { return m_code; }
    QString errorMessage() const { return m_message; }

private:
    int m_code = 0;
    QString m_message;
};

// A single-file SQL database, encrypted under a key (SQLCipher). The file format is that of SQLCipher 3,
// stated on every open rather than left to the library's defaults, so files stay readable when a
// later SQLCipher changes them. Every operation first clears the last error; a failure leaves the
// engine's own code and message in it. Values are always bound to `?` placeholders, in order, and
// never become part of the SQL text.
class EmbeddedDatabase {
public:
    EmbeddedDatabase() = default;
    ~EmbeddedDatabase();
    EmbeddedDatabase(const EmbeddedDatabase&) = delete;
    EmbeddedDatabase& operator=(const EmbeddedDatabase&) = delete;

    // Takes effect at the next connect() or createDatabaseFile(). An empty key means a plain file.
    void setEncryptionKey(const QString& key) { m_key = key; }
    void setDatabaseFile(const FolderItem& file) { m_file = file; }
    std::optional<FolderItem> databaseFile() const { return m_file; }
    // On: each statement commits by itself. Off: a statement run outside a transaction opens one, which
    // lasts until commit() or rollback(); switching on does not end a transaction already open.
    void setAutoCommit(bool on) { m_autoCommit = on; }
    bool autoCommit() const { return m_autoCommit; }
    // How long a statement waits for a lock that another connection holds before it fails with
    // "database is locked"; 0 fails at once. Takes effect at the next connect() or createDatabaseFile().
    void setBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }

    // Opens the existing file and reads from it: the engine notices a wrong key or a damaged file only
    // when it reads, and the caller must learn of it here rather than at the first query.
    bool connect();
    // Starts what connect() does on a thread of its own, so that deriving the key, which takes tens of
    // milliseconds, overlaps other work. The next connect() waits for it and answers as connect()
    // would have, unless the file, the key or the busy time-out changed meanwhile; close() and the
    // destructor wait for it too. Once the file is open the thread goes on to run the queries given,
    // which must take no values; takeRowsReadAhead() hands over what they gave.
    void connectInBackground(const QStringList& readAhead = {});
    // After a connect() that took over a background open: the rows of each query given to
    // connectInBackground(), in their order, as they stood right after opening (nothing for a query
    // that failed, which fails again with its error when it is run). Handed over once; later, or
    // without such an open, a list of nothing.
    QList<std::optional<QueryRows>> takeRowsReadAhead();
    // Creates the file and leaves it open. A file of no bytes is made a new database, as a missing one
    // is; any other file that already exists is opened as connect() would. A file it made, at the end
    // of a link too, is removed again when creating fails.
    bool createDatabaseFile();
    // Leaves the last error as it is, for the caller to report; an open transaction is rolled back.
    void close();

    // Runs one statement.
    DatabaseResult sqlExecute(const QString& sql, const QVariantList& params = {});
    // Runs one statement and returns all its rows; nullptr on failure.
    [[nodiscard]] std::unique_ptr<RecordSet> sqlSelect(const QString& sql, const QVariantList& params = {});
    DatabaseResult insertRecord(const QString& table, const DatabaseRecord& record);
    // Inserts count rows into the columns of the table, value(row, column) giving the text of each
    // column of each row (it need last only until the next call), through one statement prepared
    // once. Stops at the first row that fails, with its error.
    DatabaseResult insertRecords(const QString& table, const QStringList& columns, qsizetype count,
                                 const std::function<QStringView(qsizetype row, int column)>& value);
    // Both are no-ops when no transaction is open, as always under AutoCommit.
    DatabaseResult commit();
    void rollback();

    bool error() const { return m_errorCode != 0; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }

private:
    friend class ScopedTransaction;

    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    struct OpenSettings {
        QByteArray path;
        QByteArray key;
        int flags = 0;
        int busyTimeout = 0;
        bool operator==(const OpenSettings&) const = default;
    };
    // An open connection, or the reason there is none.
    struct Opened {
        sqlite3* connection = nullptr;
        int code = 0;
        QString message;
    };
    using ReadAhead = QList<std::optional<QueryRows>>;

    bool open(int flags);
    OpenSettings settings(int flags) const;
    // Runs on the background thread as well, so it touches nothing of the object and no QObject:
    // before the application object exists, the first thread to make one would pass for the main
    // thread.
    static Opened openConnection(const OpenSettings& settings);
    static ReadAhead readAll(sqlite3* connection, const QStringList& queries);
    bool adopt(const Opened& opened);
    // Waits for the background thread to be done with the connection.
    void finishReadingAhead();
    void dropBackgroundOpen();
    bool execute(const QString& sql, const QVariantList& params, QueryRows* rows);
    // Leaves statement empty, and succeeds, for a text of only white space or comments.
    bool prepare(const QString& sql, Statement& statement);
    static int prepareOn(sqlite3* connection, const QString& sql, Statement& statement);
    // Runs the statement to its end; SQLITE_DONE, or the code it failed with.
    static int collect(sqlite3_stmt* statement, QueryRows* rows);
    DatabaseResult endTransaction(const char* sql);
    // Runs a statement that begins or ends a transaction or a savepoint; unlike sqlExecute(), never
    // after opening a transaction of its own when AutoCommit is off.
    DatabaseResult control(const QString& sql);
    bool inTransaction() const;
    // Undoes what a transaction or savepoint did, keeping the failure that led here as the last error;
    // undoing's own failure takes its place only when there was none.
    void undo(const QStringList& statements);
    DatabaseResult lastResult() const { return {m_errorCode, m_errorMessage}; }
    void clearError();
    void setError(int code);
    void takeError(sqlite3* connection);

    sqlite3* m_db = nullptr;
    QString m_key;
    std::optional<FolderItem> m_file;
    bool m_autoCommit = true;
    int m_busyTimeout = 0;
    std::future<Opened> m_opening;
    OpenSettings m_openingWith;
    std::future<ReadAhead> m_readingAhead;
    ReadAhead m_rowsReadAhead;
    int m_errorCode = 0;
    QString m_errorMessage;
};

// A transaction that lasts as long as this object, or, given a name, a savepoint (inside a
// transaction, or one by itself). Unless committed it is rolled back when the object goes: a
// savepoint's work is undone and the savepoint ended. That rollback leaves the failure which led to
// it as the database's last error, so that it can be reported once the database is back as it was.
class ScopedTransaction {
public:
    explicit ScopedTransaction(EmbeddedDatabase& db, const QString& savepoint = {});
    ~ScopedTransaction() { rollback(); }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // How beginning went. One that did not begin never commits and has nothing to roll back.
    [[nodiscard]] const DatabaseResult& begun() const { return m_begun; }
    // Commits (releases a savepoint). When that fails the work is still open, to be rolled back.
    DatabaseResult commit();
    // Undoes the work now, when it was begun and not yet committed.
    void rollback();

private:
    EmbeddedDatabase& m_db;
    QString m_savepoint;
    DatabaseResult m_begun;
    bool m_open = false;
};
