#include "auxiliary/about.h"

#include "auxiliary/artwork.h"
#include "shell/glyphs.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

const QColor kSkyBlue(166, 202, 240);

// The close button: a red-to-blue gradient face with white text.
class GradientButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient face(0, 0, width(), 0);
        face.setColorAt(0, isDown() ? QColor(150, 20, 30) : QColor(210, 40, 50));
        face.setColorAt(1, isDown() ? QColor(20, 30, 140) : QColor(40, 60, 200));
        p.setPen(QPen(underMouse() || hasFocus() ? Qt::white : QColor(20, 30, 80), 1));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(Qt::white);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
};

} // namespace

QString TfrmAbout::ProductAndVersionText(const ProgramIdentity& id)
{
    QString line = id.ProductName + QLatin1Char(' ') + id.ProductVersion;
    if (id.ProductVersion.contains(QLatin1String("Beta")))
        line += QStringLiteral(" Build ") + id.Build;
    return line + QStringLiteral("\n\n") + id.LegalCopyright;
}

TfrmAbout::TfrmAbout(QWidget* owner, const ProgramIdentity& identity)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Identity_(identity)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(381, 186);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSkyBlue);
    pal.setColor(QPalette::WindowText, QColor(10, 25, 60));
    setPalette(pal);

    Image_ = new QLabel(this);
    Image_->setObjectName(QStringLiteral("Image"));
    Image_->setGeometry(14, 16, 33, 33);
    Image_->setPixmap(Glyphs::Pixmap(Glyphs::Glyph::Disc, 33));

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setGeometry(58, 8, 169, 73);
    Image1_->setPixmap(Artwork::Logo(identity.ProductName));

    lblProductandVersionInfo_ = new QLabel(this);
    lblProductandVersionInfo_->setObjectName(QStringLiteral("lblProductandVersionInfo"));
    lblProductandVersionInfo_->setGeometry(60, 84, 310, 48);
    lblProductandVersionInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblCopyright_ = new QLabel(this);
    lblCopyright_->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright_->setGeometry(14, 136, 272, 42);
    lblCopyright_->setWordWrap(true);
    lblCopyright_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = lblCopyright_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblCopyright_->setFont(small);
    lblCopyright_->setText(QStringLiteral(
        "This program is protected by copyright law. Copying or passing it on, in whole or in part, "
        "without the maker's permission is not allowed."));

    mnuClose_ = new GradientButton(QStringLiteral("&Close"), this);
    mnuClose_->setObjectName(QStringLiteral("mnuClose"));
    mnuClose_->setGeometry(296, 148, 72, 26);
    mnuClose_->setDefault(true);
    connect(mnuClose_, &QPushButton::clicked, this, &TfrmAbout::mnuCloseClick);
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
}

void TfrmAbout::FormShow()
{
    setWindowTitle(QStringLiteral("About ") + Identity_.ProductName);
    lblProductandVersionInfo_->setText(ProductAndVersionText(Identity_));
}

void TfrmAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kSkyBlue);
    // The frame in place of a caption: aqua into blue.
    QLinearGradient frame(0, 0, width(), height());
    frame.setColorAt(0, QColor(0, 255, 255));
    frame.setColorAt(1, QColor(0, 0, 255));
    p.setPen(QPen(QBrush(frame), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

void TfrmAbout::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        DragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TfrmAbout::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - DragOffset_);
    QDialog::mouseMoveEvent(event);
}
