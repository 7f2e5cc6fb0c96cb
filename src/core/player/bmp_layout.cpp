/*
 * Decides whether bytes in memory are a BMP whose table and pixels all lie inside them, and
 * records where those parts are. Header fields are read first, then checked in an order that lets
 * each sum rely on the limits before it.
 */
#include "core/player/bmp_layout.h"

namespace corvane {

namespace {

// Little-endian; the caller must have checked that b[at + 3] exists. The uint8_t casts keep bytes
// above 127 from being sign-extended.
uint32_t U32(std::string_view b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

} // namespace

bool ReadBmpLayout(std::string_view bytes, BmpLayout& layout)
{
    constexpr size_t FileHeader = 14, InfoHeader = 40;
    if (bytes.size() < FileHeader + InfoHeader || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    BmpLayout l;
    l.bitsOffset = U32(bytes, 10);
    l.headerSize = U32(bytes, 14);
    const int32_t width = int32_t(U32(bytes, 18));
    const int32_t height = int32_t(U32(bytes, 22));
    const uint16_t planes = U16(bytes, 26);
    l.bitCount = U16(bytes, 28);
    l.compression = U32(bytes, 30);
    const uint32_t sizeImage = U32(bytes, 34);
    const uint32_t used = U32(bytes, 46);
    // The subtraction cannot wrap, as at least 54 bytes are known to be there.
    if (l.headerSize < InfoHeader || l.headerSize > bytes.size() - FileHeader || planes != 1)
        return false;
    // The lower bound on height also makes the negation below safe from overflow.
    if (width <= 0 || width > MaxBmpSide || height == 0 || height > MaxBmpSide || height < -MaxBmpSide)
        return false;
    l.width = width;
    l.topDown = height < 0;
    l.height = l.topDown ? -height : height;
    // The size the drawing library allocates comes from the header alone.
    if (uint64_t(l.width) * uint64_t(l.height) > MaxBmpPixels)
        return false;
    const uint16_t bits = l.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // A count of 0 means a full table: 4 bits give 16 colours, 24 bits none.
    uint64_t colours = used ? used : (bits <= 8 ? (uint64_t(1) << bits) : 0);
    if (colours > 256)
        return false;
    switch (l.compression) {
    case 0:
        break;
    case 1:
    case 2:
        // Run-length pixels: bottom-up only, 8 or 4 bits, with their size given.
        if (l.topDown || bits != (l.compression == 1 ? 8 : 4) || sizeImage == 0)
            return false;
        break;
    case 3:
        if (bits != 16 && bits != 32)
            return false;
        if (l.headerSize == InfoHeader)
            colours += 3; // the three masks follow the 40-byte header
        break;
    default:
        return false;
    }
    const uint64_t tableEnd = FileHeader + uint64_t(l.headerSize) + colours * 4;
    if (tableEnd > bytes.size() || l.bitsOffset < tableEnd || l.bitsOffset > bytes.size())
        return false;
    const uint64_t available = bytes.size() - l.bitsOffset;
    uint64_t needed = 0;
    if (l.compression == 1 || l.compression == 2) {
        needed = sizeImage;
    } else {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so 16 bytes.
        const uint64_t stride = ((uint64_t(l.width) * bits + 31) / 32) * 4;
        needed = stride * uint64_t(l.height);
    }
    if (needed > available)
        return false;
    l.colourBytes = uint32_t(colours * 4);
    l.bitsSize = uint32_t(needed);
    // Written only here, so a refusal leaves the caller's layout as it was.
    layout = l;
    return true;
}

} // namespace corvane
