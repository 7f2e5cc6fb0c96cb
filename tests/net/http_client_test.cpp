// The HTTP client against servers on 127.0.0.1: plain http, and https with a
// certificate made for this run that the client trusts or does not.
#include "net/http_client.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

using corvane::net::HttpClient;
using Outcome = HttpClient::Outcome;

// Runs one transfer in a process of its own (see main).
static const char* const ProbeSwitch = "--endless-probe";

namespace {

// The server presents both parts; a client that is to trust the server gets the certificate alone.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

QByteArray pemOf(BIO* bio)
{
    // The pointer leads into the BIO's own buffer. QByteArray copies the bytes, so the result
    // outlives the BIO, which stays the caller's to free.
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

// A self-signed certificate for 127.0.0.1, valid from yesterday to tomorrow.
TestCertificate makeCertificate(long serial)
{
    // An elliptic curve key, which is why the PEM text is read back with QSsl::Ec below; the two
    // have to agree.
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the one that allows the extensions
    // added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Offsets in seconds from now. Starting a day early keeps a small clock difference from making
    // the certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the subject itself; together with signing by its own key this makes the
    // certificate self-signed.
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    // No configuration database is needed, as the extension values below are complete in
    // themselves. The certificate then serves as both issuer and subject of the context.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // A client that connects to an IP address looks for it among the alternative names, in an
    // "IP:" entry. CA:TRUE lets the certificate stand as its own authority once a client trusts
    // it.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy at the end of the list (-1), so the extension made here still
        // has to be freed.
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing has to come after every field and extension is set, because the signature covers
    // them all; a later change would make it invalid.
    X509_sign(x, pkey, EVP_sha256());
    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, x);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    // Qt parses its own objects from the PEM text, so nothing in the result refers to the OpenSSL
    // objects freed below.
    TestCertificate result{QSslCertificate(pemOf(certBio)), QSslKey(pemOf(keyBio), QSsl::Ec)};
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(x);
    EVP_PKEY_free(pkey);
    return result;
}

// Canned answers by path; with a certificate it speaks TLS.
class Server : public QObject {
public:
    // The tests fill this by position, as in {200, body, "", true, 50}, so a field that is moved
    // or inserted shifts the values of those after it without an error where the types convert.
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray location;    // a redirect's target
        bool announce = true;   // send Content-Length (else close at the end)
        int trickleMs = 0;      // one byte per period instead of all at once
        bool endless = false;   // a body without end, as fast as it is taken
        bool chunked = false;   // an endless body in chunks (else until close)
    };

    // The certificate is read during construction only, so the pointer need not stay valid
    // afterwards. Routes can be added later, since they are looked up when a request comes in; a
    // redirect to the server itself needs that, as its port is known only once it listens.
    explicit Server(const TestCertificate* tls = nullptr)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(tls->certificate);
            config.setPrivateKey(tls->key);
            server->setSslConfiguration(config);
            server_ = server;
        } else {
            server_ = new QTcpServer(this);
        }
        scheme_ = tls ? "https" : "http";
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                accept(socket);
        });
        // Port 0 lets the system choose a free one, so several servers can run side by side; url()
        // reads the chosen port back.
        QVERIFY(server_->listen(QHostAddress::LocalHost, 0));
    }
    QString url(const QString& path) const
    {
        return QString("%1://127.0.0.1:%2%3").arg(scheme_).arg(server_->serverPort()).arg(path);
    }
    QHash<QString, Route> routes;
    // The paths in the order they were asked for, those answered with 404 included. An empty list
    // proves that no request got through.
    QStringList requests;
    // Bytes of endless bodies handed to the system so far.
    qint64 endlessSent = 0;

