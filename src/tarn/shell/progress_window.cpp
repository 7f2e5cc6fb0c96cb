/*
 * Shows the caption, bar and Cancel button of running work and turns a dismissal into a request to
 * stop. Cancel, Escape and the close event meet in one handler that raises the flag; none of them
 * hides the window, so the code that created it has to take it down. The setters write straight
 * into the widgets and so belong on the GUI thread.
 */
#include "tarn/shell/progress_window.h"

#include "tarn/shell/qt_text.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::tarn {

TfrmProgress::TfrmProgress(QWidget* owner, const QString& title, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(title);
    lblCaption = new QLabel(caption, this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Equal bounds of 0 make Qt show a busy bar until SetRange supplies real ones.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setMinimumWidth(360);
    bttnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmProgress::bttnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmProgress::SetCaption(const std::string& caption) { lblCaption->setText(HostPath::ToQString(caption)); }

void TfrmProgress::SetRange(int minimum, int maximum) { ProgressBar1->setRange(minimum, maximum); }

void TfrmProgress::SetPosition(int position) { ProgressBar1->setValue(position); }

void TfrmProgress::bttnCancelClick()
{
    // Nothing lowers the flag again, so one window serves one run.
    cancel_ = true;
    bttnCancel->setEnabled(false);
}

// The window goes when the work has stopped, not before.
void TfrmProgress::reject() { bttnCancelClick(); }

void TfrmProgress::closeEvent(QCloseEvent* event)
{
    bttnCancelClick();
    // Without this Qt would hide the window while the work still runs.
    event->ignore();
}

} // namespace corvane::tarn
