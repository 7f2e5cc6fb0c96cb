#pragma once
// The updater's main form: never shown; it reads "update.cfg" from the
// updater's folder, downloads the setup program with a status window,
// checks its signature, closes the running authoring program and starts the
// setup program.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace corvane::updater {

class HTTPGet;
class TfrmUpdateStatus;

// The publisher key the downloads are checked against: the setting
// "Update/PublisherKey" (PEM text) of the program's settings, or else the
// file "publisher.pem" in the updater's folder. Empty when neither is set.
QString ReadPublisherKey(const QString& folder);

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // folder is the updater's own folder (with or without a trailing separator).
    TfrmMain(const QString& folder, const QString& publisherKeyPem, QWidget* parent = nullptr);

    // Reads "update.cfg" and runs the download; returns when all is done.
    void Run();

    // How long to wait for a program that agreed to close to end.
    int CloseWaitMs = 30000;

    HTTPGet* HTTPGet1;
    // Exists only during the download.
    QPointer<TfrmUpdateStatus> StatusWindow;

    QString ApplicationName() const { return ApplicationName_; }
    bool Silent() const { return Silent_; }

signals:
    // The setup program was started with these arguments (for observers).
    void SetupStarted(const QString& program, const QStringList& arguments);

private slots:
    void HTTPGet1Progress(qint64 totalSize, qint64 bytesRead);
    void HTTPGet1DoneFile(const QString& fileName, qint64 fileSize);

private:
    void Download(const QString& url);
    bool cancelled() const;
    QString checkSignature(const QString& fileName);

    QString Folder_;
    QString PublisherKey_;
    QString ApplicationName_;
    bool Silent_ = false;
    QString Url_;
    // Where the checked download goes: its name in the download folder.
    QString Target_;
    bool MoveFailed_ = false;
    qint64 AnnouncedSize_ = 100;
};

} // namespace corvane::updater
