/*
 * Turns a menu document into a flat list of drawing items in paint order, with a table of its
 * controls for hit tests and lookups. MenuScene::Build runs a Builder, which draws the window's
 * frame and background and then walks the controls depth first, each control before its children.
 * With a session and no design option, rows, texts and scroll positions come from the session;
 * otherwise they come from the document. Clips are pushed and popped as items, so the pairs must
 * balance. The scene is built in design pixels, and ScaleScene then converts it in place for a
 * screen's dpi.
 */
#include "core/player/menu_scene.h"

#include "core/designer/disc_code_page.h"
#include "core/designer/form_binary.h"
#include "core/designer/form_classes.h"
#include "core/player/menu_session.h"
#include "core/text/code_page.h"

#include <algorithm>

namespace corvane {

namespace {

using namespace SceneColors;

// Positions and sizes far beyond any screen are held there, so that no sum
// of them overflows.
constexpr long long Far = 1 << 24;
// The limit is 16,777,216, so a held position plus a held size stays near 33 million, far inside
// an int.
int Held(long long v) { return int(std::clamp(v, -Far, Far)); }

// The scene's texts are Unicode (UTF-8), as the menu file's strings are; the
// catalogue's texts and the tree nodes' bytes are in the disc's code page.
std::string SceneText(const std::string& discText, int codePage = DefaultDiscCodePage)
{
    std::string utf8;
    // Text that does not convert from the disc's code page is read as code page 1252 instead, so
    // that a row still shows something.
    if (!DiscTextToUtf8(discText, codePage, utf8))
        utf8 = Cp1252ToUtf8(discText);
    return utf8;
}

// The property is asked for first, so a class without Options simply has every option off.
bool Opt(const FormComponent& c, const char* element) { return c.Has("Options") && c.HasElement("Options", element); }

// Any other value, an empty one included, aligns to the left.
SceneAlign AlignOf(const std::string& align)
{
    if (align == "taRightJustify")
        return SceneAlign::Right;
    if (align == "taCenter")
        return SceneAlign::Center;
    return SceneAlign::Left;
}

// One row of a tree as it is drawn: the node, its depth and whether it is
// the last of its siblings.
struct TreeRow {
    // Points into the caller's node vectors, which must stay unchanged while the rows are in use.
    const TreeNodeData* node;
    int depth;
    bool last;
};

// Puts a parent before its children: A holding B and C, followed by D, gives A at depth 0, B and C
// at depth 1 and D at depth 0, with last set for C and D.
void Flatten(const std::vector<TreeNodeData>& nodes, int depth, std::vector<TreeRow>& rows)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        rows.push_back({&nodes[i], depth, i + 1 == nodes.size()});
        Flatten(nodes[i].children, depth + 1, rows);
    }
}

// Keeps references to everything it is given, so it must not outlive the arguments of Build. The
// session may be null, which Control treats as design mode.
class Builder {
public:
    Builder(MenuScene& scene, const MenuDocument& doc, const TextMeasure& measure, const SceneOptions& options,
            const MenuSession* session)
        : s_(scene), doc_(doc), measure_(measure), options_(options), session_(session)
    {
    }

