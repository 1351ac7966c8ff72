#include "platform/core/FileType.h"

#include <QFileInfo>

#include <vector>

namespace {
// Kept to the very end: types held in static storage withdraw themselves while the program exits.
std::vector<const FileType*>& registry()
{
    static auto* types = new std::vector<const FileType*>;
    return *types;
}
} // namespace

FileType::~FileType()
{
    unregister();
}

void FileType::setName(const QString& name)
{
    unregister();
    m_name = name;
}

void FileType::setExtensions(const QString& extensions)
{
    unregister();
    m_extensions = extensions;
}

void FileType::setMacType(const QString& type)
{
    unregister();
    m_macType = type;
}

void FileType::setMacCreator(const QString& creator)
{
    unregister();
    m_macCreator = creator;
}

void FileType::setStoredAsFolder(bool folder)
{
    unregister();
    m_storedAsFolder = folder;
}

QString FileType::toString()
{
    if (!m_registered) {
        registry().push_back(this);
        m_registered = true;
    }
    return m_name;
}

QStringList FileType::extensionList() const
{
    QStringList list;
    for (QString ext : m_extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        ext = ext.trimmed().toLower();
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        // "????" is the classic wildcard for "any file"; it names no extension here.
        if (!ext.isEmpty() && ext != QLatin1String("????"))
            list << ext;
    }
    return list;
}

bool FileType::matches(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString suffix = info.suffix().toLower();
    if (suffix.isEmpty() || !extensionList().contains(suffix))
        return false;
    // A folder named "x.txt" is no text file, and neither is a FIFO or a device, which would never
    // end or never answer when read.
    return m_storedAsFolder ? info.isDir() : info.isFile();
}

const FileType* FileType::lookup(const QString& name)
{
    for (const FileType* type : registry()) {
        if (type->m_name == name)
            return type;
    }
    return nullptr;
}

QList<const FileType*> FileType::lookupAll(const QString& names)
{
    QList<const FileType*> types;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (const FileType* type = lookup(name.trimmed()))
            types << type;
    }
    return types;
}

int FileType::registeredCount()
{
    return int(registry().size());
}

void FileType::unregister()
{
    if (!m_registered)
        return;
    auto& types = registry();
    std::erase(types, this);
    m_registered = false;
}
