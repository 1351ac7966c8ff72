#include "platform/core/http/HttpTransfers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Errors at the HTTP level (404, 500, ...) still come with a whole reply; transport errors do not.
bool arrivedWhole(const QNetworkReply* reply)
{
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const QNetworkReply::NetworkError code = reply->error();
    return code == QNetworkReply::NoError ||
           (code >= QNetworkReply::ContentAccessDenied && code != QNetworkReply::ProtocolFailure);
}

class NetworkTransfers final : public HttpTransfers {
public:
    explicit NetworkTransfers(Handlers handlers) : m_handlers(std::move(handlers)) {}

    void get(const QString& url, int timeoutMs) override
    {
        QNetworkRequest request(QUrl(url, QUrl::StrictMode));
        request.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = m_manager.get(request);
        // The manager ends its replies with it, so no handler runs once this object is gone.
        QObject::connect(reply, &QNetworkReply::finished, &m_manager, [this, reply] { finished(reply); });
    }

private:
    void finished(QNetworkReply* reply)
    {
        reply->deleteLater();
        if (arrivedWhole(reply)) {
            m_handlers.received(reply->url().toString(),
                                reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                reply->rawHeaderPairs(), reply->readAll());
            return;
        }
        // The only abort is the transfer time-out's.
        const QNetworkReply::NetworkError code = reply->error();
        m_handlers.failed(code == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : code);
    }

    Handlers m_handlers;
    QNetworkAccessManager m_manager;
};

} // namespace

extern "C" Q_DECL_EXPORT HttpTransfers* makeHttpTransfers(HttpTransfers::Handlers handlers)
{
    return new NetworkTransfers(std::move(handlers));
}
