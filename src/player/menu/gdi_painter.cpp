/*
 * Turns a scene's flat item list into GDI calls and keeps the fonts and bitmaps this needs between
 * paints. Paint walks the items in order; clips and controls nest through saved DC states, so each
 * opening item needs its closing one. An image that is not stretched is first offered to Corner,
 * and otherwise goes through Picture, which decodes it, and Sized, which keeps scaled copies. The
 * painter's caches own their bitmaps and also remember failures, while callers only borrow the
 * pointers. Fonts come from a FontCache shared by reference, which must outlive its users.
 */
#include "player/menu/gdi_painter.h"

#include "player/menu/wide_text.h"
#include "core/player/bmp_layout.h"
#include "core/util/file_util.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace corvane::player {

namespace {

// Opaque text output with no text fills the rectangle with the background colour, so no brush has
// to be made and deleted. The right and bottom edges are exclusive: x 10 with w 5 covers columns
// 10 to 14. The DC's background colour stays changed.
void FillRgb(HDC dc, const SceneRect& r, uint32_t rgb)
{
    if (r.Empty())
        return;
    const RECT rc{r.x, r.y, r.x + r.w, r.y + r.h};
    SetBkColor(dc, ToColorRef(rgb));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

// Both ends are included, hence the + 1: from 3 to 7 is five pixels.
void HLine(HDC dc, int x1, int x2, int y, uint32_t rgb) { FillRgb(dc, {x1, y, x2 - x1 + 1, 1}, rgb); }
void VLine(HDC dc, int x, int y1, int y2, uint32_t rgb) { FillRgb(dc, {x, y1, 1, y2 - y1 + 1}, rgb); }

// The classic 3D edge, two pixels wide, as the other painters draw it.
void Bevel(HDC dc, const SceneRect& r, bool raised)
{
    const BevelColors colors = BevelColors::Of(raised);
    int l = r.x, t = r.y, rr = r.Right(), b = r.Bottom();
    // The bounds test ends the loop early when the rectangle is too small for the inner ring.
    for (int i = 0; i < 2 && l <= rr && t <= b; ++i) {
        const uint32_t topLeft = i == 0 ? colors.outerTopLeft : colors.innerTopLeft;
        const uint32_t bottomRight = i == 0 ? colors.outerBottomRight : colors.innerBottomRight;
        HLine(dc, l, rr, t, topLeft);
        VLine(dc, l, t, b, topLeft);
        // Drawn after the top and left edges, so the bottom-right colour takes the two corners
        // they share, top right and bottom left.
        HLine(dc, l, rr, b, bottomRight);
        VLine(dc, rr, t, b, bottomRight);
        ++l, ++t, --rr, --b;
    }
}

// The caller owns the pen and must select it out of the DC before deleting it.
HPEN MakePen(PenStyle style, uint32_t rgb)
{
    if (style == PenStyle::Solid)
        return CreatePen(PS_SOLID, 1, ToColorRef(rgb));
    LOGBRUSH brush{BS_SOLID, ToColorRef(rgb), 0};
    DWORD dots[2] = {1, 1};
    if (style == PenStyle::Dash)
        dots[0] = 4, dots[1] = 2;
    // A cosmetic pen must have width 1. The array gives the lengths drawn and left out in turn: 4
    // and 2 for a dash, 1 and 1 for the remaining style.
    return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &brush, 2, dots);
}

// Narrows the current clip and never widens it. Every call saves the DC state once, so it must be
// matched by one RestoreDC(dc, -1).
void Clip(HDC dc, const SceneRect& r, double radius)
{
    SaveDC(dc);
    if (radius > 0) {
        // The corner ellipse takes a diameter, rounded to the nearest pixel: a radius of 4.5 gives
        // 9.
        const int d = int(radius * 2 + 0.5);
        HRGN rgn = CreateRoundRectRgn(r.x, r.y, r.x + r.w + 1, r.y + r.h + 1, d, d);
        ExtSelectClipRgn(dc, rgn, RGN_AND);
        // The DC works with a copy of the region, so this one can go at once.
        DeleteObject(rgn);
    } else {
        IntersectClipRect(dc, r.x, r.y, r.x + r.w, r.y + r.h);
    }
}

} // namespace

