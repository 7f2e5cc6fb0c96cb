#include "core/designer/layout_tools.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace corvane;

namespace corvane {
void PrintTo(const DesignRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
void PrintTo(const GuideLine& l, std::ostream* os)
{
    *os << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
}
} // namespace corvane

TEST(LayoutTools, SnapToGridTakesTheNearestLineOnBothSidesOfZero)
{
    struct Case {
        int v, grid, want;
    } const cases[] = {
        {0, 8, 0},   {3, 8, 0},    {4, 8, 8},    {11, 8, 8},  {12, 8, 16},
        {-3, 8, 0},  {-4, 8, -8},  {-13, 8, -16}, {7, 1, 7},  {7, 0, 7}, {-7, 0, -7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapToGrid(c.v, c.grid), c.want) << c.v << " on a grid of " << c.grid;
}

// Three rectangles as a selection; the first is the one the others follow.
const std::vector<DesignRect> Three{{16, 40, 40, 20}, {100, 64, 60, 30}, {200, 50, 20, 50}};
const DesignRect Client{4, 24, 400, 300};

TEST(LayoutTools, EachAlignToolMovesOrSizesTheOthersToTheFirst)
{
    struct Case {
        AlignTool tool;
        std::vector<DesignRect> want;
    } const cases[] = {
        {AlignTool::Lefts, {{16, 40, 40, 20}, {16, 64, 60, 30}, {16, 50, 20, 50}}},
        {AlignTool::Rights, {{16, 40, 40, 20}, {-4, 64, 60, 30}, {36, 50, 20, 50}}},
        {AlignTool::Tops, {{16, 40, 40, 20}, {100, 40, 60, 30}, {200, 40, 20, 50}}},
        {AlignTool::Bottoms, {{16, 40, 40, 20}, {100, 30, 60, 30}, {200, 10, 20, 50}}},
        {AlignTool::HorizontalCentres, {{16, 40, 40, 20}, {6, 64, 60, 30}, {26, 50, 20, 50}}},
        {AlignTool::VerticalCentres, {{16, 40, 40, 20}, {100, 35, 60, 30}, {200, 25, 20, 50}}},
        {AlignTool::SameWidth, {{16, 40, 40, 20}, {100, 64, 40, 30}, {200, 50, 40, 50}}},
        {AlignTool::SameHeight, {{16, 40, 40, 20}, {100, 64, 60, 20}, {200, 50, 20, 20}}},
        {AlignTool::SameSize, {{16, 40, 40, 20}, {100, 64, 40, 20}, {200, 50, 40, 20}}},
        // 16..220 holds 120 pixels of controls: two gaps of 42.
        {AlignTool::SpaceAcross, {{16, 40, 40, 20}, {98, 64, 60, 30}, {200, 50, 20, 50}}},
        // By top: 40 (20), 50 (50), 64 (30) span 40..94, less than the 100
        // of heights: two equal gaps of -23; the bottom-most keeps its end.
        {AlignTool::SpaceDown, {{16, 40, 40, 20}, {100, 64, 60, 30}, {200, 37, 20, 50}}},
        // The box 16,40 .. 220,100 (204 x 60) centred in the client area.
        {AlignTool::CentreInWindow, {{102, 144, 40, 20}, {186, 168, 60, 30}, {286, 154, 20, 50}}},
    };
    for (const Case& c : cases) {
        std::vector<DesignRect> rects = Three;
        AlignRects(c.tool, rects, Client);
        EXPECT_EQ(rects, c.want) << AlignToolText(c.tool);
    }
}

TEST(LayoutTools, ToolsNeedTheirNumberOfControlsAndLeaveFewerUnchanged)
{
    for (int t = 0; t <= int(AlignTool::CentreInWindow); ++t) {
        const AlignTool tool = AlignTool(t);
        const int need = AlignMinimum(tool);
        std::vector<DesignRect> rects(Three.begin(), Three.begin() + (need - 1));
        const std::vector<DesignRect> before = rects;
        AlignRects(tool, rects, Client);
        EXPECT_EQ(rects, before) << AlignToolText(tool) << " with " << need - 1;
    }
    EXPECT_EQ(AlignMinimum(AlignTool::SpaceAcross), 3);
    EXPECT_EQ(AlignMinimum(AlignTool::CentreInWindow), 1);
    EXPECT_EQ(AlignMinimum(AlignTool::Lefts), 2);
}

TEST(LayoutTools, EvenSpacingRoundsWithoutDriftingTheLastControl)
{
    // Room of 10 pixels over three gaps: 3, 4, 3 (rounded cumulatively).
    std::vector<DesignRect> rects{{0, 0, 10, 10}, {12, 0, 10, 10}, {14, 0, 10, 10}, {40, 0, 10, 10}};
    AlignRects(AlignTool::SpaceAcross, rects, Client);
    EXPECT_EQ(rects[1].left, 13);
    EXPECT_EQ(rects[2].left, 27);
    EXPECT_EQ(rects[3].left, 40);
}

TEST(LayoutTools, GuideSnapPullsTheNearestEdgeOrCentreWithinReach)
{
    const DesignRect start{10, 10, 40, 20}; // a control that started here
    const std::vector<DesignRect> others{{100, 200, 30, 30}};
    struct Case {
        const char* what;
        int rawDx, rawDy, gridDx, gridDy;
        int wantDx, wantDy;
    } const cases[] = {
        // Left edge 10+88 = 98 is 2 from the other's left edge 100.
        {"left to left", 88, 0, 88, 0, 90, 0},
        // Left edge at 95: its right edge 135 is 5 from 130, its centre 115
        // exactly the other's centre.
        {"centre to centre", 85, 0, 80, 0, 85, 0},
        // Nothing within 4 pixels: the grid's offset stands.
        {"out of reach", 30, 0, 32, 0, 32, 0},
        // Bottom 30+167 = 197 is 3 above the other's top 200.
        {"bottom to top", 0, 167, 0, 168, 0, 170},
        {"both axes", 88, 167, 88, 168, 90, 170},
    };
    for (const Case& c : cases) {
        const GuideSnapResult r = GuideSnap(start, c.rawDx, c.rawDy, c.gridDx, c.gridDy, others, 4);
        EXPECT_EQ(r.dx, c.wantDx) << c.what;
        EXPECT_EQ(r.dy, c.wantDy) << c.what;
    }
}

TEST(LayoutTools, GuideLinesSpanBothControlsWhereTheirLinesMeet)
{
    const DesignRect start{10, 10, 40, 20};
    const std::vector<DesignRect> others{{100, 200, 30, 30}};
    // Moved to left 100: the left edges meet at x 100; the line runs from
    // the moved control's top (10) to the other's last row (229).
    const GuideSnapResult r = GuideSnap(start, 89, 0, 88, 0, others, 4);
    EXPECT_EQ(r.dx, 90);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], (GuideLine{100, 10, 100, 229}));
    // No guide on the other axis: none drawn for it.
    for (const GuideLine& l : r.lines)
        EXPECT_EQ(l.x1, l.x2);
    EXPECT_TRUE(GuideSnap(start, 30, 0, 32, 0, others, 4).lines.empty());
    EXPECT_TRUE(GuideSnap(start, 88, 0, 88, 0, {}, 4).lines.empty());
}

