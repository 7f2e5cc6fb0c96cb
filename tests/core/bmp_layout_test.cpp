/*
 * Builds small BMP files in memory and checks which of them ReadBmpLayout accepts and what layout
 * it reports. Bmp holds the header values of one picture, and its Bytes() lays out headers, colour
 * table and zeroed pixels, writing the numbers through Put16 and Put32. Accepted pictures are
 * compared with the fields they were made from and with the length of the file. Refused ones come
 * from fields that cannot go together, or from a good file with bytes cut off or overwritten after
 * it was built.
 */
#include "core/player/bmp_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace corvane;

namespace {

// BMP numbers are stored low byte first, whatever the machine's own order: 54 at offset 10 becomes
// 36 00 00 00. The four bytes must already exist in the string, since indexing does not grow it.
void Put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// The cases fill this by position, so the order of the fields matters: {4, 2, 8, 1, 40, 0, 8, 8}
// is 4 by 2 at 8 bits, compression 1, a 40-byte header, no colour count, sizeImage 8 and 8 pixel
// bytes.
struct Bmp {
    int32_t width = 3, height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t colours = 0; // written into biClrUsed; the table holds them
    uint32_t sizeImage = 0;
    size_t pixelBytes = size_t(-1); // default: exactly what the rows need

    std::string Bytes() const
    {
        // A colour takes 4 bytes, and a count of 0 means the full table: 8 bits give 256 * 4 =
        // 1024. Compression 3 adds three 4-byte masks after a 40-byte header; a larger header has
        // room for them inside.
        const uint32_t table = (colours ? colours : (bits <= 8 ? 1u << bits : 0)) * 4 +
                               (compression == 3 && headerSize == 40 ? 12 : 0);
        // Rows are padded to whole 4-byte units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
        // 3 units, so 12 bytes. A negative width wraps to a huge number here, so that case passes
        // pixelBytes itself.
        const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
        const size_t pixels = pixelBytes != size_t(-1) ? pixelBytes : size_t(stride * uint64_t(height < 0 ? -height : height));
        std::string b(14 + headerSize + table + pixels, '\0');
        b[0] = 'B', b[1] = 'M';
        Put32(b, 2, uint32_t(b.size()));
        Put32(b, 10, 14 + headerSize + table);
        Put32(b, 14, headerSize);
        Put32(b, 18, uint32_t(width));
        Put32(b, 22, uint32_t(height));
        Put16(b, 26, 1);
        Put16(b, 28, bits);
        Put32(b, 30, compression);
        Put32(b, 34, sizeImage);
        Put32(b, 46, colours);
        return b;
    }
};

} // namespace

