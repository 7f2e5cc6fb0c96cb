/*
 * Paints small vector pictures in code and hands them out as pixmaps or as a multi-size icon. Icon
 * calls Pixmap once per size; Pixmap scales a painter so that draw can work in fixed 32 x 32
 * coordinates, and draw builds each picture from its own shapes and the shared helpers page,
 * folder, disc, star and window. The helpers leave their pen and brush set on the painter, so code
 * that follows one sets its own. Nothing is cached, and QPixmap needs a running GUI application.
 */
#include "tarn/shell/glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace corvane::tarn {

namespace {

using Glyphs::Glyph;

// Shared by page, window, the palette, the tags and the file list, so a change here restyles them
// together; folder, disc and star have their own outline colours.
const QColor kOutline(60, 70, 90);

// Draws a sheet whose top right corner is cut off by 7 units, then the folded flap over the cut.
// The flap's path stays open: filling closes it by itself, and its slanted edge has already been
// stroked as part of the sheet.
void page(QPainter& p, QRectF r, const QColor& fill = QColor(252, 252, 250))
{
    QPainterPath path;
    const qreal fold = 7;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(220, 224, 230));
    p.drawPath(corner);
}

// The back with its tab is painted first and the front over it. An open front leans: for
// OpenProject's rectangle (3, 5, 25 x 22) it runs from (7, 16) and (30, 16) down to (26, 27) and
// (3, 27), so it reaches 2 units past the right edge, and callers must leave that room.
void folder(QPainter& p, QRectF r, bool open)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 220, 120));
    g.setColorAt(1, QColor(230, 170, 50));
    p.setPen(QPen(QColor(150, 100, 20), 1.2));
    QPainterPath back;
    back.moveTo(r.left(), r.top() + 3);
    back.lineTo(r.left() + 9, r.top() + 3);
    back.lineTo(r.left() + 12, r.top() + 6);
    back.lineTo(r.right(), r.top() + 6);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setBrush(QColor(220, 165, 60));
    p.drawPath(back);
    QPainterPath front;
    if (open) {
        front.moveTo(r.left() + 4, r.top() + 11);
        front.lineTo(r.right() + 2, r.top() + 11);
        front.lineTo(r.right() - 2, r.bottom());
        front.lineTo(r.left(), r.bottom());
    } else {
        front.addRect(QRectF(r.left(), r.top() + 9, r.width(), r.height() - 9));
    }
    front.closeSubpath();
    p.setBrush(g);
    p.drawPath(front);
}

void disc(QPainter& p, QPointF c, qreal radius)
{
    QRadialGradient g(c, radius);
    g.setColorAt(0.0, QColor(235, 240, 250));
    g.setColorAt(0.45, QColor(170, 200, 240));
    g.setColorAt(0.7, QColor(210, 180, 240));
    g.setColorAt(0.85, QColor(160, 230, 220));
    g.setColorAt(1.0, QColor(120, 150, 200));
    p.setPen(QPen(QColor(50, 70, 120), 1.2));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
    // a sheen across the disc
    QPainterPath sheen;
    sheen.moveTo(c);
    // Qt measures arc angles counter-clockwise from three o'clock, so this wedge covers 20 to 60
    // degrees, at the upper right. Starting from the centre makes arcTo add the first straight
    // side, and closing the path adds the second.
    sheen.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 20, 40);
    sheen.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawPath(sheen);
    // The sheen switched the pen off, so it is set again for the hub. The hub comes after the
    // sheen to cover the wedge's tip; with radius 14 it is 3.92 wide from the centre, and the hole
    // 1.4. The hole is painted, not transparent.
    p.setPen(QPen(QColor(50, 70, 120), 1.0));
    p.setBrush(QColor(245, 245, 248));
    p.drawEllipse(c, radius * 0.28, radius * 0.28);
    p.setBrush(QColor(90, 100, 120));
    p.drawEllipse(c, radius * 0.1, radius * 0.1);
}

void star(QPainter& p, QPointF c, qreal r)
{
    QPainterPath s;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. As y
        // grows downwards, the start at minus 90 degrees points up: centre (24, 8) with radius 7
        // puts the first tip at (24, 1).
        const qreal a = i * 3.14159265 / 5 - 3.14159265 / 2;
        const qreal rr = (i % 2) ? r * 0.45 : r;
        QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            s.moveTo(pt);
        else
            s.lineTo(pt);
    }
    s.closeSubpath();
    p.setPen(QPen(QColor(170, 120, 0), 1));
    p.setBrush(QColor(255, 210, 40));
    p.drawPath(s);
}

void window(QPainter& p, QRectF r)
{
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 2, 2);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(40, 90, 170));
    g.setColorAt(1, QColor(90, 150, 220));
    p.setBrush(g);
    // The title bar takes the top 6 units, so contents must start below them: a window at y 4 is
    // free from y 10 on.
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 6));
}

