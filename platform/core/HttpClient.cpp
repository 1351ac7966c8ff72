#include "platform/core/HttpClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Errors at the HTTP level (404, 500, ...) still come with a whole reply; transport errors do not.
bool arrivedWhole(const QNetworkReply* reply)
{
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const QNetworkReply::NetworkError code = reply->error();
    return code == QNetworkReply::NoError ||
           (code >= QNetworkReply::ContentAccessDenied && code != QNetworkReply::ProtocolFailure);
}
} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

void HttpClient::get(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!isWebAddress(address)) {
        // No answer ever comes from inside get(), so even this one waits for the event loop.
        QTimer::singleShot(0, this, [this] { emit error(QNetworkReply::ProtocolUnknownError); });
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_manager.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void HttpClient::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (arrivedWhole(reply)) {
        emit pageReceived(reply->url().toString(),
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                          reply->rawHeaderPairs(), QString::fromUtf8(reply->readAll()));
        return;
    }
    // The only abort is the transfer time-out's.
    const QNetworkReply::NetworkError code = reply->error();
    emit error(code == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : code);
}