// A 6 x 4 skin whose see-through pixels ('.') cut the window's corners.
static ShapeMask CornerCutSkin()
{
    const char* rows[] = {
        "..##..",
        ".####.",
        "######",
        "######",
    };
    std::vector<bool> kept;
    for (const char* row : rows)
        for (const char* p = row; *p; ++p)
            kept.push_back(*p == '#');
    return ShapeMask(6, 4, kept);
}

TEST(LayoutTools, ControlsOutsideTheShapeAreThoseItCutsInto)
{
    const ShapeMask shape = CornerCutSkin();
    struct Case {
        const char* what;
        DesignRect rect;
        bool cut;
    };
    const Case cases[] = {
        {"on kept pixels only", {2, 0, 2, 4}, false},
        {"the whole lower part", {0, 2, 6, 2}, false},
        {"one see-through corner pixel", {0, 0, 1, 1}, true},
        {"reaching into a cut corner", {1, 1, 5, 3}, true},
        {"the last kept pixel", {5, 3, 1, 1}, false},
        {"past the right edge", {4, 2, 3, 1}, true},
        {"past the bottom edge", {0, 3, 1, 2}, true},
        {"left of the window", {-1, 2, 2, 1}, true},
        {"wholly beyond the skin", {10, 10, 4, 4}, true},
        {"empty", {0, 0, 0, 0}, false},
    };
    std::vector<DesignRect> rects;
    std::vector<size_t> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(shape.CutsInto(c.rect), c.cut) << c.what;
        if (c.cut)
            expected.push_back(rects.size());
        rects.push_back(c.rect);
    }
    EXPECT_EQ(RectsOutsideShape(shape, rects), expected);
    // Without a shape nothing is cut, wherever it lies.
    EXPECT_TRUE(RectsOutsideShape(ShapeMask(), rects).empty());
    EXPECT_FALSE(ShapeMask().IsShaped());
    EXPECT_TRUE(shape.IsShaped());
}
