// The QPainter backend of the menu scene: what each kind of item puts on the
// pixels, the clips, and the controls skipped outside the repainted part.
#include "core/designer/form_binary.h"
#include "core/player/menu_scene.h"
#include "tarn/player/scene_painter.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace corvane::tarn;

using namespace corvane;

namespace {

// Only kind, rect and colour are set here; fields such as image, radius, raised or control keep
// their defaults until the caller fills them in.
SceneItem Item(SceneItem::Kind kind, SceneRect r, uint32_t color = 0)
{
    SceneItem item;
    item.kind = kind;
    item.rect = r;
    item.color = color;
    return item;
}

// QImage::pixel returns alpha in the top byte, 0xFF for an RGB32 image, so it is masked off to let
// 0x336699 compare directly.
uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

QImage Paint(const MenuScene& scene, const QRect& dirty = QRect(0, 0, 100, 100))
{
    QImage image(100, 100, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory. Starting from black lets the tests read 0 as
    // "nothing was painted here".
    image.fill(Qt::black);
    QPainter p(&image);
    ScenePainter painter;
    painter.Paint(p, scene, dirty);
    return image;
}

// A scene of one control at r holding the given items.
MenuScene OneControl(SceneRect r, std::vector<SceneItem> inside)
{
    MenuScene s;
    s.controls.push_back({nullptr, "C", "T", r, -1, 0, 0});
    SceneItem begin = Item(SceneItem::BeginControl, r);
    // An index into s.controls, where the one control sits at 0; the closing item carries the same
    // index.
    begin.control = 0;
    s.items.push_back(begin);
    for (SceneItem& item : inside)
        s.items.push_back(item);
    SceneItem end = Item(SceneItem::EndControl, r);
    end.control = 0;
    s.items.push_back(end);
    // Set last because it is one past the EndControl item: with a single inner item, begin is 0,
    // the item 1, end 2, and endItem becomes 3.
    s.controls[0].endItem = int(s.items.size());
    return s;
}

} // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own scene, so their
// order does not matter.
class ScenePainterTest : public QObject {
    Q_OBJECT
private slots:
    void fillsAndFramesCoverExactlyTheirRectangle()
    {
        MenuScene s;
        s.items = {Item(SceneItem::Fill, {10, 10, 20, 10}, 0x336699), Item(SceneItem::Frame, {40, 40, 10, 10}, 0xFF0000)};
        const QImage image = Paint(s);
        QCOMPARE(Rgb(image, 10, 10), 0x336699u);
        // The far edges are exclusive: 10 + 20 and 10 + 10 make (29, 19) the last filled pixel,
        // and the next two checks step one past it each way.
        QCOMPARE(Rgb(image, 29, 19), 0x336699u);
        QCOMPARE(Rgb(image, 30, 19), 0u);
        QCOMPARE(Rgb(image, 29, 20), 0u);
        // The outline runs on the border pixels, the inside stays.
        QCOMPARE(Rgb(image, 40, 40), 0xFF0000u);
        QCOMPARE(Rgb(image, 49, 49), 0xFF0000u);
        QCOMPARE(Rgb(image, 50, 50), 0u);
        QCOMPARE(Rgb(image, 45, 45), 0u);
    }

    void bevelsLightTheRaisedSideAndShadeTheOther()
    {
        MenuScene s;
        SceneItem raised = Item(SceneItem::Bevel, {10, 10, 30, 20});
        raised.raised = true;
        SceneItem sunken = Item(SceneItem::Bevel, {50, 10, 30, 20});
        s.items = {raised, sunken};
        const QImage image = Paint(s);
        // The edge runs inside the last row and column, as the designer has always drawn it.
        QCOMPARE(Rgb(image, 10, 10), SceneColors::Light);
        // The box ends at column 39 and row 29, so the outer edge lies at 10 + 30 - 2 = 38 and 10
        // + 20 - 2 = 28, with the inner one a pixel further in.
        QCOMPARE(Rgb(image, 38, 28), SceneColors::DarkShadow);
        QCOMPARE(Rgb(image, 37, 27), SceneColors::Shadow);
        QCOMPARE(Rgb(image, 50, 10), SceneColors::Shadow);
        QCOMPARE(Rgb(image, 51, 11), SceneColors::DarkShadow);
        QCOMPARE(Rgb(image, 78, 28), SceneColors::Light);
        QCOMPARE(Rgb(image, 20, 20), 0u);
    }

    void controlsClipTheirItemsAndAreSkippedOutsideTheDirtyPart()
    {
        // The fill covers the whole image, so whatever stays black outside 10 to 29 is due to the
        // control's clip alone.
        const MenuScene s = OneControl({10, 10, 20, 20}, {Item(SceneItem::Fill, {0, 0, 100, 100}, 0x00FF00)});
        QImage image = Paint(s);
        QCOMPARE(Rgb(image, 10, 10), 0x00FF00u);
        QCOMPARE(Rgb(image, 29, 29), 0x00FF00u);
        QCOMPARE(Rgb(image, 30, 30), 0u);
        QCOMPARE(Rgb(image, 5, 5), 0u);
        // The dirty part misses the control entirely. Paint starts from a fresh black image, so no
        // green can be left over from the first call.
        image = Paint(s, QRect(50, 50, 10, 10));
        QCOMPARE(Rgb(image, 15, 15), 0u);
    }

