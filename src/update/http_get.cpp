/*
 * Wraps the programs' HTTP client for the updater, fetching either into a file or into memory.
 * Both ways start with prepare, which sets the client's limits and clears the last error, and both
 * reduce the client's outcome to a result of this class plus ErrorText_.
 */
#include "update/http_get.h"

#include <QFile>

namespace corvane::updater {

using corvane::net::HttpClient;

HTTPGet::HTTPGet(QObject* parent) : QObject(parent)
{
    // Only the file's download reports progress, not the small answers.
    connect(&Client_, &HttpClient::Progress, this, [this](qint64 received, qint64 total) {
        // The signal carries the total first, the reverse of the client's order.
        if (Downloading_)
            emit OnProgress(total, received);
    });
}

void HTTPGet::prepare(qint64 limit, int timeoutMs)
{
    // Every request goes to the server; the client keeps no cache.
    Client_.Accept = AcceptTypes.toLatin1();
    Client_.UserAgent = Agent.toLatin1();
    Client_.MaxBytes = limit;
    Client_.TimeoutMs = timeoutMs;
    ErrorText_.clear();
}

HTTPGet::Outcome HTTPGet::GetFile()
{
    prepare(MaxFileBytes, DownloadTimeoutMs);
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrorText_ = file.errorString();
        return Outcome::FileError;
    }
    Outcome outcome;
    Downloading_ = true;
    HttpClient::Outcome transfer = Client_.Download(URL, file);
    // Cleared before OnDoneFile, whose receiver fetches the signature through this same client;
    // that answer must not move the progress bar.
    Downloading_ = false;
    switch (transfer) {
    case HttpClient::Outcome::Done:
        outcome = Outcome::Done;
        break;
    case HttpClient::Outcome::Aborted:
        outcome = Outcome::Aborted;
        break;
    case HttpClient::Outcome::WriteFailed:
        outcome = Outcome::FileError;
        break;
    default:
        outcome = Outcome::Failed;
    }
    if (outcome != Outcome::Done)
        ErrorText_ = Client_.ErrorText();
    // Buffered bytes can still fail to reach the disk here, so a finished transfer is Done only
    // after the flush.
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
    // Emitted after the close, so a receiver can rename the file.
    emit OnDoneFile(FileName, QFile(FileName).size());
    return outcome;
}

bool HTTPGet::GetBytes(const QString& url, QByteArray& bytes, qint64 limit)
{
    prepare(limit, 60 * 1000);
    bool ok = Client_.Get(url, bytes) == HttpClient::Outcome::Done;
    if (!ok)
        ErrorText_ = Client_.ErrorText();
    return ok;
}

void HTTPGet::Abort() { Client_.Abort(); }

} // namespace corvane::updater
