/*
 * Asks one yes-or-no question with a check box: OK and Cancel just end the dialog, and the caller
 * reads the answer from copyFileList afterwards.
 */
#include "build/build_project.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBuildProject::TfrmBuildProject(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmBuildProject");
    setWindowTitle("Build Project");

    CheckBox1 = new QCheckBox("Copy all the files from the File List to make creating the cd easier.", this);
    CheckBox1->setObjectName("CheckBox1");
    // Off for each new dialog; nothing carries over from the last build.
    CheckBox1->setChecked(false);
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
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the box itself, so it gives an answer after Cancel too; the caller has to check the
// dialog's result first.
bool TfrmBuildProject::copyFileList() const { return CheckBox1->isChecked(); }
