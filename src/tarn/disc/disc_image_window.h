#pragma once
// The disc image's progress window: the image of the Build folder is written
// on a worker thread while this window shows how far it has got; "&Cancel"
// stops it. The window is application-modal but the event loop keeps
// running, so everything repaints and nothing can empty the Build folder
// while it is read. When the work is over the window reports the outcome,
// closes and deletes itself.
#include <QDialog>
#include <QString>

#include <atomic>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane::tarn {

class TfrmDiscImage : public QDialog {
    Q_OBJECT
public:
    TfrmDiscImage(QWidget* parent, const QString& buildFolder, const QString& imagePath, const QString& volumeId);
    // Stops a write still running and waits for it.
    ~TfrmDiscImage() override;

    // Shows the window and starts the worker.
    void Start();
    // The build's own summary, said in the one message that ends the image.
    void SetBuildSummary(const QString& summary) { buildSummary_ = summary; }

    QLabel* lblImageFile = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* bttnCancel = nullptr;

signals:
    // On the user-interface thread, after the outcome was shown (nothing is
    // shown when cancelled), just before the window closes.
    void finished(bool written, bool cancelled);

protected:
    // Escape and the window's close ask the worker to stop, as Cancel does.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Progress;
    void bttnCancelClick();
    void Finish(bool written, bool cancelled, const QString& reason);

    QString buildFolder_;
    QString buildSummary_;
    QString imagePath_;
    QString volumeId_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    std::thread worker_;
};

} // namespace corvane::tarn
