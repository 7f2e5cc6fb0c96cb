// Where Paste puts controls inside a panel.
#include "core/designer/paste_place.h"

#include <gtest/gtest.h>

using corvane::PasteBox;
using corvane::PasteIntoPanel;
using corvane::PasteShift;

struct PasteCase {
    const char* name;
    PasteBox group;
    int width, height, grid;
    PasteShift shift;
};

class PasteIntoPanelTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteIntoPanelTest, LandsInsideTheVisibleArea)
{
    const PasteCase& c = GetParam();
    EXPECT_EQ(PasteIntoPanel(c.group, c.width, c.height, c.grid), c.shift);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteIntoPanelTest,
    ::testing::Values(
        // Copied from the same panel: one grid step on, as on the window.
        PasteCase{"FromThePanelItself", {20, 30, 50, 25}, 200, 120, 8, {8, 8}},
        PasteCase{"JustFitsAfterTheStep", {142, 87, 50, 25}, 200, 120, 8, {8, 8}},
        // Window coordinates far outside a small panel: at one grid step.
        PasteCase{"FromTheWindow", {467, 407, 50, 25}, 200, 120, 8, {-459, -399}},
        PasteCase{"OnePixelTooFarRight", {143, 30, 50, 25}, 200, 120, 8, {-135, -22}},
        PasteCase{"OnePixelTooLow", {20, 88, 50, 25}, 200, 120, 8, {-12, -80}},
        PasteCase{"LargerThanThePanel", {0, 0, 300, 50}, 200, 120, 8, {8, 8}},
        PasteCase{"OtherGrid", {400, 10, 10, 10}, 200, 120, 5, {-395, -5}}),
    [](const auto& info) { return std::string(info.param.name); });
