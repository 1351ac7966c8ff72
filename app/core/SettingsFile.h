#pragma once

#include <QString>

#include <functional>
#include <optional>

class FolderItem;

// The nine settings of "Preferences.txt", as the texts the file holds. Which line holds which is
// known to SettingsFile.cpp alone.
struct SettingsTexts {
    QString left;              // the main window's left, in pixels
    QString top;               // its top
    QString updateCheck;       // a flag, on when its numeric value is 1
    QString defaultOpenFolder; // an absolute path
    QString requireRestart;    // a flag
    QString launchMail;        // a flag
    QString chime;             // a flag
    QString defaultSubjectOn;  // a flag
    QString defaultSubject;
};

// The settings the file holds, each trimmed. The file is read in groups of nine lines, each group
// replacing the one before, and a short last group leaves its missing settings empty. Nothing, with
// `error` telling why, when the file cannot be read whole, or holds more than 64 KiB; nothing, with
// `error` empty, when there is no file (a link to nothing included).
std::optional<SettingsTexts> ReadSettingsFile(const FolderItem& file, QString& error);

// Writes the file whole, readable by the user alone, each text trimmed and kept to its own line.
// False, with `error` telling why, when it could not be written; the old file then stays as it was.
// `replacing` is called just before the new file takes the old one's place.
bool WriteSettingsFile(const FolderItem& file, const SettingsTexts& texts, QString& error,
                       const std::function<void()>& replacing = {});

// Writes the file as WriteSettingsFile does: what went wrong, in a message that names the file, or
// nothing when it was saved. At the end of a session (`ending`) a file system that does not answer
// within 2 seconds is given up, and the write goes on by itself.
QString SaveSettingsFile(const FolderItem& file, const SettingsTexts& texts, bool ending);
