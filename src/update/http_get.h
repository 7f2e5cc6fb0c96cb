#pragma once
// The download component of the updater: fetches a URL into a file through
// the programs' HTTP client (Qt's network access does the transfer off the
// user-interface thread), reports progress and completion on the
// user-interface thread, and can be aborted from a progress report.
#include "net/http_client.h"

#include <QObject>
#include <QString>

namespace corvane::updater {

class HTTPGet : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,      // the whole file arrived; OnDoneFile was emitted
        Failed,    // network or server failure
        Aborted,   // Abort was called
        FileError, // the target file could not be written
    };

    explicit HTTPGet(QObject* parent = nullptr);

    QString URL;
    QString FileName;
    QString AcceptTypes = "*/*";
    QString Agent = "UtilMind HTTPGet";
    bool UseCache = false;
    // The setup program may be large, but not without bound; the whole
    // download must end within DownloadTimeoutMs.
    qint64 MaxFileBytes = qint64(1) << 30;
    int DownloadTimeoutMs = 60 * 60 * 1000;

    // Downloads URL into FileName and returns once the download has ended,
    // running the event loop meanwhile. A download that does not end as Done
    // leaves no file behind.
    Outcome GetFile();
    // Fetches a small answer (at most limit bytes) into memory.
    bool GetBytes(const QString& url, QByteArray& bytes, qint64 limit);
    // Ends a running download.
    void Abort();

    QString ErrorText() const { return ErrorText_; }

signals:
    // total is -1 while the server has announced no size.
    void OnProgress(qint64 totalSize, qint64 bytesRead);
    void OnDoneFile(const QString& fileName, qint64 fileSize);

private:
    void prepare(qint64 limit, int timeoutMs);

    corvane::net::HttpClient Client_;
    bool Downloading_ = false;
    QString ErrorText_;
};

} // namespace corvane::updater
