#pragma once
// The "Build menu files" command from the design window's close on: the main
// window wires mnuBuildProjectClick to run() and hands over its hooks.
#include "core/disc/build_engine.h"
#include "core/disc/code_signer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace corvane {
class ProjectConfig;
class DataStore;
} // namespace corvane

class QWidget;

namespace corvane::tarn {

class TfrmBurnDisc;
class TfrmDiscImage;
class TfrmProjectBuildStatus;

class BuildCommand : public QObject, private corvane::BuildHost {
    Q_OBJECT
public:
    struct Hooks {
        // Saves the design window to "Menutemp.cfg" and closes it, if open.
        std::function<void()> closeDesignWindow;
        // The project save with its "saved to" announcement off; false when
        // the project or catalogue file could not be written. When empty the
        // files are saved with SaveProjectFiles.
        std::function<bool()> saveProject;
        // At the end of a run that got past the dialog: if the design window
        // is open again, close it saving its state and reopen it.
        std::function<void()> reloadDesignWindow;
    };

    // programFolder is where "Menu.exe" and the archive libraries are.
    BuildCommand(QWidget* mainWindow, corvane::ProjectConfig& config, corvane::DataStore& store,
                 const QString& programFolder, Hooks hooks = {});
    ~BuildCommand() override;

    // The disc image, when the build dialog asked for one, is written after
    // a successful build while run() has already returned: its window
    // reports the outcome.
    corvane::BuildOutcome run();

    // The disc image's file: beside the project file, with the project's name.
    QString ImagePath() const;

signals:
    void statusWindowOpened(TfrmProjectBuildStatus* window);
    // The image's window is up; its worker starts right after.
    void discImageStarted(TfrmDiscImage* window);
    // The build dialog asked for a burn: the Burn window is up.
    void burnWindowOpened(TfrmBurnDisc* window);

private:
    class WorkerStatus;
    void ShowMessage(corvane::MessageKind kind, const std::string& text) override;
    bool SaveProject() override;
    std::optional<corvane::BuildOptions> AskBuildOptions() override;
    corvane::BuildStatus& OpenStatus() override;
    void CloseStatus() override;
    void ShowSummary(const std::string& text) override;
    bool SignPrograms(const std::string& buildFolder, corvane::BuildStatus& status) override;
    // The password of the project's certificate, from the variable it names
    // or else asked for; false when the author cancelled.
    bool ObtainSigning(corvane::SigningSettings& settings);

    QWidget* mainWindow_;
    corvane::ProjectConfig& config_;
    corvane::DataStore& store_;
    std::string programFolder_;
    Hooks hooks_;
    std::unique_ptr<TfrmProjectBuildStatus> status_;
    std::unique_ptr<WorkerStatus> workerStatus_;
    bool writeImage_ = false;
    // The build's summary while a disc image follows: one message then
    // tells of both.
    QString summary_;
    bool burnDisc_ = false;
    // Set between the build dialog and the end of the run, password included.
    std::optional<corvane::SigningSettings> signing_;
};

} // namespace corvane::tarn
