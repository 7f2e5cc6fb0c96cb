#pragma once
// The binary layouts inside a menu form file: bitmaps ("Wallpaper.Data",
// "Skin.Data"), pictures ("Picture.Data") and tree nodes ("Items.Data").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A bitmap property: 32-bit little-endian byte count, then a Windows BMP file
// starting with its file header. Empty bytes stand for no bitmap.
std::string MakeBitmapData(std::string_view bmpFile);
// False when the count does not match or the content is not a BMP file; a
// count of 0 gives an empty bmpFile.
bool ReadBitmapData(std::string_view data, std::string& bmpFile);

// A picture: a length byte and the graphic class name ("TBitmap"), then the
// bitmap as above. Only bitmaps are kept.
std::string MakePictureData(std::string_view bmpFile);
bool ReadPictureData(std::string_view data, std::string& bmpFile);

// One node of a category file list.
struct TreeNodeData {
    std::string text; // at most 255 bytes are kept
    int32_t imageIndex = 0;
    int32_t selectedIndex = 0;
    int32_t stateIndex = -1;
    int32_t overlayIndex = -1;
    int32_t data = 0;
    std::vector<TreeNodeData> children;
    bool operator==(const TreeNodeData&) const = default;
};

// 32-bit count of top-level nodes, then each node in pre-order: 32-bit record
// length (25 + text length), six 32-bit integers (image, selected, state and
// overlay index, data, child count), the text as a length byte and its
// characters; the node's children follow it.
std::string MakeTreeItemsData(const std::vector<TreeNodeData>& nodes);
// False when the data is not such a tree; shortData (when given) then says
// whether it ends before the nodes it announces, which the component
// library's reader takes for a read past the end of its stream.
bool ReadTreeItemsData(std::string_view data, std::vector<TreeNodeData>& nodes, bool* shortData = nullptr);

// An uncompressed 24-bit BMP file from pixels 0xRRGGBB, row by row from the
// top; templates and tests use it.
std::string MakeBitmapFile(int width, int height, const std::vector<uint32_t>& pixels);
std::string MakeSolidBitmap(int width, int height, uint32_t rgb);

} // namespace corvane
