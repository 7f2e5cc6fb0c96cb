/*
 * Writes and reads the binary property values of a menu form: bitmaps, pictures and trees of
 * nodes, and builds plain BMP files from pixels. The writers append to a string through PutInt32,
 * and the readers take the same layout apart with a ByteReader that refuses to go past the end.
 * Picture data is bitmap data behind a class name, so its functions rest on the bitmap ones. The
 * readers fill the caller's output only after the whole value has been accepted.
 */
#include "core/designer/form_binary.h"

namespace corvane {

namespace {

// Deeper trees than this are taken for damage.
constexpr int MaxTreeDepth = 200;

// Keeps the low 32 bits, lowest byte first, so -1 is written as four 0xFF bytes and Int32 reads it
// back as -1.
void PutInt32(std::string& out, int64_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Each read either takes all its bytes and moves on, or returns false with the position unchanged.
// The position never passes the end, so "size minus position" cannot wrap, whereas adding a large
// count to the position could.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : d_(data) {}
    bool Int32(int32_t& v)
    {
        if (d_.size() - p_ < 4)
            return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<unsigned char>(d_[p_ + static_cast<size_t>(i)])) << (8 * i);
        p_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Byte(unsigned char& b)
    {
        if (p_ >= d_.size())
            return false;
        b = static_cast<unsigned char>(d_[p_++]);
        return true;
    }
    bool Bytes(size_t n, std::string& out)
    {
        if (d_.size() - p_ < n)
            return false;
        out.assign(d_.substr(p_, n));
        p_ += n;
        return true;
    }
    size_t Left() const { return d_.size() - p_; }

private:
    std::string_view d_;
    size_t p_ = 0;
};

void PutNode(std::string& out, const TreeNodeData& node)
{
    // The length is stored in one byte, so longer text is cut by bytes to 255.
    std::string_view text = node.text;
    if (text.size() > 255)
        text = text.substr(0, 255);
    // 25 is the six integers (24) and the length byte; the record length does not count its own
    // four bytes. "abc" gives 28 and takes 32 bytes in all.
    PutInt32(out, 25 + static_cast<int64_t>(text.size()));
    PutInt32(out, node.imageIndex);
    PutInt32(out, node.selectedIndex);
    PutInt32(out, node.stateIndex);
    PutInt32(out, node.overlayIndex);
    PutInt32(out, node.data);
    PutInt32(out, static_cast<int64_t>(node.children.size()));
    out += static_cast<char>(text.size());
    out.append(text);
    for (const auto& child : node.children)
        PutNode(out, child);
}

// Every node takes at least 29 bytes.
constexpr size_t MinNodeSize = 29;

// Why a tree could not be read.
enum class TreeFault { None, Damaged, Short };

// One budget for the whole tree: pending counts the nodes announced (by the
// top-level count and every child count read so far) and not yet read. The
// bytes left must hold them all, so a claim beyond them ends the read before
// anything is made for it, and children are added only as they are read.
TreeFault ReadNode(ByteReader& r, TreeNodeData& node, int depth, size_t& pending)
{
    if (depth > MaxTreeDepth)
        return TreeFault::Damaged;
    int32_t size = 0, count = 0;
    unsigned char length = 0;
    if (!r.Int32(size) || !r.Int32(node.imageIndex) || !r.Int32(node.selectedIndex) || !r.Int32(node.stateIndex)
        || !r.Int32(node.overlayIndex) || !r.Int32(node.data) || !r.Int32(count) || !r.Byte(length)
        || !r.Bytes(length, node.text))
        return TreeFault::Short;
    // This node is now read and leaves the budget before its children are added to it.
    --pending;
    if (size != 25 + length || count < 0)
        return TreeFault::Damaged;
    pending += static_cast<size_t>(count);
    // With 100 bytes left, at most 100 / 29 = 3 nodes can follow; a pending count of 4 ends the
    // read here, however large the claimed child count is.
    if (pending > r.Left() / MinNodeSize)
        return TreeFault::Short;
    for (int32_t i = 0; i < count; ++i) {
        TreeNodeData child;
        TreeFault fault = ReadNode(r, child, depth + 1, pending);
        if (fault != TreeFault::None)
            return fault;
        node.children.push_back(std::move(child));
    }
    return TreeFault::None;
}

} // namespace

std::string MakeBitmapData(std::string_view bmpFile)
{
    std::string out;
    PutInt32(out, static_cast<int64_t>(bmpFile.size()));
    out.append(bmpFile);
    return out;
}

bool ReadBitmapData(std::string_view data, std::string& bmpFile)
{
    ByteReader r(data);
    int32_t size = 0;
    // The count must match the rest exactly, so bytes after the bitmap are refused as well as
    // missing ones.
    if (!r.Int32(size) || size < 0 || static_cast<size_t>(size) != r.Left())
        return false;
    std::string bytes;
    // The result needs no check, as the size was just found equal to the bytes left.
    r.Bytes(static_cast<size_t>(size), bytes);
    // A BMP file header is 14 bytes and an info header at least 12 more.
    if (size != 0 && (size < 26 || bytes[0] != 'B' || bytes[1] != 'M'))
        return false;
    bmpFile = std::move(bytes);
    return true;
}

std::string MakePictureData(std::string_view bmpFile)
{
    return std::string("\x07TBitmap") + MakeBitmapData(bmpFile);
}

bool ReadPictureData(std::string_view data, std::string& bmpFile)
{
    // Eight bytes: the length 7 and the seven letters of "TBitmap". Another class name is refused.
    if (data.size() < 8 || data.substr(0, 8) != std::string_view("\x07TBitmap", 8))
        return false;
    return ReadBitmapData(data.substr(8), bmpFile);
}

std::string MakeTreeItemsData(const std::vector<TreeNodeData>& nodes)
{
    std::string out;
    PutInt32(out, static_cast<int64_t>(nodes.size()));
    for (const auto& node : nodes)
        PutNode(out, node);
    return out;
}

bool ReadTreeItemsData(std::string_view data, std::vector<TreeNodeData>& nodes, bool* shortData)
{
    if (shortData)
        *shortData = false;
    ByteReader r(data);
    int32_t count = 0;
    TreeFault fault = TreeFault::None;
    std::vector<TreeNodeData> read;
    if (!r.Int32(count)) {
        fault = TreeFault::Short;
    } else if (count < 0) {
        fault = TreeFault::Damaged;
    } else {
        size_t pending = static_cast<size_t>(count);
        // The top-level count passes the same test as child counts do in ReadNode, before the
        // first node is read.
        if (pending > r.Left() / MinNodeSize)
            fault = TreeFault::Short;
        for (int32_t i = 0; fault == TreeFault::None && i < count; ++i) {
            TreeNodeData node;
            fault = ReadNode(r, node, 0, pending);
            read.push_back(std::move(node));
        }
        // Bytes left after the last announced node mean damage, not short data.
        if (fault == TreeFault::None && r.Left() != 0)
            fault = TreeFault::Damaged;
    }
    if (fault != TreeFault::None) {
        if (shortData)
            *shortData = fault == TreeFault::Short;
        return false;
    }
    nodes = std::move(read);
    return true;
}

std::string MakeBitmapFile(int width, int height, const std::vector<uint32_t>& pixels)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(height);
    std::string out = "BM";
    // The pixels start after 54 bytes: the file header of 14 and the info header of 40.
    PutInt32(out, 54 + imageSize);
    PutInt32(out, 0);
    PutInt32(out, 54);
    PutInt32(out, 40);
    PutInt32(out, width);
    PutInt32(out, height);
    // Two 16-bit fields, low byte first: one plane, then 24 (0x18) bits per pixel.
    out += '\x01';
    out += '\x00';
    out += '\x18';
    out += '\x00';
    PutInt32(out, 0);
    PutInt32(out, imageSize);
    PutInt32(out, 2835);
    PutInt32(out, 2835);
    PutInt32(out, 0);
    PutInt32(out, 0);
    // Rows are stored bottom-up, each pixel as blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            // A pixel list shorter than width times height leaves the remaining pixels black.
            uint32_t rgb = i < pixels.size() ? pixels[i] : 0;
            row += static_cast<char>(rgb & 0xFF);
            row += static_cast<char>((rgb >> 8) & 0xFF);
            row += static_cast<char>((rgb >> 16) & 0xFF);
        }
        row.resize(rowSize, '\0');
        out += row;
    }
    return out;
}

std::string MakeSolidBitmap(int width, int height, uint32_t rgb)
{
    return MakeBitmapFile(width, height,
                          std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), rgb));
}

} // namespace corvane
