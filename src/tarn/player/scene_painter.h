#pragma once
// Draws a MenuScene with QPainter: the design window, its template preview
// and Test Menu all go through here, so they show what the player shows.
#include "core/player/menu_scene.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace corvane::tarn {

QFont ToQFont(const corvane::SceneFont& font);
inline QRect ToQRect(const corvane::SceneRect& r) { return QRect(r.x, r.y, r.w, r.h); }

// Text sizes from Qt's fonts, so layouts fit the text as Qt draws it.
class QtTextMeasure : public corvane::TextMeasure {
public:
    int Height(const corvane::SceneFont& font) const override;
    int Width(const corvane::SceneFont& font, std::string_view text) const override;

private:
    // A window uses a handful of fonts; their metrics are made once.
    const QFontMetrics& Metrics(const corvane::SceneFont& font) const;
    mutable std::vector<std::pair<corvane::SceneFont, QFontMetrics>> metrics_;
};

class ScenePainter {
public:
    // Paints the scene; controls outside `dirty` are skipped. underControls
    // (when set) draws between the window's background and its controls.
    void Paint(QPainter& p, const corvane::MenuScene& scene, const QRect& dirty,
               const std::function<void(QPainter&)>& underControls = {});

    // Pictures are decoded once and kept while their bytes stay the same.
    void ClearCache();

private:
    const QImage* Image(const corvane::SceneImage& image);
    const QFont& Font(const corvane::SceneFont& font);

    struct CachedBitmap {
        std::string bmp;
        QImage image;
    };
    std::vector<CachedBitmap> bitmaps_;
    std::unordered_map<std::string, QImage> files_;
    std::vector<std::pair<corvane::SceneFont, QFont>> fonts_;
};

} // namespace corvane::tarn
