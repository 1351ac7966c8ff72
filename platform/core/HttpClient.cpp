/*
 * Checks each address, then hands it to the HTTP module, which is looked up and built on the first
 * request and kept. The module's callbacks become the client's signals.
 */
#include "platform/core/HttpClient.h"

#include "platform/core/ApplicationPackage.h"
#include "platform/core/http/HttpTransfers.h"

#include <QTimer>
#include <QUrl>

namespace {
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

HttpClient::~HttpClient() = default;

void HttpClient::get(const QString& url)
{
    // StrictMode rejects malformed addresses; an http(s) address with no host fails as well.
    if (!isWebAddress(QUrl(url, QUrl::StrictMode))) {
        failLater(ProtocolUnknownError);
        return;
    }
    if (HttpTransfers* module = transfers())
        module->get(url, m_timeoutMs);
    else
        failLater(ModuleMissingError);
}

HttpTransfers* HttpClient::transfers()
{
    if (m_transfers || m_moduleMissing)
        return m_transfers.get();
    // Null when the module or its entry point cannot be found.
    const auto make = reinterpret_cast<decltype(&makeHttpTransfers)>(ApplicationPackage::moduleFunction(
        QStringLiteral(HTTP_MODULE), makeHttpTransfersSymbol, "No web page can be fetched: the HTTP module"));
    m_moduleMissing = !make;
    if (!make)
        return nullptr;
    // The callbacks capture this; the module's object is owned by m_transfers and is destroyed
    // with the client.
    m_transfers.reset(make(
        {[this](const QString& url, int status, const HttpTransfers::Headers& headers,
                const QByteArray& body) { emit pageReceived(url, status, headers, QString::fromUtf8(body)); },
         [this](int code) { emit error(code); }}));
    return m_transfers.get();
}

void HttpClient::failLater(int code)
{
    // With this as context, the queued call is dropped if the client is deleted first.
    QTimer::singleShot(0, this, [this, code] { emit error(code); });
}
