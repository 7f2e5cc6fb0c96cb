/*
 * Shows the folder and file count of a running search under an animation, and carries the user's
 * wish to stop. The dialog shows itself at the end of its constructor, and showing or hiding it
 * starts or stops the animation. Cancel and Escape merely raise the Cancelled flag, so the window
 * stays up until the search hides it.
 */
#include "tarn/catalogue/file_search_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtMath>

namespace corvane::tarn {

TFindFolderAnimation::TFindFolderAnimation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Animate1"));
    setFixedSize(sizeHint());
    timer_.setInterval(60);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Counts 0 to 29 and wraps. Play after Stop begins at 29, and the first tick gives (29 +
        // 1) % 30 = 0; at 60 ms a frame, one sweep takes 1.8 seconds.
        frame_ = (frame_ + 1) % (kStopFrame + 1);
        update();
    });
}

void TFindFolderAnimation::Play() { timer_.start(); }

void TFindFolderAnimation::Stop()
{
    timer_.stop();
    frame_ = kStopFrame;
    update();
}

void TFindFolderAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The folder.
    const QRectF folder(16, 14, 54, 38);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(246, 206, 96));
    p.drawRoundedRect(QRectF(folder.left(), folder.top() - 6, 22, 10), 2, 2);
    p.drawRoundedRect(folder, 3, 3);
    // The magnifier sweeps to the right and back over the page.
    const double t = double(frame_) / kStopFrame;
    // The cosine turns t, which runs from 0 to 1, into a trip there and back: x is 96 at frame 0,
    // about 236 at frame 15 and 96 again at frame 29. That last one is the resting frame, so
    // stopping parks the magnifier beside the folder.
    const double x = 96 + 140 * (0.5 - 0.5 * qCos(t * 2 * M_PI));
    const QPointF centre(x, 28);
    p.setBrush(QColor(210, 230, 250, 180));
    p.setPen(QPen(QColor(60, 70, 90), 3));
    p.drawEllipse(centre, 11, 11);
    p.drawLine(centre + QPointF(8, 8), centre + QPointF(18, 18));
}

TfrmFileSearch::TfrmFileSearch(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmFileSearch"));
    setWindowTitle(QStringLiteral("Searching..."));

    Animate1_ = new TFindFolderAnimation(this);
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    txtFilePath_ = new QLineEdit(this);
    txtFilePath_->setObjectName(QStringLiteral("txtFilePath"));
    txtFilePath_->setReadOnly(true);
    txtFilePath_->setMinimumWidth(320);
    auto* countLabel = new QLabel(QStringLiteral("Number of Files Found:"), this);
    txtNoOfFiles_ = new QLineEdit(QStringLiteral("0"), this);
    txtNoOfFiles_->setObjectName(QStringLiteral("txtNoOfFiles"));
    txtNoOfFiles_->setReadOnly(true);
    txtNoOfFiles_->setMaximumWidth(90);
    bttnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel_->setObjectName(QStringLiteral("bttnCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Animate1_, 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(folderLabel, 1, 0, 1, 3);
    grid->addWidget(txtFilePath_, 2, 0, 1, 3);
    grid->addWidget(countLabel, 3, 0);
    grid->addWidget(txtNoOfFiles_, 3, 1);
    grid->addWidget(bttnCancel_, 3, 2, Qt::AlignRight);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(bttnCancel_, &QPushButton::clicked, this, &TfrmFileSearch::bttnCancelClick);

    // The size has to be settled before centring, because rect() is read for the middle of the
    // window.
    adjustSize();
    if (owner) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
    show();
}

void TfrmFileSearch::ShowProgress(const QString& folder, int count)
{
    // FileSearchThread::Post merges waiting reports by the same two rules, so both places have to
    // change together.
    if (!folder.isEmpty())
        txtFilePath_->setText(folder);
    if (count > 0)
        txtNoOfFiles_->setText(QString::number(count));
}

void TfrmFileSearch::bttnCancelClick() { Cancelled.store(true); }

void TfrmFileSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Animate1_->Play();
}

void TfrmFileSearch::hideEvent(QHideEvent* event)
{
    Animate1_->Stop();
    QDialog::hideEvent(event);
}

} // namespace corvane::tarn