    void Window();

private:
    // Use the returned reference before the next Add, since a growing list may move its items.
    SceneItem& Add(SceneItem::Kind kind, const SceneRect& r)
    {
        SceneItem& item = s_.items.emplace_back();
        item.kind = kind;
        item.rect = r;
        return item;
    }
    void Fill(const SceneRect& r, uint32_t color) { Add(SceneItem::Fill, r).color = color; }
    void Bevel(const SceneRect& r, bool raised, bool smooth = false)
    {
        SceneItem& item = Add(SceneItem::Bevel, r);
        item.raised = raised;
        item.smooth = smooth;
    }
    void Frame(const SceneRect& r, uint32_t color, PenStyle pen = PenStyle::Solid)
    {
        SceneItem& item = Add(SceneItem::Frame, r);
        item.color = color;
        item.pen = pen;
    }
    void Line(ScenePoint from, ScenePoint to, uint32_t color, PenStyle pen = PenStyle::Solid)
    {
        SceneItem& item = Add(SceneItem::Line, {});
        item.from = from;
        item.to = to;
        item.color = color;
        item.pen = pen;
    }
    SceneItem& Text(const SceneRect& r, std::string text, const SceneFont& font, uint32_t color, SceneAlign align,
                    bool vcenter, bool wrap, bool mnemonic)
    {
        SceneItem& item = Add(SceneItem::Text, r);
        item.text = std::move(text);
        item.font = font;
        item.color = color;
        item.align = align;
        item.vcenter = vcenter;
        item.wrap = wrap;
        item.mnemonic = mnemonic;
        return item;
    }
    // The item carries r as given, while clips_ keeps the part of r that the outer clips leave,
    // for ShownRows to consult. The radius reaches the item only; clips_ works with plain
    // rectangles.
    void PushClip(const SceneRect& r, double radius = 0)
    {
        Add(SceneItem::PushClip, r).radius = radius;
        // What can show at all: the intersection of the clips so far.
        SceneRect shown = r;
        if (!clips_.empty()) {
            const SceneRect& o = clips_.back();
            // The edges are summed in 64 bits. An outer clip from 0 to 100 and an r from 50 to 150
            // leave 50 to 100; clips that do not meet leave a size of 0, never a negative one.
            const int64_t left = std::max<int64_t>(r.x, o.x), top = std::max<int64_t>(r.y, o.y);
            const int64_t right = std::min<int64_t>(int64_t(r.x) + r.w, int64_t(o.x) + o.w);
            const int64_t bottom = std::min<int64_t>(int64_t(r.y) + r.h, int64_t(o.y) + o.h);
            shown = {int(left), int(top), SceneRect::Saturated(std::max<int64_t>(0, right - left)),
                     SceneRect::Saturated(std::max<int64_t>(0, bottom - top))};
        }
        clips_.push_back(shown);
    }
    // Each call must match one PushClip, or later rows would be culled against the wrong area.
    void PopClip()
    {
        Add(SceneItem::PopClip, {});
        if (!clips_.empty())
            clips_.pop_back();
    }
    // The rows of a list from top that can show in area: a box may be far
    // taller than the window, and only what the window shows is built.
    std::pair<int64_t, int64_t> ShownRows(const SceneRect& area, int top, int64_t count, int rowHeight) const
    {
        // An area without height or a row height of 0 shows nothing, which also keeps the
        // divisions below from dividing by zero.
        if (area.h <= 0 || rowHeight <= 0)
            return {0, 0};
        // The range is half open and counts a partly shown last row: 100 pixels of 16-pixel rows
        // from top 5 give 99 / 16 + 1 = 7 rows, so 5 up to 12.
        int64_t from = top, to = top + (int64_t(area.h) - 1) / rowHeight + 1;
        if (!clips_.empty()) {
            const SceneRect& clip = clips_.back();
            // Both are measured from the area's top. A clip starting 40 pixels down skips 40 / 16
            // = 2 whole rows and keeps the third, which is partly visible; a clip ending 50 pixels
            // down allows 49 / 16 + 1 = 4 rows.
            const int64_t above = int64_t(clip.y) - area.y, below = int64_t(clip.y) + clip.h - area.y;
            if (above > 0)
                from = std::max<int64_t>(from, top + above / rowHeight);
            to = std::min<int64_t>(to, top + (below <= 0 ? 0 : (below - 1) / rowHeight + 1));
        }
        // The end may come out below the start, for instance when top lies past the last row; the
        // callers' loops then do not run.
        return {std::max<int64_t>(0, from), std::min<int64_t>(to, count)};
    }
    // A picture of a bitmap property ("Wallpaper.Data", "Picture.Data", ...); -1 for none.
    int FormImage(const FormComponent& c, const char* path)
    {
        // Each successful call adds another entry to the scene's images and returns its index, so
        // call it only for a picture that will be used.
        const PropertyValue* v = c.Value(path);
        if (!v || v->text.empty())
            return -1;
        std::string bmp;
        // Picture.Data has its own reader; the other paths are read as plain bitmap data.
        const bool ok = std::string_view(path) == "Picture.Data" ? ReadPictureData(v->text, bmp)
                                                                 : ReadBitmapData(v->text, bmp);
        if (!ok || bmp.empty())
            return -1;
        s_.images.push_back({std::move(bmp), {}});
        return int(s_.images.size()) - 1;
    }
    void Image(SceneItem::Kind kind, const SceneRect& r, int image) { Add(kind, r).image = image; }
    void DashedOutline(const SceneRect& r) { Frame(r, 0x000000, PenStyle::Dash); }

    void Controls(const FormComponent& container, ScenePoint origin, int parent);
    void Control(const FormComponent& c, const SceneRect& r);
    void Rows(const FormComponent& c, const SceneRect& inner, const SceneFont& font, uint32_t color);
    void TreeRows(const FormComponent& c, const std::vector<TreeNodeData>& nodes, const SceneRect& inner,
                  const SceneFont& font, uint32_t color);
    void Panel(const FormComponent& c, const SceneRect& r, const SceneFont& font, uint32_t fontColor, uint32_t back);
    void ScrollBar(const SceneRect& bar, int top, int count, int visible);
    void Movie(const FormComponent& c, const SceneRect& r, uint32_t back);

    MenuScene& s_;
    const MenuDocument& doc_;
    const TextMeasure& measure_;
    const SceneOptions& options_;
    const MenuSession* session_;
    std::vector<SceneRect> clips_;
};

