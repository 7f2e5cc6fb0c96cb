#pragma once
// What the menu window shows, as plain data: an ordered display list and the
// rectangle of every control. The design window, Test Menu and "Menu.exe"
// draw the same scene, each with its own backend, so they cannot drift apart.
#include "core/designer/menu_document.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class MenuSession;

// Integer rectangle; the pixels x .. x + w - 1 and y .. y + h - 1.
struct SceneRect {
    int x = 0, y = 0, w = 0, h = 0;
    // Sums in 64 bits: a menu file may give any side.
    int Right() const { return Saturated(int64_t(x) + w - 1); }
    int Bottom() const { return Saturated(int64_t(y) + h - 1); }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Contains(int px, int py) const { return px >= x && py >= y && px < int64_t(x) + w && py < int64_t(y) + h; }
    bool Intersects(const SceneRect& o) const
    {
        return !Empty() && !o.Empty() && x < int64_t(o.x) + o.w && o.x < int64_t(x) + w && y < int64_t(o.y) + o.h &&
               o.y < int64_t(y) + h;
    }
    // Saturates: a control's sides may be anything a menu file holds.
    SceneRect Adjusted(int dx1, int dy1, int dx2, int dy2) const
    {
        return {Saturated(int64_t(x) + dx1), Saturated(int64_t(y) + dy1), Saturated(int64_t(w) - dx1 + dx2),
                Saturated(int64_t(h) - dy1 + dy2)};
    }
    static int Saturated(int64_t v)
    {
        return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    SceneRect Translated(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
    bool operator==(const SceneRect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SceneRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

struct ScenePoint {
    int x = 0, y = 0;
    bool operator==(const ScenePoint&) const = default;
};

// A font by name, character height in pixels and style.
struct SceneFont {
    std::string name = "MS Sans Serif";
    int pixelSize = 11;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const SceneFont&) const = default;
};
// The font of a control: a negative height is the character height in pixels,
// a positive one the cell height (a fifth of it is leading).
SceneFont SceneFontOf(const FontInfo& font);

// Text sizes come from the backend that draws the text, so that layouts that
// depend on them (the panel's caption gap, tree and list rows) fit its fonts.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int Height(const SceneFont& font) const = 0;               // line height
    virtual int Width(const SceneFont& font, std::string_view text) const = 0; // advance of UTF-8 text
};
// Metrics without a font engine (tests, benchmarks): height = size * 13 / 11,
// every character size / 2 + 1 wide.
class FixedTextMeasure : public TextMeasure {
public:
    int Height(const SceneFont& font) const override;
    int Width(const SceneFont& font, std::string_view text) const override;
};

enum class PenStyle : uint8_t { Solid, Dot, Dash };
enum class SceneAlign : uint8_t { Left, Center, Right };

// One picture the scene refers to: a BMP file's bytes (from the menu file) or
// a file on disk (a catalogue entry's picture).
struct SceneImage {
    std::string bmp;
    std::string path;
    bool operator==(const SceneImage&) const = default;
};

struct SceneItem {
    enum Kind : uint8_t {
        PushClip,     // rect, radius (0: square): intersects the clip until PopClip
        PopClip,
        Fill,         // rect, color
        Gradient,     // rect, color -> color2 from left to right
        Bevel,        // rect, raised: the classic 3D edge, two pixels wide
        Frame,        // rect, color, pen: a one-pixel outline on the rect's border pixels
        RoundFrame,   // rect, color, radius: a smooth rounded outline
        Line,         // from, to (both included), color, pen
        Text,         // rect, text, font, color, align, vcenter, wrap, mnemonic, rotation
        Image,        // rect, image: the picture at its own size at the rect's corner
        TiledImage,   // rect, image: the picture repeated over the rect
        StretchImage, // rect, image: the picture scaled to the rect
        Polygon,      // points, color: a smooth filled polygon
        BeginControl, // control (index into controls): everything up to its EndControl
        EndControl,
    };
    Kind kind = Fill;
    SceneRect rect;
    uint32_t color = 0;  // 0xRRGGBB
    uint32_t color2 = 0; // Gradient's right colour
    double radius = 0;
    PenStyle pen = PenStyle::Solid;
    bool raised = false;
    bool smooth = false; // Bevel, Line: drawn antialiased
    ScenePoint from, to;
    std::vector<ScenePoint> points;
    // Text, Unicode as UTF-8 (the menu file's strings as they are, the
    // catalogue's texts converted from the disc's code page)
    std::string text;
    SceneFont font;
    SceneAlign align = SceneAlign::Left;
    bool vcenter = false;
    bool wrap = false;
    bool mnemonic = false; // "&" underlines the next character
    int rotation = 0;      // 0, -90 (reads upwards) or 90 (downwards); rect is the turned text's box
    int image = -1;        // index into images
    // Image, TiledImage: the picture is drawn at its own size times
    // imageDpi / DesignDpi (a scene scaled for a denser screen).
    int imageDpi = 96;
    int control = -1;      // index into controls
    bool operator==(const SceneItem&) const = default;
};

struct SceneControl {
    const FormComponent* component = nullptr;
    std::string name;
    std::string className;
    SceneRect rect;  // in window coordinates
    int parent = -1; // the enclosing panel's index
    int firstItem = 0, endItem = 0; // its BeginControl and one past its EndControl
    // A list, tree or description box: one past the items of its background
    // (what its rows and text lie over); 0 for other controls.
    int backgroundEnd = 0;
};

struct SceneWindow {
    SceneRect outer;  // the whole window
    SceneRect client; // the client area inside border and title bar
    int border = 0, caption = 0;
    bool rounded = false;
    std::string title;
    bool showCaption = true;
    std::string borderStyle;
    uint32_t color = 0;
    bool shaped = false;           // cut to the skin's shape
    uint32_t transparentColor = 0; // the skin colour that is cut away
    int skinImage = -1;
    std::string soundFile;
    bool repeatSound = false;
};

struct SceneOptions {
    // Design: pictures and lists as the designer shows them (outlines of empty
    // pictures, the stored tree nodes). Otherwise the session's content.
    bool design = true;
    // The title bar and frame drawn as part of the scene (the designer);
    // without it the scene is the client area only, in client coordinates.
    bool decoration = true;
};

class MenuScene {
public:
    // The scene of the document; the session (when given) supplies the running
    // menu's lists, selection, descriptions and pictures.
    static MenuScene Build(const MenuDocument& doc, const TextMeasure& measure, const SceneOptions& options = {},
                           const MenuSession* session = nullptr);

    SceneWindow window;
    std::vector<SceneItem> items;
    std::vector<SceneControl> controls;
    std::vector<SceneImage> images;
    // Index of the first item after the window's background (where the
    // designer draws its grid, under the controls).
    size_t controlsBegin = 0;

    // The top-most control at the point, -1 for none.
    int ControlAt(int x, int y) const;
    int FindControl(const FormComponent& component) const;
    int FindControl(std::string_view name) const;
};

// The classic scheme's edge colours, as 0xRRGGBB.
namespace SceneColors {
inline constexpr uint32_t Face = 0xC0C0C0;
inline constexpr uint32_t Shadow = 0x808080;
inline constexpr uint32_t DarkShadow = 0x404040;
inline constexpr uint32_t Light = 0xFFFFFF;
inline constexpr uint32_t Highlight = 0x000080;
inline constexpr uint32_t HighlightText = 0xFFFFFF;
} // namespace SceneColors

// The four colours of a Bevel item, two pixels wide: the outer ring's top and
// left sides, its bottom and right sides, then the inner ring's.
struct BevelColors {
    uint32_t outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    static BevelColors Of(bool raised);
};
// Each channel of a 0xRRGGBB colour times percent / 100, at most 255.
uint32_t ScaledRgb(uint32_t rgb, int percent);

// The dotted frame of the focused button or link: inside its edge.
SceneRect FocusFrame(const SceneRect& control);

// The tiles of a TiledImage item that can show: the pattern starts at the
// item's corner; only tiles over the part of it inside `visible` are drawn.
// The first tile's corner, and where drawing ends (exclusive); none when
// nothing shows or the picture is empty.
struct TileRange {
    long long firstX = 0, firstY = 0, endX = 0, endY = 0;
    bool Empty() const { return firstX >= endX || firstY >= endY; }
};
TileRange VisibleTiles(const SceneRect& item, const SceneRect& visible, int tileWidth, int tileHeight);

// A menu is designed for a screen of 96 dots per inch. On a denser screen
// (125 %, 150 %, 200 %) the player shows it at the same physical size: every
// length times dpi / 96, rounded to the nearest pixel. A rectangle's edges
// are scaled, not its size, so that touching rectangles still touch.
inline constexpr int DesignDpi = 96;
int ScaledLength(int length, int dpi);
SceneRect ScaledRect(const SceneRect& r, int dpi);
SceneFont ScaledFont(const SceneFont& font, int dpi);
// The scene for a screen of `dpi` dots per inch: the window, every item
// (rectangles, points, radii, fonts, pictures) and every control. At
// DesignDpi (or a DPI below 1) the scene stays as it is.
void ScaleScene(MenuScene& scene, int dpi);

// Where the client area lies inside the designed window.
struct MenuFrame {
    int border = 0;
    int caption = 0;
    bool rounded = false;
    static MenuFrame Of(const MenuDocument& doc);
};
inline constexpr int WindowCornerRadius = 24;
// The width of a vertical scroll bar (the classic system metric).
inline constexpr int ScrollBarWidth = 16;

// One rule for the height of a line of text in a font, whatever the front
// end: the character height and the leading a Windows font adds to it (the
// cell height GDI gives, 14 pixels for a 12-pixel Arial). The disc's lists,
// Test Menu and the designer therefore show the same rows, though each draws
// with the fonts its machine has.
int FontCellHeight(const SceneFont& font);
// Row heights of the file list and the category tree in the control's font.
int ListRowHeight(const FormComponent& control);
int TreeRowHeight(const FormComponent& control);
// The line height of a long description in the control's font.
int DescriptionLineHeight(const FormComponent& control);
// Text broken into lines at its line breaks and between words so that each
// line fits the width (a word wider than it stands alone on its line).
std::vector<std::string> WrapText(const TextMeasure& measure, const SceneFont& font, std::string_view text, int width);
// The rows' area inside a list's or tree's border, in the control's coordinates.
SceneRect RowsArea(const FormComponent& control);

} // namespace corvane
