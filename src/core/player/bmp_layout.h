#pragma once
// Where the parts of a BMP file's bytes lie, checked before a drawing library
// is given them: a picture in a menu file or on a disc is outside input.
#include <cstdint>
#include <string_view>

namespace corvane {

struct BmpLayout {
    uint32_t headerOffset = 14; // the info header (BITMAPINFOHEADER or larger)
    uint32_t headerSize = 0;    // its size as the file gives it
    uint32_t colourBytes = 0;   // the colour table (and bit masks) after it
    uint32_t bitsOffset = 0;    // the pixels
    uint32_t bitsSize = 0;      // bytes of pixels the drawing library may read
    int32_t width = 0;
    int32_t height = 0;         // positive; topDown when the rows run downwards
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = 0;   // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
};

// Largest side accepted; a picture beyond it is refused rather than drawn.
inline constexpr int32_t MaxBmpSide = 16384;
// Largest picture in pixels (64 megapixels, 256 MiB at 32 bits): a drawing
// library makes a bitmap of the size the header claims, and a few bytes of
// run-length data may claim any size.
inline constexpr uint64_t MaxBmpPixels = uint64_t(64) << 20;

// True when bytes are a BMP file whose header, colour table and pixels all
// lie inside bytes, with a known bit depth and compression.
bool ReadBmpLayout(std::string_view bytes, BmpLayout& layout);

} // namespace corvane
