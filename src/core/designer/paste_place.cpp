/*
 * Chooses one shift for the whole group, which keeps its layout.
 */
#include "core/designer/paste_place.h"

namespace corvane {

PasteShift PasteIntoPanel(const PasteBox& group, int width, int height, int grid)
{
    const int left = group.left + grid;
    const int top = group.top + grid;
    if (left >= 0 && top >= 0 && left + group.width <= width && top + group.height <= height)
        return {grid, grid};
    // With grid 8, a group at left 200 moves by -192 and lands at 8.
    return {grid - group.left, grid - group.top};
}

} // namespace corvane
