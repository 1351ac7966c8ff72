#pragma once

#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"

#include <QFileDialog>

#include <optional>

// An open dialog for documents of registered file types. A type may be stored as a folder: picking
// such a folder, or trying to enter it, chooses it as the document.
class DocumentFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // typeNames: registered file type names joined by ";"; unknown names are ignored.
    DocumentFileDialog(const FolderItem& initialFolder, const QString& title, const QString& typeNames,
                       QWidget* parent = nullptr);

    // What the user chose, once the dialog was accepted.
    std::optional<FolderItem> chosenDocument() const;

public slots:
    void accept() override;

private:
    bool isFolderDocument(const QString& path) const;
    // Something other than a folder that is no document of the types: a file of another type, or a
    // FIFO, device or socket.
    bool isForeignFile(const QString& path) const;
    void takeFolder(const QString& path);

    // Qualified: QFileDialog has a label named FileType.
    QList<const ::FileType*> m_types;
    QString m_folderDocument;
};
