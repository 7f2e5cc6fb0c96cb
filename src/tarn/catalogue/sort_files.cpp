/*
 * Asks for the direction of a title sort with two radio buttons and hands the answer back as text.
 * The constructor builds the dialog with OK disabled; a click on either radio button stores its
 * word in Answer_ and enables OK, so OK cannot be pressed without an answer. Cancel leaves Answer_
 * as it is, so a caller has to look at the dialog result before it reads Answer().
 */
#include "tarn/catalogue/sort_files.h"

#include "tarn/shell/main_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace corvane::tarn {

TfrmSortFiles::TfrmSortFiles(TfrmMain* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSortFiles"));
    setWindowTitle(QStringLiteral("Sort files"));

    auto* group = new QGroupBox(QStringLiteral("Sort the files by:"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    optAscend_ = new QRadioButton(QStringLiteral("Ascending by Title"), group);
    optAscend_->setObjectName(QStringLiteral("optAscend"));
    optDescend_ = new QRadioButton(QStringLiteral("Descending by Title"), group);
    optDescend_->setObjectName(QStringLiteral("optDescend"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(optAscend_);
    groupLayout->addWidget(optDescend_);

    bttnOK_ = new QPushButton(QStringLiteral("&OK"), this);
    bttnOK_->setObjectName(QStringLiteral("bttnOK"));
    // Neither direction is preselected, so OK stays off until a click handler has filled Answer_.
    bttnOK_->setEnabled(false);
    bttnOK_->setDefault(true);
    bttnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel_->setObjectName(QStringLiteral("bttnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnOK_);
    buttons->addWidget(bttnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, whatever the font.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(optAscend_, &QRadioButton::clicked, this, &TfrmSortFiles::optAscendClick);
    connect(optDescend_, &QRadioButton::clicked, this, &TfrmSortFiles::optDescendClick);
    connect(bttnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(bttnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Help goes to the main window, which opens the help contents.
    if (owner) {
        auto* help = new QShortcut(QKeySequence::HelpContents, this);
        // With the owner as context, the connection ends when the main window goes, so the
        // captured pointer is not used after that.
        connect(help, &QShortcut::activated, owner, [owner] { owner->RequestHelp(); });
    }
}

void TfrmSortFiles::optAscendClick()
{
    Answer_ = QStringLiteral("Ascend");
    bttnOK_->setEnabled(true);
}

void TfrmSortFiles::optDescendClick()
{
    // Callers get exactly this spelling, as the header states; code that compares the answer
    // depends on it.
    Answer_ = QStringLiteral("Decend");
    bttnOK_->setEnabled(true);
}

} // namespace corvane::tarn
