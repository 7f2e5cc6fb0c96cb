/*
 * Asks, before a build begins, what should go with it: three check boxes, beside one of them a
 * path shown for information, whose states the accessors read back. The caller runs the dialog
 * modally and reads the answers once exec() has returned Accepted; nothing is stored or written
 * here.
 */
#include "tarn/disc/build_project.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::tarn {

// CustomizeWindowHint drops the default title bar buttons, so the dialog is left through OK,
// Cancel or the keyboard. The widgets are children of the dialog, which deletes them.
TfrmBuildProject::TfrmBuildProject(QWidget* parent, const QString& imagePath)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmBuildProject");
    setWindowTitle("Build Project");

    CheckBox1 = new QCheckBox("Copy all the files from the File List to make creating the cd easier.", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(false);
    chkDiscImage = new QCheckBox("Also write a disc image (.iso)", this);
    chkDiscImage->setObjectName("chkDiscImage");
    chkDiscImage->setChecked(false);
    txtImageFile = new QLineEdit(imagePath, this);
    txtImageFile->setObjectName("txtImageFile");
    txtImageFile->setReadOnly(true);
    // Starts disabled to match the unchecked box: toggled is emitted on a change, not for the
    // state the box begins with.
    txtImageFile->setEnabled(false);
    txtImageFile->setMinimumWidth(320);
    connect(chkDiscImage, &QCheckBox::toggled, txtImageFile, &QLineEdit::setEnabled);
    chkBurnDisc = new QCheckBox("Burn the disc when the build is done", this);
    chkBurnDisc->setObjectName("chkBurnDisc");
    chkBurnDisc->setChecked(false);
    bttnOK = new QPushButton("&OK", this);
    bttnOK->setObjectName("bttnOK");
    bttnOK->setDefault(true);
    bttnCancel = new QPushButton("&Cancel", this);
    bttnCancel->setObjectName("bttnCancel");
    connect(bttnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bttnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnOK);
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckBox1);
    auto* image = new QHBoxLayout;
    image->addWidget(chkDiscImage);
    image->addWidget(txtImageFile, 1);
    layout->addLayout(image);
    layout->addWidget(chkBurnDisc);
    layout->addLayout(buttons);
    // Holds the dialog at its size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmBuildProject::copyFileList() const { return CheckBox1->isChecked(); }

bool TfrmBuildProject::writeDiscImage() const { return chkDiscImage->isChecked(); }

bool TfrmBuildProject::burnDisc() const { return chkBurnDisc->isChecked(); }

} // namespace corvane::tarn