// Paints from back to front: frame, caption bar, client colour, wallpaper, then the controls. The
// item order is the only stacking there is, so moving a step changes what covers what.
void Builder::Window()
{
    const FormComponent& w = doc_.Window();
    SceneWindow& win = s_.window;
    const MenuFrame m = MenuFrame::Of(doc_);
    win.title = w.Caption();
    win.showCaption = doc_.IsShowCaption();
    win.borderStyle = w.GetString("BorderStyle");
    win.color = ColorToRgb(w.GetColor("Color"));
    win.soundFile = w.GetString("SoundFile");
    win.repeatSound = w.GetBool("RepeatSoundFile");
    win.shaped = w.GetBool("Shaped");
    if (const FormComponent* skin = doc_.BitmapFormSkin()) {
        win.transparentColor = ColorToRgb(skin->GetColor("TransparentColor"));
        // The skin is a copy of the background picture, which may be
        // megabytes: taken only by a window that is cut to it.
        if (win.shaped)
            win.skinImage = FormImage(*skin, "Skin.Data");
    }
    const int width = Held(w.Width()), height = Held(w.Height());
    // With a border of 4 and a caption of 18, a 400 by 300 window has its client area at (4, 22),
    // 392 by 274 pixels large.
    const SceneRect clientInWindow{m.border, m.border + m.caption, width - 2 * m.border,
                                   height - 2 * m.border - m.caption};
    const bool decoration = options_.decoration;
    if (decoration) {
        win.outer = {0, 0, width, height};
        win.client = clientInWindow;
        win.border = m.border;
        win.caption = m.caption;
        win.rounded = m.rounded;
    } else {
        // Without the decoration the client's corner becomes the origin, so the same control lies
        // at other scene coordinates than in a decorated scene.
        win.outer = win.client = {0, 0, clientInWindow.w, clientInWindow.h};
        win.rounded = m.rounded;
    }
    // A rounded window is cut to its shape; without the decoration the scene
    // is the client area, which is the whole window when it has no frame.
    const bool clipRound = m.rounded && (decoration || (m.border == 0 && m.caption == 0));
    if (clipRound)
        PushClip(win.outer, WindowCornerRadius);
    if (decoration && m.border > 0) {
        Fill(win.outer, Face);
        Bevel(win.outer, true);
    }
    if (decoration && m.caption > 0) {
        const SceneRect bar{m.border, m.border, width - 2 * m.border, m.caption};
        // The gradient's colours are set before Text adds the next item, because g may not stay
        // valid after that.
        SceneItem& g = Add(SceneItem::Gradient, bar);
        g.color = 0x000080;
        g.color2 = 0x1084D0;
        SceneFont f;
        f.bold = true;
        Text(bar.Adjusted(4, 0, -4, 0), win.title, f, 0xFFFFFF, SceneAlign::Left, true, false, false);
    }
    Fill(win.client, win.color);
    if (doc_.IsBackGround())
        if (const FormComponent* hook = doc_.CoolFormHook())
            if (int wall = FormImage(*hook, "Wallpaper.Data"); wall >= 0)
                Image(SceneItem::TiledImage, win.client, wall);
    // Items before this index are the window's own frame and background; the clip to the client
    // area and the controls start here.
    s_.controlsBegin = s_.items.size();
    PushClip(win.client);
    // The parent -1 marks top-level controls and ends the walk up the parents in ControlAt.
    Controls(w, {win.client.x, win.client.y}, -1);
    PopClip();
    if (clipRound)
        PopClip();
}

// Later children are painted over earlier ones, and ControlAt searches from the end to agree with
// that.
void Builder::Controls(const FormComponent& container, ScenePoint origin, int parent)
{
    for (const auto& child : container.Children()) {
        const FormComponent& c = *child;
        // Skips the component together with anything below it.
        if (!c.IsControl())
            continue;
        // A child's position is relative to its container's corner. The sum is made in long long
        // before it is held, so extreme values in the file cannot overflow.
        const SceneRect r{Held(origin.x + (long long)c.Left()), Held(origin.y + (long long)c.Top()), Held(c.Width()),
                          Held(c.Height())};
        // The index is taken before the entry is added, and is what children store as their
        // parent; a parent's index is therefore lower than its children's.
        const int index = int(s_.controls.size());
        SceneControl& sc = s_.controls.emplace_back();
        sc.component = &c;
        sc.name = c.Name();
        sc.className = c.ClassName();
        sc.rect = r;
        sc.parent = parent;
        sc.firstItem = int(s_.items.size());
        Add(SceneItem::BeginControl, r).control = index;
        Control(c, r);
        // Children come after their container's own items, so they appear on top of it, and before
        // its EndControl, so they belong to its item range.
        if (c.IsContainer())
            Controls(c, {r.x, r.y}, index);
        Add(SceneItem::EndControl, r).control = index;
        // Looked up again by index, since nested controls may have moved the table and left sc
        // dangling. The range from firstItem up to endItem covers the control and everything
        // inside it.
        s_.controls[size_t(index)].endItem = int(s_.items.size());
    }
}

