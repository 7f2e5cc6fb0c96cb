#pragma once
// The designer's geometry that needs no window: the grid, the guide lines
// that pull a dragged control onto its neighbours' edges and centres, and
// the alignment tools. Rectangles are in one coordinate space (the design
// window's), the pixels left .. left + width - 1.
#include <cstddef>
#include <vector>

namespace corvane {

struct DesignRect {
    int left = 0, top = 0, width = 0, height = 0;
    int RightEdge() const { return left + width; }   // one past the last pixel
    int BottomEdge() const { return top + height; }
    bool operator==(const DesignRect&) const = default;
};

// The nearest grid line to v; v itself when the grid is off or 1 pixel.
int SnapToGrid(int v, int gridSize);

// A guide line from (x1, y1) to (x2, y2), both ends drawn.
struct GuideLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const GuideLine&) const = default;
};

struct GuideSnapResult {
    int dx = 0, dy = 0;            // the offset to move by from the start
    std::vector<GuideLine> lines;  // where an edge or centre now meets another's
};

// A control that started at `start` is dragged by the raw offset (rawDx,
// rawDy); (dx, dy) is the offset the grid gives. An edge or centre of the
// raw position within `reach` pixels of another control's edge or centre
// takes that line instead, per axis; the nearest wins.
GuideSnapResult GuideSnap(const DesignRect& start, int rawDx, int rawDy, int dx, int dy,
                          const std::vector<DesignRect>& others, int reach);

enum class AlignTool {
    Lefts, Rights, Tops, Bottoms, HorizontalCentres, VerticalCentres,
    SameWidth, SameHeight, SameSize, SpaceAcross, SpaceDown, CentreInWindow
};

// How many selected controls a tool needs.
int AlignMinimum(AlignTool tool);
// The command's name, as the Undo menu shows it.
const char* AlignToolText(AlignTool tool);

// Applies a tool to the selection's rectangles; the first is the one the
// others follow. Spacing keeps the outermost two and shares the room
// between them equally; centring in the window centres the selection's
// bounding box in `client`. Fewer rectangles than the tool needs: unchanged.
void AlignRects(AlignTool tool, std::vector<DesignRect>& rects, const DesignRect& client);

// The window's shape as a skin cuts it: the client pixels it keeps. A
// default mask has no shape and cuts nothing.
class ShapeMask {
public:
    ShapeMask() = default;
    // kept: width * height flags, row by row from the top-left pixel.
    ShapeMask(int width, int height, const std::vector<bool>& kept);
    bool IsShaped() const { return shaped_; }
    // Whether the shape cuts away any pixel of the rectangle: a see-through
    // pixel of the skin, or one beyond the skin's edges.
    bool CutsInto(const DesignRect& r) const;

private:
    // Cut pixels above and left of (x, y), a summed-area table of
    // (width + 1) * (height + 1) entries, so that a rectangle costs four reads.
    long long CutBefore(int x, int y) const { return cut_[std::size_t(y) * std::size_t(width_ + 1) + std::size_t(x)]; }
    bool shaped_ = false;
    int width_ = 0, height_ = 0;
    std::vector<long long> cut_;
};

// The indices of the rectangles the shape cuts into, in their order; empty
// rectangles are never cut.
std::vector<std::size_t> RectsOutsideShape(const ShapeMask& shape, const std::vector<DesignRect>& rects);

} // namespace corvane
