/*
 * Draws a shared backdrop picture at the top-left corner and takes drops of local files whose type
 * names were given to acceptFileDrop. Drag enter, drag move and drop all filter the dragged URLs
 * through acceptedFiles, so a drag is accepted only while at least one file would be taken, and
 * dropObject carries just those files along with the drop action as an int.
 */
#include "platform/widgets/Canvas.h"

#include "platform/core/FileType.h"
#include "platform/widgets/DragItem.h"
#include "platform/widgets/Picture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(std::shared_ptr<Picture> picture)
{
    // Comparing the shared pointers skips the repaint when the same picture is set again.
    if (picture == m_backdrop)
        return;
    m_backdrop = std::move(picture);
    update();
}

void Canvas::acceptFileDrop(const QString& typeName)
{
    if (!m_acceptedTypes.contains(typeName))
        m_acceptedTypes << typeName;
    setAcceptDrops(true);
}

QList<FolderItem> Canvas::acceptedFiles(const QList<QUrl>& urls) const
{
    QList<FolderItem> files;
    for (const QUrl& url : urls) {
        // Only local files count; a web address in the drop is left out.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // A file is added once, for the first listed type that matches it; a name for which lookup
        // finds no type is passed over.
        for (const QString& typeName : m_acceptedTypes) {
            const FileType* type = FileType::lookup(typeName);
            if (type && type->matches(path)) {
                files << FolderItem(path);
                break;
            }
        }
    }
    return files;
}

void Canvas::paintEvent(QPaintEvent*)
{
    // The parent's own background shows through wherever the backdrop is transparent.
    QPainter painter(this);
    if (m_backdrop)
        painter.drawPixmap(0, 0, m_backdrop->pixmap());
}

void Canvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptedFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void Canvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptedFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void Canvas::dropEvent(QDropEvent* event)
{
    const QList<FolderItem> files = acceptedFiles(event->mimeData()->urls());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit dropObject(DragItem(files), int(event->dropAction()));
}