// Draws one control without its children, choosing by class name. It expects the control's entry
// to be the last in the table, as Controls has just added it.
void Builder::Control(const FormComponent& c, const SceneRect& r)
{
    const std::string& cls = c.ClassName();
    const bool hasFont = c.Class().HasFont();
    const FontInfo fontInfo = hasFont ? c.EffectiveFont() : FontInfo();
    const SceneFont font = SceneFontOf(fontInfo);
    const uint32_t fontColor = hasFont ? ColorToRgb(fontInfo.color) : 0x000000;
    const uint32_t back = c.Has("Color") ? ColorToRgb(c.GetColor("Color")) : 0xFFFFFF;
    // A missing session forces design mode, so the branches for a running menu may use session_
    // without testing it.
    const bool design = options_.design || !session_;

    if (cls == "TCoolLabel") {
        if (!c.GetBool("Transparent"))
            Fill(r, back);
        if (int wall = FormImage(c, "Wallpaper.Data"); wall >= 0)
            Image(SceneItem::TiledImage, r, wall);
        const SceneAlign align = AlignOf(c.GetString("Alignment"));
        // The shadow goes in first, shifted right and down, so that the caption covers it where
        // they overlap.
        if (int shadow = c.GetInt("ShadowSize"); shadow > 0)
            Text(r.Translated(shadow, shadow), c.Caption(), font, Shadow, align, false, true, true);
        Text(r, c.Caption(), font, fontColor, align, false, true, true);
    } else if (cls == "TKyLink") {
        Fill(r, back);
        Text(r, c.Caption(), font, fontColor, AlignOf(c.GetString("Alignment")), false, false, true);
    } else if (cls == "TKyButton") {
        const bool rounded = Opt(c, "ocRoundedForm");
        const bool flat = Opt(c, "ocFlatBorder");
        // A button 24 pixels high gets corners of radius 8.
        const double radius = r.h / 3.0;
        // Keeps the fill and the wallpaper inside the rounded corners. The clip is popped once the
        // round frame is drawn, before the caption.
        if (rounded)
            PushClip(r, radius);
        if (!Opt(c, "ocPaintTransparently"))
            Fill(r, back);
        if (Opt(c, "ocPaintWallpaper"))
            if (int wall = FormImage(c, "Wallpaper.Data"); wall >= 0)
                Image(SceneItem::TiledImage, r, wall);
        if (rounded) {
            SceneItem& item = Add(SceneItem::RoundFrame, r);
            item.color = flat ? Shadow : DarkShadow;
            item.radius = radius;
            PopClip();
        } else if (flat) {
            Frame(r, Shadow);
        } else {
            Bevel(r, true);
        }
        Text(r, c.Caption(), font, fontColor, SceneAlign::Center, true, false, true);
    } else if (cls == "TKyListBox" || cls == "TKyTreeView" || cls == "TKyEdit" || cls == "TKyMemo") {
        // The disc shows these as the system's own controls (they read
        // aloud and scroll); their rows and text are drawn over the
        // background the scene gives them: their colour, what lies behind a
        // transparent one, and their own background picture over either.
        if (!Opt(c, "ocPaintTransparently"))
            Fill(r, back);
        if (Opt(c, "ocPaintWallpaper"))
            if (int wall = FormImage(c, "Wallpaper.Data"); wall >= 0)
                Image(SceneItem::TiledImage, r, wall);
        // The last entry is still this control, as its children are added only after Control
        // returns. The mark sits before the border, so the items up to it are background alone.
        s_.controls.back().backgroundEnd = int(s_.items.size());
        if (Opt(c, "ocFlatBorder"))
            Frame(r, Shadow);
        else
            Bevel(r, false);
        // The margins must stay equal to those of RowsArea, which gives the same area relative to
        // the control's corner.
        SceneRect inner = r.Adjusted(3, 2, -3, -2);
        const SceneAlign align = AlignOf(c.GetString("TextAlign"));
        // A running list, tree or long description that holds more than it
        // shows has a scroll bar on its right, as the disc's controls do.
        if (!design && cls != "TKyEdit") {
            // An edit field is left out because it shows a single line.
            const int count = session_->RowCount(c), visible = session_->VisibleRows(c);
            if (count > visible) {
                // The bar lies inside the border, which is 1 pixel wide when flat and 2 when
                // bevelled.
                const int edge = Opt(c, "ocFlatBorder") ? 1 : 2;
                const SceneRect inside = r.Adjusted(edge, edge, -edge, -edge);
                if (inside.w > ScrollBarWidth) {
                    // Right() is the last pixel inside, hence the + 1: within pixels 0 to 99, a
                    // bar 16 wide would start at 84.
                    ScrollBar({inside.Right() - ScrollBarWidth + 1, inside.y, ScrollBarWidth, inside.h},
                              session_->TopRow(c), count, visible);
                    // Narrows the text area so that rows do not run under the bar.
                    inner = inner.Adjusted(0, 0, -ScrollBarWidth, 0);
                }
            }
        }
        if (cls == "TKyEdit") {
            std::string text = design ? c.GetString("Text") : session_->ShownUnicodeText(c);
            // Only the first line is shown. Without a line break the search gives npos, and substr
            // then keeps the whole text.
            if (!design)
                text = text.substr(0, text.find_first_of("\r\n"));
            Text(inner, std::move(text), font, fontColor, align, true, false, false);
        } else if (cls == "TKyMemo") {
            std::string text;
            if (design) {
                for (const std::string& line : c.GetLines("Lines.Strings"))
                    text += line + '\n';
                // Drops the newline after the last line: "one" and "two" become "one\ntwo", which
                // would otherwise end in an empty third line.
                if (!text.empty())
                    text.pop_back();
                Text(inner, std::move(text), font, fontColor, align, false, true, false);
            } else {
                // The session's lines from its first visible one, so that the
                // keys scroll what the front end shows.
                const std::vector<std::string> lines = session_->DescriptionLines(c);
                const int lineHeight = DescriptionLineHeight(c);
                const int top = session_->TopRow(c);
                // Rows that are only partly visible would otherwise be drawn over the border.
                PushClip(inner);
                const auto [from, to] = ShownRows(inner, top, int64_t(lines.size()), lineHeight);
                for (int64_t i = from; i < to; ++i) {
                    const SceneRect lr{inner.x, SceneRect::Saturated(inner.y + (i - top) * lineHeight), inner.w,
                                       lineHeight};
                    Text(lr, lines[size_t(i)], font, fontColor, align, false, false, false);
                }
                PopClip();
            }
        } else if (cls == "TKyTreeView") {
            // The rows point into the nodes passed here, which stay alive until the call returns
            // even if they are a temporary.
            if (design)
                TreeRows(c, c.GetTreeNodes(), inner, font, fontColor);
            else
                TreeRows(c, session_->Tree(), inner, font, fontColor);
        } else if (!design) {
            Rows(c, inner, font, fontColor);
        }
    } else if (cls == "TKyImage") {
        if (int picture = FormImage(c, "Picture.Data"); picture >= 0)
            Image(SceneItem::Image, r, picture);
        else if (design)
            DashedOutline(r);
    } else if (cls == "TKyFileImage") {
        if (design) {
            DashedOutline(r);
            Text(r, "File Picture", SceneFont(), Shadow, SceneAlign::Center, true, true, false);
        } else if (std::string picture = session_->ShownPicture(); !picture.empty()) {
            // This entry leaves the bitmap bytes empty and carries the session's picture in the
            // second field, the reverse of what FormImage stores.
            s_.images.push_back({{}, std::move(picture)});
            Image(SceneItem::StretchImage, r, int(s_.images.size()) - 1);
        }
    } else if (cls == "TdxfGroupBox") {
        Panel(c, r, font, fontColor, back);
    } else if (cls == "TActiveMovie") {
        Movie(c, r, back);
    } else if (design) {
        DashedOutline(r);
    }
}