TEST(BmpLayout, AcceptsWhatLiesInsideTheBytes)
{
    const struct {
        const char* name;
        Bmp bmp;
    } cases[] = {
        {"1 bit", {8, 8, 1}},
        {"4 bits, odd width", {5, 3, 4}},
        {"8 bits, top-down", {3, -2, 8}},
        {"8 bits, 16 colours used", {3, 2, 8, 0, 40, 16}},
        {"24 bits", {3, 2, 24}},
        {"32 bits with masks", {2, 2, 32, 3}},
        {"16 bits, masks inside a larger header", {2, 2, 16, 3, 124}},
        {"run-length 8 bits", {4, 2, 8, 1, 40, 0, 8, 8}},
        {"run-length 4 bits", {4, 2, 4, 2, 40, 0, 6, 6}},
        {"largest side", {MaxBmpSide, 1, 1}},
        {"as many pixels as allowed", {8192, int32_t(MaxBmpPixels / 8192), 1}},
        {"run-length, as many pixels as allowed", {8192, int32_t(MaxBmpPixels / 8192), 8, 1, 40, 0, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.bmp.Bytes();
        BmpLayout l;
        ASSERT_TRUE(ReadBmpLayout(bytes, l));
        // The sum is made in 64 bits, so a large offset and size cannot wrap round to a small
        // number and pass.
        EXPECT_LE(uint64_t(l.bitsOffset) + l.bitsSize, bytes.size());
        EXPECT_LE(14u + l.headerSize + l.colourBytes, l.bitsOffset);
        EXPECT_EQ(l.width, c.bmp.width);
        EXPECT_EQ(l.height, c.bmp.height < 0 ? -c.bmp.height : c.bmp.height);
        EXPECT_EQ(l.topDown, c.bmp.height < 0);
    }
}

TEST(BmpLayout, LayoutOfAPlainPicture)
{
    BmpLayout l;
    ASSERT_TRUE(ReadBmpLayout(Bmp{3, 2, 24}.Bytes(), l));
    EXPECT_EQ(l.headerSize, 40u);
    EXPECT_EQ(l.colourBytes, 0u);
    EXPECT_EQ(l.bitsOffset, 54u);
    EXPECT_EQ(l.bitsSize, 24u); // two rows of 9 bytes padded to 12
    ASSERT_TRUE(ReadBmpLayout(Bmp{3, 2, 8}.Bytes(), l));
    EXPECT_EQ(l.colourBytes, 1024u);
    EXPECT_EQ(l.bitsOffset, 54u + 1024u);
}

TEST(BmpLayout, RefusesWhatWouldBeReadOutsideOrCannotBeDrawn)
{
    // Its rows take 12 bytes, so the file is 54 + 48 = 102 bytes. The cases below damage copies of
    // it, or ask for 47 pixel bytes to fall one short.
    const Bmp good{4, 4, 24};
    const struct {
        const char* name;
        std::function<std::string()> bytes;
    } cases[] = {
        {"empty", [] { return std::string(); }},
        {"not a bitmap", [&] { std::string b = good.Bytes(); b[0] = 'P'; return b; }},
        {"header cut short", [&] { return good.Bytes().substr(0, 40); }},
        {"zero width", [] { return Bmp{0, 4, 24}.Bytes(); }},
        {"negative width", [] { return Bmp{-4, 4, 24, 0, 40, 0, 0, 48}.Bytes(); }},
        {"zero height", [] { return Bmp{4, 0, 24}.Bytes(); }},
        {"side too large", [] { return Bmp{MaxBmpSide + 1, 1, 1}.Bytes(); }},
        {"height too large upwards", [] { return Bmp{1, -MaxBmpSide - 1, 1, 0, 40, 0, 0, 4}.Bytes(); }},
        {"two planes", [&] { std::string b = good.Bytes(); Put16(b, 26, 2); return b; }},
        {"2 bits", [] { return Bmp{4, 4, 2, 0, 40, 4}.Bytes(); }},
        {"more than 256 colours", [] { return Bmp{4, 4, 8, 0, 40, 300}.Bytes(); }},
        {"header smaller than the info header", [&] { std::string b = good.Bytes(); Put32(b, 14, 12); return b; }},
        {"header larger than the file", [&] { std::string b = good.Bytes(); Put32(b, 14, 100000); return b; }},
        {"pixels one byte short", [] { return Bmp{4, 4, 24, 0, 40, 0, 0, 47}.Bytes(); }},
        {"pixels start inside the colour table", [] { std::string b = Bmp{4, 4, 8}.Bytes(); Put32(b, 10, 60); return b; }},
        {"pixels start past the end", [&] { std::string b = good.Bytes(); Put32(b, 10, uint32_t(b.size() + 1)); return b; }},
        {"compressed picture (JPEG)", [] { return Bmp{4, 4, 24, 4}.Bytes(); }},
        {"run-length with 24 bits", [] { return Bmp{4, 4, 24, 1, 40, 0, 8, 8}.Bytes(); }},
        {"run-length without its size", [] { return Bmp{4, 2, 8, 1, 40, 0, 0, 8}.Bytes(); }},
        {"run-length size beyond the file", [] { return Bmp{4, 2, 8, 1, 40, 0, 9, 8}.Bytes(); }},
        {"run-length top-down", [] { return Bmp{4, -2, 8, 1, 40, 0, 8, 8}.Bytes(); }},
        {"masks with 24 bits", [] { return Bmp{4, 4, 24, 3}.Bytes(); }},
        {"a huge picture with a few pixel bytes", [] { return Bmp{MaxBmpSide, MaxBmpSide, 32, 0, 40, 0, 0, 16}.Bytes(); }},
        // A few bytes of runs may claim any size: the pixel budget holds for every picture.
        {"run-length, largest sides", [] { return Bmp{MaxBmpSide, MaxBmpSide, 8, 1, 40, 0, 8, 8}.Bytes(); }},
        {"run-length 4 bits, one row too many", [] { return Bmp{8192, int32_t(MaxBmpPixels / 8192) + 1, 4, 2, 40, 0, 6, 6}.Bytes(); }},
        {"plain, one row too many", [] { return Bmp{8192, int32_t(MaxBmpPixels / 8192) + 1, 1}.Bytes(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout l;
        EXPECT_FALSE(ReadBmpLayout(c.bytes(), l));
    }
}