// Keys that compare equal share one font handle, so every font property that Get applies has to
// take part in this comparison.
bool FontCache::Key::operator<(const Key& o) const
{
    return std::tie(font.name, font.pixelSize, font.bold, font.italic, font.underline, font.strikeOut, escapement) <
           std::tie(o.font.name, o.font.pixelSize, o.font.bold, o.font.italic, o.font.underline, o.font.strikeOut,
                    o.escapement);
}

FontCache::~FontCache()
{
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
}

// The cache keeps ownership: callers select the handle but must not delete it. It stays valid
// until the cache is destroyed.
HFONT FontCache::Get(const SceneFont& font, int escapement)
{
    const Key key{font, escapement};
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    LOGFONTW lf{};
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the whole cell and give smaller letters.
    lf.lfHeight = -font.pixelSize;
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    // Tenths of a degree, counterclockwise: 900 reads upwards. Outside the advanced graphics mode
    // both fields must hold the same angle.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // The field has room for LF_FACESIZE characters including the final zero. The cut leaves one
    // free, and the zeroed structure supplies the terminator.
    const std::wstring name = WidenFormText(font.name).substr(0, LF_FACESIZE - 1);
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    HFONT h = CreateFontIndirectW(&lf);
    if (!h)
        h = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    // The fallback is stored under the same key, so a font that could not be made is not tried
    // again.
    fonts_.emplace(key, h);
    return h;
}

// The memory DC serves all measurements and lives as long as this object. The last font stays
// selected in it, one more reason for the cache to live longer.
GdiTextMeasure::GdiTextMeasure(FontCache& fonts) : fonts_(fonts), dc_(CreateCompatibleDC(nullptr)) {}

GdiTextMeasure::~GdiTextMeasure() { DeleteDC(dc_); }

