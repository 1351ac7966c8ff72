#pragma once

#include <QString>
#include <QStringList>

// What every benchmark run of the program finds in its support folder, and who sends.
namespace ProgramFiles {

inline const QString supportFolderName = QStringLiteral("Vellodrin");
inline const QString databaseFileName = QStringLiteral("vellodrin");
inline const QString settingsFileName = QStringLiteral("Preferences.txt");
// The main window at 100, 100; no update check, no chime, no default subject.
inline const QStringList settingsLines = {"100", "100", "", "", "", "", "", "", ""};

inline const QString senderAddress = QStringLiteral("bench@example.org");
inline const QString senderName = QStringLiteral("Bench Sender");

// The recipient of row `row` (from 0) of a seeded database.
inline QString recipient(int row)
{
    return QStringLiteral("r%1@example.com").arg(row + 1, 6, 10, QLatin1Char('0'));
}

} // namespace ProgramFiles
