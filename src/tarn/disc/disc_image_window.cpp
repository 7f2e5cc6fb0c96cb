/*
 * Writes a disc image on a worker thread while a modal window shows the progress. Start copies the
 * texts and launches the thread; the writer reports through Progress, which posts each bar change
 * to the window's thread as a queued call. Cancel, Escape and close set the atomic cancel_, which
 * the writer reads through the same Progress. The worker's last act is to post Finish, which joins
 * the thread, shows the outcome, emits finished and deletes the window, so Start is called once
 * per window.
 */
#include "tarn/disc/disc_image_window.h"
#include "tarn/shell/qt_text.h"

#include "core/image/disc_image.h"
#include "tarn/shell/prompt.h"
#include "core/util/progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::tarn {

// Runs on the worker: hands every change of the bar to the window's thread
// and reads the Cancel button's flag.
class TfrmDiscImage::Progress : public corvane::ProgressSink {
public:
    explicit Progress(TfrmDiscImage* window) : window_(window) {}
    void SetCaption(const std::string&) override {}
    void SetRange(int minimum, int maximum) override
    {
        maximum_ = maximum;
        // Runs only while the window (and so its bar) lives.
        QProgressBar* bar = window_->ProgressBar1;
        // Captures the bar and the numbers, not this Progress: it is a local of the worker and may
        // be gone when the queued call runs.
        QMetaObject::invokeMethod(window_, [bar, minimum, maximum] { bar->setRange(minimum, maximum); },
                                  Qt::QueuedConnection);
    }
    void SetPosition(int position) override
    {
        // A step every half per cent is smooth enough and keeps the queue short.
        const int step = std::max(1, maximum_ / 200);
        // With a maximum of 1000 the step is 5: after 10 is shown, 11 to 14 are dropped and 15
        // passes. The maximum itself passes whatever the step, so the bar can reach its end.
        if (position != maximum_ && position - shown_ < step)
            return;
        shown_ = position;
        QProgressBar* bar = window_->ProgressBar1;
        QMetaObject::invokeMethod(window_, [bar, position] { bar->setValue(position); }, Qt::QueuedConnection);
    }
    bool Cancelled() const override { return window_->cancel_.load(); }

private:
    TfrmDiscImage* window_;
    int maximum_ = 0;
    int shown_ = 0;
};

TfrmDiscImage::TfrmDiscImage(QWidget* parent, const QString& buildFolder, const QString& imagePath,
                             const QString& volumeId)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      buildFolder_(buildFolder), imagePath_(imagePath), volumeId_(volumeId)
{
    setObjectName("frmDiscImage");
    setWindowTitle("Writing Disc Image");
    setWindowModality(Qt::ApplicationModal);

    lblImageFile = new QLabel(imagePath, this);
    lblImageFile->setObjectName("lblImageFile");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    // An empty range makes the bar a moving busy sign until the first SetRange arrives.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setMinimumWidth(360);
    bttnCancel = new QPushButton("&Cancel", this);
    bttnCancel->setObjectName("bttnCancel");
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmDiscImage::bttnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblImageFile);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The flag goes up before the join, which would otherwise wait for the whole write. A std::thread
// destroyed while joinable ends the program.
TfrmDiscImage::~TfrmDiscImage()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TfrmDiscImage::Start()
{
    show();
    running_ = true;
    // Converted here and captured by value, so the worker does not read the window's strings.
    const std::string folder = HostPath::FromQString(buildFolder_);
    const std::string image = HostPath::FromQString(imagePath_);
    const std::string volume = HostPath::FromQString(volumeId_);
    worker_ = std::thread([this, folder, image, volume] {
        Progress progress(this);
        corvane::DiscImage writer;
        const bool written = writer.Write(folder, image, volume, &progress);
        const bool cancelled = writer.Cancelled();
        QString reason = HostPath::ToQString(writer.Error()->Text()).trimmed();
        // Queued because Finish joins this very thread and touches widgets; it has to run on the
        // window's thread.
        QMetaObject::invokeMethod(this, [this, written, cancelled, reason] { Finish(written, cancelled, reason); },
                                  Qt::QueuedConnection);
    });
}

void TfrmDiscImage::bttnCancelClick()
{
    cancel_ = true;
    bttnCancel->setEnabled(false);
}

void TfrmDiscImage::reject()
{
    if (running_)
        bttnCancelClick();
    else
        QDialog::reject();
}

void TfrmDiscImage::closeEvent(QCloseEvent* event)
{
    if (running_) {
        bttnCancelClick();
        // The window stays until Finish: the worker still uses its flag and bar.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmDiscImage::Finish(bool written, bool cancelled, const QString& reason)
{
    if (worker_.joinable())
        worker_.join();
    running_ = false;
    hide();
    const QString before = buildSummary_.isEmpty() ? QString() : buildSummary_ + QStringLiteral("\r\n\r\n");
    // Tested first, so an image completed despite a late Cancel is still reported as written.
    if (written)
        Prompt::instance().message(parentWidget(), Prompt::Kind::Notice,
                                   before + "The disc image was written to:\r\n" + imagePath_);
    else if (!cancelled)
        Prompt::instance().message(parentWidget(), Prompt::Kind::Error,
                                   before + "The disc image could not be written:\r\n" + reason);
    else if (!buildSummary_.isEmpty())
        Prompt::instance().message(parentWidget(), Prompt::Kind::Notice, buildSummary_);
    emit finished(written, cancelled);
    deleteLater();
}

} // namespace corvane::tarn
