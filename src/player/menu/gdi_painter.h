#pragma once
// Draws a MenuScene with GDI: the same display list the designer and Test Menu
// draw with Qt, so the disc shows what the author saw.
#include "core/player/menu_scene.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace corvane::player {

// 0xRRGGBB as GDI's colour.
inline COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Fonts made once per SceneFont and kept for the window's life.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();
    HFONT Get(const SceneFont& font, int escapement = 0);

private:
    struct Key {
        SceneFont font;
        int escapement;
        bool operator<(const Key& o) const;
    };
    std::map<Key, HFONT> fonts_;
};

// Text sizes from GDI, so layouts fit the text as GDI draws it.
class GdiTextMeasure : public TextMeasure {
public:
    explicit GdiTextMeasure(FontCache& fonts);
    ~GdiTextMeasure() override;
    int Height(const SceneFont& font) const override;
    int Width(const SceneFont& font, std::string_view text) const override;

private:
    FontCache& fonts_;
    HDC dc_;
};

// A picture decoded for GDI.
struct GdiPicture {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
};
// A BMP file's bytes to a bitmap; an empty picture when they are not a BMP
// the checks accept.
GdiPicture DecodeBmp(const std::string& bytes);
// A picture file (BMP) from disk; an empty picture when it cannot be read.
GdiPicture LoadPictureFile(const std::wstring& path);

class GdiPainter {
public:
    explicit GdiPainter(FontCache& fonts) : fonts_(fonts) {}
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;
    ~GdiPainter();

    // Paints the scene on dc; controls outside dirty are skipped, and so are
    // those for which skip answers true (the window's own child controls
    // cover them).
    // Painting stops before the item `end` (a native control's background
    // is what lies under it: the items up to its backgroundEnd).
    void Paint(HDC dc, const MenuScene& scene, const RECT& dirty,
               const std::function<bool(const SceneControl&)>& skip = {}, size_t end = SIZE_MAX);

    // The size of a Text item's text as Paint draws it (a wrapped text: its
    // lines within the item's width).
    SIZE TextSize(const SceneItem& item);

    // The picture of a scene image, decoded once.
    const GdiPicture* Picture(const SceneImage& image);
    // The picture at a size of its own: stretched once with smoothing
    // (HALFTONE) and kept, so that a paint only copies it. The picture
    // itself at its own size.
    const GdiPicture* Sized(const SceneImage& image, int width, int height);

    // A BMP picture far larger than the place it shows in (a photograph as
    // the window's background): only its corner shows, so only that part is
    // made into a bitmap, once, from the file's own pixels at the scene's
    // scale; nullptr when the picture is not such a one.
    const GdiPicture* Corner(const SceneImage& image, int imageDpi, int width, int height);

private:
    void Text(HDC dc, const SceneItem& item);
    FontCache& fonts_;
    std::map<std::string, GdiPicture> bitmaps_; // by BMP bytes
    std::map<std::string, GdiPicture> files_;   // by path
    struct SizedKey {
        const GdiPicture* picture;
        int width, height;
        bool operator<(const SizedKey& o) const
        {
            return std::tie(picture, width, height) < std::tie(o.picture, o.width, o.height);
        }
    };
    std::map<SizedKey, GdiPicture> sized_;
    struct CornerPicture {
        std::string bmp;
        int imageDpi, width, height;
        GdiPicture picture;
    };
    std::vector<CornerPicture> corners_; // few; found without copying the bytes
};

} // namespace corvane::player