// Needs a session; Control calls it only for a running menu.
void Builder::Rows(const FormComponent& c, const SceneRect& inner, const SceneFont& font, uint32_t color)
{
    const int rowHeight = ListRowHeight(c);
    const int selected = session_->Selected();
    const int top = session_->TopRow(c);
    const auto [from, to] = ShownRows(inner, top, session_->ListRowCount(), rowHeight);
    for (int64_t row = from; row < to; ++row) {
        const SceneRect rr{inner.x, SceneRect::Saturated(inner.y + (row - top) * rowHeight), inner.w, rowHeight};
        uint32_t textColor = color;
        // The highlight is added before the text, which would be hidden under it otherwise.
        if (row == selected) {
            Fill(rr, Highlight);
            textColor = HighlightText;
        }
        Text(rr.Adjusted(2, 0, 0, 0), SceneText(session_->ListRow(int(row)), session_->DiscCodePage()), font, textColor, SceneAlign::Left, true, false,
             false);
    }
}

// Serves both modes: in design mode nothing is selected and the rows start at the first node.
void Builder::TreeRows(const FormComponent& c, const std::vector<TreeNodeData>& nodes, const SceneRect& area,
                       const SceneFont& font, uint32_t color)
{
    std::vector<TreeRow> rows;
    // Every node gets a row, as no collapsed state is kept here; that is why row numbers can be
    // compared with the session's top row directly.
    Flatten(nodes, 0, rows);
    const int lineHeight = TreeRowHeight(c);
    const bool running = session_ && !options_.design;
    const int selected = running ? session_->Selected() : -1;
    const int top = running ? session_->TopRow(c) : 0;
    // A row shows while it starts above the area's last line.
    const SceneRect starts = area.Adjusted(0, 0, 0, -1);
    const auto [from, to] = ShownRows(starts, top, int64_t(rows.size()), lineHeight);
    for (int64_t i = from; i < to; ++i) {
        const int y = SceneRect::Saturated(area.y + (i - top) * int64_t(lineHeight));
        const TreeRow& row = rows[size_t(i)];
        // Each level moves 19 pixels to the right, so a node at depth 2 starts 38 pixels in.
        const int x = area.x + 19 * row.depth;
        const int mid = y + lineHeight / 2;
        // Dotted tree lines and the expanded box of a node with children.
        Line({x + 8, mid}, {x + 18, mid}, Shadow, PenStyle::Dot);
        // The upright line runs through the full row when a sibling follows, so that it joins the
        // next one, and stops at the middle for the last sibling.
        if (!row.last)
            Line({x + 8, y}, {x + 8, y + lineHeight}, Shadow, PenStyle::Dot);
        else
            Line({x + 8, y}, {x + 8, mid}, Shadow, PenStyle::Dot);
        if (!row.node->children.empty()) {
            // The 9 by 9 box is centred on the upright line at x + 8 and covers the crossing of
            // the lines, so it has to be drawn after them. The short black line makes it a minus
            // sign.
            const SceneRect box{x + 4, mid - 4, 9, 9};
            Fill(box, 0xFFFFFF);
            Frame(box, Shadow);
            Line({x + 6, mid}, {x + 10, mid}, 0x000000);
        }
        const SceneRect tr{x + 21, y, area.Right() - x - 21, lineHeight};
        uint32_t textColor = color;
        // The nodes' bytes are read in the code page of wherever they came from: the session's
        // when running, the document's in design mode.
        std::string text = SceneText(row.node->text, running ? session_->DiscCodePage() : DiscCodePage(doc_));
        // Only a node without children can be shown as selected, even if a branch carries the same
        // number. The test for 0 or more keeps a selection of -1 from matching a node whose data
        // is -1.
        if (running && selected >= 0 && row.node->data == selected && row.node->children.empty()) {
            // The highlight is as wide as the text and 4 pixels more, but ends with the row when
            // the text is longer.
            Fill({tr.x, tr.y, std::min(tr.w, measure_.Width(font, text) + 4), tr.h}, Highlight);
            textColor = HighlightText;
        }
        Text(running ? tr.Adjusted(2, 0, 0, 0) : tr, std::move(text), font, textColor, SceneAlign::Left, true, false,
             false);
    }
}

// A classic vertical scroll bar: two arrow buttons and a thumb whose place
// and length show the first visible row and the share of rows shown.
void Builder::ScrollBar(const SceneRect& bar, int top, int count, int visible)
{
    Fill(bar, 0xE0E0E0);
    // The buttons are square unless the bar is too short for both: a bar 16 wide and 20 high gets
    // two buttons of 10.
    const int button = std::min(bar.w, bar.h / 2);
    const int cx = bar.x + bar.w / 2;
    for (int i = 0; i < 2; ++i) {
        const SceneRect b{bar.x, i == 0 ? bar.y : bar.Bottom() - button + 1, bar.w, button};
        Fill(b, Face);
        Bevel(b, true);
        const int cy = b.y + b.h / 2;
        SceneItem& arrow = Add(SceneItem::Polygon, b);
        arrow.color = 0x000000;
        // The first button points up, the second down; both arrows are placed around the button's
        // centre.
        if (i == 0)
            arrow.points = {{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}};
        else
            arrow.points = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    }
    const SceneRect track{bar.x, bar.y + button, bar.w, bar.h - 2 * button};
    // A track under 8 pixels has no room for the smallest thumb, and std::clamp must not get a
    // lower limit above its upper one. A count of 0 would be divided by below.
    if (track.h < 8 || count <= 0)
        return;
    // The thumb's share of the track is the share of rows shown: a track of 200 with 10 of 40 rows
    // visible gets a thumb of 50.
    const int length = int(std::clamp<int64_t>(int64_t(track.h) * visible / count, 8, track.h));
    const int range = std::max(1, count - visible);
    // Continuing that example, range is 30 and top 15 puts the thumb 150 * 15 / 30 = 75 pixels
    // down. Clamping top keeps the thumb on the track, and the 64-bit product is made before
    // dividing so that nothing is lost or overflows.
    const int y = track.y + int(int64_t(track.h - length) * std::clamp(top, 0, range) / range);
    const SceneRect thumb{track.x, y, track.w, length};
    Fill(thumb, Face);
    Bevel(thumb, true);
}

