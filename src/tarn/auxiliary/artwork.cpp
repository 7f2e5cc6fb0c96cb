/*
 * Paints the splash picture and the logo in code, with no image file to load. Both set up a
 * canvas, call PaintDisc with a centre and radius, and then lay the texts beside or below the
 * disc. Later drawing covers earlier drawing, so the order of the calls is part of the picture.
 * The disc scales with its radius, but the text positions are fixed pixels that have to be moved
 * along with the canvas size.
 */
#include "tarn/auxiliary/artwork.h"

#include <QConicalGradient>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace corvane::tarn {

namespace {

// A pressed disc seen from the front, its data side catching the light.
void PaintDisc(QPainter& p, QPointF c, qreal r)
{
    // Paired with the restore at the end, so the caller's pen and brush survive the call.
    p.save();
    // shadow
    QRadialGradient shadow(c + QPointF(0, r * 0.08), r * 1.12);
    // Full strength up to 0.85 of the shadow's radius, about 0.95 r, which the disc mostly hides;
    // the rest fades to nothing. The downward shift shows more of it below: it reaches 1.20 r
    // there and 1.04 r above.
    shadow.setColorAt(0.85, QColor(0, 0, 0, 90));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, r * 0.08), r * 1.12, r * 1.12);

    QConicalGradient sheen(c, 30);
    const QColor stops[] = {QColor(200, 215, 235), QColor(250, 200, 230), QColor(190, 240, 250),
                            QColor(245, 245, 200), QColor(200, 215, 235), QColor(220, 190, 250),
                            QColor(180, 235, 220), QColor(250, 225, 190), QColor(200, 215, 235)};
    // Nine colours sit at eighths of the turn, from 0/8 to 8/8. The first and last are equal, so
    // no seam shows where the sweep closes. Another colour means changing both the 9 and the 8.
    for (int i = 0; i < 9; ++i)
        sheen.setColorAt(i / 8.0, stops[i]);
    p.setBrush(sheen);
    p.setPen(QPen(QColor(140, 155, 180), 1.5));
    p.drawEllipse(c, r, r);

    // fine tracks
    p.setBrush(Qt::NoBrush);
    // The spacing scales but the pen does not: rings are 5.5 pixels apart at radius 92 and 1.5 at
    // radius 25.
    for (qreal t = r * 0.42; t < r * 0.96; t += r * 0.06) {
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawEllipse(c, t, t);
    }
    // a highlight across the disc
    QPainterPath beam;
    beam.moveTo(c);
    // Angles run counter-clockwise from three o'clock. Starting at the centre makes a wedge from
    // 35 to 63 degrees; the second starts at 215, which is 35 + 180, and so lies opposite.
    beam.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 35, 28);
    beam.closeSubpath();
    beam.moveTo(c);
    beam.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 215, 28);
    beam.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawPath(beam);

    // clamp area and hole
    p.setBrush(QColor(235, 238, 244, 230));
    p.setPen(QPen(QColor(150, 160, 180), 1));
    // Drawn from large to small, since each circle covers the middle of the one before.
    p.drawEllipse(c, r * 0.34, r * 0.34);
    p.setBrush(QColor(210, 215, 225));
    p.drawEllipse(c, r * 0.22, r * 0.22);
    p.setBrush(QColor(20, 40, 70));
    p.drawEllipse(c, r * 0.09, r * 0.09);
    p.restore();
}

} // namespace

QPixmap Artwork::SplashPicture(const QString& productName, const QString& version)
{
    // A new QImage holds undefined pixels; the ground gradient below fills the whole of it.
    QImage image(300, 363, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient ground(0, 0, 0, image.height());
    ground.setColorAt(0.0, QColor(16, 36, 78));
    ground.setColorAt(0.55, QColor(22, 70, 120));
    ground.setColorAt(1.0, QColor(12, 110, 130));
    p.fillRect(image.rect(), ground);

    // soft light behind the disc
    QRadialGradient glow(QPointF(150, 128), 150);
    glow.setColorAt(0, QColor(120, 190, 255, 120));
    // The same colour at zero alpha, so the light ends without an edge 150 pixels from the disc's
    // centre.
    glow.setColorAt(1, QColor(120, 190, 255, 0));
    p.fillRect(image.rect(), glow);

    PaintDisc(p, QPointF(150, 128), 92);

    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(40);
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(title);
    // The name is drawn twice: a translucent dark copy 2 pixels right and down, then the white one
    // over it.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRect(2, 240, 300, 48), Qt::AlignHCenter | Qt::AlignVCenter, productName);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 238, 300, 48), Qt::AlignHCenter | Qt::AlignVCenter, productName);

    QFont sub(QStringLiteral("Sans Serif"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(190, 220, 245));
    p.drawText(QRect(0, 284, 300, 20), Qt::AlignHCenter, QStringLiteral("CD Menu Authoring"));

    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // At a half pixel, a 1-pixel smoothed line fills one row instead of blurring over two.
    p.drawLine(QPointF(40, 314.5), QPointF(260, 314.5));

    QFont small(QStringLiteral("Sans Serif"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(170, 200, 225));
    // An empty version leaves its row blank; the row below does not move up.
    if (!version.isEmpty())
        p.drawText(QRect(0, 322, 300, 16), Qt::AlignHCenter, QStringLiteral("Version ") + version);
    p.drawText(QRect(0, 338, 300, 16), Qt::AlignHCenter, QStringLiteral("Halvern"));

    p.setPen(QPen(QColor(8, 20, 45), 1));
    p.setBrush(Qt::NoBrush);
    // From 0.5 to 299.5 across, the frame lies on the outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap Artwork::Logo(const QString& productName)
{
    QPixmap pm(169, 73);
    // A new pixmap is uninitialised too; this clears it and lets the background show through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // With its shadow the disc reaches x = 58, just short of the name at 61.
    PaintDisc(p, QPointF(30, 36), 25);
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    // As large as the name fits beside the disc.
    for (int size = 26; size > 8; --size) {
        // The first size from 26 down whose width is at most 106 wins, 2 less than the text's
        // rectangle. If none fits, 9 remains. The metrics are made anew because they describe the
        // font as it was when they were built.
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(productName) <= 106)
            break;
    }
    p.setFont(f);
    // The gradient is placed in picture coordinates, so moving the name's rectangle means moving
    // 20 and 52 too.
    QLinearGradient ink(0, 20, 0, 52);
    ink.setColorAt(0, QColor(20, 50, 120));
    ink.setColorAt(1, QColor(10, 100, 150));
    p.setPen(QPen(QBrush(ink), 1));
    p.drawText(QRect(61, 10, 108, 40), Qt::AlignLeft | Qt::AlignVCenter, productName);
    QFont sub(QStringLiteral("Sans Serif"));
    sub.setPixelSize(10);
    p.setFont(sub);
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRect(62, 46, 107, 16), Qt::AlignLeft, QStringLiteral("CD Menu Authoring"));
    return pm;
}

} // namespace corvane::tarn