private:
    void accept(QTcpSocket* socket)
    {
        // The socket deletes itself once the connection ends, and with it go the timer and the
        // handlers that have it as their context.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The head of a request may arrive in several pieces. They are collected in a buffer that
        // the handler shares and keeps beyond the end of this method.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            // The blank line was seen before, so the answer is already under way; a connection
            // gets one answer and no more.
            if (request->contains("\r\n\r\n"))
                return;
            *request += socket->readAll();
            // The path is the second word of the request line: "GET /versions.txt HTTP/1.1" gives
            // "/versions.txt". value(1) gives an empty path, not an access out of range, if there
            // is no second word.
            if (request->contains("\r\n\r\n"))
                answer(socket, QString::fromLatin1(request->split(' ').value(1)));
        });
    }
    void answer(QTcpSocket* socket, const QString& path)
    {
        requests << path;
        Route route = routes.value(path, Route{404, "not here"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Canned\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        // Without a length, or chunks, the client knows the end of the body by the closing of the
        // connection alone.
        if (route.announce && !route.endless)
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        if (route.endless && route.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        socket->write(head + "Connection: close\r\n\r\n");
        if (route.endless) {
            // More whenever the system has taken what was queued, so the
            // client gets bytes as fast as it reads them.
            const QByteArray piece(64 * 1024, 'x');
            // A chunk begins with its size in hexadecimal: 10000 is 65536, the 64 * 1024 bytes of
            // the piece. Both have to change together.
            const QByteArray unit = route.chunked ? "10000\r\n" + piece + "\r\n" : piece;
            // Keeps fewer than four units queued before it adds another, about 256 KiB, so a
            // client that stops reading also stops the server and memory here stays bounded. The
            // captures are copies because the function runs long after answer() has returned.
            auto pump = [socket, unit] {
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * unit.size())
                    socket->write(unit);
            };
            // Every write the system accepts leads to the next one, which keeps the body going
            // from the event loop without blocking it. The count includes the chunk framing.
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, pump](qint64 n) {
                endlessSent += n;
                pump();
            });
            pump();
            return;
        }
        if (route.trickleMs == 0) {
            socket->write(route.body);
            // Closing waits until the queued bytes are sent, so the body is not cut off.
            socket->disconnectFromHost();
            return;
        }
        // The timer belongs to the socket and stops with it. The position is shared because the
        // handler must remember it from one tick to the next. After the last byte the ticks send
        // nothing and the connection stays open, so a client has to end by the announced length.
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, route, offset] {
            if (*offset < route.body.size())
                socket->write(route.body.mid((*offset)++, 1));
        });
        timer->start(route.trickleMs);
    }

    QTcpServer* server_;
    QString scheme_;
};

} // namespace

// The servers live in the same thread as the client, so they can answer only because the client
// runs the event loop while its calls wait. The certificates are members and are made once, before
// the first test.
class HttpClientTest : public QObject {
    Q_OBJECT

    TestCertificate trusted = makeCertificate(1);
    // The same address and name as the trusted one but another key, so trusting it says nothing
    // about a server that uses the first.
    TestCertificate other = makeCertificate(2);

private slots:
    void plainAnswerArrives()
    {
        Server server;
        server.routes["/versions.txt"] = {200, "<PROGRAM>"};
        HttpClient client;
        QByteArray body;
        QCOMPARE(client.Get(server.url("/versions.txt"), body), Outcome::Done);
        QCOMPARE(body, QByteArray("<PROGRAM>"));
        // A success leaves no error text behind.
        QCOMPARE(client.ErrorText(), QString());
    }

