#pragma once

#include "platform/core/ScopedOverride.h"
#include "platform/widgets/DesktopHandler.h"

#include <QList>
#include <QStringList>

// Stands in for the desktop while it lives and records what was asked of it.
class FakeDesktop : public DesktopHandler {
public:
    QList<QUrl> openedUrls() const { return m_openedUrls; }
    // Absolute paths, in the order asked.
    QStringList launched() const { return m_launched; }
    QStringList revealed() const { return m_revealed; }

    void openUrl(const QUrl& url) override { m_openedUrls << url; }
    void launch(const FolderItem& item) override { m_launched << item.absolutePath(); }
    void reveal(const FolderItem& item) override { m_revealed << item.absolutePath(); }
    void startProgram(const FolderItem& program, const QStringList& arguments) override
    {
        m_started << (QStringList{program.absolutePath()} + arguments);
    }
    // Each started program: its path followed by its arguments.
    QList<QStringList> started() const { return m_started; }

private:
    QList<QUrl> m_openedUrls;
    QStringList m_launched;
    QStringList m_revealed;
    QList<QStringList> m_started;
    // Last, so that it ends first.
    ScopedOverride<DesktopHandler> m_override{this};
};
