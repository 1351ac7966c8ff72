#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class HttpTransfers;

// Fetches pages over HTTP(S) without blocking. Each get() ends later, on the event loop, in
// exactly one of the two signals. The transfers themselves are done by the HTTP module
// (platform/core/http), loaded at the first request, so that a run which fetches nothing does not
// load Qt Network.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 15000;
    // Codes of error() that come from here rather than from Qt Network, with the values of their
    // QNetworkReply::NetworkError where they have one.
    static constexpr int ProtocolUnknownError = 301;
    static constexpr int ModuleMissingError = -1;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    void get(const QString& url);

    int timeout() const { return m_timeoutMs; }
    // Gives up on a transfer that stays silent this long; applies to later requests.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

signals:
    // A whole reply arrived, whatever its status; the body is read as UTF-8.
    void pageReceived(const QString& url, int status, const QList<QPair<QByteArray, QByteArray>>& headers,
                      const QString& content);
    // No reply arrived; the code is a QNetworkReply::NetworkError (TimeoutError when the transfer
    // stalled, ProtocolUnknownError for an address that is not a web page's), or ModuleMissingError
    // when the HTTP module could not be loaded.
    void error(int code);

private:
    // The module's transfers, loaded now if need be; nothing when it does not load, with a warning the
    // first time.
    HttpTransfers* transfers();
    // Reports the error from the event loop, as every answer comes, never from inside get().
    void failLater(int code);

    std::unique_ptr<HttpTransfers> m_transfers;
    // A module that did not load is not looked for again.
    bool m_moduleMissing = false;
    int m_timeoutMs = DefaultTimeoutMs;
};
