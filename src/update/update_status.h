#pragma once
// The progress window shown while the setup program downloads.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane::updater {

class TfrmUpdateStatus : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdateStatus(QWidget* parent = nullptr);

    bool Cancelled() const { return Cancelled_; }

    QLabel* Label2;
    QProgressBar* ProgressBar1;
    QPushButton* bttnCancel;

public slots:
    void bttnCancelClick();

protected:
    // The window has no close box; Escape must not bypass Cancel either.
    void reject() override {}

private:
    bool Cancelled_ = false;
};

} // namespace corvane::updater
