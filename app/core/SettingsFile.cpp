#include "app/core/SettingsFile.h"

#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/TimeLimitedCall.h"

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Nine short lines, the longest a folder's path (at most 4096 bytes) or a subject: a file far larger
// is no settings file, and reading it whole would cost every start its time and memory.
constexpr qint64 MostSettingsBytes = 64 * 1024;

// File > Quit ends the program 2 seconds after saving, and a session's end allows 5: this leaves a
// second for closing the program's files.
constexpr auto endingWriteLimit = 2s;

// The lines of the file, in their order.
constexpr QString SettingsTexts::*Lines[] = {
    &SettingsTexts::left,           &SettingsTexts::top,
    &SettingsTexts::updateCheck,    &SettingsTexts::defaultOpenFolder,
    &SettingsTexts::requireRestart, &SettingsTexts::launchMail,
    &SettingsTexts::chime,          &SettingsTexts::defaultSubjectOn,
    &SettingsTexts::defaultSubject,
};

// The file is read back line by line, so a line break inside a value would shift every later
// setting.
QString settingsLine(const QString& text)
{
    QString line = Text::trim(text);
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

std::optional<SettingsTexts> ReadSettingsFile(const FolderItem& file, QString& error)
{
    TextInputStream stream;
    if (!stream.open(file, MostSettingsBytes)) {
        error = stream.missing() ? QString() : stream.errorString();
        return std::nullopt;
    }
    SettingsTexts texts;
    while (!stream.eof()) {
        for (QString SettingsTexts::*line : Lines)
            texts.*line = Text::trim(stream.readLine() + Text::endOfLine());
    }
    if (stream.failed()) {
        error = stream.errorString();
        return std::nullopt;
    }
    stream.close();
    return texts;
}

bool WriteSettingsFile(const FolderItem& file, const SettingsTexts& texts, QString& error,
                       const std::function<void()>& replacing)
{
    TextOutputStream out;
    if (out.create(file, TextOutputStream::Access::Private)) {
        for (QString SettingsTexts::*line : Lines)
            out.writeLine(settingsLine(texts.*line));
        if (out.close(replacing))
            return true;
    }
    error = out.errorString();
    return false;
}

QString SaveSettingsFile(const FolderItem& file, const SettingsTexts& texts, bool ending)
{
    const QString path = file.absolutePath();
    QString error;
    bool saved = false;
    if (!ending) {
        saved = WriteSettingsFile(file, texts, error);
    } else {
        // What the write tells, should it end in time; otherwise it goes on by itself.
        struct Write {
            std::atomic_bool replacing = false;
            bool saved = false;
            QString error;
        };
        const auto write = std::make_shared<Write>();
        if (callWithin(endingWriteLimit, [write, file, texts] {
                write->saved =
                    WriteSettingsFile(file, texts, write->error, [&write] { write->replacing = true; });
            })) {
            saved = write->saved;
            error = write->error;
        } else {
            error = QStringLiteral("the file system did not answer within %1 seconds")
                        .arg(std::chrono::seconds(endingWriteLimit).count());
            // Once the new file has begun to take the old one's place, either may be there now.
            if (write->replacing)
                return QStringLiteral("The settings may not have been saved to \"%1\": %2 while the new file "
                                      "took the place of the old one")
                    .arg(path, error);
        }
    }
    return saved ? QString()
                 : QStringLiteral("The settings could not be saved to \"%1\": %2").arg(path, error);
}
