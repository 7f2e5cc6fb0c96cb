#pragma once
// The small window that names the build's current step while it runs on
// its worker; "&Cancel" (or Escape) stops the build between two files.
#include "core/disc/build_host.h"

#include <QDialog>

#include <atomic>

class QLineEdit;
class QPushButton;

namespace corvane::tarn {

class TfrmProjectBuildStatus : public QDialog, public corvane::BuildStatus {
    Q_OBJECT
public:
    explicit TfrmProjectBuildStatus(QWidget* parent = nullptr);

    // Shows the step's text.
    void SetStatus(const std::string& text) override;
    // Read by the worker.
    bool Cancelled() const override { return cancel_.load(); }

    QLineEdit* Edit1 = nullptr;
    QPushButton* bttnCancel = nullptr;

signals:
    void statusChanged(const QString& text);

protected:
    // Escape asks the build to stop, as Cancel does; the window closes when
    // the build has.
    void reject() override;

private:
    void bttnCancelClick();

    std::atomic<bool> cancel_{false};
};

} // namespace corvane::tarn
