// The floor of the list actions: the work of Add all, opening Preferences and Close done the direct
// way with Qt and SQLCipher on a copy of the program's database: Qt's ready-made item lists
// (QTreeWidget, rows of cells in a tree view, as the program's lists are) filled in bulk, each
// table read by one prepared statement, and the tables rewritten in one transaction with one
// prepared statement each. Prints one JSON line with the three times and the resident memory after.
//
//   vellodrin-bench-lists-floor DATABASE SETTINGS_FILE

#include "../common/ResidentMemory.h"
#include "BuildSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

class Database {
public:
    ~Database() { sqlite3_close(m_db); }

    bool open(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        sqlite3_key(m_db, BuildSettings::DatabaseKey, int(std::strlen(BuildSettings::DatabaseKey)));
        return execute("SELECT count(*) FROM sqlite_master");
    }

    bool execute(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Every row of the query, each as its columns' texts.
    QList<QStringList> select(const char* sql)
    {
        QList<QStringList> rows;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                         sqlite3_column_bytes(statement, c));
            rows << row;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // Runs the prepared INSERT once for each row, binding its cells in order.
    bool insertAll(const char* sql, int rowCount, const std::function<QStringList(int)>& rowAt)
    {
        sqlite3_stmt* statement = nullptr;
        bool ok = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK;
        for (int r = 0; ok && r < rowCount; ++r) {
            const QStringList row = rowAt(r);
            for (int c = 0; c < row.size(); ++c) {
                const QByteArray text = row.at(c).toUtf8();
                sqlite3_bind_text(statement, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        return ok;
    }

private:
    sqlite3* m_db = nullptr;
};

// A list of rows of cells in a tree view, rows all one height.
QTreeWidget* newList(int columns)
{
    auto* list = new QTreeWidget;
    list->setColumnCount(columns);
    list->setUniformRowHeights(true);
    list->setRootIsDecorated(false);
    return list;
}

// Replaces the rows of the list in one call.
void fill(QTreeWidget* list, const QList<QStringList>& rows)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items << new QTreeWidgetItem(row);
    list->clear();
    list->addTopLevelItems(items);
}

QStringList cells(const QTreeWidget* list, int row)
{
    const QTreeWidgetItem* item = list->topLevelItem(row);
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
        cells << item->text(c);
    return cells;
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

QWidget* windowWith(QWidget* left, QWidget* right)
{
    auto* window = new QWidget;
    auto* layout = new QHBoxLayout(window);
    layout->addWidget(left);
    layout->addWidget(right);
    window->resize(720, 460);
    return window;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vellodrin-bench-lists-floor DATABASE SETTINGS_FILE\n");
        return 2;
    }
    Database db;
    if (!db.open(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "vellodrin-bench-lists-floor: cannot open %s\n", argv[1]);
        return 1;
    }

    QFile settingsFile(QString::fromLocal8Bit(argv[2]));
    settingsFile.open(QIODevice::ReadOnly);
    const QByteArray settingsText = settingsFile.readAll();
    settingsFile.close();

    // As after start-up: the stored recipients shown, the send list empty.
    QTreeWidget* stored = newList(1);
    QTreeWidget* toSend = newList(1);
    std::unique_ptr<QWidget> mainWindow(windowWith(stored, toSend));
    fill(stored, db.select("SELECT EAddress FROM Email2"));
    QTreeWidget* senders = newList(3);
    QTreeWidget* recipients = newList(1);
    std::unique_ptr<QWidget> preferences(windowWith(senders, recipients));
    mainWindow->show();
    QCoreApplication::processEvents();

    const double addAll = timed([&] {
        QList<QStringList> rows;
        rows.reserve(stored->topLevelItemCount());
        for (int i = 0; i < stored->topLevelItemCount(); ++i)
            rows << cells(stored, i);
        fill(toSend, rows);
    });

    const double openPreferences = timed([&] {
        fill(senders, db.select("SELECT EAddress,FullName,AddName FROM Email1"));
        fill(recipients, db.select("SELECT EAddress FROM Email2"));
        mainWindow->hide();
        preferences->show();
    });

    bool saved = true;
    const double close = timed([&] {
        QSaveFile settings(settingsFile.fileName());
        settings.open(QIODevice::WriteOnly);
        settings.write(settingsText);
        saved = settings.commit() && db.execute("BEGIN") && db.execute("DELETE FROM Email1") &&
                db.insertAll("INSERT INTO Email1 (EAddress,FullName,AddName) VALUES (?,?,?)",
                             senders->topLevelItemCount(), [&](int r) { return cells(senders, r); }) &&
                db.execute("DELETE FROM Email2") &&
                db.insertAll("INSERT INTO Email2 (EAddress) VALUES (?)", recipients->topLevelItemCount(),
                             [&](int r) { return cells(recipients, r); }) &&
                db.execute("COMMIT");
        preferences->hide();
        mainWindow->show();
    });
    if (!saved || toSend->topLevelItemCount() != stored->topLevelItemCount()) {
        std::fprintf(stderr, "vellodrin-bench-lists-floor: the work did not complete\n");
        return 1;
    }
    std::printf("{\"addAllMs\": %.3f, \"preferencesMs\": %.3f, \"closeMs\": %.3f, \"rssKiB\": %ld}\n", addAll,
                openPreferences, close, residentKiB(getpid()));
    return 0;
}