// Draws the glyph on a 32 x 32 canvas.
void draw(QPainter& p, Glyph glyph)
{
    // A value without a case draws nothing and leaves the pixmap transparent. Cases need not
    // restore the pen, brush or font, because Pixmap's painter is used for one glyph only.
    switch (glyph) {
    case Glyph::Disc:
        disc(p, QPointF(16, 16), 14);
        break;
    case Glyph::NewProject:
        page(p, QRectF(6, 3, 20, 26));
        star(p, QPointF(24, 8), 7);
        break;
    case Glyph::OpenProject:
        folder(p, QRectF(3, 5, 25, 22), true);
        break;
    // The braces are needed in cases with initialised locals: C++ does not let the switch jump
    // past such an initialisation to a later label.
    case Glyph::SaveProject: {
        QRectF r(4, 4, 24, 24);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(70, 110, 190));
        g.setColorAt(1, QColor(30, 60, 130));
        p.setPen(QPen(QColor(20, 40, 90), 1.2));
        p.setBrush(g);
        p.drawRoundedRect(r, 2, 2);
        p.setBrush(QColor(245, 245, 250));
        p.drawRect(QRectF(8, 4, 16, 10));
        p.setPen(QPen(QColor(160, 170, 190), 1));
        p.drawLine(QPointF(10, 7.5), QPointF(22, 7.5));
        p.drawLine(QPointF(10, 10.5), QPointF(22, 10.5));
        p.setPen(QPen(QColor(20, 40, 90), 1));
        p.setBrush(QColor(200, 205, 215));
        p.drawRect(QRectF(10, 19, 12, 9));
        p.setBrush(QColor(40, 60, 110));
        p.drawRect(QRectF(12, 21, 3, 5));
        break;
    }
    case Glyph::ProjectExplorer: {
        window(p, QRectF(3, 4, 26, 24));
        p.setPen(QPen(QColor(90, 100, 120), 1.2));
        // The tree's lines go first so that the boxes cover their ends. The branches at y 17 and
        // 23 meet the middle of the 3-unit boxes that start at 15.5 and 21.5.
        p.drawLine(QPointF(8, 13), QPointF(8, 24));
        p.drawLine(QPointF(8, 17), QPointF(12, 17));
        p.drawLine(QPointF(8, 23), QPointF(12, 23));
        p.setBrush(QColor(230, 180, 60));
        p.drawRect(QRectF(6, 11, 5, 3));
        p.setBrush(QColor(90, 150, 220));
        p.drawRect(QRectF(13, 15.5, 12, 3));
        p.drawRect(QRectF(13, 21.5, 12, 3));
        break;
    }
    case Glyph::BuildProject: {
        // A radius of 11 instead of 14, moved down and left, leaves the top right corner for the
        // bolt that is painted over it.
        disc(p, QPointF(14, 18), 11);
        // a lightning stroke: the build writes the disc
        QPainterPath bolt;
        bolt.moveTo(24, 1);
        bolt.lineTo(18, 12);
        bolt.lineTo(23, 12);
        bolt.lineTo(19, 22);
        bolt.lineTo(30, 9);
        bolt.lineTo(25, 9);
        bolt.lineTo(29, 1);
        bolt.closeSubpath();
        p.setPen(QPen(QColor(170, 90, 0), 1));
        p.setBrush(QColor(255, 190, 30));
        p.drawPath(bolt);
        break;
    }
    case Glyph::Appearance: {
        p.setPen(QPen(kOutline, 1.2));
        p.setBrush(QColor(240, 225, 195));
        QPainterPath pal;
        pal.addEllipse(QRectF(3, 5, 26, 22));
        pal.addEllipse(QRectF(17, 17, 6, 6));
        // With the odd-even rule the inner ellipse counts as outside, which leaves a real,
        // transparent thumb hole; the winding rule would fill it.
        pal.setFillRule(Qt::OddEvenFill);
        p.drawPath(pal);
        const QColor dots[] = {QColor(220, 50, 50), QColor(50, 160, 60), QColor(50, 90, 210), QColor(240, 200, 30)};
        const QPointF at[] = {QPointF(10, 11), QPointF(16, 9), QPointF(22, 11), QPointF(9, 18)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 2.6, 2.6);
        }
        break;
    }
    case Glyph::Categories: {
        for (int i = 0; i < 2; ++i) {
            QPainterPath tag;
            // The second tag is shifted by (6, 7) and covers part of the first. Its tip lands at x
            // 30, still inside the canvas.
            const qreal dx = i * 6, dy = i * 7;
            tag.moveTo(4 + dx, 6 + dy);
            tag.lineTo(17 + dx, 6 + dy);
            tag.lineTo(24 + dx, 13 + dy);
            tag.lineTo(17 + dx, 20 + dy);
            tag.lineTo(4 + dx, 20 + dy);
            tag.closeSubpath();
            p.setPen(QPen(kOutline, 1.2));
            p.setBrush(i ? QColor(120, 190, 90) : QColor(240, 170, 70));
            p.drawPath(tag);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(17 + dx, 13 + dy), 1.8, 1.8);
        }
        break;
    }
    case Glyph::FileTypes: {
        page(p, QRectF(7, 3, 20, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 60));
        p.drawRoundedRect(QRectF(3, 15, 17, 9), 1.5, 1.5);
        QFont f = p.font();
        // The pixel size is in canvas units and scales with the painter: 7 becomes 10.5 pixels in
        // a 48-pixel pixmap and 3.5 in a 16-pixel one.
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 15, 17, 9), Qt::AlignCenter, QStringLiteral("EXE"));
        break;
    }
    case Glyph::SearchFolder: {
        folder(p, QRectF(2, 4, 24, 20), false);
        p.setPen(QPen(QColor(60, 60, 70), 3, Qt::SolidLine, Qt::RoundCap));
        // The handle starts just inside the lens, about 5.7 units from its centre with a radius of
        // 6, so the lens has to be painted afterwards to cover the joint.
        p.drawLine(QPointF(24, 24), QPointF(29, 29));
        p.setPen(QPen(QColor(60, 60, 70), 1.8));
        p.setBrush(QColor(200, 230, 255, 220));
        p.drawEllipse(QPointF(20, 20), 6, 6);
        break;
    }
    case Glyph::FileList: {
        p.setPen(QPen(kOutline, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 26, 24));
        for (int i = 0; i < 4; ++i) {
            // Rows start at 8, 13.5, 19 and 24.5; the last marker ends at 27.5, just above the
            // frame's bottom at 28, so a fifth row would not fit.
            const qreal y = 8 + i * 5.5;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(70, 120, 200));
            p.drawRect(QRectF(6, y, 3, 3));
            p.setBrush(QColor(150, 160, 175));
            p.drawRect(QRectF(11, y + 0.5, 15, 2));
        }
        break;
    }
    case Glyph::MenuDesigner: {
        window(p, QRectF(3, 4, 26, 24));
        p.setPen(QPen(QColor(120, 130, 150), 1));
        p.setBrush(QColor(225, 230, 240));
        p.drawRect(QRectF(6, 13, 9, 5));
        p.drawRect(QRectF(6, 20, 9, 5));
        p.setPen(QPen(QColor(40, 110, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(17, 13, 9, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 200));
        // Each 2-unit handle is centred on a corner of the dashed frame, (17, 13) and (26, 25).
        p.drawRect(QRectF(16, 12, 2, 2));
        p.drawRect(QRectF(25, 24, 2, 2));
        break;
    }
    case Glyph::Help: {
        // The gradient's centre lies up and left of the circle's, which makes the ball look lit
        // from there. Beyond its radius of 16 the end colour simply continues.
        QRadialGradient g(QPointF(13, 12), 16);
        g.setColorAt(0, QColor(110, 170, 240));
        g.setColorAt(1, QColor(30, 80, 170));
        p.setPen(QPen(QColor(20, 50, 120), 1.2));
        p.setBrush(g);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Settings: {
        p.setPen(QPen(QColor(70, 75, 85), 1.2));
        p.setBrush(QColor(170, 175, 185));
        QPainterPath gear;
        for (int i = 0; i < 16; ++i) {
            // Sixteen points, 22.5 degrees apart, alternate between radius 14 and 11, which gives
            // eight pointed teeth. The odd-even rule below turns the added circle into a
            // transparent hole.
            const qreal a = i * 3.14159265 / 8;
            const qreal r = (i % 2) ? 11 : 14;
            QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
            if (i == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        gear.closeSubpath();
        gear.addEllipse(QPointF(16, 16), 4.5, 4.5);
        gear.setFillRule(Qt::OddEvenFill);
        p.drawPath(gear);
        break;
    }
    }
}

} // namespace

QPixmap Glyphs::Pixmap(Glyph glyph, int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it must be cleared before the antialiased edges
    // are blended onto it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Stroke widths scale as well: at size 48 the factor is 1.5 and a 1.2 pen draws 1.8 pixels
    // wide.
    p.scale(size / 32.0, size / 32.0);
    draw(p, glyph);
    return pm;
}

QIcon Glyphs::Icon(Glyph glyph)
{
    QIcon icon;
    // Each size is drawn afresh rather than resampled. QIcon shrinks its pixmaps when asked for a
    // size in between but does not enlarge them, so 48 is the largest sharp size.
    for (int size : {16, 20, 24, 32, 48})
        icon.addPixmap(Pixmap(glyph, size));
    return icon;
}

} // namespace corvane::tarn
