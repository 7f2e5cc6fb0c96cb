#pragma once
// Where Paste puts controls in a panel: one grid step down and right of
// where they were copied from when that lies inside the panel, as on the
// window; otherwise (controls copied from the window or a larger panel) at
// one grid step from the panel's top left corner, so that none lands
// outside its visible area.

namespace corvane {

struct PasteBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PasteShift {
    int dx = 0;
    int dy = 0;
    bool operator==(const PasteShift&) const = default;
};

// group: the bounding box of the pasted controls in the panel's coordinates
// as copied; the panel's inside is width by height.
PasteShift PasteIntoPanel(const PasteBox& group, int width, int height, int grid);

} // namespace corvane