// Draws a group box: background, etched frame, then the caption over a gap in the frame. The start
// of Alignment picks the side, with the right as the fallback, and a word later in it picks the
// place along that side.
void Builder::Panel(const FormComponent& c, const SceneRect& r, const SceneFont& font, uint32_t fontColor,
                    uint32_t back)
{
    Fill(r, back);
    const std::string caption = c.Caption();
    const std::string align = c.GetString("Alignment");
    // The 6 extra pixels leave 3 on each side of the centred caption, as a gap between text and
    // frame.
    const int textW = caption.empty() ? 0 : measure_.Width(font, caption) + 6;
    const int fh = measure_.Height(font);
    const int half = fh / 2;
    // The etched frame runs through the middle of the caption's line.
    SceneRect frame = r;
    const bool top = align.rfind("alTop", 0) == 0, bottom = align.rfind("alBottom", 0) == 0;
    const bool left = align.rfind("alLeft", 0) == 0;
    // Only the captioned side moves in, by half a text line: a font 14 high lowers a top frame by
    // 7, level with the caption's middle.
    if (top)
        frame = frame.Adjusted(0, half, 0, 0);
    else if (bottom)
        frame = frame.Adjusted(0, 0, 0, -half);
    else if (left)
        frame = frame.Adjusted(half, 0, 0, 0);
    else
        frame = frame.Adjusted(0, 0, -half, 0);
    // A dark frame and a light one a pixel further right and down together look like a groove.
    Frame(frame, Shadow);
    Frame(frame.Translated(1, 1), Light);
    // Without a caption the frame stays unbroken.
    if (textW <= 0)
        return;
    if (top || bottom) {
        const int y = top ? r.y : r.Bottom() - fh + 1;
        int x = r.x + 8;
        // A caption of 60 in a box of 200 starts at (200 - 60) / 2 = 70. Without "Center" or
        // "Right" it keeps the 8 pixels from the left.
        if (align.find("Center") != std::string::npos)
            x = r.x + (r.w - textW) / 2;
        else if (align.find("Right") != std::string::npos)
            x = r.Right() - 8 - textW;
        const SceneRect tr{x, y, textW, fh};
        // Painting the background here is what breaks the frame line behind the caption.
        Fill(tr, back);
        Text(tr, caption, font, fontColor, SceneAlign::Center, true, false, true);
    } else {
        // Side captions read upwards (left) or downwards (right).
        int y = r.y + 8;
        if (align.find("Center") != std::string::npos)
            y = r.y + (r.h - textW) / 2;
        else if (align.find("Bottom") != std::string::npos)
            y = r.Bottom() - 8 - textW;
        const int x = left ? r.x : r.Right() - fh + 1;
        // Width and height are swapped for turned text: the rectangle is one line wide and as tall
        // as the caption is long.
        const SceneRect tr{x, y, fh, textW};
        Fill(tr, back);
        Text(tr, caption, font, fontColor, SceneAlign::Center, true, false, true).rotation = left ? -90 : 90;
    }
}

void Builder::Movie(const FormComponent& c, const SceneRect& r, uint32_t back)
{
    const bool controls = c.GetBool("ShowControls");
    const int bar = controls ? 26 : 0;
    Fill({r.x, r.y, r.w, r.h - bar}, back);
    if (!controls)
        return;
    const SceneRect strip{r.x, r.Bottom() - bar + 1, r.w, bar};
    Fill(strip, Face);
    Bevel(strip, true);
    // Play, pause and stop, then the position bar.
    int x = strip.x + 4;
    const int y = strip.y + 4;
    // With a strip of 26 the buttons are 18 square and 22 apart, which leaves 8 by 8 pixels for
    // each symbol.
    const int s = bar - 8;
    for (int i = 0; i < 3; ++i, x += s + 4) {
        const SceneRect b{x, y, s, s};
        Bevel(b, true, true);
        const SceneRect g = b.Adjusted(5, 5, -5, -5);
        if (i == 0) {
            SceneItem& tri = Add(SceneItem::Polygon, g);
            tri.color = 0x000000;
            tri.points = {{g.x, g.y}, {g.x, g.Bottom()}, {g.Right(), (g.y + g.Bottom()) / 2}};
        } else if (i == 1) {
            Fill({g.x, g.y, g.w / 3, g.h}, 0x000000);
            Fill({g.Right() - g.w / 3, g.y, g.w / 3, g.h}, 0x000000);
        } else {
            Fill(g, 0x000000);
        }
    }
    // These two buttons carry no symbol. They advance x as the loop above does, so the track
    // starts after whatever was drawn.
    if (c.GetBool("ShowPositionControls"))
        for (int i = 0; i < 2; ++i, x += s + 4)
            Bevel({x, y, s, s}, true, true);
    // Takes the width that is left after the buttons; on a strip too narrow for it, the track is
    // dropped.
    const SceneRect track{x + 4, (strip.y + strip.Bottom()) / 2 - 2, strip.Right() - x - 10, 4};
    if (track.w > 4)
        Bevel(track, false, true);
}

} // namespace

