#pragma once
// The window of a running file search: the folder being walked, the number
// of files found so far, and Cancel.
#include <QDialog>
#include <QTimer>

#include <atomic>

class QLineEdit;
class QPushButton;

namespace corvane::tarn {

// The find-folder animation: a magnifier sweeping over a folder.
class TFindFolderAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TFindFolderAnimation(QWidget* parent);
    void Play();
    void Stop();
    bool IsPlaying() const { return timer_.isActive(); }
    QSize sizeHint() const override { return {272, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int kStopFrame = 29;
    QTimer timer_;
    int frame_ = kStopFrame;
};

class TfrmFileSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileSearch(QWidget* owner);

    // Folder empty: a file was found; count 0: the count stays as shown.
    void ShowProgress(const QString& folder, int count);

    // Set once by Cancel, read by the search's worker.
    std::atomic<bool> Cancelled{false};

    TFindFolderAnimation* Animate1() const { return Animate1_; }

public slots:
    void bttnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The window has no close box; Escape cancels the search instead.
    void reject() override { bttnCancelClick(); }

private:
    TFindFolderAnimation* Animate1_;
    QLineEdit* txtFilePath_;
    QLineEdit* txtNoOfFiles_;
    QPushButton* bttnCancel_;
};

} // namespace corvane::tarn
