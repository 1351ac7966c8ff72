#include "app/core/SettingsFile.h"

#include "platform/core/Text.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"

namespace {

// Nine short lines, the longest a folder's path (at most 4096 bytes) or a subject: a file far larger
// is no settings file, and reading it whole would cost every start its time and memory.
constexpr qint64 MostSettingsBytes = 64 * 1024;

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
