#pragma once

#include <QWidget>

#include <memory>

class DragItem;
class Picture;

// A drawing area that shows a backdrop picture and can take dropped files of accepted types.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent);

    std::shared_ptr<Picture> backdrop() const { return m_backdrop; }
    void setBackdrop(std::shared_ptr<Picture> picture);
    QString helpTag() const { return toolTip(); }
    void setHelpTag(const QString& tag) { setToolTip(tag); }

    // Accepts drops of files of the registered type of that name.
    void acceptFileDrop(const QString& typeName);
    // The files among these that this canvas accepts, in order.
    QList<class FolderItem> acceptedFiles(const QList<QUrl>& urls) const;

signals:
    void opened();
    void dropObject(const DragItem& item, int action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::shared_ptr<Picture> m_backdrop;
    QStringList m_acceptedTypes;
};
