/*
 * Shows a frameless picture in the middle of the main screen and closes itself. Showing the window
 * starts a single-shot timer, whose timeout ends the dialog with Accepted. The constructor alone
 * starts no countdown.
 */
#include "tarn/auxiliary/splash_screen.h"

#include "tarn/auxiliary/artwork.h"
#include "tarn/shell/program_identity.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane::tarn {

TfrmSplashScreen::TfrmSplashScreen(QWidget* owner)
    : QDialog(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplashScreen"));
    const ProgramIdentity id = ProgramIdentity::Read();
    Image_ = new QLabel(this);
    Image_->setObjectName(QStringLiteral("Image"));
    Image_->setPixmap(Artwork::SplashPicture(id.ProductName, id.ProductVersion));
    Image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image_);
    setFixedSize(300, 362);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(4000);
    Timer1_->setSingleShot(true);
    // A coarse timer may be off by five percent, here 200 ms.
    Timer1_->setTimerType(Qt::PreciseTimer);
    connect(Timer1_, &QTimer::timeout, this, &TfrmSplashScreen::Timer1Timer);

    // Needs the fixed size set above. A free area of 1920 x 1040 at 0,0 has its centre at 959,519;
    // less 149,180 the splash goes to 810,339.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplashScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Timer1_->start();
}

void TfrmSplashScreen::Timer1Timer() { done(Accepted); }

} // namespace corvane::tarn
