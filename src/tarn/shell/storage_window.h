#pragma once
// The small progress window of long catalogue work: loading and saving the
// catalogue, and turning found files into entries ("Processing Files"). The
// work runs on a worker thread and reaches this window through queued calls
// (RunOnWorker and QueuedProgress, or the file search's own queue).
#include "core/util/progress.h"

#include <QDialog>

class QProgressBar;

namespace corvane::tarn {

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
    void Close() override;

private:
    void CentreOnOwner();

    QProgressBar* ProgressBar1_;
};

} // namespace corvane::tarn
