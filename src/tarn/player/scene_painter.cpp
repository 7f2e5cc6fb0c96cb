/*
 * Draws a menu scene with Qt by walking its flat list of items in order, so later items cover
 * earlier ones. Begin and push items save the painter and narrow its clip, and the matching end
 * and pop items restore it, so the list must stay balanced. Fonts, text metrics and decoded images
 * are cached between paints. Measuring and painting build their fonts with the same function, so
 * text is laid out with the metrics it is drawn with.
 */
#include "tarn/player/scene_painter.h"

#include "tarn/shell/qt_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane::tarn {

namespace {

// Scene colours are used without alpha: the top byte is forced to 0xFF, so 0x00336699 becomes
// 0xFF336699, fully opaque.
QColor Rgb(uint32_t rgb) { return QColor::fromRgb(rgb | 0xFF000000u); }

Qt::PenStyle QtPen(PenStyle pen)
{
    switch (pen) {
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::Dash: return Qt::DashLine;
    default: return Qt::SolidLine;
    }
}

// A raised or sunken 3D edge of the classic look, two pixels wide.
void Bevel(QPainter& p, const QRect& r, bool raised)
{
    const BevelColors colors = BevelColors::Of(raised);
    QRect o = r.adjusted(0, 0, -1, -1);
    for (int i = 0; i < 2; ++i) {
        p.setPen(Rgb(i == 0 ? colors.outerTopLeft : colors.innerTopLeft));
        p.drawLine(o.topLeft(), o.topRight());
        p.drawLine(o.topLeft(), o.bottomLeft());
        // Drawn after the top and left lines, so the bottom right colour takes the two corners
        // both pairs share.
        p.setPen(Rgb(i == 0 ? colors.outerBottomRight : colors.innerBottomRight));
        p.drawLine(o.bottomLeft(), o.bottomRight());
        p.drawLine(o.topRight(), o.bottomRight());
        o.adjust(1, 1, -1, -1);
    }
}

void Tile(QPainter& p, const QRect& r, const QImage& image)
{
    // The device area is mapped back through the transform because the tiles are placed in item
    // coordinates. The clip then narrows it further, so a small image in a large area costs only
    // the tiles that can show.
    QRect visible = p.transform().inverted().mapRect(QRect(0, 0, p.device()->width(), p.device()->height()));
    if (p.hasClipping())
        visible &= p.clipBoundingRect().toAlignedRect();
    const TileRange tiles = VisibleTiles({r.x(), r.y(), r.width(), r.height()},
                                         {visible.x(), visible.y(), visible.width(), visible.height()}, image.width(),
                                         image.height());
    if (tiles.Empty())
        return;
    p.save();
    // A QRect built from two points includes both, hence the minus one. The clip also trims
    // overhang: with 32 pixel tiles from 0 to an end of 70, the third tile starts at 64 and would
    // reach 95, but is cut after 69.
    p.setClipRect(QRect(QPoint(int(tiles.firstX), int(tiles.firstY)), QPoint(int(tiles.endX) - 1, int(tiles.endY) - 1))
                      .intersected(r),
                  Qt::IntersectClip);
    for (long long y = tiles.firstY; y < tiles.endY; y += image.height())
        for (long long x = tiles.firstX; x < tiles.endX; x += image.width())
            p.drawImage(QPoint(int(x), int(y)), image);
    p.restore();
}

int TextFlags(const SceneItem& t)
{
    int flags = t.align == SceneAlign::Right ? Qt::AlignRight : t.align == SceneAlign::Center ? Qt::AlignHCenter
                                                                                               : Qt::AlignLeft;
    flags |= t.vcenter ? Qt::AlignVCenter : Qt::AlignTop;
    if (t.wrap)
        flags |= Qt::TextWordWrap;
    // With this flag "&Play" shows an underlined P; without it the ampersand is drawn as a
    // character.
    if (t.mnemonic)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

} // namespace

QFont ToQFont(const SceneFont& font)
{
    QFont f(FormText::ToQString(font.name));
    // Pixels, not points, so the size does not change with the screen's DPI.
    f.setPixelSize(font.pixelSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

const QFontMetrics& QtTextMeasure::Metrics(const SceneFont& font) const
{
    for (const auto& [key, m] : metrics_)
        if (key == font)
            return m;
    // Emptied before the new entry goes in, so back() is that entry. The returned reference lasts
    // only until a later call clears or grows the cache; use it at once.
    if (metrics_.size() > 64)
        metrics_.clear();
    metrics_.emplace_back(font, QFontMetrics(ToQFont(font)));
    return metrics_.back().second;
}

int QtTextMeasure::Height(const SceneFont& font) const { return Metrics(font).height(); }

int QtTextMeasure::Width(const SceneFont& font, std::string_view text) const
{
    return Metrics(font).horizontalAdvance(FormText::ToQString(std::string(text)));
}

// A file or bitmap is decoded once and then remembered, so a file changed on disk shows up only
// after this call. Fonts are kept. Pointers obtained from Image() are invalid afterwards.
void ScenePainter::ClearCache()
{
    bitmaps_.clear();
    files_.clear();
}

const QFont& ScenePainter::Font(const SceneFont& font)
{
    for (const auto& [key, f] : fonts_)
        if (key == font)
            return f;
    if (fonts_.size() > 64)
        fonts_.clear();
    fonts_.emplace_back(font, ToQFont(font));
    return fonts_.back().second;
}

// A path takes precedence over the embedded bitmap. Failed loads are cached as null images too, so
// a missing file is not tried again at each repaint; the caller gets null for them. The pointer is
// meant for immediate use, since a later call may empty the bitmap cache.
const QImage* ScenePainter::Image(const SceneImage& image)
{
    if (!image.path.empty()) {
        auto it = files_.find(image.path);
        if (it == files_.end())
            it = files_.emplace(image.path, QImage(HostPath::ToQString(image.path))).first;
        return it->second.isNull() ? nullptr : &it->second;
    }
    // Bitmaps have no name to look up, so their bytes are the key.
    for (CachedBitmap& c : bitmaps_)
        if (c.bmp == image.bmp)
            return c.image.isNull() ? nullptr : &c.image;
    if (bitmaps_.size() > 32)
        bitmaps_.clear();
    CachedBitmap& c = bitmaps_.emplace_back();
    c.bmp = image.bmp;
    c.image = QImage::fromData(reinterpret_cast<const uchar*>(c.bmp.data()), int(c.bmp.size()), "BMP");
    return c.image.isNull() ? nullptr : &c.image;
}

void ScenePainter::Paint(QPainter& p, const MenuScene& scene, const QRect& dirty,
                         const std::function<void(QPainter&)>& underControls)
{
    p.save();
    for (size_t i = 0; i < scene.items.size(); ++i) {
        // Runs before the first control item, so what the callback draws lies above the background
        // and beneath the controls. It must leave the painter's save stack as it found it.
        if (i == scene.controlsBegin && underControls)
            underControls(p);
        const SceneItem& item = scene.items[i];
        const QRect r = ToQRect(item.rect);
        switch (item.kind) {
        case SceneItem::PushClip:
            p.save();
            if (item.radius > 0) {
                QPainterPath path;
                path.addRoundedRect(QRectF(r), item.radius, item.radius);
                p.setClipPath(path, Qt::IntersectClip);
            } else {
                p.setClipRect(r, Qt::IntersectClip);
            }
            break;
        case SceneItem::PopClip:
        case SceneItem::EndControl:
            p.restore();
            break;
        case SceneItem::BeginControl:
            if (r.isEmpty() || !r.intersects(dirty)) {
                // Skips the whole control, including its EndControl, whose restore would have no
                // save to match. The loop's increment follows: an endItem of 20 sets i to 19 and
                // the next item handled is 20.
                i = size_t(scene.controls[size_t(item.control)].endItem) - 1;
                break;
            }
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
            break;
        case SceneItem::Fill:
            p.fillRect(r, Rgb(item.color));
            break;
        case SceneItem::Gradient: {
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, Rgb(item.color));
            g.setColorAt(1, Rgb(item.color2));
            p.fillRect(r, g);
            break;
        }
        case SceneItem::Bevel:
            p.save();
            p.setRenderHint(QPainter::Antialiasing, item.smooth);
            Bevel(p, r, item.raised);
            p.restore();
            break;
        case SceneItem::Frame:
            p.setPen(QPen(Rgb(item.color), 1, QtPen(item.pen)));
            p.setBrush(Qt::NoBrush);
            // A one pixel outline covers one pixel more than the rectangle's size each way, so a
            // 10 by 10 item is drawn as 9 by 9 to stay inside its box.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        case SceneItem::RoundFrame:
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Rgb(item.color));
            p.setBrush(Qt::NoBrush);
            // A smoothed line is centred on its path. Moving the path in by half a pixel puts it
            // on pixel centres, so the edge fills one whole pixel instead of blurring over two.
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), item.radius, item.radius);
            p.restore();
            break;
        case SceneItem::Line:
            p.setRenderHint(QPainter::Antialiasing, item.smooth);
            p.setPen(QPen(Rgb(item.color), 1, QtPen(item.pen)));
            p.drawLine(QPoint(item.from.x, item.from.y), QPoint(item.to.x, item.to.y));
            // No save surrounds this item, so smoothing is switched off again for the ones that
            // follow.
            p.setRenderHint(QPainter::Antialiasing, false);
            break;
        case SceneItem::Text: {
            p.setFont(Font(item.font));
            p.setPen(Rgb(item.color));
            const QString text = FormText::ToQString(item.text);
            if (item.rotation == 0) {
                p.drawText(r, TextFlags(item), text);
                break;
            }
            // The box is the turned text's; the text reads upwards (-90) or downwards (90).
            p.save();
            if (item.rotation < 0) {
                p.translate(r.left(), r.top() + r.height());
                p.rotate(-90);
            } else {
                p.translate(r.left() + r.width(), r.top());
                p.rotate(90);
            }
            // Width and height swap because the painter is turned. For a 30 by 100 box at (10, 20)
            // read upwards, the origin moves to (10, 120) and the text gets a box 100 wide and 30
            // high.
            p.drawText(QRect(0, 0, r.height(), r.width()), TextFlags(item), text);
            p.restore();
            break;
        }
        case SceneItem::Image:
        case SceneItem::TiledImage:
        case SceneItem::StretchImage: {
            // An index outside the scene's images draws nothing, as does an image that cannot be
            // loaded.
            if (item.image < 0 || size_t(item.image) >= scene.images.size())
                break;
            const QImage* image = Image(scene.images[size_t(item.image)]);
            if (!image)
                break;
            if (item.kind == SceneItem::Image) {
                // Drawn at its own size from the top left corner; the item's width and height
                // neither scale nor cut it.
                p.drawImage(r.topLeft(), *image);
            } else if (item.kind == SceneItem::TiledImage) {
                Tile(p, r, *image);
            } else {
                p.save();
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(r, *image);
                p.restore();
            }
            break;
        }
        case SceneItem::Polygon: {
            QPolygon polygon;
            for (const ScenePoint& pt : item.points)
                polygon << QPoint(pt.x, pt.y);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Rgb(item.color));
            p.drawPolygon(polygon);
            p.restore();
            break;
        }
        }
    }
    p.restore();
}

} // namespace corvane::tarn
