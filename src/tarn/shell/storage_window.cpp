#include "tarn/shell/storage_window.h"

#include "tarn/shell/qt_text.h"

#include <QProgressBar>

namespace corvane::tarn {

TfrmStorage::TfrmStorage(QWidget* owner, bool showNow)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmStorage"));
    setWindowTitle(QStringLiteral("Storing"));
    setFixedSize(325, 17);
    // A progress window only informs: it never takes the focus from the
    // window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setGeometry(0, 0, 321, 16);
    ProgressBar1_->setRange(0, 100);
    ProgressBar1_->setValue(0);
    ProgressBar1_->setTextVisible(false);
    if (showNow) {
        CentreOnOwner();
        show();
    }
}

void TfrmStorage::CentreOnOwner()
{
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
}

void TfrmStorage::SetCaption(const std::string& caption) { setWindowTitle(HostPath::ToQString(caption)); }

void TfrmStorage::SetRange(int minimum, int maximum)
{
    // An empty range still shows an empty bar rather than a busy one.
    ProgressBar1_->setRange(minimum, qMax(minimum + (maximum > minimum ? 0 : 1), maximum));
    ProgressBar1_->setValue(minimum);
}

void TfrmStorage::SetPosition(int position) { ProgressBar1_->setValue(position); }

void TfrmStorage::Close() { hide(); }

} // namespace corvane::tarn
