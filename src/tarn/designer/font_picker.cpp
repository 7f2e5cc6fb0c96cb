/*
 * Builds a modal-style dialog around one list of faces, a size box and style boxes, and turns
 * their current state into a QFont on request. The widgets themselves hold the choice; just the
 * text colour has a field of its own. Changes to the list, the size, the styles or the colour all
 * lead to UpdatePreview, which reads the state back through Face and ChosenFont, so the preview
 * shows the same font the caller gets. The constructor connects these signals first and then loads
 * the current font.
 */
#include "tarn/designer/font_picker.h"

#include "tarn/shell/prompt.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvane::tarn {

namespace {

// Holds an item's bare face name. The item's text can't serve for that, since it may carry the
// note: the text "Foo (may be missing on the disc)" goes with the data "Foo".
constexpr int FaceRole = Qt::UserRole;

QString Marked(const QString& face) { return face + QStringLiteral(" (") + QLatin1String(MayBeMissingNote) + ")"; }

} // namespace

// Built on the first call and shared from then on. The order sets the list's first rows, from "MS
// Sans Serif" in row 0 to "Segoe UI" in row 9.
const QStringList& WindowsFonts()
{
    static const QStringList faces = {"MS Sans Serif",   "Arial",        "Tahoma",         "Verdana",
                                      "Times New Roman", "Courier New",  "Georgia",        "Trebuchet MS",
                                      "Comic Sans MS",   "Segoe UI"};
    return faces;
}

TfrmFontPicker::TfrmFontPicker(QWidget* parent, const QFont& current, const QColor& color)
    : QDialog(parent), Color_(color)
{
    setObjectName(QStringLiteral("frmFontPicker"));
    setWindowTitle(QStringLiteral("Font"));

    lstFaces = new QListWidget(this);
    lstFaces->setObjectName(QStringLiteral("lstFaces"));
    for (const QString& face : WindowsFonts()) {
        auto* item = new QListWidgetItem(face, lstFaces);
        item->setData(FaceRole, face);
    }
    // This computer's other faces come after, marked.
    for (const QString& family : QFontDatabase::families()) {
        // Skips faces already listed above, whatever their case, and the families Qt reports as
        // private to the system.
        if (WindowsFonts().contains(family, Qt::CaseInsensitive) || QFontDatabase::isPrivateFamily(family))
            continue;
        auto* item = new QListWidgetItem(Marked(family), lstFaces);
        item->setData(FaceRole, family);
        // The grey is a hint only: the item stays enabled and can be chosen.
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }

    spnSize = new QSpinBox(this);
    spnSize->setObjectName(QStringLiteral("spnSize"));
    spnSize->setRange(1, 200);
    // The boxes are connected here, before the labels UpdatePreview writes to exist, so none may
    // be checked until those are made.
    auto check = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::toggled, this, &TfrmFontPicker::UpdatePreview);
        return box;
    };
    chkBold = check("chkBold", "&Bold");
    chkItalic = check("chkItalic", "&Italic");
    chkUnderline = check("chkUnderline", "&Underline");
    chkStrikeOut = check("chkStrikeOut", "&Strikeout");
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblPreview = new QLabel(QStringLiteral("AaBbYyZz"), this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setMinimumHeight(48);
    bttnOK = new QPushButton(QStringLiteral("&OK"), this);
    bttnOK->setObjectName(QStringLiteral("bttnOK"));
    bttnOK->setDefault(true);
    bttnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));

    auto* side = new QVBoxLayout;
    auto* sizeRow = new QHBoxLayout;
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), this);
    sizeLabel->setBuddy(spnSize);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(spnSize);
    side->addLayout(sizeRow);
    for (QCheckBox* box : {chkBold, chkItalic, chkUnderline, chkStrikeOut})
        side->addWidget(box);
    // An invalid colour leaves bttnColor null, so code using the button must test it first.
    if (Color_.isValid()) {
        // The text colour of labels, buttons and links belongs to their font.
        bttnColor = new QPushButton(QStringLiteral("Colo&r..."), this);
        bttnColor->setObjectName(QStringLiteral("bttnColor"));
        // Keeps Enter on the OK button even while this one has the focus.
        bttnColor->setAutoDefault(false);
        side->addWidget(bttnColor);
        connect(bttnColor, &QPushButton::clicked, this, &TfrmFontPicker::bttnColorClick);
    }
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(lstFaces, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnOK);
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(lblNote);
    layout->addWidget(lblPreview);
    layout->addLayout(buttons);

    connect(lstFaces, &QListWidget::currentRowChanged, this, &TfrmFontPicker::UpdatePreview);
    connect(spnSize, &QSpinBox::valueChanged, this, &TfrmFontPicker::UpdatePreview);
    connect(bttnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bttnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // pointSize() is -1 for a font sized in pixels, which then starts at 8; a size over 200 is
    // held to 200 by the range.
    spnSize->setValue(current.pointSize() > 0 ? current.pointSize() : 8);
    chkBold->setChecked(current.bold());
    chkItalic->setChecked(current.italic());
    chkUnderline->setChecked(current.underline());
    chkStrikeOut->setChecked(current.strikeOut());
    SelectFace(current.family());
}

void TfrmFontPicker::bttnColorClick()
{
    // A cancelled choice comes back invalid and leaves the old colour.
    const QColor chosen = Prompt::instance().color(this, Color_);
    if (chosen.isValid()) {
        Color_ = chosen;
        UpdatePreview();
    }
}

// Compares stored names without case, so "arial" selects the "Arial" row and ChosenFont returns
// the list's spelling. An empty name with no match leaves the selection alone.
void TfrmFontPicker::SelectFace(const QString& face)
{
    for (int i = 0; i < lstFaces->count(); ++i)
        if (lstFaces->item(i)->data(FaceRole).toString().compare(face, Qt::CaseInsensitive) == 0) {
            lstFaces->setCurrentRow(i);
            return;
        }
    if (face.isEmpty())
        return;
    auto* item = new QListWidgetItem(Marked(face), lstFaces);
    // The name must be stored before the item becomes current, because that change runs
    // UpdatePreview, which reads it.
    item->setData(FaceRole, face);
    lstFaces->setCurrentItem(item);
}

// Empty while no row is current.
QString TfrmFontPicker::Face() const
{
    const QListWidgetItem* item = lstFaces->currentItem();
    return item ? item->data(FaceRole).toString() : QString();
}

void TfrmFontPicker::UpdatePreview()
{
    const QString face = Face();
    // Both values go into one arg call, so a "%2" within a face name isn't replaced in turn.
    lblNote->setText(face.isEmpty() || WindowsFonts().contains(face, Qt::CaseInsensitive)
                         ? QString()
                         : QStringLiteral("\"%1\" %2: the menu shows the system font where it is.")
                               .arg(face, QLatin1String(MayBeMissingNote)));
    lblPreview->setFont(ChosenFont());
    if (Color_.isValid()) {
        QPalette shown = lblPreview->palette();
        shown.setColor(QPalette::WindowText, Color_);
        lblPreview->setPalette(shown);
    }
}

QFont TfrmFontPicker::ChosenFont() const
{
    // Starts as the application's default font, which supplies whatever isn't set below.
    QFont f;
    f.setFamilies({Face()});
    f.setFamily(Face());
    f.setPointSize(spnSize->value());
    f.setBold(chkBold->isChecked());
    f.setItalic(chkItalic->isChecked());
    f.setUnderline(chkUnderline->isChecked());
    f.setStrikeOut(chkStrikeOut->isChecked());
    return f;
}

} // namespace corvane::tarn
