/*
 * Sets up and tears down one run of the program inside the test process. The constructor resets
 * the stored window position. The settings and the address database are prepared in the support
 * folder under the environment's data home before start, and start calls the program's start-up
 * routine. The destructor calls Shutdown only if start ran.
 */
#include "tests/support/ProgramRun.h"

#include "app/Module1.h"
#include "app/core/AddressDatabase.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/widgets/Application.h"
#include "startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

ProgramRun::ProgramRun()
{
    // The window position is static, so each run begins from 0,0 whatever an earlier run in the
    // same process left there.
    Module1::WindowLeft = 0;
    Module1::WindowTop = 0;
}

ProgramRun::~ProgramRun()
{
    if (m_started)
        Shutdown();
}

QString ProgramRun::supportFolder() const
{
    return environment.dataHome() + QStringLiteral("/Vellodrin");
}

void ProgramRun::writeSettings(const QStringList& lines)
{
    QDir().mkpath(supportFolder());
    QFile file(settingsPath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
}

QStringList ProgramRun::readSettings() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Dropping the final line end keeps split from adding an empty last line: "100\n200\n" gives
    // 100 and 200.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString ProgramRun::databaseError(int code, const QString& message) const
{
    // The two-argument arg fills %2 and %3 in one pass, so a message that itself holds %3 is left
    // as it is.
    return QStringLiteral("Database Error: %1\n\n%2\n\nDatabase file: %3")
        .arg(code)
        .arg(message, databasePath());
}

void ProgramRun::storeAddresses(const QList<QStringList>& senders, const QStringList& recipients)
{
    QDir().mkpath(supportFolder());
    EmbeddedDatabase db;
    SetUpAddressDatabase(db, FolderItem(supportFolder()));
    // Whether the file exists is checked before opening, because creating it also means the tables
    // must be made.
    const bool isNew = !db.databaseFile()->exists();
    if (isNew ? !db.createDatabaseFile() : !db.connect())
        qFatal("The address database could not be opened: %s", qPrintable(db.errorMessage()));
    const auto require = [](const DatabaseResult& result) {
        if (!result)
            qFatal("The addresses could not be stored: %s", qPrintable(result.errorMessage()));
    };
    if (isNew)
        require(CreateAddressTables(db));
    // One transaction, so that many rows are stored in a moment.
    ScopedTransaction transaction(db);
    require(transaction.begun());
    require(db.insertRecords(QStringLiteral("Email1"), {"EAddress", "FullName", "AddName"}, senders.size(),
                             [&](qsizetype row, int column) {
                                 const QStringList& sender = senders.at(row);
                                 return column < sender.size() ? QStringView(sender.at(column))
                                                               : QStringView();
                             }));
    require(db.insertRecords(QStringLiteral("Email2"), {"EAddress"}, recipients.size(),
                             [&](qsizetype row, int) { return QStringView(recipients.at(row)); }));
    // Any failing step stops the test process through qFatal, rather than letting the program
    // start on partly stored data.
    require(transaction.commit());
}

void ProgramRun::start(bool openDatabaseAhead)
{
    // Set before start-up, so the destructor calls Shutdown for every run on which start was
    // called.
    m_started = true;
    if (openDatabaseAhead)
        StartOpeningAddressDatabase();
    Startup();
}
