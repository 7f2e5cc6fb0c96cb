/*
 * Computes positions for the form designer: snapping to a grid or to other controls, the alignment
 * commands, and a test of controls against a window shape. The functions keep no state and work on
 * plain rectangles; AlignRects changes the list it is given, the others return their result.
 * ShapeMask counts the cut pixels once when it is built, and RectsOutsideShape then asks it about
 * each rectangle.
 */
#include "core/designer/layout_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvane {

// Rounds to the nearest multiple, halves away from zero: with a grid of 8, 11 gives 8 and 12 gives
// 16. Negative values are mirrored first because division truncates towards zero; otherwise -11
// would land on 0 instead of -8. A grid of 1 or less means no snapping and also keeps zero out of
// the division.
int SnapToGrid(int v, int gridSize)
{
    if (gridSize <= 1)
        return v;
    const int half = gridSize / 2;
    return (v >= 0 ? (v + half) / gridSize : -((-v + half) / gridSize)) * gridSize;
}

namespace {

// The left edge, the centre and the right edge (or top, middle, bottom).
struct Lines {
    int v[3];
};
Lines XLines(const DesignRect& r) { return {{r.left, r.left + r.width / 2, r.RightEdge()}}; }
Lines YLines(const DesignRect& r) { return {{r.top, r.top + r.height / 2, r.BottomEdge()}}; }

} // namespace

// Tries the unsnapped move (rawDx, rawDy) against the lines of the other controls, each axis on
// its own. An axis with no line within reach returns dx or dy as passed in. The list is used as
// given: the dragged control's old rectangle in it would attract the control as well.
GuideSnapResult GuideSnap(const DesignRect& start, int rawDx, int rawDy, int dx, int dy,
                          const std::vector<DesignRect>& others, int reach)
{
    const DesignRect raw{start.left + rawDx, start.top + rawDy, start.width, start.height};
    // Starting at reach + 1 lets a distance equal to reach still count. Only a smaller distance
    // replaces the best, so on a tie the first one found wins.
    int bestX = reach + 1, bestY = reach + 1, snapX = 0, snapY = 0;
    const Lines xs = XLines(raw), ys = YLines(raw);
    for (const DesignRect& o : others) {
        const Lines oxs = XLines(o), oys = YLines(o);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                if (std::abs(oxs.v[b] - xs.v[a]) < bestX) {
                    bestX = std::abs(oxs.v[b] - xs.v[a]);
                    snapX = oxs.v[b] - xs.v[a];
                }
                if (std::abs(oys.v[b] - ys.v[a]) < bestY) {
                    bestY = std::abs(oys.v[b] - ys.v[a]);
                    snapY = oys.v[b] - ys.v[a];
                }
            }
    }
    GuideSnapResult result{dx, dy, {}};
    const bool onX = bestX <= reach, onY = bestY <= reach;
    if (onX)
        result.dx = rawDx + snapX;
    if (onY)
        result.dy = rawDy + snapY;
    // A line for every edge or centre that now meets another control's,
    // from the farther top (or left) to the farther bottom (or right).
    const DesignRect at{start.left + result.dx, start.top + result.dy, start.width, start.height};
    const Lines axs = XLines(at), ays = YLines(at);
    for (const DesignRect& o : others) {
        const Lines oxs = XLines(o), oys = YLines(o);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                if (onX && axs.v[a] == oxs.v[b])
                    result.lines.push_back({axs.v[a], std::min(at.top, o.top), axs.v[a],
                                            std::max(at.BottomEdge(), o.BottomEdge()) - 1});
                if (onY && ays.v[a] == oys.v[b])
                    result.lines.push_back({std::min(at.left, o.left), ays.v[a],
                                            std::max(at.RightEdge(), o.RightEdge()) - 1, ays.v[a]});
            }
    }
    return result;
}

// The spacing tools keep the two outer controls in place, so they need a third to move. Most other
// tools need a reference and one control to adjust, while centring works on a single one.
int AlignMinimum(AlignTool tool)
{
    switch (tool) {
    case AlignTool::SpaceAcross:
    case AlignTool::SpaceDown: return 3;
    case AlignTool::CentreInWindow: return 1;
    default: return 2;
    }
}

const char* AlignToolText(AlignTool tool)
{
    // Indexed by the value of the tool, so the order must match AlignTool.
    static const char* const Texts[] = {"Align Left Edges",    "Align Right Edges", "Align Tops",
                                        "Align Bottoms",       "Align Horizontal Centres",
                                        "Align Vertical Centres", "Make Same Width", "Make Same Height",
                                        "Make Same Size",      "Space Evenly Across", "Space Evenly Down",
                                        "Centre In Window"};
    return Texts[int(tool)];
}

