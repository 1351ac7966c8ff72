#include "platform/core/HttpClient.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// A one-page web server on 127.0.0.1: answers every request with the canned response, or never
// answers when it has none.
class CannedServer : public QTcpServer {
public:
    // listen picks a free port; url() reads it back through serverPort, so url is only valid after
    // this constructor has run.
    explicit CannedServer(const QByteArray& response) : m_response(response)
    {
        connect(this, &QTcpServer::newConnection, this, &CannedServer::serve);
        listen(QHostAddress::LocalHost);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(serverPort()); }

private:
    void serve()
    {
        // Every pending connection is taken in turn, and each socket gets its own readyRead
        // handler.
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                // A request counts as complete only once the blank line ending its headers has
                // arrived. With an empty response the client is left waiting, which is what the
                // timeout row needs.
                if (!m_response.isEmpty() && m_request.contains("\r\n\r\n")) {
                    socket->write(m_response);
                    // Closing the connection after writing lets a reply without Content-Length end
                    // at the close, as in the UTF-8 row.
                    socket->disconnectFromHost();
                }
            });
        }
    }

    // The canned reply bytes; when empty, the server never answers.
    QByteArray m_response;
    // Request bytes received so far.
    QByteArray m_request;
};

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void deliversWholeReplyWhateverStatus_data();
    void deliversWholeReplyWhateverStatus();
    void reportsErrorWhenNoReplyArrives_data();
    void reportsErrorWhenNoReplyArrives();
};

void TestHttpClient::initTestCase()
{
    // A proxy from the environment must not come between the client and the loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestHttpClient::deliversWholeReplyWhateverStatus_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content");
    QTest::newRow("200")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n1.0.3") << 200
        << QStringLiteral("1.0.3");
    QTest::newRow("404 page")
        << QByteArray(
               "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nNot found")
        << 404 << QStringLiteral("Not found");
    // There is no Content-Length, so the client knows where the body ends only when the server
    // closes the connection.
    QTest::newRow("UTF-8 body, length by close")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: "
                      "close\r\n\r\nGr\xc3\xbc\xc3\x9f\x65")
        << 200 << QStringLiteral("Grüße");
}

void TestHttpClient::deliversWholeReplyWhateverStatus()
{
    QFETCH(QByteArray, response);
    QFETCH(int, status);
    QFETCH(QString, content);
    CannedServer server(response);
    HttpClient client;
    QSignalSpy pages(&client, &HttpClient::pageReceived);
    QSignalSpy errors(&client, &HttpClient::error);

    client.get(server.url());
    // QTRY_COMPARE keeps processing events until its timeout, which gives the reply time to
    // arrive.
    QTRY_COMPARE(pages.size(), 1);
    QCOMPARE(errors.size(), 0);
    const QList<QVariant> page = pages.first();
    QCOMPARE(page[0].toString(), server.url());
    QCOMPARE(page[1].toInt(), status);
    // Headers arrive as a list of name/value byte pairs.
    const auto headers = page[2].value<QList<QPair<QByteArray, QByteArray>>>();
    QVERIFY(headers.contains(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain"))));
    QCOMPARE(page[3].toString(), content);
}

void TestHttpClient::reportsErrorWhenNoReplyArrives_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");

    // Listening and then closing yields a port that was just free and now refuses connections,
    // without hard-coding a port number.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 refusedPort = closed.serverPort();
    closed.close();

    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(refusedPort)
                             << int(QNetworkReply::ConnectionRefusedError);
    // An empty URL, a URL with no host, and a non-http scheme are all expected to give
    // ProtocolUnknownError.
    QTest::newRow("empty") << QString() << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("no host") << QStringLiteral("http:///version.txt")
                             << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("not a web address")
        << QStringLiteral("file:///etc/hostname") << int(QNetworkReply::ProtocolUnknownError);
    // "silent" is a marker. The test swaps it for the silent server's url, because that port is
    // not known until the server exists.
    QTest::newRow("silent server") << QStringLiteral("silent") << int(QNetworkReply::TimeoutError);
}

void TestHttpClient::reportsErrorWhenNoReplyArrives()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    CannedServer silent{QByteArray()};
    if (url == QLatin1String("silent"))
        url = silent.url();
    HttpClient client;
    // A 300 ms limit lets the silent row end with TimeoutError well within QTRY_COMPARE's wait.
    client.setTimeout(300);
    QSignalSpy pages(&client, &HttpClient::pageReceived);
    QSignalSpy errors(&client, &HttpClient::error);

    client.get(url);
    // get emits nothing before it returns, even for a bad URL; every error is reported later from
    // the event loop.
    QCOMPARE(errors.size(), 0);
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toInt(), code);
    QCOMPARE(pages.size(), 0);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "TestHttpClient.moc"
