#pragma once

#include "platform/widgets/DesktopHandler.h"

#include <QDBusConnection>

#include <functional>
#include <optional>

// The real desktop: URLs go to QDesktopServices, and reveal asks the file manager over D-Bus
// (org.freedesktop.FileManager1), opening the parent folder when no file manager answers.
class SystemDesktop : public DesktopHandler {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // A file manager that is registered but stuck must not keep the user waiting for long.
    static constexpr int RevealTimeoutMs = 5000;

    // Uses the session bus, connected on the first reveal.
    SystemDesktop();
    // Tests pass their own opener and bus.
    SystemDesktop(UrlOpener openUrl, const QDBusConnection& bus);

    void openUrl(const QUrl& url) override;
    void launch(const FolderItem& item) override;
    void reveal(const FolderItem& item) override;
    void startProgram(const FolderItem& program, const QStringList& arguments) override;

private:
    UrlOpener m_openUrl;
    std::optional<QDBusConnection> m_bus;
};
