#pragma once
// The start-up splash: the program's picture for four seconds.
#include <QDialog>

class QLabel;
class QTimer;

namespace corvane::tarn {

class TfrmSplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplashScreen(QWidget* owner = nullptr);

    QTimer* Timer1() const { return Timer1_; }

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    // The splash has no other way to close than its timer.
    void reject() override {}

private:
    QLabel* Image_;
    QTimer* Timer1_;
};

} // namespace corvane::tarn
