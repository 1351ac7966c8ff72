#pragma once

#include "platform/core/FolderItem.h"

#include <QList>

// What a drop carried: the dropped files that the receiving control accepts, in drop order.
class DragItem {
public:
    explicit DragItem(QList<FolderItem> items) : m_items(std::move(items)) {}

    bool folderItemAvailable() const { return !m_items.isEmpty(); }
    // The first dropped file.
    std::optional<FolderItem> folderItem() const
    {
        return m_items.isEmpty() ? std::nullopt : std::optional<FolderItem>(m_items.first());
    }
    const QList<FolderItem>& items() const { return m_items; }

private:
    QList<FolderItem> m_items;
};