void AlignRects(AlignTool tool, std::vector<DesignRect>& rects, const DesignRect& client)
{
    if (int(rects.size()) < AlignMinimum(tool))
        return;
    // The first rectangle is the reference for the edge, centre and size tools, so the order of
    // the list matters to the caller.
    const DesignRect first = rects.front();
    switch (tool) {
    case AlignTool::Lefts:
        for (DesignRect& r : rects)
            r.left = first.left;
        break;
    case AlignTool::Rights:
        for (DesignRect& r : rects)
            r.left = first.RightEdge() - r.width;
        break;
    case AlignTool::Tops:
        for (DesignRect& r : rects)
            r.top = first.top;
        break;
    case AlignTool::Bottoms:
        for (DesignRect& r : rects)
            r.top = first.BottomEdge() - r.height;
        break;
    case AlignTool::HorizontalCentres:
        for (DesignRect& r : rects)
            r.left = first.left + (first.width - r.width) / 2;
        break;
    case AlignTool::VerticalCentres:
        for (DesignRect& r : rects)
            r.top = first.top + (first.height - r.height) / 2;
        break;
    case AlignTool::SameWidth:
        for (DesignRect& r : rects)
            r.width = first.width;
        break;
    case AlignTool::SameHeight:
        for (DesignRect& r : rects)
            r.height = first.height;
        break;
    case AlignTool::SameSize:
        for (DesignRect& r : rects) {
            r.width = first.width;
            r.height = first.height;
        }
        break;
    case AlignTool::SpaceAcross:
    case AlignTool::SpaceDown: {
        const bool across = tool == AlignTool::SpaceAcross;
        const auto pos = [across](const DesignRect& r) { return across ? r.left : r.top; };
        const auto size = [across](const DesignRect& r) { return across ? r.width : r.height; };
        // Indices are sorted, not the rectangles, so the caller's order survives. Controls at
        // equal positions keep their order in the list.
        std::vector<size_t> order(rects.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return pos(rects[a]) < pos(rects[b]); });
        const DesignRect& lo = rects[order.front()];
        const DesignRect& hi = rects[order.back()];
        const int begin = pos(lo);
        const int span = pos(hi) + size(hi) - begin;
        int sizes = 0;
        for (const DesignRect& r : rects)
            sizes += size(r);
        const int n = int(rects.size());
        // The k-th gap ends at round(room * k / (n - 1)) so that rounding
        // never adds up: the last control keeps its place.
        const auto gapsUpTo = [&](int k) { return int(std::lround(double(span - sizes) * k / (n - 1))); };
        int at = begin;
        for (int k = 0; k < n; ++k) {
            DesignRect& r = rects[order[size_t(k)]];
            if (k > 0)
                at += gapsUpTo(k) - gapsUpTo(k - 1);
            (across ? r.left : r.top) = at;
            at += size(r);
        }
        break;
    }
    case AlignTool::CentreInWindow: {
        int left = first.left, top = first.top, right = first.RightEdge(), bottom = first.BottomEdge();
        for (const DesignRect& r : rects) {
            left = std::min(left, r.left);
            top = std::min(top, r.top);
            right = std::max(right, r.RightEdge());
            bottom = std::max(bottom, r.BottomEdge());
        }
        // The group moves as one block, so distances within it stay. A group from 50 to 150 in a
        // client area 400 wide starting at 0 shifts by 150 - 50 = 100.
        const int shiftX = client.left + (client.width - (right - left)) / 2 - left;
        const int shiftY = client.top + (client.height - (bottom - top)) / 2 - top;
        for (DesignRect& r : rects) {
            r.left += shiftX;
            r.top += shiftY;
        }
        break;
    }
    }
}

// Builds a table of running sums: each entry holds the number of cut pixels above and to the left
// of its corner. The extra row and column of zeros spare the edges a special case. Pixels that
// kept has no entry for count as cut.
ShapeMask::ShapeMask(int width, int height, const std::vector<bool>& kept)
    : shaped_(true), width_(width > 0 ? width : 0), height_(height > 0 ? height : 0)
{
    cut_.assign(size_t(width_ + 1) * size_t(height_ + 1), 0);
    for (int y = 0; y < height_; ++y) {
        long long row = 0;
        for (int x = 0; x < width_; ++x) {
            const size_t i = size_t(y) * size_t(width_) + size_t(x);
            row += (i < kept.size() && kept[i]) ? 0 : 1;
            // The total for the rows above plus this row so far, so rows must be filled from top
            // to bottom.
            cut_[size_t(y + 1) * size_t(width_ + 1) + size_t(x + 1)] = CutBefore(x + 1, y) + row;
        }
    }
}

bool ShapeMask::CutsInto(const DesignRect& r) const
{
    if (!shaped_ || r.width <= 0 || r.height <= 0)
        return false;
    // Beyond the skin nothing stays.
    if (r.left < 0 || r.top < 0 || r.RightEdge() > width_ || r.BottomEdge() > height_)
        return true;
    // The sum over any rectangle takes four look-ups, whatever its size: the strips to the left
    // and above are subtracted, and their common corner, taken away twice, is added back. The
    // bounds check before it keeps the look-ups inside the table.
    const long long cut = CutBefore(r.RightEdge(), r.BottomEdge()) - CutBefore(r.left, r.BottomEdge()) -
                          CutBefore(r.RightEdge(), r.top) + CutBefore(r.left, r.top);
    return cut > 0;
}

// Returns indices into rects in ascending order. A single cut pixel under a rectangle is enough to
// list it.
std::vector<size_t> RectsOutsideShape(const ShapeMask& shape, const std::vector<DesignRect>& rects)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < rects.size(); ++i)
        if (shape.CutsInto(rects[i]))
            out.push_back(i);
    return out;
}

} // namespace corvane
