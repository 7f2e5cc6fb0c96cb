/*
 * Builds a group box offering an icon file or no icon, and lets its owner run the file choice
 * through Browse, which fills the read-only edit; the button's click is not connected here, so the
 * owner has to call Browse itself.
 */
#include "tarn/catalogue/cd_icon_group.h"

#include "tarn/shell/prompt.h"

#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace corvane::tarn {

const QString CdIconGroup::IconFilter = QStringLiteral("Icon Files (*.ico)");

CdIconGroup::CdIconGroup(const QString& browseCaption, QWidget* parent)
    : QGroupBox(QStringLiteral("CD Icon:"), parent)
{
    setObjectName(QStringLiteral("grpCdIcon"));
    auto* grid = new QGridLayout(this);
    optHasIcon = new QRadioButton(QStringLiteral("Icon:"), this);
    optHasIcon->setObjectName(QStringLiteral("optHasIcon"));
    txtIconFile = new QLineEdit(this);
    txtIconFile->setObjectName(QStringLiteral("txtIconFile"));
    txtIconFile->setReadOnly(true);
    bttnIconFile = new QPushButton(browseCaption, this);
    bttnIconFile->setObjectName(QStringLiteral("bttnIconFile"));
    // Enter in a dialog goes to its own default button, never to this one.
    bttnIconFile->setAutoDefault(false);
    optNoIcon = new QRadioButton(QStringLiteral("No Icon"), this);
    optNoIcon->setObjectName(QStringLiteral("optNoIcon"));
    // Radio buttons with the same parent exclude each other, so the group starts with no icon and
    // checking optHasIcon clears this one.
    optNoIcon->setChecked(true);
    grid->addWidget(optHasIcon, 0, 0);
    grid->addWidget(txtIconFile, 0, 1);
    grid->addWidget(bttnIconFile, 0, 2);
    grid->addWidget(optNoIcon, 1, 0);
    grid->setColumnStretch(1, 1);
}

bool CdIconGroup::Browse(QWidget* owner, const QString& startFolder)
{
    const QString current = txtIconFile->text();
    const QString folder = current.isEmpty() ? startFolder : current;
    const QString file =
        Prompt::instance().openFileName(owner, QStringLiteral("Select the Icon File"), folder, IconFilter);
    // An empty answer leaves the edit with its old path.
    if (file.isEmpty())
        return false;
    // The radio buttons stay as they were, even when a file was chosen.
    txtIconFile->setText(QDir::toNativeSeparators(file));
    return true;
}

} // namespace corvane::tarn
