#pragma once
// The progress window of long work that can stop early (the archive export):
// what is done, a bar and "&Cancel". The work runs on a worker thread
// (RunOnWorker) and reaches this window through a QueuedProgress; Cancel and
// Escape only raise the flag the work reads between its steps.
#include "core/util/progress.h"

#include <QDialog>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane::tarn {

class TfrmProgress : public QDialog, public corvane::ProgressSink {
    Q_OBJECT
public:
    TfrmProgress(QWidget* owner, const QString& title, const QString& caption);

    void SetCaption(const std::string& caption) override;
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    bool Cancelled() const override { return cancel_.load(); }
    // The flag the worker's sink reads.
    const std::atomic<bool>& CancelFlag() const { return cancel_; }

    QLabel* lblCaption = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* bttnCancel = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void bttnCancelClick();

    std::atomic<bool> cancel_{false};
};

} // namespace corvane::tarn
