#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>

class QNetworkReply;

// Fetches pages over HTTP(S) without blocking. Each get() ends later, on the event loop, in
// exactly one of the two signals.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 15000;

    explicit HttpClient(QObject* parent = nullptr);

    void get(const QString& url);

    int timeout() const { return m_timeoutMs; }
    // Gives up on a transfer that stays silent this long; applies to later requests.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

signals:
    // A whole reply arrived, whatever its status; the body is read as UTF-8.
    void pageReceived(const QString& url, int status, const QList<QPair<QByteArray, QByteArray>>& headers,
                      const QString& content);
    // No reply arrived; the code is a QNetworkReply::NetworkError (TimeoutError when the transfer stalled).
    void error(int code);

private:
    void finished(QNetworkReply* reply);

    QNetworkAccessManager m_manager;
    int m_timeoutMs = DefaultTimeoutMs;
};
