#pragma once

#include "platform/DesktopHandler.h"

#include <QList>
#include <QStringList>

// Stands in for the desktop while it lives and records what was asked of it.
class FakeDesktop : public DesktopHandler {
public:
    FakeDesktop();
    ~FakeDesktop() override;
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    QList<QUrl> openedUrls() const { return m_openedUrls; }
    // Absolute paths, in the order asked.
    QStringList launched() const { return m_launched; }
    QStringList revealed() const { return m_revealed; }

    void openUrl(const QUrl& url) override { m_openedUrls << url; }
    void launch(const FolderItem& item) override { m_launched << item.absolutePath(); }
    void reveal(const FolderItem& item) override { m_revealed << item.absolutePath(); }

private:
    DesktopHandler* m_previous;
    QList<QUrl> m_openedUrls;
    QStringList m_launched;
    QStringList m_revealed;
};
