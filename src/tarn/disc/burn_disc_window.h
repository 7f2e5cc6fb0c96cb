#pragma once
// "Burn to Disc": the drives with their media, the write's choices, and the
// burn itself on a worker thread with its stage, speed and time left.
// Cancel asks the burner to stop (libburn's cancel, then the drive is
// released). The image is the project's disc image when one was written for
// this build, else one made of the Build folder in a temporary folder and
// removed afterwards. The window is application-modal while it lives, so
// nothing rebuilds the Build folder under it, and the event loop keeps
// running.
#include "tarn/shell/main_window_fwd.h"
#include "core/burn/disc_burner.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTreeWidget;

namespace corvane::tarn {

class TfrmBurnDisc : public QDialog {
    Q_OBJECT
public:
    // imagePath empty: the image is made of buildFolder when burning.
    TfrmBurnDisc(QWidget* parent, const QString& buildFolder, const QString& imagePath, const QString& volumeId);
    // Stops a burn still running and waits for the worker.
    ~TfrmBurnDisc() override;

    // Shows a new window that deletes itself when closed and lists the
    // drives.
    static TfrmBurnDisc* Open(QWidget* owner, const QString& buildFolder, const QString& imagePath,
                              const QString& volumeId);

    // Lists the machine's drives again, with the drives added by address.
    void Refresh();
    // A drive by its address (a device, or "stdio:" and a file for a
    // pseudo-drive), listed from now on.
    void AddDrive(const QString& address);
    // A scan or a burn is running.
    bool IsBusy() const { return busy_ != Busy::No; }
    // The drives as last listed, in the list's order.
    const std::vector<corvane::BurnDrive>& Drives() const { return drives_; }

    QLabel* lblImage = nullptr;
    QLineEdit* txtImage = nullptr;
    QTreeWidget* lvDrives = nullptr;
    QPushButton* bttnRefresh = nullptr;
    QLineEdit* txtDriveAddress = nullptr;
    QPushButton* bttnAddDrive = nullptr;
    QLabel* lblMedium = nullptr;
    QComboBox* cboSpeed = nullptr;
    QCheckBox* chkSimulate = nullptr;
    QCheckBox* chkVerify = nullptr;
    QCheckBox* chkEject = nullptr;
    QLabel* lblStage = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblSpeed = nullptr;
    QPushButton* bttnBurn = nullptr;
    QPushButton* bttnCancel = nullptr;

signals:
    // After each listing of the drives.
    void drivesListed();
    // After a burn ended and its outcome was shown (nothing is shown when
    // cancelled).
    void burnFinished(bool burned, bool cancelled);

protected:
    // Escape and the window's close stop a burn first, as Cancel does.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Busy { No, Scanning, Burning };
    class Progress;

    void RunWorker(Busy kind, std::function<void()> work);
    void ShowDrives(std::vector<corvane::BurnDrive> drives, QStringList failures);
    void SelectionChanged();
    void UpdateButtons();
    void bttnBurnClick();
    void bttnCancelClick();
    void bttnAddDriveClick();
    void FinishBurn(bool burned, bool cancelled, const QString& reason, bool verified);
    // The selected drive; null when none.
    const corvane::BurnDrive* Selected() const;
    // The image's size in bytes; 0 while it is still to be made.
    std::uint64_t ImageBytes() const;

    QString buildFolder_;
    QString imagePath_;
    QString volumeId_;
    QStringList addedDrives_;
    std::vector<corvane::BurnDrive> drives_;
    std::unique_ptr<QTemporaryDir> temporary_;
    std::atomic<bool> cancel_{false};
    Busy busy_ = Busy::No;
    bool closeWhenDone_ = false;
    // The next listing leaves the stage line (a burn's outcome) as it is.
    bool keepStage_ = false;
    std::thread worker_;
};

// Puts "Burn to Disc..." into the Project menu (after the build command).
void InstallBurnCommand(TfrmMain& main);
// The command: the Burn window for the open project's last build; nullptr
// (after saying why) when there is no build to burn.
TfrmBurnDisc* OpenBurnDisc(TfrmMain& main);

} // namespace corvane::tarn
