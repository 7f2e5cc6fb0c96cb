#include "net/http_client.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>

namespace corvane::net {

namespace {

bool success(int status) { return status >= 200 && status < 300; }

int statusOf(QNetworkReply* reply)
{
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

HttpClient::Outcome HttpClient::Get(const QString& url, QByteArray& body)
{
    body.clear();
    Outcome outcome = run(url, nullptr, &body);
    if (outcome != Outcome::Done)
        body.clear();
    return outcome;
}

HttpClient::Outcome HttpClient::Download(const QString& url, QIODevice& target) { return run(url, &target, nullptr); }

void HttpClient::Abort()
{
    if (Reply_ && !Aborted_) {
        Aborted_ = true;
        Reply_->abort();
    }
}

HttpClient::Outcome HttpClient::run(const QString& address, QIODevice* target, QByteArray* body)
{
    Aborted_ = false;
    ErrorText_.clear();
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        ErrorText_ = address.trimmed().isEmpty() ? QString("No address to fetch.")
                                                 : "Not an http:// or https:// address: " + address;
        return Outcome::BadAddress;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", Accept);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // The bytes as stored: a compressed transfer would make the announced
    // size differ from the file's.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(RedirectLimit);
    if (!Trusted_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(Trusted_);
        request.setSslConfiguration(tls);
    }

    // The whole transfer, redirects included, ends by this time; checked as
    // bytes arrive too, so a flood of data cannot hold the timer back.
    QDeadlineTimer deadline(TimeoutMs);
    QNetworkReply* reply = Manager_.get(request);
    // Qt reads from the socket only while this little waits unread, so a
    // server sending without end meets the limits below instead of filling
    // memory faster than they are checked.
    reply->setReadBufferSize(ReadBufferBytes);
    Reply_ = reply;
    Outcome stopped = Outcome::Done; // set when this client ends the transfer itself
    QString writeError;
    QList<QSslError> certificateErrors;
    qint64 received = 0;
    auto announced = [reply] {
        QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : qint64(-1);
    };
    auto stop = [&](Outcome why) {
        if (stopped == Outcome::Done)
            stopped = why;
        reply->abort();
    };
    // A final answer other than 2xx ends the transfer at once: its body
    // is never wanted. Redirects Qt follows itself deliver no body here.
    auto finalStatus = [&] {
        const int status = statusOf(reply);
        if (status != 0 && !success(status))
            stop(Outcome::Status);
    };
    // Every byte counts against the limits as it arrives.
    auto take = [&] {
        if (!reply->isOpen() || stopped != Outcome::Done || Aborted_)
            return;
        if (deadline.hasExpired())
            return stop(Outcome::TimedOut);
        QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (chunk.isEmpty())
            return;
        if (!success(statusOf(reply)))
            return finalStatus();
        if (received > MaxBytes)
            return stop(Outcome::TooLarge);
        if (target) {
            if (target->write(chunk) != chunk.size()) {
                writeError = target->errorString();
                stop(Outcome::WriteFailed);
            }
        } else {
            body->append(chunk);
        }
    };

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&] { stop(Outcome::TimedOut); });
    connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) { certificateErrors = errors; });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const int status = statusOf(reply);
        // A 3xx may be a redirect Qt is about to follow; its body, if Qt
        // hands one over, ends the transfer in take.
        if (status != 0 && !success(status) && (status < 300 || status >= 400))
            finalStatus();
        else if (success(status) && announced() > MaxBytes)
            stop(Outcome::TooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 bytes, qint64) {
        if (stopped != Outcome::Done || Aborted_)
            return;
        if (deadline.hasExpired())
            return stop(Outcome::TimedOut);
        if (!success(statusOf(reply)))
            return;
        if (bytes > MaxBytes)
            return stop(Outcome::TooLarge);
        emit Progress(received + reply->bytesAvailable(), announced());
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    take();

    Outcome outcome = Outcome::Done;
    const int status = statusOf(reply);
    if (Aborted_) {
        outcome = Outcome::Aborted;
        ErrorText_ = "The transfer was cancelled.";
    } else if (stopped == Outcome::TooLarge) {
        outcome = stopped;
        ErrorText_ = QString("The answer is larger than %1 bytes.").arg(MaxBytes);
    } else if (stopped == Outcome::TimedOut) {
        outcome = stopped;
        ErrorText_ = QString("No complete answer within %1 seconds.").arg(TimeoutMs / 1000.0);
    } else if (stopped == Outcome::Status) {
        outcome = stopped;
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        ErrorText_ = QString("The server answered: %1 %2").arg(status).arg(reason).trimmed();
    } else if (stopped == Outcome::WriteFailed) {
        outcome = stopped;
        ErrorText_ = "The download could not be written: " + writeError;
    } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
        outcome = Outcome::Certificate;
        QStringList reasons;
        for (const QSslError& e : certificateErrors)
            reasons << e.errorString();
        ErrorText_ = "The certificate of " + url.host() + " could not be verified: " +
                     (reasons.isEmpty() ? reply->errorString() : reasons.join("; "));
    } else if (reply->error() == QNetworkReply::InsecureRedirectError) {
        outcome = Outcome::Network;
        ErrorText_ = "A redirect from https to http was refused.";
    } else if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        outcome = Outcome::TooManyRedirects;
        ErrorText_ = QString("More than %1 redirects.").arg(RedirectLimit);
    } else if (status != 0 && !success(status)) {
        outcome = Outcome::Status;
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        ErrorText_ = QString("The server answered: %1 %2").arg(status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        outcome = Outcome::Network;
        ErrorText_ = reply->errorString();
    }
    Reply_ = nullptr;
    // Out of the reply's own signals by now, so it can go at once: a headless
    // caller may run no event loop afterwards.
    delete reply;
    return outcome;
}

} // namespace corvane::net