int GdiTextMeasure::Height(const SceneFont& font) const
{
    SelectObject(dc_, fonts_.Get(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    // The height of one line from ascent to descent, without external leading; 0 if the metrics
    // could not be read.
    return tm.tmHeight;
}

// Measures the text as a single line: line breaks do not start a new one, and an ampersand counts
// as a character of its own.
int GdiTextMeasure::Width(const SceneFont& font, std::string_view text) const
{
    SelectObject(dc_, fonts_.Get(font));
    const std::wstring w = WidenFormText(std::string(text));
    SIZE size{};
    GetTextExtentPoint32W(dc_, w.c_str(), int(w.size()), &size);
    return size.cx;
}

GdiPicture DecodeBmp(const std::string& bytes)
{
    GdiPicture picture;
    BmpLayout l;
    if (!ReadBmpLayout(bytes, l))
        return picture;
    // The header with its colour table and the pixels, copied so that both
    // are aligned and GDI reads nothing beyond them.
    std::string info(bytes, l.headerOffset, size_t(l.headerSize) + l.colourBytes);
    std::string bits(bytes, l.bitsOffset, l.bitsSize);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    HDC screen = GetDC(nullptr);
    // Converts the pixels to the screen's format once, here, so that painting can copy the bitmap
    // without converting it again.
    picture.bitmap = CreateDIBitmap(screen, header, CBM_INIT, bits.data(), reinterpret_cast<const BITMAPINFO*>(header),
                                    DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A null bitmap marks the empty picture; the size is filled in only together with a bitmap.
    if (picture.bitmap) {
        picture.width = l.width;
        picture.height = l.height;
    }
    return picture;
}

namespace {

// A new bitmap compatible with the screen, of the size, holding what draw
// puts into it (the bitmap is selected into the device context it is
// given); an empty picture when it cannot be made or draw fails.
GdiPicture DrawnBitmap(int width, int height, const std::function<bool(HDC)>& draw)
{
    GdiPicture out;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (mem && bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        const bool drawn = draw(mem);
        // The bitmap has to leave this DC before it can be deleted or selected into another one.
        SelectObject(mem, old);
        if (drawn) {
            out = {bitmap, width, height};
            // Ownership has passed to the result; clearing the handle keeps the cleanup below from
            // deleting it.
            bitmap = nullptr;
        }
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (mem)
        DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

// JPEG, GIF, EMF and WMF through the system's picture loader, drawn once into
// a bitmap of the picture's own size.
GdiPicture DecodeWithSystem(const std::string& bytes)
{
    GdiPicture picture;
    // CreateStreamOnHGlobal needs movable memory, which is why the bytes are copied under a lock.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return picture;
    if (void* p = GlobalLock(memory)) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(p));
        GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last Release. Only when no stream
    // was made is it still ours to free.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return picture;
    }
    IPicture* loaded = nullptr;
    if (SUCCEEDED(OleLoadPicture(stream, LONG(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&loaded))) &&
        loaded) {
        OLE_XSIZE_HIMETRIC hw = 0;
        OLE_YSIZE_HIMETRIC hh = 0;
        loaded->get_Width(&hw);
        loaded->get_Height(&hh);
        HDC screen = GetDC(nullptr);
        // HIMETRIC (hundredths of a millimetre) to pixels.
        const int w = MulDiv(hw, GetDeviceCaps(screen, LOGPIXELSX), 2540);
        // One inch is 2540 units, so a height of 5080 at 96 DPI becomes 192 pixels. MulDiv keeps
        // the product in 64 bits and rounds the result.
        const int h = MulDiv(hh, GetDeviceCaps(screen, LOGPIXELSY), 2540);
        ReleaseDC(nullptr, screen);
        if (w > 0 && h > 0 && w <= MaxBmpSide && h <= MaxBmpSide)
            picture = DrawnBitmap(w, h, [&](HDC mem) {
                const RECT all{0, 0, w, h};
                // Parts the picture leaves transparent show white, as a new bitmap's contents are
                // not defined.
                FillRect(mem, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
                // HIMETRIC heights run upwards, so the source starts at hh and extends by -hh;
                // with plain 0 and hh the picture would come out upside down.
                loaded->Render(mem, 0, 0, w, h, 0, hh, hw, -hh, nullptr);
                return true;
            });
        loaded->Release();
    }
    stream->Release();
    return picture;
}

} // namespace

GdiPicture LoadPictureFile(const std::wstring& path)
{
    std::string bytes;
    // Empty files stop here, before a zero-sized allocation, and the 64 MiB limit also keeps the
    // size within the LONG that OleLoadPicture takes.
    if (!ReadFileBytes(std::filesystem::path(path), bytes) || bytes.empty() || bytes.size() > 64u * 1024 * 1024)
        return {};
    // A BMP goes through the checked reader only; anything else is the
    // system's to recognise.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeBmp(bytes);
    return DecodeWithSystem(bytes);
}

// The caches own every bitmap they hold, so pointers handed out by Picture, Sized and Corner end
// here at the latest.
GdiPainter::~GdiPainter()
{
    for (auto* cache : {&bitmaps_, &files_})
        for (auto& [key, picture] : *cache)
            if (picture.bitmap)
                DeleteObject(picture.bitmap);
    for (auto& [key, picture] : sized_)
        if (picture.bitmap)
            DeleteObject(picture.bitmap);
    for (CornerPicture& corner : corners_)
        if (corner.picture.bitmap)
            DeleteObject(corner.picture.bitmap);
}

// The result points into a vector that grows as corners are added, so use it before calling Corner
// again. nullptr sends the caller to Picture and Sized instead.
const GdiPicture* GdiPainter::Corner(const SceneImage& image, int imageDpi, int width, int height)
{
    // Only pictures embedded as BMP bytes qualify, not those named by a path.
    if (!image.path.empty() || width <= 0 || height <= 0 || imageDpi <= 0)
        return nullptr;
    BmpLayout l;
    if (!ReadBmpLayout(image.bmp, l) || (l.compression != BI_RGB && l.compression != BI_BITFIELDS))
        return nullptr;
    // Only the picture's corner shows when it covers the whole place; one
    // of at most a quarter of the picture is worth making on its own.
    const int64_t shownWidth = ScaledLength(l.width, imageDpi), shownHeight = ScaledLength(l.height, imageDpi);
    // For a picture shown at 1920 x 1080, a place of 800 x 600 qualifies (1,920,000 against
    // 2,073,600), while 1024 x 768 does not (3,145,728). The products are 64-bit so that large
    // sides cannot overflow.
    if (shownWidth < width || shownHeight < height || int64_t(width) * height * 4 > shownWidth * shownHeight)
        return nullptr;
    // The cheap numbers are compared first, so the long byte comparison runs only for an entry of
    // the same size and scale.
    for (const CornerPicture& corner : corners_)
        if (corner.imageDpi == imageDpi && corner.width == width && corner.height == height && corner.bmp == image.bmp)
            return corner.picture.bitmap ? &corner.picture : nullptr;
    // The picture's pixels that the place shows.
    const int sourceWidth = std::clamp(MulDiv(width, DesignDpi, imageDpi), 1, int(l.width));
    // At twice DesignDpi a place 600 pixels high shows 300 source rows. The clamp asks for at
    // least one row and for none beyond the picture.
    const int sourceHeight = std::clamp(MulDiv(height, DesignDpi, imageDpi), 1, int(l.height));
    std::string info(image.bmp, l.headerOffset, size_t(l.headerSize) + l.colourBytes);
    std::string bits(image.bmp, l.bitsOffset, l.bitsSize);
    const GdiPicture out = DrawnBitmap(width, height, [&](HDC mem) {
        // At the design scale source and target pixels match one to one; at other scales HALFTONE
        // averages them.
        SetStretchBltMode(mem, imageDpi == DesignDpi ? COLORONCOLOR : HALFTONE);
        // GDI asks for the brush origin to be set again after HALFTONE is chosen, or its pattern
        // can be misaligned.
        SetBrushOrgEx(mem, 0, 0, nullptr);
        // A bottom-up picture counts its rows from the bottom.
        const int sourceY = l.topDown ? 0 : int(l.height) - sourceHeight;
        // A result of 0 means nothing was copied; DrawnBitmap then deletes the bitmap and returns
        // an empty picture.
        return StretchDIBits(mem, 0, 0, width, height, 0, sourceY, sourceWidth, sourceHeight, bits.data(),
                             reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY) != 0;
    });
    // A failure is kept as well: its null bitmap stops the same work from being repeated at each
    // paint.
    const GdiPicture& kept = corners_.emplace_back(CornerPicture{image.bmp, imageDpi, width, height, out}).picture;
    return kept.bitmap ? &kept : nullptr;
}

// May return the picture at its own size instead of the one asked for, when the size is out of
// range or the stretch fails, so callers must look at the result's width and height. nullptr means
// the picture itself could not be decoded.
const GdiPicture* GdiPainter::Sized(const SceneImage& image, int width, int height)
{
    const GdiPicture* picture = Picture(image);
    if (!picture || (width == picture->width && height == picture->height))
        return picture;
    // Nothing beyond a screen's size is made: the picture itself then.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || int64_t(width) * height > 8192 * 8192)
        return picture;
    // The address can serve as the key because entries of Picture's maps neither move nor get
    // erased while the painter lives.
    const SizedKey key{picture, width, height};
    if (auto it = sized_.find(key); it != sized_.end())
        return it->second.bitmap ? &it->second : picture;
    // A window shows a few sizes at a time; older ones are let go.
    if (sized_.size() >= 32) {
        // All stretched copies go at once, so a pointer from an earlier Sized call must not be
        // used after a later one.
        for (auto& [k, p] : sized_)
            if (p.bitmap)
                DeleteObject(p.bitmap);
        sized_.clear();
    }
    const GdiPicture out = DrawnBitmap(width, height, [&](HDC to) {
        HDC from = CreateCompatibleDC(to);
        if (!from)
            return false;
        HGDIOBJ oldFrom = SelectObject(from, picture->bitmap);
        SetStretchBltMode(to, HALFTONE);
        SetBrushOrgEx(to, 0, 0, nullptr);
        StretchBlt(to, 0, 0, width, height, from, 0, 0, picture->width, picture->height, SRCCOPY);
        // The source bitmap is shared and can be selected into only one DC at a time, so it is
        // taken out before the DC goes.
        SelectObject(from, oldFrom);
        DeleteDC(from);
        return true;
    });
    const GdiPicture& kept = sized_.emplace(key, out).first->second;
    // A failed stretch stays in the map with a null bitmap, so later calls fall back to the
    // original without trying again.
    return kept.bitmap ? &kept : picture;
}

// An image without a path is looked up by its whole BMP content, so equal bytes share one bitmap;
// otherwise the path is the key. The pointer stays valid for the painter's life, since map entries
// do not move.
const GdiPicture* GdiPainter::Picture(const SceneImage& image)
{
    std::map<std::string, GdiPicture>& cache = image.path.empty() ? bitmaps_ : files_;
    const std::string& key = image.path.empty() ? image.bmp : image.path;
    auto it = cache.find(key);
    // Failures are cached too, and a file is read once per path: a later change on disk does not
    // show.
    if (it == cache.end())
        it = cache.emplace(key, image.path.empty() ? DecodeBmp(image.bmp) : LoadPictureFile(Widen(image.path))).first;
    return it->second.bitmap ? &it->second : nullptr;
}

SIZE GdiPainter::TextSize(const SceneItem& item)
{
    SIZE size{};
    const std::wstring text = WidenFormText(item.text);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc || text.empty()) {
        if (dc)
            DeleteDC(dc);
        return size;
    }
    SelectObject(dc, fonts_.Get(item.font));
    UINT flags = DT_CALCRECT | (item.mnemonic ? 0 : DT_NOPREFIX) | (item.wrap ? DT_WORDBREAK : DT_SINGLELINE);
    // Turned text runs along the item's height, so that is the width it is laid out in.
    RECT rc{0, 0, item.rotation != 0 ? item.rect.h : item.rect.w, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &rc, flags);
    size = {rc.right - rc.left, rc.bottom - rc.top};
    // Back to the item's own directions: text 80 long and 16 high, once turned, takes 16 x 80.
    if (item.rotation != 0)
        std::swap(size.cx, size.cy);
    DeleteDC(dc);
    return size;
}

// Leaves its font, text colour and background mode set on the DC; Paint's closing RestoreDC undoes
// them.
void GdiPainter::Text(HDC dc, const SceneItem& item)
{
    const std::wstring text = WidenFormText(item.text);
    if (text.empty())
        return;
    SetTextColor(dc, ToColorRef(item.color));
    SetBkMode(dc, TRANSPARENT);
    const SceneRect& r = item.rect;
    if (item.rotation != 0) {
        // The font turns; the box is the turned text's.
        const bool up = item.rotation < 0;
        SelectObject(dc, fonts_.Get(item.font, up ? 900 : 2700));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        // The distance from the text's starting edge. In a box 100 high, text 60 long starts 20 in
        // when centred and 40 in when right-aligned.
        int along = 0;
        if (item.align == SceneAlign::Center)
            along = (r.h - size.cx) / 2;
        else if (item.align == SceneAlign::Right)
            along = r.h - size.cx;
        const int across = item.vcenter ? (r.w - size.cy) / 2 : 0;
        // TextOut does not keep to a rectangle by itself, unlike DrawText below, so the box is set
        // as a clip around it.
        Clip(dc, r, 0);
        // TextOut is given the text's own top-left corner. Turned upwards, that corner lies at the
        // box's bottom left and the text runs up; turned downwards, it lies at the top right and
        // the text runs down.
        if (up)
            TextOutW(dc, r.x + across, r.y + r.h - along, text.c_str(), int(text.size()));
        else
            TextOutW(dc, r.x + r.w - across, r.y + along, text.c_str(), int(text.size()));
        RestoreDC(dc, -1);
        return;
    }
    SelectObject(dc, fonts_.Get(item.font));
    UINT flags = item.align == SceneAlign::Right ? DT_RIGHT : item.align == SceneAlign::Center ? DT_CENTER : DT_LEFT;
    if (!item.mnemonic)
        flags |= DT_NOPREFIX;
    if (item.wrap) {
        flags |= DT_WORDBREAK;
        if (item.vcenter) {
            // DrawText centres single lines only: measure the block first.
            RECT measure{r.x, r.y, r.x + r.w, r.y + r.h};
            // DT_CALCRECT draws nothing; it only moves the rectangle's bottom to where the wrapped
            // lines end.
            DrawTextW(dc, text.c_str(), int(text.size()), &measure, flags | DT_CALCRECT);
            const int h = measure.bottom - measure.top;
            // A block 40 high in a box of 100 starts 30 down. One taller than the box starts at
            // the top, so its first lines stay visible.
            RECT rc{r.x, r.y + std::max(0, (r.h - h) / 2), r.x + r.w, r.y + r.h};
            DrawTextW(dc, text.c_str(), int(text.size()), &rc, flags);
            return;
        }
    } else {
        flags |= DT_SINGLELINE | (item.vcenter ? DT_VCENTER : DT_TOP);
    }
    RECT rc{r.x, r.y, r.x + r.w, r.y + r.h};
    DrawTextW(dc, text.c_str(), int(text.size()), &rc, flags);
}

void GdiPainter::Paint(HDC dc, const MenuScene& scene, const RECT& dirty,
                       const std::function<bool(const SceneControl&)>& skip, size_t end)
{
    // Converts from edges to position and size: left 10 and right 50 become x 10 and w 40.
    const SceneRect dirtyRect{int(dirty.left), int(dirty.top), int(dirty.right - dirty.left),
                              int(dirty.bottom - dirty.top)};
    // Every clip opened is closed at the end, also when painting stops early.
    const int saved = SaveDC(dc);
    for (size_t i = 0; i < scene.items.size() && i < end; ++i) {
        const SceneItem& item = scene.items[i];
        const SceneRect& r = item.rect;
        switch (item.kind) {
        case SceneItem::PushClip:
            Clip(dc, r, item.radius);
            break;
        // Undoes the one state saved by the matching PushClip or BeginControl.
        case SceneItem::PopClip:
        case SceneItem::EndControl:
            RestoreDC(dc, -1);
            break;
        case SceneItem::BeginControl: {
            const SceneControl& control = scene.controls[size_t(item.control)];
            if (r.Empty() || !r.Intersects(dirtyRect) || (skip && skip(control))) {
                // The loop's ++i then lands on endItem: for 12, i becomes 11 and the next item is
                // 12. No clip was opened here, so endItem must lie behind the control's
                // EndControl, or that would close an outer clip.
                i = size_t(control.endItem) - 1;
                break;
            }
            Clip(dc, r, 0);
            break;
        }
        case SceneItem::Fill:
            FillRgb(dc, r, item.color);
            break;
        case SceneItem::Gradient: {
            TRIVERTEX v[2] = {};
            v[0].x = r.x, v[0].y = r.y;
            // GRADIENT_FILL takes 16 bits per channel, so each byte moves to the upper half: 0x80
            // becomes 0x8000. The first colour is at the left edge, the second at the right.
            v[0].Red = COLOR16(((item.color >> 16) & 0xFF) << 8);
            v[0].Green = COLOR16(((item.color >> 8) & 0xFF) << 8);
            v[0].Blue = COLOR16((item.color & 0xFF) << 8);
            v[1].x = r.x + r.w, v[1].y = r.y + r.h;
            v[1].Red = COLOR16(((item.color2 >> 16) & 0xFF) << 8);
            v[1].Green = COLOR16(((item.color2 >> 8) & 0xFF) << 8);
            v[1].Blue = COLOR16((item.color2 & 0xFF) << 8);
            GRADIENT_RECT g{0, 1};
            GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
            break;
        }
        case SceneItem::Bevel:
            Bevel(dc, r, item.raised);
            break;
        case SceneItem::Frame: {
            if (r.Empty())
                break;
            if (item.pen == PenStyle::Solid) {
                // Solid edges are filled as one-pixel strips, which needs no pen.
                HLine(dc, r.x, r.Right(), r.y, item.color);
                HLine(dc, r.x, r.Right(), r.Bottom(), item.color);
                VLine(dc, r.x, r.y, r.Bottom(), item.color);
                VLine(dc, r.Right(), r.y, r.Bottom(), item.color);
                break;
            }
            HPEN pen = MakePen(item.pen, item.color);
            HGDIOBJ old = SelectObject(dc, pen);
            // Rectangle also fills its inside with the current brush; the null brush leaves what
            // was painted there.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, r.x, r.y, r.x + r.w, r.y + r.h);
            SelectObject(dc, oldBrush);
            SelectObject(dc, old);
            DeleteObject(pen);
            break;
        }
        case SceneItem::RoundFrame: {
            HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(item.color));
            HGDIOBJ old = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            // The same rounding as in Clip, so a frame and a clip of equal radius get the same
            // corner diameter.
            const int d = int(item.radius * 2 + 0.5);
            RoundRect(dc, r.x, r.y, r.x + r.w, r.y + r.h, d, d);
            SelectObject(dc, oldBrush);
            SelectObject(dc, old);
            DeleteObject(pen);
            break;
        }
        case SceneItem::Line: {
            HPEN pen = MakePen(item.pen, item.color);
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, item.from.x, item.from.y, nullptr);
            LineTo(dc, item.to.x, item.to.y);
            SetPixel(dc, item.to.x, item.to.y, ToColorRef(item.color)); // LineTo leaves out the last point
            SelectObject(dc, old);
            DeleteObject(pen);
            break;
        }
        case SceneItem::Text:
            Text(dc, item);
            break;
        case SceneItem::Image:
        case SceneItem::TiledImage:
        case SceneItem::StretchImage: {
            if (item.image < 0 || size_t(item.image) >= scene.images.size())
                break;
            const SceneImage& image = scene.images[size_t(item.image)];
            // Tried before Picture, so that a large background need not be decoded whole for the
            // small part that shows.
            if (item.kind != SceneItem::StretchImage)
                if (const GdiPicture* corner = Corner(image, item.imageDpi, r.w, r.h)) {
                    HDC mem = CreateCompatibleDC(dc);
                    HGDIOBJ old = SelectObject(mem, corner->bitmap);
                    BitBlt(dc, r.x, r.y, corner->width, corner->height, mem, 0, 0, SRCCOPY);
                    SelectObject(mem, old);
                    DeleteDC(mem);
                    break;
                }
            const GdiPicture* own = Picture(image);
            if (!own)
                break;
            // The picture at the size it shows: its own times the scene's
            // scale, or the item's rectangle for a stretched one.
            const GdiPicture* picture =
                item.kind == SceneItem::StretchImage
                    ? Sized(image, r.w, r.h)
                    : Sized(image, ScaledLength(own->width, item.imageDpi), ScaledLength(own->height, item.imageDpi));
            // Sized cannot return nullptr at this point: Picture has just found the same image,
            // and its entry stays cached.
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, picture->bitmap);
            if (item.kind == SceneItem::Image) {
                // Copied without stretching: a larger picture is cut at the item's edges, and a
                // smaller one leaves the rest untouched.
                BitBlt(dc, r.x, r.y, std::min(r.w, picture->width), std::min(r.h, picture->height), mem, 0, 0, SRCCOPY);
            } else if (item.kind == SceneItem::TiledImage) {
                RECT box{};
                // Tiles are limited to the current clip, and an empty clip draws none.
                if (GetClipBox(dc, &box) != NULLREGION) {
                    // 64-bit steps, so that adding a tile's size near the end of the int range
                    // cannot overflow.
                    const long long w = picture->width, h = picture->height;
                    const TileRange tiles = VisibleTiles(
                        r, {box.left, box.top, box.right - box.left, box.bottom - box.top}, picture->width,
                        picture->height);
                    // The last tile in each direction is cut to what remains: with tiles 64 wide
                    // and 20 columns left, 20 are copied.
                    for (long long y = tiles.firstY; y < tiles.endY; y += h)
                        for (long long x = tiles.firstX; x < tiles.endX; x += w)
                            BitBlt(dc, int(x), int(y), int(std::min(w, tiles.endX - x)),
                                   int(std::min(h, tiles.endY - y)), mem, 0, 0, SRCCOPY);
                }
            } else if (picture->width == r.w && picture->height == r.h) {
                BitBlt(dc, r.x, r.y, r.w, r.h, mem, 0, 0, SRCCOPY);
            } else {
                // Beyond what is kept stretched: straight from the picture.
                SetStretchBltMode(dc, HALFTONE);
                SetBrushOrgEx(dc, 0, 0, nullptr);
                StretchBlt(dc, r.x, r.y, r.w, r.h, mem, 0, 0, picture->width, picture->height, SRCCOPY);
            }
            SelectObject(mem, old);
            DeleteDC(mem);
            break;
        }
        case SceneItem::Polygon: {
            if (item.points.empty())
                break;
            std::vector<POINT> points;
            for (const ScenePoint& p : item.points)
                points.push_back({p.x, p.y});
            HBRUSH brush = CreateSolidBrush(ToColorRef(item.color));
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            // Without a pen only the inside is painted, with no outline in whatever pen was
            // selected before.
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            Polygon(dc, points.data(), int(points.size()));
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
            break;
        }
        }
    }
    // Returning to the saved level, not just one step back, closes clips still open when `end`
    // falls inside a control. It also restores the caller's font, colours and modes.
    RestoreDC(dc, saved);
}

} // namespace corvane::player
