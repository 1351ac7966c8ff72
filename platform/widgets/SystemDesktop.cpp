/*
 * Sends desktop requests on: URLs and launched files go to a settable opener, which is
 * QDesktopServices::openUrl by default, and programs start detached. reveal asks the file manager
 * over D-Bus with FileManager1 ShowItems, and opens the item's parent folder when the bus is not
 * connected or the call fails. The bus is fetched on the first reveal unless the constructor was
 * given one.
 */
#include "platform/widgets/SystemDesktop.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>

namespace {
void openParentFolder(const SystemDesktop::UrlOpener& openUrl, const FolderItem& item)
{
    // An item without a parent opens itself.
    openUrl(QUrl::fromLocalFile(item.parent().value_or(item).absolutePath()));
}
} // namespace

SystemDesktop::SystemDesktop() : m_openUrl(&QDesktopServices::openUrl) {}

SystemDesktop::SystemDesktop(UrlOpener openUrl, const QDBusConnection& bus)
    : m_openUrl(std::move(openUrl)), m_bus(bus)
{}

void SystemDesktop::openUrl(const QUrl& url)
{
    m_openUrl(url);
}

void SystemDesktop::launch(const FolderItem& item)
{
    m_openUrl(QUrl::fromLocalFile(item.absolutePath()));
}

void SystemDesktop::startProgram(const FolderItem& program, const QStringList& arguments)
{
    QProcess::startDetached(program.absolutePath(), arguments);
}

void SystemDesktop::reveal(const FolderItem& item)
{
    // The default constructor leaves m_bus empty, so D-Bus is not touched until something is
    // revealed.
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        openParentFolder(m_openUrl, item);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of encoded file URIs and a startup id; the id is sent as an empty
    // string.
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(item.absolutePath()).toEncoded())} << QString();
    // The watcher has no parent; it deletes itself through deleteLater once the call finishes.
    // Making the watcher the connection's context ties the handler's lifetime to the watcher, not
    // to this object.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, RevealTimeoutMs));
    // The reply may come after this object is gone, so the handler keeps its own copies.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openUrl = m_openUrl, item](QDBusPendingCallWatcher* finished) {
                         // An error covers a reply that takes longer than RevealTimeoutMs as well
                         // as a failed or unanswered call.
                         if (finished->isError())
                             openParentFolder(openUrl, item);
                         finished->deleteLater();
                     });
}
