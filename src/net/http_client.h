#pragma once
// The one HTTP client of the programs: the update check of tarn, the
// updater's download and corvane-cli check-update. Qt Network only (no
// widgets), so corvane-cli stays headless.
//
// http and https; certificates are checked against the system's authorities
// and any added ones, and a failed check says so. At most five redirects, never
// from https to http. One time limit for the whole transfer, redirects
// included, and a limit on the size of the answer; both end the transfer as
// soon as they are passed, and so does a final answer other than 2xx, so a
// server that sends without end costs neither memory nor time.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

class QIODevice;
class QNetworkReply;

namespace corvane::net {

class HttpClient : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,             // a 2xx answer arrived whole
        BadAddress,       // not an http:// or https:// address
        Network,          // no connection, a broken answer, a refused redirect
        Certificate,      // the server's certificate failed the check
        Status,           // the server answered with another status than 2xx
        TooManyRedirects, // more than RedirectLimit redirects
        TooLarge,         // the answer is larger than MaxBytes
        TimedOut,         // the whole transfer took longer than TimeoutMs
        Aborted,          // Abort was called
        WriteFailed,      // the target device refused the bytes
    };

    static constexpr int RedirectLimit = 5;
    // The limit for small documents such as the version document.
    static constexpr qint64 DocumentLimit = 1 << 20;
    // What Qt may hold read from the socket and not yet taken by the client.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

    explicit HttpClient(QObject* parent = nullptr);

    qint64 MaxBytes = DocumentLimit;
    int TimeoutMs = 60000;
    QByteArray UserAgent = "Corvane";
    QByteArray Accept = "*/*";

    // Trusted besides the system's certificate authorities.
    void AddTrustedCertificates(const QList<QSslCertificate>& certificates) { Trusted_ += certificates; }

    // Fetches the body of a 2xx answer into memory. Runs the event loop
    // until the transfer has ended.
    Outcome Get(const QString& url, QByteArray& body);
    // Streams the body of a 2xx answer into target, reporting Progress.
    Outcome Download(const QString& url, QIODevice& target);
    // Ends a running transfer; it then ends as Aborted.
    void Abort();

    // Why the last transfer failed, for a person ("" after Done).
    QString ErrorText() const { return ErrorText_; }

signals:
    // total is the size the server announced, -1 when it announced none.
    void Progress(qint64 received, qint64 total);

private:
    Outcome run(const QString& url, QIODevice* target, QByteArray* body);

    QNetworkAccessManager Manager_;
    QList<QSslCertificate> Trusted_;
    QPointer<QNetworkReply> Reply_;
    bool Aborted_ = false;
    QString ErrorText_;
};

} // namespace corvane::net
