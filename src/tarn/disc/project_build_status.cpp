/*
 * Shows the build's current step in a read-only line and turns Cancel or Escape into a flag that
 * the build reads through Cancelled. SetStatus works on the widgets directly, so it belongs on the
 * window's thread, while the atomic flag may be read from another. Nothing here lowers the flag
 * again, so one window serves one build.
 */
#include "tarn/disc/project_build_status.h"
#include "tarn/shell/qt_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::tarn {

TfrmProjectBuildStatus::TfrmProjectBuildStatus(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmProjectBuildStatus");
    setWindowTitle("Bulding Project....");
    setModal(false);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    // In the window's face colour: it reads as a label, not an input.
    QPalette pal = Edit1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    Edit1->setPalette(pal);
    Edit1->setMinimumWidth(360);

    bttnCancel = new QPushButton("&Cancel", this);
    bttnCancel->setObjectName("bttnCancel");
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmProjectBuildStatus::bttnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmProjectBuildStatus::bttnCancelClick()
{
    cancel_ = true;
    bttnCancel->setEnabled(false);
}

// Leaves out QDialog::reject on purpose: Escape must not hide the window while the build is still
// finishing its current file.
void TfrmProjectBuildStatus::reject() { bttnCancelClick(); }

void TfrmProjectBuildStatus::SetStatus(const std::string& text)
{
    QString shown = HostPath::ToQString(text);
    Edit1->setText(shown);
    emit statusChanged(shown);
}

} // namespace corvane::tarn