// A negative height is the pixel size itself; a positive one is taken as a line height, of which
// about four fifths are the letters: 16 gives (64 + 2) / 5 = 13. A height of 0 falls back to 11
// and sizes stop at 4096. The long long lets even the lowest int be negated.
SceneFont SceneFontOf(const FontInfo& info)
{
    SceneFont f;
    f.name = info.name;
    const long long height = info.height;
    const long long px = height < 0 ? -height : (height * 4 + 2) / 5;
    f.pixelSize = px > 0 ? int(std::min(px, 4096LL)) : 11;
    f.bold = info.style & FontInfo::Bold;
    f.italic = info.style & FontInfo::Italic;
    f.underline = info.style & FontInfo::Underline;
    f.strikeOut = info.style & FontInfo::StrikeOut;
    return f;
}

// Scales from 13 pixels of height for an 11-pixel font, rounding to the nearest.
int FixedTextMeasure::Height(const SceneFont& font) const { return (font.pixelSize * 13 + 5) / 11; }

int FixedTextMeasure::Width(const SceneFont& font, std::string_view text) const
{
    // Characters, not bytes: the scene's texts are UTF-8.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return int(std::min<long long>((long long)characters * (font.pixelSize / 2 + 1), Far));
}

// Works on each channel apart and stops at 255, so a bright one does not spill into its neighbour:
// 240 at 110 percent would be 264. The percentage must not be negative, as it is made unsigned.
uint32_t ScaledRgb(uint32_t rgb, int percent)
{
    const auto channel = [percent](uint32_t c) { return std::min<uint32_t>(255, c * uint32_t(percent) / 100); };
    return (channel((rgb >> 16) & 0xFF) << 16) | (channel((rgb >> 8) & 0xFF) << 8) | channel(rgb & 0xFF);
}

// The first pair goes from light to dark for a raised edge and from dark to light for a sunken
// one, which is what turns the look around.
BevelColors BevelColors::Of(bool raised)
{
    if (raised)
        return {Light, DarkShadow, ScaledRgb(Face, 110), Shadow};
    return {Shadow, Light, DarkShadow, Face};
}

SceneRect FocusFrame(const SceneRect& control) { return control.Adjusted(2, 2, -2, -2); }

// Gives the first tile's corner and the exclusive right and bottom limits for a loop that draws
// only the tiles in sight. An empty result means nothing is to be drawn.
TileRange VisibleTiles(const SceneRect& item, const SceneRect& visible, int tileWidth, int tileHeight)
{
    if (tileWidth <= 0 || tileHeight <= 0 || item.Empty() || visible.Empty())
        return {};
    const long long left = std::max<long long>(item.x, visible.x), top = std::max<long long>(item.y, visible.y);
    const long long right = std::min<long long>((long long)item.x + item.w, (long long)visible.x + visible.w);
    const long long bottom = std::min<long long>((long long)item.y + item.h, (long long)visible.y + visible.h);
    if (left >= right || top >= bottom)
        return {};
    // Tiles are counted from the item's corner, not from the visible part, so the pattern stays
    // put when only a piece is repainted. For an item at 10, tiles of 32 and a visible part from
    // 100, the first tile starts at 10 + 90 / 32 * 32 = 74.
    return {item.x + (left - item.x) / tileWidth * tileWidth, item.y + (top - item.y) / tileHeight * tileHeight, right,
            bottom};
}

// A window with the style bsNone has neither border nor caption, even when the document asks for a
// caption. Rounding does not depend on the style.
MenuFrame MenuFrame::Of(const MenuDocument& doc)
{
    MenuFrame m;
    const bool none = doc.Window().GetString("BorderStyle") == "bsNone";
    m.border = none ? 0 : 4;
    m.caption = (!none && doc.IsShowCaption()) ? 18 : 0;
    m.rounded = !doc.IsSquare();
    return m;
}

// A dpi of 0 or less counts as unknown and leaves the length alone.
int ScaledLength(int length, int dpi)
{
    if (dpi == DesignDpi || dpi <= 0)
        return length;
    // Rounded half away from zero, as Windows' MulDiv does.
    const long long product = (long long)length * dpi;
    const long long half = DesignDpi / 2;
    // Division cuts towards zero, so a negative product is rounded as a positive one and negated:
    // at one and a half times the design dpi, 5 becomes 8 and -5 becomes -8.
    const long long scaled = product >= 0 ? (product + half) / DesignDpi : -((-product + half) / DesignDpi);
    return SceneRect::Saturated(scaled);
}

// Scales the edges and takes the size from them, so that rectangles which touch still do. At one
// and a half times, x 1 with width 1 becomes 2 to 3, and its neighbour at x 2 becomes 3 to 5;
// scaling the widths alone would leave gaps or overlaps.
SceneRect ScaledRect(const SceneRect& r, int dpi)
{
    const int left = ScaledLength(r.x, dpi), top = ScaledLength(r.y, dpi);
    const int right = ScaledLength(SceneRect::Saturated((long long)r.x + r.w), dpi);
    const int bottom = ScaledLength(SceneRect::Saturated((long long)r.y + r.h), dpi);
    return {left, top, SceneRect::Saturated((long long)right - left), SceneRect::Saturated((long long)bottom - top)};
}

SceneFont ScaledFont(const SceneFont& font, int dpi)
{
    SceneFont f = font;
    // A small font at a low dpi could round down to 0, so 1 pixel is the least.
    f.pixelSize = std::max(1, ScaledLength(font.pixelSize, dpi));
    return f;
}

