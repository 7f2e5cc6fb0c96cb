#include "updater_main.h"

#include "close_client.h"
#include "http_get.h"
#include "update_prompt.h"
#include "update_status.h"

#include "update/signature_check.h"
#include "update/update_cfg.h"
#include "update/version_document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>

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
    QString name = QString::fromLocal8Bit(corvane::DownloadFileName(url.toLocal8Bit().toStdString()).c_str());
    QString target = QDir(Folder_).filePath(name);
    if (name.isEmpty() || (QFileInfo::exists(target) && !QFile::remove(target))) {
        failed = true;
    } else {
        HTTPGet1->URL = url;
        if (!cancelled()) {
            HTTPGet1->FileName = target;
            QApplication::processEvents();
            failed = HTTPGet1->GetFile() == HTTPGet::Outcome::FileError;
        }
    }
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    if (failed && !cancelled())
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
    QString place = QDir::toNativeSeparators(fileName);
    if (result == corvane::SignatureResult::Bad)
        return "The downloaded setup program does not carry a valid signature of the publisher, so it was not "
               "started.\r\nIt was kept at:\r\n" + place;
    if (result == corvane::SignatureResult::Uncheckable)
        return "The signature of the downloaded setup program could not be checked (" +
               QString::fromStdString(reason) + "), so it was not started.\r\nIt was kept at:\r\n" + place;
    return QString();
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
    if (!CloseRunningPrograms(ApplicationName_, [this] { return cancelled(); }, CloseWaitMs))
        return;
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFile::ExeOwner | QFile::ExeUser);
    QStringList arguments;
    if (Silent_)
        arguments << "/S";
    if (QProcess::startDetached(fileName, arguments, Folder_))
        emit SetupStarted(fileName, arguments);
}
