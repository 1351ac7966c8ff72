/*
 * Tests HttpClient against CannedServer, a loopback server that answers with fixed bytes once a
 * request's headers have arrived, or never answers. It checks that the separate HTTP module is
 * mapped into the process only at the first http request. It checks that pageReceived carries the
 * URL, status, headers and decoded body for any status. It checks that failures emit error with a
 * QNetworkReply code and no page. A missing or broken module in the package must give
 * ModuleMissingError, with a warning only the first time.
 */
#include "platform/core/ApplicationPackage.h"
#include "platform/core/HttpClient.h"
#include "tests/support/Patience.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/StandIn.h"
#include "tests/support/TemporaryPackage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// The program's own modules that this process has mapped.
bool httpModuleLoaded()
{
    // Each line of the process's memory map names a mapped file, so finding the library's name
    // means the module has been loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libvellodrin_http");
}

} // namespace

// A one-page web server on 127.0.0.1: answers every request with the canned response, or never
// answers when it has none.
class CannedServer : public QTcpServer {
public:
    explicit CannedServer(const QByteArray& response) : m_response(response)
    {
        connect(this, &QTcpServer::newConnection, this, &CannedServer::serve);
        listen(QHostAddress::LocalHost);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(serverPort()); }

private:
    void serve()
    {
        // Takes every queued connection, since one newConnection signal may stand for several.
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Bytes gather across readyRead calls because a request may arrive in pieces; the
                // blank line that ends the headers shows it is complete.
                m_request += socket->readAll();
                // An empty response is never sent, so the client is left waiting for its time-out.
                if (!m_response.isEmpty() && m_request.contains("\r\n\r\n")) {
                    socket->write(m_response);
                    // Closing the connection ends a reply that has no Content-Length, as the
                    // "length by close" row needs.
                    socket->disconnectFromHost();
                }
            });
        }
    }

    QByteArray m_response;
    // Shared by every connection to this server; the tests open one each.
    QByteArray m_request;
};

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // First, while no request has loaded the module.
    void loadsTheModuleAtTheFirstRequest();
    void deliversWholeReplyWhateverStatus_data();
    void deliversWholeReplyWhateverStatus();
    void reportsErrorWhenNoReplyArrives_data();
    void reportsErrorWhenNoReplyArrives();
    void reportsErrorWithoutTheModule_data();
    void reportsErrorWithoutTheModule();

private:
    // Its port fills the "refused" row, which expects the connection to be refused.
    RefusedPort m_refused;
    // The module is looked for in the built package.
    const StandIn<ApplicationPackage::Executable> m_builtPackage{packageDir() +
                                                                 QStringLiteral("/bin/vellodrin")};
};

void TestHttpClient::initTestCase()
{
    // A proxy from the environment must not come between the client and the loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestHttpClient::loadsTheModuleAtTheFirstRequest()
{
    HttpClient client;
    QSignalSpy errors(&client, &HttpClient::error);
    // A file: address fails without loading the module, which the check below confirms.
    client.get(QStringLiteral("file:///etc/hostname"));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, Patience);
    QVERIFY(!httpModuleLoaded());

    CannedServer server("HTTP/1.1 204 No Content\r\n\r\n");
    QSignalSpy pages(&client, &HttpClient::pageReceived);
    client.get(server.url());
    // Checked right after get returns and before any reply arrives, so the module is loaded while
    // the request starts.
    QVERIFY(httpModuleLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 1, Patience);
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
    // Without Content-Length, the body ends when the server closes, and its UTF-8 bytes must come
    // out as the expected text.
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
    QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 1, Patience);
    QCOMPARE(errors.size(), 0);
    const QList<QVariant> page = pages.first();
    // The signal's arguments are, in order: the requested URL, the status code, the header pairs
    // and the body as text.
    QCOMPARE(page[0].toString(), server.url());
    QCOMPARE(page[1].toInt(), status);
    const auto headers = page[2].value<QList<QPair<QByteArray, QByteArray>>>();
    QVERIFY(headers.contains(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain"))));
    QCOMPARE(page[3].toString(), content);
}

void TestHttpClient::reportsErrorWhenNoReplyArrives_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");

    QVERIFY(m_refused.port() != 0);
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(m_refused.port())
                             << int(QNetworkReply::ConnectionRefusedError);
    // An empty address, an address without a host and a non-http scheme all give
    // ProtocolUnknownError.
    QTest::newRow("empty") << QString() << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("no host") << QStringLiteral("http:///version.txt")
                             << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("not a web address")
        << QStringLiteral("file:///etc/hostname") << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("silent server") << QStringLiteral("silent") << int(QNetworkReply::TimeoutError);
}

void TestHttpClient::reportsErrorWhenNoReplyArrives()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    CannedServer silent{QByteArray()};
    HttpClient client;
    // Only the silent server waits for the time-out: elsewhere the answer must come first, however
    // long a busy machine takes to bring it.
    if (url == QLatin1String("silent")) {
        url = silent.url();
        // A short time-out keeps this row quick; the other rows keep the default time-out.
        client.setTimeout(300);
    }
    QSignalSpy pages(&client, &HttpClient::pageReceived);
    QSignalSpy errors(&client, &HttpClient::error);

    client.get(url);
    // No error is emitted within get itself: every failure, even an immediate one, arrives later
    // through the event loop.
    QCOMPARE(errors.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, Patience);
    QCOMPARE(errors.first().first().toInt(), code);
    QCOMPARE(pages.size(), 0);
}

void TestHttpClient::reportsErrorWithoutTheModule_data()
{
    QTest::addColumn<QByteArray>("module");
    QTest::addColumn<QString>("warning");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("is missing$");
    QTest::newRow("not a library") << QByteArray("#!/bin/sh\n")
                                   << QStringLiteral("could not be loaded: .*libvellodrin_http\\.so");
}

void TestHttpClient::reportsErrorWithoutTheModule()
{
    QFETCH(QByteArray, module);
    QFETCH(QString, warning);
    // A package holding only an empty lib/vellodrin folder, so that is where the client looks for
    // the module; the package path must show in the warning.
    const TemporaryPackage package({QStringLiteral("lib/vellodrin")});
    if (!module.isEmpty())
        TestFiles::write(FolderItem(package.path() + QStringLiteral("/lib/vellodrin/libvellodrin_http.so")),
                         module);
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n1.0.3");
    HttpClient client;
    QSignalSpy pages(&client, &HttpClient::pageReceived);
    QSignalSpy errors(&client, &HttpClient::error);

    // The warning must start with the fixed text and the package path, then end with the row's own
    // reason.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^No web page can be fetched: the HTTP module ") +
                                            QRegularExpression::escape(package.path()) +
                                            QStringLiteral(".*") + warning));
    client.get(server.url());
    QCOMPARE(errors.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, Patience);
    QCOMPARE(errors.first().first().toInt(), HttpClient::ModuleMissingError);
    // Said once: a later request fails the same way without a word more.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("HTTP module")));
    client.get(server.url());
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 2, Patience);
    // The second request fails with the same code as the first.
    QCOMPARE(errors.last().first().toInt(), HttpClient::ModuleMissingError);
    QCOMPARE(pages.size(), 0);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "TestHttpClient.moc"