    void roundClipCutsTheCorners()
    {
        MenuScene s;
        SceneItem clip = Item(SceneItem::PushClip, {0, 0, 100, 100});
        clip.radius = WindowCornerRadius;
        s.items = {clip, Item(SceneItem::Fill, {0, 0, 100, 100}, 0xFFFFFF), Item(SceneItem::PopClip, {})};
        const QImage image = Paint(s);
        QCOMPARE(Rgb(image, 0, 0), 0u);
        QCOMPARE(Rgb(image, 50, 50), 0xFFFFFFu);
        // The middle of the top edge is still painted, so the clip takes away the corners and not
        // a whole border.
        QCOMPARE(Rgb(image, 50, 0), 0xFFFFFFu);
    }

    void picturesAreTiledDrawnAndStretched()
    {
        MenuScene s;
        // Pixels run row by row from the top: red and green, then blue and white. Four different
        // colours make any shift or flip of the picture visible.
        s.images.push_back({MakeBitmapFile(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}), {}});
        SceneItem tiled = Item(SceneItem::TiledImage, {0, 0, 10, 10});
        tiled.image = 0;
        SceneItem single = Item(SceneItem::Image, {20, 20, 10, 10});
        single.image = 0;
        SceneItem stretched = Item(SceneItem::StretchImage, {40, 40, 20, 20});
        stretched.image = 0;
        s.items = {tiled, single, stretched};
        const QImage image = Paint(s);
        QCOMPARE(Rgb(image, 0, 0), 0xFF0000u);
        QCOMPARE(Rgb(image, 9, 9), 0xFFFFFFu);
        // Column parity picks left or right and row parity top or bottom: (9, 0) is odd and even,
        // hence green.
        QCOMPARE(Rgb(image, 9, 0), 0x00FF00u);
        QCOMPARE(Rgb(image, 8, 1), 0x0000FFu);
        QCOMPARE(Rgb(image, 21, 21), 0xFFFFFFu);
        QCOMPARE(Rgb(image, 22, 22), 0u); // its own size only
        // Scaled ten times: the corners keep their source pixel's colour.
        const uint32_t corner = Rgb(image, 40, 40);
        // Limits instead of exact values leave room for smoothing, which may blend some of the
        // neighbouring colours into the corner.
        QVERIFY((corner >> 16) > 0xC0 && (corner & 0xFFFF) < 0x4040);
        QVERIFY(Rgb(image, 59, 59) > 0xC0C0C0);
        QCOMPARE(Rgb(image, 60, 60), 0u);
    }

    void aTiledPictureFarBeyondTheWindowDrawsOnlyWhatShows()
    {
        // A wallpaper sixteen million pixels either side (a hostile menu
        // file): the tiles that show keep their place in the pattern.
        MenuScene s;
        s.images.push_back({MakeBitmapFile(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}), {}});
        // The odd left edge shifts the pattern by one: image column 0 lies 2^24 - 1 pixels into
        // the tiling, an odd offset, so it shows the picture's right column. The top offset is
        // even, which makes (0, 0) green.
        SceneItem tiled = Item(SceneItem::TiledImage, {-(1 << 24) + 1, -(1 << 24), 1 << 25, 1 << 25});
        tiled.image = 0;
        s.items = {tiled};
        const QImage image = Paint(s);
        QCOMPARE(Rgb(image, 0, 0), 0x00FF00u);
        QCOMPARE(Rgb(image, 1, 0), 0xFF0000u);
        QCOMPARE(Rgb(image, 0, 1), 0xFFFFFFu);
        QCOMPARE(Rgb(image, 99, 99), 0x0000FFu);
    }

    void textIsDrawnInItsColourAndTurnedCaptionsStayInTheirBox()
    {
        SceneItem text = Item(SceneItem::Text, {0, 0, 100, 30}, 0xFFFFFF);
        text.text = "WWWW";
        text.font.pixelSize = 20;
        SceneItem turned = Item(SceneItem::Text, {60, 40, 20, 50}, 0x00FF00);
        turned.text = "WWW";
        turned.font.pixelSize = 14;
        turned.rotation = -90;
        turned.align = SceneAlign::Center;
        turned.vcenter = true;
        MenuScene s;
        s.items = {text, turned};
        const QImage image = Paint(s);
        int white = 0, green = 0, strayGreen = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint32_t c = Rgb(image, x, y);
                white += y < 30 && c == 0xFFFFFF;
                // Smoothed glyph edges over black are darker greens with no red or blue, so they
                // count too once green exceeds 0x80.
                const bool greenish = (c & 0x00FF00) > 0x008000 && (c & 0xFF00FF) == 0;
                green += greenish;
                strayGreen += greenish && !QRect(60, 40, 20, 50).contains(x, y);
            }
        // The counts are kept low because glyph shapes depend on the fonts installed.
        QVERIFY(white > 20);
        QVERIFY(green > 10);
        QCOMPARE(strayGreen, 0);
    }

    void measureFollowsTheFont()
    {
        const QtTextMeasure measure;
        SceneFont small, large;
        small.pixelSize = 10;
        large.pixelSize = 30;
        // Sizes are compared with each other, as exact metrics differ between fonts and platforms.
        QVERIFY(measure.Height(large) > measure.Height(small));
        QVERIFY(measure.Width(large, "Menu") > measure.Width(small, "Menu"));
        QCOMPARE(measure.Width(small, ""), 0);
    }
};

// Creates the Qt application object before any slot runs; fonts and text drawing need it.
QTEST_MAIN(ScenePainterTest)
#include "scene_painter_test.moc"
