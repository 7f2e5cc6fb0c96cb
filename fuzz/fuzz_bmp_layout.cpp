// Fuzzes the check of a picture's BMP bytes: whatever it accepts lies inside
// the bytes (header, colour table, pixels), so a drawing library given the
// parts reads nothing beyond them.
#include "core/player/bmp_layout.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    corvane::BmpLayout l;
    if (!corvane::ReadBmpLayout(bytes, l))
        return 0;
    const uint64_t tableEnd = uint64_t(l.headerOffset) + l.headerSize + l.colourBytes;
    if (tableEnd > l.bitsOffset || uint64_t(l.bitsOffset) + l.bitsSize > size || l.width <= 0 || l.height <= 0 ||
        l.width > corvane::MaxBmpSide || l.height > corvane::MaxBmpSide)
        std::abort();
    if (l.compression == 0 || l.compression == 3) {
        const uint64_t stride = ((uint64_t(l.width) * l.bitCount + 31) / 32) * 4;
        if (stride * uint64_t(l.height) > l.bitsSize)
            std::abort();
    }
    return 0;
}
