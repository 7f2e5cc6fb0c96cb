/*
 * Builds a small about box that sizes itself to its texts. The constructor creates the widgets,
 * sets the layout's limits and then calls FormShow, which fills in the texts taken from the stored
 * identity. Each showing calls FormShow again and centres the box over its owner's window.
 */
#include "tarn/auxiliary/about.h"

#include "tarn/shell/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::tarn {

namespace {

// The main window's own colours: the status bar's face and its text.
const QColor kFace(0xee, 0xf1, 0xf6);
const QColor kText(0x28, 0x35, 0x4a);

} // namespace

QString TfrmAbout::ProductAndVersionText(const ProgramIdentity& id)
{
    QString line = id.ProductName + QLatin1Char(' ') + id.ProductVersion;
    if (id.ProductVersion.contains(QLatin1String("Beta")))
        line += QStringLiteral(" Build ") + id.Build;
    return line + QStringLiteral("\n\n") + id.LegalCopyright;
}

// CustomizeWindowHint drops the default title bar buttons, so the close button has to be asked for
// by name.
TfrmAbout::TfrmAbout(QWidget* owner, const ProgramIdentity& identity)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      Identity_(identity)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Starting from the current palette changes just these two roles. The labels inherit
    // WindowText, while the button keeps its own text colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::WindowText, kText);
    setPalette(pal);
    setAutoFillBackground(true);

    // One picture: the program's disc, beside its name.
    Image_ = new QLabel(this);
    Image_->setObjectName(QStringLiteral("Image"));
    Image_->setPixmap(Glyphs::Pixmap(Glyphs::Glyph::Disc, 48));
    Image_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblProductName_ = new QLabel(identity.ProductName, this);
    lblProductName_->setObjectName(QStringLiteral("lblProductName"));
    QFont title = lblProductName_->font();
    // Sizes are relative to the label's font, so they follow the desktop's setting: 10 points
    // become 16.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lblProductName_->setFont(title);

    // Stays empty until FormShow, which has to run before the box is first measured.
    lblProductandVersionInfo_ = new QLabel(this);
    lblProductandVersionInfo_->setObjectName(QStringLiteral("lblProductandVersionInfo"));
    lblProductandVersionInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblProductandVersionInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblCopyright_ = new QLabel(this);
    lblCopyright_->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright_->setWordWrap(true);
    lblCopyright_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = lblCopyright_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblCopyright_->setFont(small);
    lblCopyright_->setText(QStringLiteral(
        "This program is protected by copyright law. Copying or passing it on, in whole or in part, "
        "without the maker's permission is not allowed."));

    mnuClose_ = new QPushButton(QStringLiteral("&Close"), this);
    mnuClose_->setObjectName(QStringLiteral("mnuClose"));
    mnuClose_->setDefault(true);
    connect(mnuClose_, &QPushButton::clicked, this, &TfrmAbout::mnuCloseClick);

    auto* text = new QVBoxLayout;
    text->addWidget(lblProductName_);
    text->addWidget(lblProductandVersionInfo_);
    text->addSpacing(6);
    text->addWidget(lblCopyright_);
    auto* top = new QHBoxLayout;
    top->addWidget(Image_, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mnuClose_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The copyright wraps at a width from the font, 285 at the least, and
    // the box takes the size its texts need: 381 wide at the least.
    const int textWidth = qMax(285, lblCopyright_->fontMetrics().averageCharWidth() * 46);
    // A wrapped label's height depends on its width, so the width is settled first. An average
    // character of 7 pixels gives 322; one of 6 gives 276, which is raised to 285.
    lblCopyright_->setFixedWidth(textWidth);
    lblCopyright_->setMinimumHeight(lblCopyright_->heightForWidth(textWidth));
    // In a vertical layout a strut sets a least width. It lies inside the margins, so 381 - 18 -
    // 18 leaves 345.
    layout->addStrut(381 - layout->contentsMargins().left() - layout->contentsMargins().right());
    // The box follows its layout's size hint and cannot be resized by hand; a longer name or
    // version makes it grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormShow();
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    // The frame's centre is in screen coordinates and the box's own centre is half its size. A
    // parent centre of 500,400 and a box of 381 by 200 give 310,301. Without a parent the position
    // is left alone.
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
}

void TfrmAbout::FormShow()
{
    setWindowTitle(QStringLiteral("About ") + Identity_.ProductName);
    lblProductandVersionInfo_->setText(ProductAndVersionText(Identity_));
}

} // namespace corvane::tarn
