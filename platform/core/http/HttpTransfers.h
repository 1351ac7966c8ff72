#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// The HTTP module, the one part of the program that links Qt Network, which costs start-up time and
// memory in every run although few runs fetch a page. HttpClient loads it at its first request.

// Transfers that report on the event loop, through the handlers given at creation, unless the
// object is destroyed first.
class HttpTransfers {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Handlers {
        // A whole reply arrived, whatever its status.
        std::function<void(const QString& url, int status, const Headers& headers, const QByteArray& body)>
            received;
        // No reply arrived: a QNetworkReply::NetworkError, TimeoutError when the transfer stalled.
        std::function<void(int code)> failed;
    };

    virtual ~HttpTransfers() = default;
    // Fetches an http or https address, giving up when the transfer is silent for `timeoutMs`.
    virtual void get(const QString& url, int timeoutMs) = 0;
};

extern "C" HttpTransfers* makeHttpTransfers(HttpTransfers::Handlers handlers);
inline constexpr char makeHttpTransfersSymbol[] = "makeHttpTransfers";