// Changes the scene in place and keeps no record of it, so call it once on a freshly built scene;
// a second call would scale again. Mouse positions given to ControlAt must then be in the scaled
// pixels too.
void ScaleScene(MenuScene& scene, int dpi)
{
    if (dpi == DesignDpi || dpi <= 0)
        return;
    const double factor = double(dpi) / DesignDpi;
    const auto point = [dpi](ScenePoint& p) { p = {ScaledLength(p.x, dpi), ScaledLength(p.y, dpi)}; };
    SceneWindow& w = scene.window;
    w.outer = ScaledRect(w.outer, dpi);
    w.client = ScaledRect(w.client, dpi);
    w.border = ScaledLength(w.border, dpi);
    w.caption = ScaledLength(w.caption, dpi);
    for (SceneItem& item : scene.items) {
        item.rect = ScaledRect(item.rect, dpi);
        item.radius *= factor;
        point(item.from);
        point(item.to);
        for (ScenePoint& p : item.points)
            point(p);
        if (item.kind == SceneItem::Text)
            item.font = ScaledFont(item.font, dpi);
        // Pictures drawn at their own size need the new dpi to grow with their rectangle. A
        // StretchImage is left out, as it fills whatever rectangle it has.
        if (item.kind == SceneItem::Image || item.kind == SceneItem::TiledImage)
            item.imageDpi = int((long long)item.imageDpi * dpi / DesignDpi);
    }
    for (SceneControl& c : scene.controls)
        c.rect = ScaledRect(c.rect, dpi);
}

// The pixel size times 1.15, rounded up: 11 gives (253 + 19) / 20 = 13.
int FontCellHeight(const SceneFont& font) { return std::max(1, (font.pixelSize * 23 + 19) / 20); }

int ListRowHeight(const FormComponent& control) { return FontCellHeight(SceneFontOf(control.EffectiveFont())); }

int TreeRowHeight(const FormComponent& control)
{
    // At least 16, which leaves room for the 9-pixel box: an 11-pixel font needs 13 + 2 = 15 and
    // gets 16, a 13-pixel font gets 15 + 2 = 17.
    return std::max(16, FontCellHeight(SceneFontOf(control.EffectiveFont())) + 2);
}

int DescriptionLineHeight(const FormComponent& control)
{
    return FontCellHeight(SceneFontOf(control.EffectiveFont()));
}

// Breaks at newlines first and then at spaces, adding words as long as the measured line fits. A
// word wider than the width is kept whole on its own line. With 6 pixels a character and a width
// of 42, "one two three" becomes "one two" and "three".
std::vector<std::string> WrapText(const TextMeasure& measure, const SceneFont& font, std::string_view text, int width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes the end of the text, so an empty text gives one empty line and "a\n" gives
    // "a" and an empty line.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        // Words with the spaces before them; a line never starts with the
        // spaces that broke it.
        std::string line;
        size_t i = 0;
        bool any = false;
        while (i < paragraph.size()) {
            size_t spaceEnd = i;
            while (spaceEnd < paragraph.size() && paragraph[spaceEnd] == ' ')
                ++spaceEnd;
            size_t wordEnd = spaceEnd;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ')
                ++wordEnd;
            const std::string_view spaces = paragraph.substr(i, spaceEnd - i);
            const std::string_view word = paragraph.substr(spaceEnd, wordEnd - spaceEnd);
            std::string candidate = line;
            candidate += spaces;
            candidate += word;
            // The first word is taken whatever its width, or a narrow box would get an empty line
            // before it. Spaces that open a paragraph are kept with that word.
            if (!any || measure.Width(font, candidate) <= width) {
                line = std::move(candidate);
                any = true;
            } else {
                lines.push_back(std::move(line));
                // Starts the new line with the word alone; the spaces before it are dropped.
                line = std::string(word);
            }
            i = wordEnd;
        }
        lines.push_back(std::move(line));
        // Steps over the newline. After the last paragraph this lies beyond the text's size and
        // ends the loop.
        start = end + 1;
    }
    return lines;
}

// Relative to the control's corner and without room taken off for a scroll bar.
SceneRect RowsArea(const FormComponent& control)
{
    return SceneRect{0, 0, control.Width(), control.Height()}.Adjusted(3, 2, -3, -2);
}

// The scene's controls point at the document's components, so the document must outlive the scene
// and keep those components in place. A null session gives the design view.
MenuScene MenuScene::Build(const MenuDocument& doc, const TextMeasure& measure, const SceneOptions& options,
                           const MenuSession* session)
{
    MenuScene scene;
    Builder(scene, doc, measure, options, session).Window();
    return scene;
}

// Finds the topmost control by searching backwards, as later ones are painted over earlier ones.
// The first hit is thus the innermost: a button inside a panel is met before the panel.
int MenuScene::ControlAt(int x, int y) const
{
    if (!window.client.Contains(x, y))
        return -1;
    for (int i = int(controls.size()) - 1; i >= 0; --i) {
        bool inside = true;
        // The point must lie in the control and in all its containers, so a part of a child that
        // sticks out of its panel does not react.
        for (int c = i; c >= 0 && inside; c = controls[size_t(c)].parent)
            inside = controls[size_t(c)].rect.Contains(x, y);
        if (inside)
            return i;
    }
    return -1;
}

int MenuScene::FindControl(const FormComponent& component) const
{
    // Compares addresses, so the component must come from the document the scene was built from;
    // an equal copy is not found.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].component == &component)
            return int(i);
    return -1;
}

// The name must match exactly, including case. If a name occurs twice, the control painted first
// is returned.
int MenuScene::FindControl(std::string_view name) const
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name)
            return int(i);
    return -1;
}

} // namespace corvane
