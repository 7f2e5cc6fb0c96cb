#pragma once
// The small progress window of long catalogue work: loading and saving the
// catalogue, and turning found files into entries ("Processing Files").
#include "core/util/progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;

class TfrmStorage : public QDialog, public corvane::ProgressSink {
    Q_OBJECT
public:
    // Shown at once, centred on its owner, as the catalogue's load and save
    // expect; the file search hides it until its processing starts.
    explicit TfrmStorage(QWidget* owner, bool showNow = true);

    QProgressBar* ProgressBar1() const { return ProgressBar1_; }

    void SetCaption(const std::string& caption) override;
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    // Lets the window repaint, but no user input in: the catalogue is in the
    // middle of being read or written, and a click could replace it.
    void ProcessMessages() override;
    void Close() override;

private:
    void CentreOnOwner();

    QProgressBar* ProgressBar1_;
    QElapsedTimer sinceRepaint_;
};
