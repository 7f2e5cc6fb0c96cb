#include "designer/menu_painter.h"

#include "designer/form_binary.h"
#include "designer/menu_document.h"
#include "shell/qt_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

using namespace corvane;

namespace {

const QColor Face(0xC0, 0xC0, 0xC0);
const QColor Shadow(0x80, 0x80, 0x80);
const QColor DarkShadow(0x40, 0x40, 0x40);
const QColor Light(0xFF, 0xFF, 0xFF);
constexpr int RoundRadius = 24;

// A raised or sunken 3D edge of the classic look, two pixels wide.
void Bevel(QPainter& p, const QRect& r, bool raised)
{
    const QColor outerTL = raised ? Light : Shadow;
    const QColor outerBR = raised ? DarkShadow : Light;
    const QColor innerTL = raised ? Face.lighter(110) : DarkShadow;
    const QColor innerBR = raised ? Shadow : Face;
    QRect o = r.adjusted(0, 0, -1, -1);
    for (int i = 0; i < 2; ++i) {
        p.setPen(i == 0 ? outerTL : innerTL);
        p.drawLine(o.topLeft(), o.topRight());
        p.drawLine(o.topLeft(), o.bottomLeft());
        p.setPen(i == 0 ? outerBR : innerBR);
        p.drawLine(o.bottomLeft(), o.bottomRight());
        p.drawLine(o.topRight(), o.bottomRight());
        o.adjust(1, 1, -1, -1);
    }
}

Qt::Alignment TextAlignment(const std::string& align)
{
    if (align == "taRightJustify")
        return Qt::AlignRight;
    if (align == "taCenter")
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

bool Opt(const FormComponent& c, const char* element) { return c.Has("Options") && c.HasElement("Options", element); }

void Tile(QPainter& p, const QRect& r, const QImage& image)
{
    if (image.isNull())
        return;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    for (int y = r.top(); y <= r.bottom(); y += image.height())
        for (int x = r.left(); x <= r.right(); x += image.width())
            p.drawImage(QPoint(x, y), image);
    p.restore();
}

// A dashed outline, as a picture control without a picture shows at design time.
void DashedOutline(QPainter& p, const QRect& r)
{
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void PaintTreeNodes(QPainter& p, const std::vector<TreeNodeData>& nodes, int x, int& y, int lineHeight,
                    const QRect& area, const QColor& text)
{
    for (size_t i = 0; i < nodes.size() && y < area.bottom(); ++i) {
        const TreeNodeData& node = nodes[i];
        const int mid = y + lineHeight / 2;
        // Dotted tree lines and the expanded box of a node with children.
        p.setPen(QPen(Shadow, 1, Qt::DotLine));
        p.drawLine(x + 8, mid, x + 18, mid);
        if (i + 1 < nodes.size())
            p.drawLine(x + 8, y, x + 8, y + lineHeight);
        else
            p.drawLine(x + 8, y, x + 8, mid);
        if (!node.children.empty()) {
            p.setPen(Shadow);
            p.setBrush(Qt::white);
            p.drawRect(x + 4, mid - 4, 8, 8);
            p.setPen(Qt::black);
            p.drawLine(x + 6, mid, x + 10, mid);
        }
        p.setPen(text);
        p.drawText(QRect(x + 21, y, area.right() - x - 21, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   FromBytes(node.text));
        y += lineHeight;
        PaintTreeNodes(p, node.children, x + 19, y, lineHeight, area, text);
    }
}

} // namespace

MenuWindowMetrics MenuWindowMetrics::Of(const MenuDocument& doc)
{
    MenuWindowMetrics m;
    const bool none = doc.Window().GetString("BorderStyle") == "bsNone";
    m.border = none ? 0 : 4;
    m.caption = (!none && doc.IsShowCaption()) ? 18 : 0;
    m.rounded = !doc.IsSquare();
    return m;
}

QColor ToQColor(int32_t color) { return QColor::fromRgb(ColorToRgb(color) | 0xFF000000u); }

QFont ToQFont(const FormComponent& component)
{
    const FontInfo info = component.EffectiveFont();
    QFont f(FromBytes(info.name));
    // A negative height is the character height in pixels, a positive one
    // the cell height (a fifth of it is leading).
    int px = info.height < 0 ? -info.height : (info.height * 4 + 2) / 5;
    f.setPixelSize(px > 0 ? px : 11);
    f.setBold(info.style & FontInfo::Bold);
    f.setItalic(info.style & FontInfo::Italic);
    f.setUnderline(info.style & FontInfo::Underline);
    f.setStrikeOut(info.style & FontInfo::StrikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QPoint MenuPainter::ContainerOrigin(const MenuDocument& doc, const FormComponent& container)
{
    if (container.IsWindow() || !container.Parent())
        return MenuWindowMetrics::Of(doc).ClientOrigin();
    return ContainerOrigin(doc, *container.Parent()) + QPoint(container.Left(), container.Top());
}

QRect MenuPainter::ControlRect(const MenuDocument& doc, const FormComponent& control)
{
    const QPoint origin = control.Parent() ? ContainerOrigin(doc, *control.Parent()) : QPoint();
    return QRect(origin + QPoint(control.Left(), control.Top()), QSize(control.Width(), control.Height()));
}

const QImage* MenuPainter::Picture(const FormComponent& c, const char* path)
{
    const PropertyValue* v = c.Value(path);
    if (!v || v->text.empty())
        return nullptr;
    CachedPicture& entry = pictures_[qMakePair(static_cast<const void*>(&c), QString::fromLatin1(path))];
    if (entry.bytes != v->text) {
        entry.bytes = v->text;
        std::string bmp;
        const bool ok = std::string_view(path) == "Picture.Data" ? ReadPictureData(v->text, bmp)
                                                                 : ReadBitmapData(v->text, bmp);
        entry.image = ok ? QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP")
                         : QImage();
    }
    return entry.image.isNull() ? nullptr : &entry.image;
}

void MenuPainter::PaintDecoration(QPainter& p, const MenuDocument& doc, const MenuWindowMetrics& m)
{
    const FormComponent& w = doc.Window();
    const QRect outer(0, 0, w.Width(), w.Height());
    if (m.border > 0) {
        p.fillRect(outer, Face);
        Bevel(p, outer, true);
    }
    if (m.caption > 0) {
        const QRect bar(m.border, m.border, outer.width() - 2 * m.border, m.caption);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, QColor(0x00, 0x00, 0x80));
        g.setColorAt(1, QColor(0x10, 0x84, 0xD0));
        p.fillRect(bar, g);
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, FromBytes(w.Caption()));
    }
}

void MenuPainter::PaintWindow(QPainter& p, const MenuDocument& doc, const QRect& dirty, bool showGrid, int gridStep)
{
    const FormComponent& w = doc.Window();
    const MenuWindowMetrics m = MenuWindowMetrics::Of(doc);
    const QRect outer(0, 0, w.Width(), w.Height());
    p.save();
    if (m.rounded) {
        QPainterPath path;
        path.addRoundedRect(QRectF(outer), RoundRadius, RoundRadius);
        p.setClipPath(path, Qt::IntersectClip);
    }
    PaintDecoration(p, doc, m);
    const QRect client(m.ClientOrigin(), QPoint(outer.right() - m.border, outer.bottom() - m.border));
    p.fillRect(client, ToQColor(w.GetColor("Color")));
    if (doc.IsBackGround())
        if (const FormComponent* hook = doc.CoolFormHook())
            if (const QImage* wall = Picture(*hook, "Wallpaper.Data"))
                Tile(p, client, *wall);
    if (showGrid && gridStep > 1) {
        // One dot per grid point, as the designer draws it, dark on a light
        // window and light on a dark one.
        p.setPen(ToQColor(w.GetColor("Color")).lightness() < 100 ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::black));
        const QRect area = client & dirty;
        const QPoint o = client.topLeft();
        const int x0 = o.x() + ((area.left() - o.x() + gridStep - 1) / gridStep) * gridStep;
        const int y0 = o.y() + ((area.top() - o.y() + gridStep - 1) / gridStep) * gridStep;
        QVector<QPoint> dots;
        for (int y = y0; y <= area.bottom(); y += gridStep)
            for (int x = x0; x <= area.right(); x += gridStep)
                dots.append(QPoint(x, y));
        p.drawPoints(dots.constData(), int(dots.size()));
    }
    p.setClipRect(client, Qt::IntersectClip);
    PaintControls(p, w, client.topLeft(), dirty);
    p.restore();
}

void MenuPainter::PaintControls(QPainter& p, const FormComponent& container, QPoint origin, const QRect& dirty)
{
    for (const auto& child : container.Children()) {
        const FormComponent& c = *child;
        if (!c.IsControl())
            continue;
        const QRect r(origin + QPoint(c.Left(), c.Top()), QSize(c.Width(), c.Height()));
        if (!r.intersects(dirty) || r.isEmpty())
            continue;
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        PaintControl(p, c, r);
        if (c.IsContainer())
            PaintControls(p, c, r.topLeft(), dirty);
        p.restore();
    }
}

void MenuPainter::PaintControl(QPainter& p, const FormComponent& c, const QRect& r)
{
    const std::string& cls = c.ClassName();
    const bool hasFont = c.Class().HasFont();
    if (hasFont)
        p.setFont(ToQFont(c));
    const QColor fontColor = hasFont ? ToQColor(c.EffectiveFont().color) : QColor(Qt::black);
    const QColor back = c.Has("Color") ? ToQColor(c.GetColor("Color")) : QColor(Qt::white);
    const QString caption = FromBytes(c.Caption());

    if (cls == "TCoolLabel") {
        if (!c.GetBool("Transparent"))
            p.fillRect(r, back);
        if (const QImage* wall = Picture(c, "Wallpaper.Data"))
            Tile(p, r, *wall);
        const int flags = int(TextAlignment(c.GetString("Alignment"))) | Qt::AlignTop | Qt::TextShowMnemonic |
                          Qt::TextWordWrap;
        if (int shadow = c.GetInt("ShadowSize"); shadow > 0) {
            p.setPen(Shadow);
            p.drawText(r.translated(shadow, shadow), flags, caption);
        }
        p.setPen(fontColor);
        p.drawText(r, flags, caption);
    } else if (cls == "TKyLink") {
        p.fillRect(r, back);
        p.setPen(fontColor);
        p.drawText(r, int(TextAlignment(c.GetString("Alignment"))) | Qt::AlignTop | Qt::TextShowMnemonic, caption);
    } else if (cls == "TKyButton") {
        const bool rounded = Opt(c, "ocRoundedForm");
        const bool flat = Opt(c, "ocFlatBorder");
        p.save();
        if (rounded) {
            QPainterPath path;
            path.addRoundedRect(QRectF(r), r.height() / 3.0, r.height() / 3.0);
            p.setClipPath(path, Qt::IntersectClip);
        }
        if (!Opt(c, "ocPaintTransparently"))
            p.fillRect(r, back);
        if (Opt(c, "ocPaintWallpaper"))
            if (const QImage* wall = Picture(c, "Wallpaper.Data"))
                Tile(p, r, *wall);
        if (rounded) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(flat ? Shadow : DarkShadow);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 3.0, r.height() / 3.0);
        } else if (flat) {
            p.setPen(Shadow);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            Bevel(p, r, true);
        }
        p.restore();
        p.setPen(fontColor);
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    } else if (cls == "TKyListBox" || cls == "TKyTreeView" || cls == "TKyEdit" || cls == "TKyMemo") {
        const bool transparent = Opt(c, "ocPaintTransparently");
        if (!transparent)
            p.fillRect(r, back);
        if (Opt(c, "ocPaintWallpaper"))
            if (const QImage* wall = Picture(c, "Wallpaper.Data"))
                Tile(p, r, *wall);
        if (Opt(c, "ocFlatBorder")) {
            p.setPen(Shadow);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            Bevel(p, r, false);
        }
        const QRect inner = r.adjusted(3, 2, -3, -2);
        p.setPen(fontColor);
        const Qt::Alignment align = TextAlignment(c.GetString("TextAlign"));
        if (cls == "TKyEdit") {
            p.drawText(inner, int(align) | Qt::AlignVCenter, FromBytes(c.GetString("Text")));
        } else if (cls == "TKyMemo") {
            QString text;
            for (const std::string& line : c.GetLines("Lines.Strings"))
                text += FromBytes(line) + QLatin1Char('\n');
            text.chop(1);
            p.drawText(inner, int(align) | Qt::AlignTop | Qt::TextWordWrap, text);
        } else if (cls == "TKyTreeView") {
            const int lineHeight = qMax(16, p.fontMetrics().height() + 2);
            int y = inner.top();
            p.save();
            PaintTreeNodes(p, c.GetTreeNodes(), inner.left(), y, lineHeight, inner, fontColor);
            p.restore();
        }
    } else if (cls == "TKyImage") {
        if (const QImage* picture = Picture(c, "Picture.Data"))
            p.drawImage(r.topLeft(), *picture);
        else
            DashedOutline(p, r);
    } else if (cls == "TKyFileImage") {
        DashedOutline(p, r);
        p.setPen(Shadow);
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPixelSize(11);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("File Picture"));
    } else if (cls == "TdxfGroupBox") {
        p.fillRect(r, back);
        const QFontMetrics fm(p.font());
        const std::string align = c.GetString("Alignment");
        const int textW = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption) + 6;
        const int half = fm.height() / 2;
        // The etched frame runs through the middle of the caption's line.
        QRect frame = r.adjusted(0, 0, -1, -1);
        const bool top = align.rfind("alTop", 0) == 0, bottom = align.rfind("alBottom", 0) == 0;
        const bool left = align.rfind("alLeft", 0) == 0;
        if (top)
            frame.setTop(frame.top() + half);
        else if (bottom)
            frame.setBottom(frame.bottom() - half);
        else if (left)
            frame.setLeft(frame.left() + half);
        else
            frame.setRight(frame.right() - half);
        p.setPen(Shadow);
        p.drawRect(frame);
        p.setPen(Light);
        p.drawRect(frame.translated(1, 1));
        if (textW > 0) {
            QRect tr;
            if (top || bottom) {
                const int y = top ? r.top() : r.bottom() - fm.height() + 1;
                int x = r.left() + 8;
                if (align.find("Center") != std::string::npos)
                    x = r.left() + (r.width() - textW) / 2;
                else if (align.find("Right") != std::string::npos)
                    x = r.right() - 8 - textW;
                tr = QRect(x, y, textW, fm.height());
                p.fillRect(tr, back);
                p.setPen(fontColor);
                p.drawText(tr, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
            } else {
                // Side captions read upwards (left) or downwards (right).
                int y = r.top() + 8;
                if (align.find("Center") != std::string::npos)
                    y = r.top() + (r.height() - textW) / 2;
                else if (align.find("Bottom") != std::string::npos)
                    y = r.bottom() - 8 - textW;
                const int x = left ? r.left() : r.right() - fm.height() + 1;
                p.fillRect(QRect(x, y, fm.height(), textW), back);
                p.save();
                p.translate(x, y);
                if (left) {
                    p.translate(0, textW);
                    p.rotate(-90);
                } else {
                    p.translate(fm.height(), 0);
                    p.rotate(90);
                }
                p.setPen(fontColor);
                p.drawText(QRect(0, 0, textW, fm.height()), Qt::AlignCenter | Qt::TextShowMnemonic, caption);
                p.restore();
            }
        }
    } else if (cls == "TActiveMovie") {
        const bool controls = c.GetBool("ShowControls");
        const int bar = controls ? 26 : 0;
        const QRect video(r.left(), r.top(), r.width(), r.height() - bar);
        p.fillRect(video, back);
        if (controls) {
            const QRect strip(r.left(), r.bottom() - bar + 1, r.width(), bar);
            p.fillRect(strip, Face);
            Bevel(p, strip, true);
            // Play, pause and stop, then the position bar.
            int x = strip.left() + 4;
            const int y = strip.top() + 4;
            const int s = bar - 8;
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 3; ++i, x += s + 4) {
                const QRect b(x, y, s, s);
                Bevel(p, b, true);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                const QRect g = b.adjusted(5, 5, -5, -5);
                if (i == 0) {
                    const QPoint tri[3] = {g.topLeft(), g.bottomLeft(), QPoint(g.right(), g.center().y())};
                    p.drawPolygon(tri, 3);
                } else if (i == 1) {
                    p.drawRect(g.left(), g.top(), g.width() / 3, g.height());
                    p.drawRect(g.right() - g.width() / 3, g.top(), g.width() / 3, g.height());
                } else {
                    p.drawRect(g);
                }
            }
            if (c.GetBool("ShowPositionControls"))
                for (int i = 0; i < 2; ++i, x += s + 4)
                    Bevel(p, QRect(x, y, s, s), true);
            const QRect track(x + 4, strip.center().y() - 2, strip.right() - x - 10, 4);
            if (track.width() > 4)
                Bevel(p, track, false);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    } else {
        DashedOutline(p, r);
    }
}
