#include "update/updater_main.h"

#include "update/close_client.h"
#include "update/http_get.h"
#include "update/update_prompt.h"
#include "update/update_status.h"

#include "core/update/signature_check.h"
#include "core/update/update_cfg.h"
#include "core/update/version_document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace corvane::updater {

QString ReadPublisherKey(const QString& folder)
{
    QSettings settings(QSettings::UserScope, "Halvern", "Corvane");
    QString key = settings.value("Update/PublisherKey").toString().trimmed();
    if (!key.isEmpty())
        return key;
    QFile file(QDir(folder).filePath("publisher.pem"));
    if (file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(file.readAll());
    return QString();
}

TfrmMain::TfrmMain(const QString& folder, const QString& publisherKeyPem, QWidget* parent)
    : QWidget(parent), Folder_(QDir(folder).absolutePath()), PublisherKey_(publisherKeyPem)
{
    setObjectName("frmMain");
    setWindowTitle("Update");
    HTTPGet1 = new HTTPGet(this);
    HTTPGet1->setObjectName("HTTPGet1");
    connect(HTTPGet1, &HTTPGet::OnProgress, this, &TfrmMain::HTTPGet1Progress);
    connect(HTTPGet1, &HTTPGet::OnDoneFile, this, &TfrmMain::HTTPGet1DoneFile);
}

bool TfrmMain::cancelled() const { return StatusWindow && StatusWindow->Cancelled(); }

void TfrmMain::Run()
{
    QString cfgPath = QDir(Folder_).filePath("update.cfg");
    if (!QFileInfo::exists(cfgPath))
        return;
    corvane::UpdateCfg cfg;
    corvane::CustomError error;
    // A file that cannot be read or a "[SILENT]" value that is not a number
    // ends the run quietly.
    if (!corvane::LoadUpdateCfg(QFile::encodeName(cfgPath).toStdString(), cfg, error))
        return;
    ApplicationName_ = QString::fromLocal8Bit(cfg.AppName.c_str());
    Silent_ = cfg.Silent;
    Download(QString::fromLocal8Bit(cfg.Url.c_str()));
}

void TfrmMain::Download(const QString& url)
{
    hide();
    StatusWindow = new TfrmUpdateStatus(this->parentWidget());
    StatusWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    StatusWindow->setWindowTitle(ApplicationName_ + " - Retrieving Updates");
    StatusWindow->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Url_ = url;
    AnnouncedSize_ = StatusWindow->ProgressBar1->maximum();

    bool failed = false;
    QString refusal;
    QString name = QString::fromLocal8Bit(corvane::DownloadFileName(url.toLocal8Bit().toStdString()).c_str());
    // Downloads live in a folder of their own: whatever name the address
    // gives, no file of the program folder (a library, the manual, a file
    // the installer put there) can be replaced by one.
    QDir downloads(QDir(Folder_).filePath(corvane::DownloadFolderName));
    Target_ = downloads.filePath(name);
    MoveFailed_ = false;
    if (name.isEmpty()) {
        failed = true;
    } else if (corvane::IsProgramFolderFile(name.toLocal8Bit().toStdString())) {
        // The programs and what they deliver are never replaced by a download.
        refusal = "The update's address names \"" + name + "\", a file of the program itself, so nothing was "
                  "downloaded.";
    } else {
        // The download waits under a temporary name; only a file that passed
        // its checks takes its name, replacing an older download of that
        // name (HTTPGet1DoneFile).
        QString part;
        if (downloads.mkpath(".")) {
            QTemporaryFile file(downloads.filePath(name + ".XXXXXX.part"));
            file.setAutoRemove(false);
            if (file.open())
                part = file.fileName();
        }
        if (part.isEmpty()) {
            failed = true;
        } else {
            HTTPGet1->URL = url;
            if (!cancelled()) {
                HTTPGet1->FileName = part;
                QApplication::processEvents();
                failed = HTTPGet1->GetFile() == HTTPGet::Outcome::FileError || MoveFailed_;
            }
            // Whatever was not moved or kept goes.
            QFile::remove(part);
            downloads.rmdir(".");
        }
    }
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    if (!refusal.isEmpty())
        UpdatePrompt::instance().message(StatusWindow, refusal);
    else if (failed && !cancelled())
        UpdatePrompt::instance().message(StatusWindow, corvane::UpdateCommunicationError);
    StatusWindow->close();
    delete StatusWindow;
}

void TfrmMain::HTTPGet1Progress(qint64 totalSize, qint64 bytesRead)
{
    QApplication::processEvents();
    if (StatusWindow) {
        AnnouncedSize_ = totalSize;
        // The bar counts in kilobytes beyond what an int holds.
        int scale = totalSize > 0x7fffffff ? 1024 : 1;
        StatusWindow->ProgressBar1->setMaximum(static_cast<int>(qMax<qint64>(totalSize, 0) / scale));
        StatusWindow->ProgressBar1->setValue(static_cast<int>(bytesRead / scale));
    }
    QApplication::processEvents();
    if (cancelled())
        HTTPGet1->Abort();
}

// A path for std::filesystem, whose rename replaces the target in one step.
static std::filesystem::path fsPath(const QString& path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString TfrmMain::checkSignature(const QString& fileName)
{
    QByteArray signature;
    std::string reason;
    corvane::SignatureResult result = corvane::SignatureResult::Uncheckable;
    if (PublisherKey_.isEmpty()) {
        reason = "No publisher key is set.";
    } else if (!HTTPGet1->GetBytes(Url_ + ".sig", signature, 64 * 1024)) {
        reason = "The signature could not be downloaded.";
    } else {
        result = corvane::VerifyDetachedSignature(QFile::encodeName(fileName).toStdString(), signature.toStdString(),
                                                  PublisherKey_.toStdString(), reason);
    }
    if (result == corvane::SignatureResult::Good)
        return QString();
    // The unchecked file stays apart from the checked downloads, under its
    // name in a folder of its own.
    QDir unchecked(QDir(QFileInfo(fileName).absolutePath()).filePath("Unchecked"));
    QString kept = unchecked.filePath(QFileInfo(Target_).fileName());
    std::error_code ec;
    if (unchecked.mkpath("."))
        std::filesystem::rename(fsPath(fileName), fsPath(kept), ec);
    else
        ec = std::make_error_code(std::errc::io_error);
    QString place = ec ? QString() : "\r\nIt was kept at:\r\n" + QDir::toNativeSeparators(kept);
    if (result == corvane::SignatureResult::Bad)
        return "The downloaded setup program does not carry a valid signature of the publisher, so it was not "
               "started." + place;
    return "The signature of the downloaded setup program could not be checked (" + QString::fromStdString(reason) +
           "), so it was not started." + place;
}

void TfrmMain::HTTPGet1DoneFile(const QString& fileName, qint64 fileSize)
{
    // A file of another size than announced (or none announced) is not run.
    if (fileSize != AnnouncedSize_)
        return;
    // Checked before the authoring program is asked to close, so nobody is
    // closed for a file that will not run.
    QString refusal = checkSignature(fileName);
    if (!refusal.isEmpty()) {
        UpdatePrompt::instance().message(StatusWindow, refusal);
        return;
    }
    // Only now does the file take its name in the download folder, replacing
    // an older one in one step.
    std::error_code ec;
    std::filesystem::rename(fsPath(fileName), fsPath(Target_), ec);
    if (ec) {
        MoveFailed_ = true;
        return;
    }
    if (!CloseRunningPrograms(ApplicationName_, [this] { return cancelled(); }, CloseWaitMs))
        return;
    QFile::setPermissions(Target_, QFile::permissions(Target_) | QFile::ExeOwner | QFile::ExeUser);
    QStringList arguments;
    if (Silent_)
        arguments << "/S";
    if (QProcess::startDetached(Target_, arguments, Folder_))
        emit SetupStarted(Target_, arguments);
}

} // namespace corvane::updater
