/*
 * Builds the download's progress window and remembers a click on Cancel. The click only sets a
 * flag; the transfer ends when TfrmMain's progress handler reads Cancelled() and calls Abort.
 */
#include "update/update_status.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane::updater {

TfrmUpdateStatus::TfrmUpdateStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmUpdateStatus");
    // CustomizeWindowHint drops the default title bar buttons, leaving just the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label2 = new QLabel("Note: Depending on the current conditions of the internet, this process might take a few "
                        "minutes. You can click Cancel at any time to end this.",
                        this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    // TfrmMain::Download also reads this maximum as its first announced size, until a progress
    // report replaces it.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    bttnCancel = new QPushButton("&Cancel", this);
    bttnCancel->setObjectName("bttnCancel");
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmUpdateStatus::bttnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(bttnCancel);
    row->addStretch();
    layout->addLayout(row);
    resize(360, sizeHint().height());
    // Without a primary screen the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmUpdateStatus::bttnCancelClick() { Cancelled_ = true; }

} // namespace corvane::updater