    void failuresSayWhat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("says");
        QTest::newRow("not found") << "/missing" << int(Outcome::Status) << "404";
        // Five redirects are the last number allowed: /hop5 leads through /hop4 to /hop1 and
        // arrives at /hop0, while /hop6 needs one more.
        QTest::newRow("five redirects") << "/hop5" << int(Outcome::Done) << "";
        QTest::newRow("six redirects") << "/hop6" << int(Outcome::TooManyRedirects) << "More than 5 redirects";
        QTest::newRow("exactly the limit") << "/limit" << int(Outcome::Done) << "";
        QTest::newRow("announced beyond the limit") << "/big" << int(Outcome::TooLarge) << "larger than";
        QTest::newRow("sent beyond the limit") << "/big-unannounced" << int(Outcome::TooLarge) << "larger than";
        // Bytes keep coming, but the whole answer takes too long.
        QTest::newRow("trickle") << "/trickle" << int(Outcome::TimedOut) << "No complete answer";
    }
    void failuresSayWhat()
    {
        QFETCH(QString, path);
        QFETCH(int, outcome);
        QFETCH(QString, says);
        Server server;
        // Each hop leads to the one numbered below it, by a full address.
        for (int hop = 1; hop <= 6; ++hop)
            server.routes[QString("/hop%1").arg(hop)] = {302, "", server.url(QString("/hop%1").arg(hop - 1)).toLatin1()};
        server.routes["/hop0"] = {200, "arrived"};
        server.routes["/limit"] = {200, QByteArray(HttpClient::DocumentLimit, 'x')};
        server.routes["/big"] = {200, QByteArray(HttpClient::DocumentLimit + 1, 'x')};
        // The length is not announced here, so the client has to notice the extra byte by counting
        // what arrives; for "/big" the header already tells.
        server.routes["/big-unannounced"] = {200, QByteArray(HttpClient::DocumentLimit + 1, 'x'), "", false};
        // 100 bytes at 50 ms each take about 5 seconds, far beyond the 800 ms set below, though
        // the gap between two bytes stays well within it. A timeout restarted by every byte would
        // not end this.
        server.routes["/trickle"] = {200, QByteArray(100, 'x'), "", true, 50};
        HttpClient client;
        client.TimeoutMs = 800;
        QByteArray body;
        QCOMPARE(int(client.Get(server.url(path), body)), outcome);
        QVERIFY2(client.ErrorText().contains(says), qPrintable(client.ErrorText()));
        // A failed call must leave the body empty, even where bytes had come in before the
        // failure.
        if (outcome == int(Outcome::Done))
            QVERIFY(body == "arrived" || body.size() == HttpClient::DocumentLimit);
        else
            QCOMPARE(body, QByteArray());
    }

    // Servers that send without end: the transfer ends at the first byte
    // past the limit, or at the status line of an error, and the server
    // gets to send no more than the socket buffers hold.
    void endlessBodiesEndAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("outcome");
        QTest::newRow("200 chunked") << 200 << true << int(Outcome::TooLarge);
        QTest::newRow("200 until close") << 200 << false << int(Outcome::TooLarge);
        QTest::newRow("500 until close") << 500 << false << int(Outcome::Status);
        QTest::newRow("500 chunked") << 500 << true << int(Outcome::Status);
        QTest::newRow("404 chunked") << 404 << true << int(Outcome::Status);
        // A redirect status without a Location has nowhere to lead, so it counts as an error
        // status and not as a redirect.
        QTest::newRow("3xx without a place") << 300 << true << int(Outcome::Status);
    }
    void endlessBodiesEndAtOnce()
    {
        QFETCH(int, status);
        QFETCH(bool, chunked);
        QFETCH(int, outcome);
        Server server;
        // By position: no length announced, no trickle, endless, and chunked as the row says.
        server.routes["/endless"] = {status, "", "", false, 0, true, chunked};
        HttpClient client;
        // Far beyond what ending at once takes, and short enough that a
        // client that does not end keeps its memory within reason.
        client.TimeoutMs = 10000;
        QByteArray body;
        QCOMPARE(int(client.Get(server.url("/endless"), body)), outcome);
        QCOMPARE(body, QByteArray());
        if (outcome == int(Outcome::Status))
            QVERIFY2(client.ErrorText().contains(QString::number(status)), qPrintable(client.ErrorText()));
        // The limit, what Qt may hold unread and the system's socket buffers
        // (up to some tens of MiB on loopback) are all the server could send.
        QVERIFY2(server.endlessSent < 64 * 1024 * 1024, qPrintable(QString::number(server.endlessSent)));
    }

    // The same in a process of its own, whose peak memory tells what the
    // client held: a fraction of the 1 MiB limit on top of what the program
    // holds anyway.
    void endlessBodiesCostNoMemory_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("200 chunked") << 200 << true;
        QTest::newRow("500 until close") << 500 << false;
    }
    void endlessBodiesCostNoMemory()
    {
#ifndef Q_OS_LINUX
        QSKIP("peak memory is read from /proc");
#endif
        QFETCH(int, status);
        QFETCH(bool, chunked);
        Server server;
        server.routes["/endless"] = {status, "", "", false, 0, true, chunked};
        QProcess probe;
        // The probe's error output goes to the test's own, and its standard output stays free for
        // the report read below.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable again, with the switch that main looks for. The server stays
        // in this process, so what it queues does not count towards the probe's memory.
        probe.start(QCoreApplication::applicationFilePath(), {ProbeSwitch, server.url("/endless")});
        QVERIFY(probe.waitForStarted());
        // The macro keeps the event loop running while it waits, and the server here needs that to
        // answer the probe. QProcess::waitForFinished would block the server and so the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 120000);
        QCOMPARE(probe.exitCode(), 0);
        // "outcome peak-before peak-after", peaks in KiB.
        const QList<QByteArray> report = probe.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(report.size(), 3);
        QCOMPARE(report[0].toInt(), int(status == 200 ? Outcome::TooLarge : Outcome::Status));
        const qint64 grown = report[2].toLongLong() - report[1].toLongLong();
        qInfo("peak memory grew by %lld KiB during the transfer", grown);
        // The figures are in KiB, so 64 * 1024 allows a growth of 64 MiB.
        QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
    }

    void addressesOtherThanHttpAreRefused()
    {
        HttpClient client;
        QByteArray body;
        // Nothing at all, two other schemes, and http without a host. No server is needed, because
        // the address itself decides.
        for (const char* address : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://"}) {
            QCOMPARE(client.Get(address, body), Outcome::BadAddress);
            QVERIFY(!client.ErrorText().isEmpty());
        }
    }

    void httpsWithATrustedCertificate()
    {
        Server server(&trusted);
        server.routes["/v"] = {200, "secret document"};
        HttpClient client;
        // The self-signed certificate is its own authority, so trusting it is enough for the whole
        // chain.
        client.AddTrustedCertificates({trusted.certificate});
        QByteArray body;
        QCOMPARE(client.Get(server.url("/v"), body), Outcome::Done);
        QCOMPARE(body, QByteArray("secret document"));
    }

    void httpsWithoutTrustFails_data()
    {
        QTest::addColumn<bool>("trustOther");
        QTest::newRow("system authorities only") << false;
        QTest::newRow("another certificate trusted") << true;
    }
    void httpsWithoutTrustFails()
    {
        QFETCH(bool, trustOther);
        Server server(&trusted);
        server.routes["/v"] = {200, "secret document"};
        HttpClient client;
        if (trustOther)
            client.AddTrustedCertificates({other.certificate});
        QByteArray body;
        QCOMPARE(client.Get(server.url("/v"), body), Outcome::Certificate);
        QVERIFY2(client.ErrorText().startsWith("The certificate of 127.0.0.1 could not be verified: "),
                 qPrintable(client.ErrorText()));
        QCOMPARE(body, QByteArray());
        // The client gives up during the handshake, so the server never sees a request, and the
        // path is not sent to a host that could not be verified.
        QCOMPARE(server.requests, QStringList());
    }

    void httpsNeverRedirectsToHttp()
    {
        Server plain;
        plain.routes["/v"] = {200, "downgraded"};
        Server secure(&trusted);
        secure.routes["/v"] = {302, "", plain.url("/v").toLatin1()};
        HttpClient client;
        client.AddTrustedCertificates({trusted.certificate});
        QByteArray body;
        // The secure server does answer, with a redirect to plain http. The client reports that as
        // a network failure, and the plain server's empty list shows that the redirect was not
        // followed.
        QCOMPARE(client.Get(secure.url("/v"), body), Outcome::Network);
        QCOMPARE(plain.requests, QStringList());
    }

    void downloadReportsProgressAndCanBeAborted()
    {
        Server server;
        QByteArray setup(300 * 1024, 's');
        server.routes["/setup.exe"] = {200, setup};
        server.routes["/slow.exe"] = {200, setup, "", true, 20};
        HttpClient client;
        // Exactly the size of the file, so this also shows that a download as long as the limit is
        // accepted.
        client.MaxBytes = setup.size();
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        QList<qint64> totals;
        qint64 last = 0;
        connect(&client, &HttpClient::Progress, this, [&](qint64 received, qint64 total) {
            totals << total;
            last = received;
        });
        QCOMPARE(client.Download(server.url("/setup.exe"), target), Outcome::Done);
        QCOMPARE(target.data(), setup);
        QVERIFY(!totals.isEmpty());
        // The total is known here because the server announces the length.
        QCOMPARE(totals.last(), qint64(setup.size()));
        QCOMPARE(last, qint64(setup.size()));

        // From now on the first report of progress aborts the transfer. At one byte every 20 ms
        // the 307200 bytes would take more than an hour and a half, so the download cannot finish
        // before that.
        connect(&client, &HttpClient::Progress, &client, &HttpClient::Abort);
        QBuffer slow;
        slow.open(QIODevice::WriteOnly);
        QCOMPARE(client.Download(server.url("/slow.exe"), slow), Outcome::Aborted);
        QVERIFY(slow.size() < setup.size());
    }

    void downloadIntoADeviceThatRefusesFails()
    {
        Server server;
        server.routes["/setup.exe"] = {200, "bytes"};
        HttpClient client;
        QBuffer readOnly;
        // The buffer is open but takes no writes, so the transfer itself works and storing the
        // bytes is what fails.
        readOnly.open(QIODevice::ReadOnly);
        QCOMPARE(client.Download(server.url("/setup.exe"), readOnly), Outcome::WriteFailed);
    }
};

// The peak of the process's resident memory in KiB (-1 where unknown).
static qint64 peakMemory()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmHWM:   12345 kB": the six characters of the label are cut off, then
    // the blanks, and the first word left is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Runs the tests, or a single transfer when the probe switch and an address are given. Both need
// the application object, so it is created first.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == ProbeSwitch) {
        // One transfer with the programs' limits, then its cost.
        HttpClient client;
        client.TimeoutMs = 30000;
        QByteArray body;
        // Taken after the client exists and before the transfer. The peak can only rise, so the
        // difference to the second reading is what the transfer added.
        const qint64 before = peakMemory();
        const Outcome outcome = client.Get(QString::fromLocal8Bit(argv[2]), body);
        // The order the test expects: outcome, peak before, peak after. The exit code is 0
        // whatever the outcome, since the outcome is judged from this line.
        std::printf("%d %lld %lld\n", int(outcome), static_cast<long long>(before),
                    static_cast<long long>(peakMemory()));
        return 0;
    }
    HttpClientTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "http_client_test.moc"
