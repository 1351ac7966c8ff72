#include "platform/widgets/DocumentFileDialog.h"

#include <QFileInfo>

#include <algorithm>

DocumentFileDialog::DocumentFileDialog(const FolderItem& initialFolder, const QString& title,
                                       const QString& typeNames, QWidget* parent)
    : QFileDialog(parent, title, initialFolder.absolutePath()), m_types(::FileType::lookupAll(typeNames))
{
    // Only Qt's own dialog lets accept() and directory entry be overridden.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);

    QStringList patterns;
    for (const ::FileType* type : std::as_const(m_types)) {
        for (const QString& extension : type->extensionList()) {
            const QString pattern = QStringLiteral("*.") + extension;
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    }
    if (!patterns.isEmpty())
        setNameFilter(patterns.join(QLatin1Char(' ')));

    // A double click on a folder enters it without passing through accept().
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) {
        if (isFolderDocument(path))
            takeFolder(path);
    });
}

std::optional<FolderItem> DocumentFileDialog::chosenDocument() const
{
    if (result() != QDialog::Accepted)
        return std::nullopt;
    if (!m_folderDocument.isEmpty())
        return FolderItem(m_folderDocument);
    return getFolderItem(selectedFiles().value(0));
}

void DocumentFileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (files.size() == 1 && isFolderDocument(files.first())) {
        takeFolder(files.first());
        return;
    }
    // A typed name gets past the name filter; it must not get past the types, nor may a FIFO, a
    // device or a socket pass for a document.
    if (files.size() == 1 && isForeignFile(files.first()))
        return;
    QFileDialog::accept();
}

bool DocumentFileDialog::isFolderDocument(const QString& path) const
{
    return QFileInfo(path).isDir() &&
           std::any_of(m_types.cbegin(), m_types.cend(),
                       [&](const ::FileType* type) { return type->matches(path); });
}

bool DocumentFileDialog::isForeignFile(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    if (!info.isFile())
        return true;
    return !m_types.isEmpty() && std::none_of(m_types.cbegin(), m_types.cend(),
                                              [&](const ::FileType* type) { return type->matches(path); });
}

void DocumentFileDialog::takeFolder(const QString& path)
{
    m_folderDocument = path;
    QDialog::accept();
}
