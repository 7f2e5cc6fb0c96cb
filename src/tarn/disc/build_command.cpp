#include "tarn/disc/build_command.h"
#include "tarn/shell/qt_text.h"

#include "tarn/disc/build_project.h"
#include "tarn/disc/burn_disc_window.h"
#include "tarn/disc/disc_image_window.h"
#include "tarn/disc/project_build_status.h"
#include "core/disc/disc_signing.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/project/project_save.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/worker_job.h"

#include <QPointer>

#include <algorithm>

namespace corvane::tarn {

BuildCommand::BuildCommand(QWidget* mainWindow, corvane::ProjectConfig& config, corvane::DataStore& store,
                           const QString& programFolder, Hooks hooks)
    : mainWindow_(mainWindow), config_(config), store_(store), programFolder_(HostPath::FromQString(programFolder)),
      hooks_(std::move(hooks))
{
}

BuildCommand::~BuildCommand() = default;

// The status window as the worker sees it: each step's text is handed to the
// window's thread in order, and its Cancel button's flag is read directly.
class BuildCommand::WorkerStatus : public corvane::BuildStatus {
public:
    explicit WorkerStatus(TfrmProjectBuildStatus* window) : window_(window) {}
    void SetStatus(const std::string& text) override
    {
        TfrmProjectBuildStatus* window = window_;
        QMetaObject::invokeMethod(window, [window, text] { window->SetStatus(text); }, Qt::QueuedConnection);
    }
    bool Cancelled() const override { return window_->Cancelled(); }

private:
    TfrmProjectBuildStatus* window_;
};

corvane::BuildOutcome BuildCommand::run()
{
    if (hooks_.closeDesignWindow)
        hooks_.closeDesignWindow();
    writeImage_ = false;
    summary_.clear();
    burnDisc_ = false;
    corvane::BuildEngine engine(config_, store_, programFolder_, *this);
    // The questions come first, on this thread; the Build folder is then
    // made on a worker while the status window, with its Cancel, stays
    // modal.
    corvane::BuildOutcome outcome = corvane::BuildOutcome::Cancelled;
    if (const std::optional<corvane::BuildOptions> options = engine.Prepare(outcome)) {
        status_ = std::make_unique<TfrmProjectBuildStatus>(mainWindow_);
        workerStatus_ = std::make_unique<WorkerStatus>(status_.get());
        RunOnWorker(status_.get(), [&] { outcome = engine.Make(*options); });
        workerStatus_.reset();
        status_.reset();
    }
    // The password lives no longer than the build.
    if (signing_)
        std::fill(signing_->password.begin(), signing_->password.end(), '\0');
    signing_.reset();
    if ((outcome == corvane::BuildOutcome::Built || outcome == corvane::BuildOutcome::Failed) &&
        hooks_.reloadDesignWindow)
        hooks_.reloadDesignWindow();
    if (outcome != corvane::BuildOutcome::Built)
        return outcome;
    const QString buildFolder = HostPath::ToQString(engine.BuildFolder());
    const QString volumeId = HostPath::ToQString(config_.GetName());
    QWidget* owner = mainWindow_;
    if (writeImage_) {
        // Owned by the main window while it runs; it deletes itself when done.
        auto* window = new TfrmDiscImage(mainWindow_, buildFolder, ImagePath(), volumeId);
        window->SetBuildSummary(summary_);
        if (burnDisc_) {
            const QString image = ImagePath();
            connect(window, &TfrmDiscImage::finished, window, [owner, buildFolder, volumeId, image](bool written) {
                if (written)
                    TfrmBurnDisc::Open(owner, buildFolder, image, volumeId);
            });
        }
        window->show();
        emit discImageStarted(window);
        window->Start();
    } else {
        if (!summary_.isEmpty())
            Prompt::instance().message(mainWindow_, Prompt::Kind::Notice, summary_);
        // No image was asked for: the Burn window makes its own of the
        // Build folder.
        if (burnDisc_)
            emit burnWindowOpened(TfrmBurnDisc::Open(owner, buildFolder, QString(), volumeId));
    }
    summary_.clear();
    return outcome;
}

QString BuildCommand::ImagePath() const
{
    return HostPath::ToQString(config_.GetProjectFolder() + config_.GetName() + ".iso");
}

void BuildCommand::ShowMessage(corvane::MessageKind kind, const std::string& text)
{
    Prompt::Kind shown = kind == corvane::MessageKind::Error     ? Prompt::Kind::Error
                         : kind == corvane::MessageKind::Warning ? Prompt::Kind::Warning
                                                                 : Prompt::Kind::Notice;
    OnUserInterfaceThread([&] {
        // Over the status window while it shows: it stays on top.
        QWidget* owner = status_ && status_->isVisible() ? static_cast<QWidget*>(status_.get()) : mainWindow_;
        Prompt::instance().message(owner, shown, HostPath::ToQString(text));
    });
}

bool BuildCommand::SaveProject()
{
    return hooks_.saveProject ? hooks_.saveProject() : corvane::SaveProjectFiles(config_, store_);
}

std::optional<corvane::BuildOptions> BuildCommand::AskBuildOptions()
{
    TfrmBuildProject dialog(mainWindow_, ImagePath());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    writeImage_ = dialog.writeDiscImage();
    burnDisc_ = dialog.burnDisc();
    // A certificate that cannot sign is refused before the Build folder is
    // touched, as is a password field left with Cancel.
    if (auto signing = corvane::ProjectSigning(config_)) {
        if (!ObtainSigning(*signing))
            return std::nullopt;
        corvane::CodeSigner check;
        if (!check.CheckCertificate(*signing)) {
            Prompt::instance().message(mainWindow_, Prompt::Kind::Error,
                                       "The disc's programs cannot be signed:\r\n" +
                                           HostPath::ToQString(check.Error()->Text()).trimmed());
            return std::nullopt;
        }
        signing_ = std::move(signing);
    }
    return corvane::BuildOptions{dialog.copyFileList()};
}

corvane::BuildStatus& BuildCommand::OpenStatus()
{
    // The window is up since the worker started (it keeps the program's
    // input away); the worker talks to it through workerStatus_.
    OnUserInterfaceThread([&] { emit statusWindowOpened(status_.get()); });
    return *workerStatus_;
}

void BuildCommand::CloseStatus()
{
    OnUserInterfaceThread([&] {
        if (status_)
            status_->hide();
    });
}

void BuildCommand::ShowSummary(const std::string& text)
{
    // The status window goes first: it stays on top and would cover the
    // summary.
    CloseStatus();
    if (writeImage_) {
        summary_ = HostPath::ToQString(text);
        return;
    }
    // A confirmation-kind box with only OK: the prompt's plain message.
    OnUserInterfaceThread(
        [&] { Prompt::instance().message(mainWindow_, Prompt::Kind::Notice, HostPath::ToQString(text)); });
}

bool BuildCommand::ObtainSigning(corvane::SigningSettings& settings)
{
    if (auto password = corvane::PasswordFromEnvironment(config_.GetSigningPasswordVariable())) {
        settings.password = std::move(*password);
        return true;
    }
    QString typed;
    if (!Prompt::instance().password(mainWindow_, QStringLiteral("Code Signing"),
                                     QStringLiteral("Password of the certificate %1:")
                                         .arg(HostPath::ToQString(settings.certificateFile)),
                                     typed))
        return false;
    settings.password = HostPath::FromQString(typed);
    typed.fill(QLatin1Char('\0'));
    return true;
}

bool BuildCommand::SignPrograms(const std::string& buildFolder, corvane::BuildStatus& status)
{
    if (!signing_)
        return true;
    corvane::CodeSigner signer;
    if (corvane::SignDiscPrograms(buildFolder, *signing_, signer, &status))
        return true;
    ShowMessage(corvane::MessageKind::Error,
                "The disc's programs could not be signed:\r\n" + signer.Error()->Text().substr(
                                                                      0, signer.Error()->Text().find_last_not_of("\r\n") + 1));
    return false;
}

} // namespace corvane::tarn
