/*
 * Runs one build and supplies the engine with its user interface: run hands itself to BuildEngine,
 * which calls back for options, saving, status, messages and the summary. writeImage_ and summary_
 * carry what those callbacks learned back to run, which then starts the disc image window or shows
 * the kept summary. The hooks are optional; without a save hook the files are saved directly.
 */
#include "build/build_command.h"
#include "shell/qt_text.h"

#include "build/build_project.h"
#include "build/disc_image_window.h"
#include "build/project_build_status.h"
#include "project/data_store.h"
#include "project/project_config.h"
#include "project/project_save.h"
#include "shell/prompt.h"

#include <QCoreApplication>

BuildCommand::BuildCommand(QWidget* mainWindow, corvane::ProjectConfig& config, corvane::DataStore& store,
                           const QString& programFolder, Hooks hooks)
    : mainWindow_(mainWindow), config_(config), store_(store), programFolder_(HostPath::FromQString(programFolder)),
      hooks_(std::move(hooks))
{
}

BuildCommand::~BuildCommand() = default;

corvane::BuildOutcome BuildCommand::run()
{
    if (hooks_.closeDesignWindow)
        hooks_.closeDesignWindow();
    // Lets the closing show on the screen before the engine starts.
    ProcessMessages();
    // Left over from an earlier run, these would start an image or show a summary that this build
    // did not ask for.
    writeImage_ = false;
    summary_.clear();
    corvane::BuildEngine engine(config_, store_, programFolder_, *this);
    corvane::BuildOutcome outcome = engine.Run();
    if ((outcome == corvane::BuildOutcome::Built || outcome == corvane::BuildOutcome::Failed) &&
        hooks_.reloadDesignWindow)
        hooks_.reloadDesignWindow();
    if (outcome == corvane::BuildOutcome::Built && writeImage_) {
        // Owned by the main window while it runs; it deletes itself when done.
        auto* window = new TfrmDiscImage(mainWindow_, HostPath::ToQString(engine.BuildFolder()), ImagePath(),
                                         HostPath::ToQString(config_.GetName()));
        window->SetBuildSummary(summary_);
        window->show();
        // Sent before Start, so a listener can attach itself before the work begins.
        emit discImageStarted(window);
        window->Start();
    } else if (!summary_.isEmpty()) {
        // ShowSummary kept the text for an image that does not follow, so it is shown here.
        Prompt::instance().message(mainWindow_, Prompt::Kind::Notice, summary_);
    }
    summary_.clear();
    return outcome;
}

QString BuildCommand::ImagePath() const
{
    // No separator is put in, so the project folder must end with one: /work/demo/ and demo give
    // /work/demo/demo.iso.
    return HostPath::ToQString(config_.GetProjectFolder() + config_.GetName() + ".iso");
}

void BuildCommand::ShowMessage(corvane::MessageKind kind, const std::string& text)
{
    Prompt::Kind shown = kind == corvane::MessageKind::Error     ? Prompt::Kind::Error
                         : kind == corvane::MessageKind::Warning ? Prompt::Kind::Warning
                                                                 : Prompt::Kind::Notice;
    Prompt::instance().message(mainWindow_, shown, HostPath::ToQString(text));
}

void BuildCommand::ProcessMessages() { QCoreApplication::processEvents(); }

bool BuildCommand::SaveProject()
{
    return hooks_.saveProject ? hooks_.saveProject() : corvane::SaveProjectFiles(config_, store_);
}

std::optional<corvane::BuildOptions> BuildCommand::AskBuildOptions()
{
    TfrmBuildProject dialog(mainWindow_, ImagePath());
    // Cancel leaves writeImage_ at the false that run set.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    writeImage_ = dialog.writeDiscImage();
    return corvane::BuildOptions{dialog.copyFileList()};
}

corvane::BuildStatus& BuildCommand::OpenStatus()
{
    // The returned reference stays valid until CloseStatus or the next OpenStatus.
    status_ = std::make_unique<TfrmProjectBuildStatus>(mainWindow_);
    status_->show();
    emit statusWindowOpened(status_.get());
    return *status_;
}

void BuildCommand::CloseStatus()
{
    // A second call does nothing, as after ShowSummary.
    if (status_)
        status_->close();
    status_.reset();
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
    Prompt::instance().message(mainWindow_, Prompt::Kind::Notice, HostPath::ToQString(text));
}
