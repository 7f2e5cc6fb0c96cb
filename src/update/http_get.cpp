#include "http_get.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

HTTPGet::HTTPGet(QObject* parent) : QObject(parent) {}

QNetworkReply* HTTPGet::start(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", AcceptTypes.toLatin1());
    request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
    // The bytes as stored: a compressed transfer would make the announced
    // size differ from the file's.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!UseCache)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return Manager_.get(request);
}

static bool answeredWell(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return false;
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
}

HTTPGet::Outcome HTTPGet::GetFile()
{
    Aborted_ = false;
    ErrorText_.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrorText_ = file.errorString();
        return Outcome::FileError;
    }
    bool writeFailed = false;
    QEventLoop loop;
    QPointer<QNetworkReply> reply = start(URL);
    Reply_ = reply;
    auto drain = [&] {
        QByteArray chunk = reply->readAll();
        if (!writeFailed && file.write(chunk) != chunk.size()) {
            writeFailed = true;
            ErrorText_ = file.errorString();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, &loop, drain);
    // The total is what the server announced: Qt reports the received size
    // as the total at the end when none was announced.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        emit OnProgress(length.isValid() ? length.toLongLong() : -1, received);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Reply_ = nullptr;
    Outcome outcome = Outcome::Done;
    if (reply) {
        if (!writeFailed && !Aborted_)
            drain();
        if (writeFailed)
            outcome = Outcome::FileError;
        else if (Aborted_)
            outcome = Outcome::Aborted;
        else if (!answeredWell(reply)) {
            outcome = Outcome::Failed;
            ErrorText_ = reply->errorString();
        }
        reply->deleteLater();
    }
    if (outcome == Outcome::Done && !file.flush()) {
        outcome = Outcome::FileError;
        ErrorText_ = file.errorString();
    }
    file.close();
    if (outcome != Outcome::Done) {
        // Only a whole download stays on disk.
        file.remove();
        return outcome;
    }
    emit OnDoneFile(FileName, QFile(FileName).size());
    return outcome;
}

bool HTTPGet::GetBytes(const QString& url, QByteArray& bytes, qint64 limit)
{
    bytes.clear();
    QEventLoop loop;
    QPointer<QNetworkReply> reply = start(url);
    bool tooLarge = false;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        bytes += reply->readAll();
        if (bytes.size() > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    bool ok = false;
    if (reply) {
        if (!tooLarge)
            bytes += reply->readAll();
        ok = !tooLarge && answeredWell(reply) && bytes.size() <= limit;
        reply->deleteLater();
    }
    if (!ok)
        bytes.clear();
    return ok;
}

void HTTPGet::Abort()
{
    if (Reply_ && !Aborted_) {
        Aborted_ = true;
        Reply_->abort();
    }
}
