#pragma once
// Draws the menu window of a MenuDocument as the player shows it: the scene
// of the document (the same display list that Test Menu and "Menu.exe"
// draw) through the QPainter backend, with the designer's grid under the
// controls. Used by the design window, its preview and the benchmarks.
#include "tarn/player/scene_painter.h"

#include <QFont>
#include <QPoint>
#include <QRect>

class QPainter;

namespace corvane {
class FormComponent;
class MenuDocument;
} // namespace corvane

namespace corvane::tarn {

// Where the client area lies inside the window: the frame of a sizeable
// border and the title bar, both painted by the window decoration.
struct MenuWindowMetrics {
    int border = 0;  // each side
    int caption = 0; // title bar height (0 when hidden)
    bool rounded = false;

    static MenuWindowMetrics Of(const corvane::MenuDocument& doc);
    QPoint ClientOrigin() const { return QPoint(border, border + caption); }
};

// The colour a TColor stands for on screen.
QColor ToQColor(int32_t color);
// The font a control shows (its own, or its parent's).
QFont ToQFont(const corvane::FormComponent& component);

class MenuPainter {
public:
    // Paints the whole window (size from the document) in window
    // coordinates. Controls outside `dirty` are skipped, so a drag that
    // repaints two small rectangles does not draw 500 controls.
    void PaintWindow(QPainter& p, const corvane::MenuDocument& doc, const QRect& dirty, bool showGrid, int gridStep);

    // A control's rectangle in window coordinates.
    static QRect ControlRect(const corvane::MenuDocument& doc, const corvane::FormComponent& control);
    // The offset of a container's coordinates in window coordinates (the
    // client origin for the window, the panel's corner for a panel).
    static QPoint ContainerOrigin(const corvane::MenuDocument& doc, const corvane::FormComponent& container);

    // Pictures are decoded once and kept while their bytes stay the same.
    void ClearCache() { Scene_.ClearCache(); }

private:
    QtTextMeasure Measure_;
    ScenePainter Scene_;
};

} // namespace corvane::tarn
