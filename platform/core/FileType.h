#pragma once

#include <QString>
#include <QStringList>

// A kind of document known by name. Registering it makes it available to drop zones and open
// dialogs, which find it by name and match files by extension (case-insensitive). A document of a
// type stored as a folder matches only as a folder; others match only as regular files.
class FileType {
public:
    FileType() = default;
    ~FileType();
    FileType(const FileType&) = delete;
    FileType& operator=(const FileType&) = delete;

    QString name() const { return m_name; }
    QString extensions() const { return m_extensions; }
    QString macType() const { return m_macType; }
    QString macCreator() const { return m_macCreator; }
    bool storedAsFolder() const { return m_storedAsFolder; }

    // Changing a field of a registered type withdraws its registration first.
    void setName(const QString& name);
    void setExtensions(const QString& extensions);
    void setMacType(const QString& type);
    void setMacCreator(const QString& creator);
    void setStoredAsFolder(bool folder);

    // Registers the type if it is not registered yet and gives its name.
    QString toString();
    bool isRegistered() const { return m_registered; }

    // The extensions as a list without dots, lower case ("rtf").
    QStringList extensionList() const;
    bool matches(const QString& path) const;

    // The registered type of that name, if any.
    static const FileType* lookup(const QString& name);
    // The registered types named in a list such as "application/rtf;application/text".
    static QList<const FileType*> lookupAll(const QString& names);
    static int registeredCount();

private:
    void unregister();

    QString m_name;
    QString m_extensions;
    QString m_macType;
    QString m_macCreator;
    bool m_storedAsFolder = false;
    bool m_registered = false;
};
