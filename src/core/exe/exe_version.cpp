/*
 * Finds the version block of a Windows (PE) or ELF program and reads single values out of it. The
 * bytes come through a ByteSource, from a file or from memory; VersionBlockFrom tries the file as
 * PE, then as ELF, and cuts the block to its own length. ExeVersionInfo keeps that block, so Load
 * or LoadImage has to come before Field and Text, which find nothing in an empty one. Field looks
 * up the block's language and code page first, since they name the table that holds the texts.
 * TPemExeVersion loads the file anew for each query.
 */
#include "core/exe/exe_version.h"

#include "core/text/code_page.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

namespace corvane {

namespace {

// A version block is at most 64 KiB: its length is a 16-bit field.
constexpr size_t MaxBlockSize = 0x10000;

// Random access to the bytes of a file or of an image in memory. Read gives
// exactly n bytes or fails; it never reads past the end.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    bool Read(uint64_t offset, uint64_t n, std::string& out)
    {
        // Compares with what is left instead of adding, so a huge offset or length cannot wrap
        // around: with 100 bytes, offset 90 and n 20, 20 > 10 fails. The ReadRaw overrides rely on
        // this check.
        if (offset > Size() || n > Size() - offset)
            return false;
        out.resize(static_cast<size_t>(n));
        return n == 0 || ReadRaw(offset, out.data(), static_cast<size_t>(n));
    }

protected:
    virtual bool ReadRaw(uint64_t offset, char* dest, size_t n) = 0;
};

// Holds a view only: the image must outlive the source.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view data) : data_(data) {}
    uint64_t Size() const override { return data_.size(); }

protected:
    bool ReadRaw(uint64_t offset, char* dest, size_t n) override
    {
        std::copy_n(data_.data() + offset, n, dest);
        return true;
    }

private:
    std::string_view data_;
};

// Reads the head of the file in one go: a small program is then parsed from
// memory without further calls to the system, and a large one only seeks for
// the parts beyond the head (usually its resources).
class FileSource : public ByteSource {
public:
    static constexpr size_t HeadSize = 0x10000;

    explicit FileSource(const std::string& name) : in_(ToPath(name))
    {
        // A file that cannot be opened or read leaves size_ at 0, so a later Read of one byte or
        // more fails without a flag of its own.
        if (!in_.IsOpen())
            return;
        // One buffer per thread, reused: the file search opens thousands of
        // programs one after the other.
        thread_local std::unique_ptr<char[]> buffer(new char[HeadSize]);
        size_t got = 0;
        if (!in_.Read(buffer.get(), HeadSize, got))
            return;
        head_.assign(buffer.get(), got);
        // A head shorter than HeadSize is the whole file, and its length is the size. Otherwise
        // the file is asked, and the size is kept no smaller than the head already held.
        size_ = head_.size() < HeadSize ? head_.size() : std::max<uint64_t>(in_.Size(), head_.size());
    }
    uint64_t Size() const override { return size_; }

protected:
    bool ReadRaw(uint64_t offset, char* dest, size_t n) override
    {
        // A range that lies only partly in the head is read whole from the file.
        if (offset + n <= head_.size()) {
            std::copy_n(head_.data() + offset, n, dest);
            return true;
        }
        size_t got = 0;
        // A short read counts as a failure, which keeps Read's promise of exactly n bytes.
        return in_.ReadAt(offset, dest, n, got) && got == n;
    }

private:
    InputFile in_;
    std::string head_;
    uint64_t size_ = 0;
};

// The casts to unsigned char keep a byte such as 0xFF from turning negative and filling the upper
// bits: FF 01 gives 0x01FF. The caller makes sure that both bytes exist.
uint16_t Le16(std::string_view s, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

uint32_t Le32(std::string_view s, size_t at)
{
    return static_cast<uint32_t>(Le16(s, at)) | static_cast<uint32_t>(Le16(s, at + 2)) << 16;
}

// Reads a little- or big-endian number of 1..8 bytes; the caller has checked
// the bounds.
uint64_t ReadNumber(std::string_view s, size_t at, size_t width, bool bigEndian)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        // Takes the most significant byte first in either order: little-endian 34 12 is read from
        // its end, 0x12 and then 0x1234.
        size_t k = bigEndian ? i : width - 1 - i;
        v = v << 8 | static_cast<unsigned char>(s[at + k]);
    }
    return v;
}

// ---------------------------------------------------------------- PE files

struct PeSection {
    uint32_t virtualAddress;
    uint32_t extent; // bytes of the section backed by the file
    uint32_t rawPointer;
};

// Open must succeed before VersionBlock is called, because it fills the section list through which
// the addresses are turned into file offsets. The source is held by reference and must outlive the
// image.
class PeImage {
public:
    explicit PeImage(ByteSource& src) : src_(src) {}

    bool Open()
    {
        std::string dos;
        if (!src_.Read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z')
            return false;
        // The offset of the PE header fills the last four of the 64 bytes read above.
        uint32_t peAt = Le32(dos, 0x3C);
        std::string nt;
        // The text is built with its length, since the two NULs belong to the signature. The 24
        // bytes are the signature and the 20-byte file header after it.
        if (!src_.Read(peAt, 24, nt) || nt.compare(0, 4, std::string("PE\0\0", 4)) != 0)
            return false;
        uint16_t sectionCount = Le16(nt, 6);
        uint16_t optionalSize = Le16(nt, 20);
        std::string opt;
        if (!src_.Read(uint64_t{peAt} + 24, optionalSize, opt) || opt.size() < 2)
            return false;
        size_t countAt = 0;
        // The two formats differ in the size of the fields before the directory count, so the
        // count and the directories behind it lie 16 bytes further on in PE32+.
        switch (Le16(opt, 0)) {
        case 0x10B: countAt = 92; break;  // PE32
        case 0x20B: countAt = 108; break; // PE32+
        default: return false;
        }
        const size_t dirsAt = countAt + 4;
        constexpr size_t resourceIndex = 2;
        // The resource directory is the third entry of 8 bytes, so PE32 needs 96 + 24 = 120 bytes
        // here and PE32+ needs 136. The header's own count must include the entry as well.
        if (opt.size() < dirsAt + (resourceIndex + 1) * 8 || Le32(opt, countAt) <= resourceIndex)
            return false;
        resourceRva_ = Le32(opt, dirsAt + resourceIndex * 8);
        // A zero address means the program has no resources.
        if (resourceRva_ == 0)
            return false;

        std::string table;
        // The section table follows the optional header, whose length comes from the file header,
        // with 40 bytes for each section.
        if (!src_.Read(uint64_t{peAt} + 24 + optionalSize, uint64_t{sectionCount} * 40, table))
            return false;
        for (size_t i = 0; i < sectionCount; ++i) {
            size_t at = i * 40;
            uint32_t virtualSize = Le32(table, at + 8);
            uint32_t rawSize = Le32(table, at + 16);
            // With 0x200 bytes in the file and a virtual size of 0x1A0 the extent becomes 0x1A0; a
            // virtual size of 0 leaves it at 0x200.
            PeSection s{Le32(table, at + 12), rawSize, Le32(table, at + 20)};
            // Bytes past the virtual size are not mapped, whatever the file holds.
            if (virtualSize != 0 && virtualSize < rawSize)
                s.extent = virtualSize;
            sections_.push_back(s);
        }
        return true;
    }

    // Reads n bytes at a relative virtual address; they must lie in the
    // file-backed part of one section.
    bool ReadRva(uint64_t rva, uint64_t n, std::string& out)
    {
        for (const auto& s : sections_) {
            // The tests run in this order so that neither subtraction goes below zero. For a
            // section at 0x3000 with extent 0x200 and file offset 0x1400, address 0x3010 is read
            // from 0x1410, and at most 0x1F0 bytes are allowed there.
            if (rva >= s.virtualAddress && rva - s.virtualAddress <= s.extent &&
                n <= s.extent - (rva - s.virtualAddress))
                return src_.Read(uint64_t{s.rawPointer} + (rva - s.virtualAddress), n, out);
        }
        return false;
    }

    // The version block: resource type RT_VERSION (16), name 1, first language.
    bool VersionBlock(std::string& block)
    {
        // The resources form a tree of three levels: type, name, language. Each step gives the
        // offset at which the next one looks, counted from the start of the resource directory.
        uint32_t typeDir = 0;
        if (!FindEntry(0, 16, true, typeDir))
            return false;
        uint32_t nameDir = 0;
        if (!FindEntry(typeDir, 1, true, nameDir))
            return false;
        uint32_t dataEntry = 0;
        if (!FindEntry(nameDir, -1, false, dataEntry))
            return false;
        std::string entry;
        if (!ReadRva(uint64_t{resourceRva_} + dataEntry, 16, entry))
            return false;
        // Unlike the offsets before it, this is an address in the image, so resourceRva_ is not
        // added.
        uint32_t dataRva = Le32(entry, 0);
        // The limit keeps a false size in the file from asking for a huge buffer.
        uint64_t size = std::min<uint64_t>(Le32(entry, 4), MaxBlockSize);
        return ReadRva(dataRva, size, block);
    }

private:
    // Looks in the resource directory at dirOffset for the entry with the
    // given id (-1: the first entry) whose target is a sub-directory
    // (wantDirectory) or a data entry; gives the target's offset.
    bool FindEntry(uint32_t dirOffset, int64_t id, bool wantDirectory, uint32_t& target)
    {
        std::string header;
        uint64_t dirRva = uint64_t{resourceRva_} + dirOffset;
        if (!ReadRva(dirRva, 16, header))
            return false;
        // Entries with a text name and entries with a number are counted apart but stand in one
        // list, 8 bytes each, behind the 16-byte header.
        uint64_t count = uint64_t{Le16(header, 12)} + Le16(header, 14);
        std::string entries;
        if (!ReadRva(dirRva + 16, count * 8, entries))
            return false;
        for (size_t i = 0; i < count; ++i) {
            uint32_t name = Le32(entries, i * 8);
            uint32_t data = Le32(entries, i * 8 + 4);
            bool isDirectory = (data & 0x80000000u) != 0;
            // The high bit of the name field marks a text name, which matches no id.
            if (id >= 0 && ((name & 0x80000000u) != 0 || name != id))
                continue;
            // An entry of the wrong kind is passed over, so with id -1 the result is the first
            // entry of the wanted kind.
            if (isDirectory != wantDirectory)
                continue;
            // The high bit only marks a sub-directory: 0x80000018 is the directory at offset 0x18.
            target = data & 0x7FFFFFFFu;
            return true;
        }
        return false;
    }

    ByteSource& src_;
    uint32_t resourceRva_ = 0;
    std::vector<PeSection> sections_;
};

// --------------------------------------------------------------- ELF files

bool ElfVersionBlock(ByteSource& src, std::string& block)
{
    std::string ident;
    if (!src.Read(0, 16, ident) || ident.compare(0, 4, "\x7F" "ELF") != 0)
        return false;
    // The fifth byte tells 32-bit (1) from 64-bit (2) files, the sixth little-endian (1) from
    // big-endian (2); other values are refused, as the field places and byte order below depend on
    // them.
    const bool is64 = ident[4] == 2;
    if (!is64 && ident[4] != 1)
        return false;
    const bool big = ident[5] == 2;
    if (!big && ident[5] != 1)
        return false;
    std::string header;
    if (!src.Read(0, is64 ? 64 : 52, header))
        return false;
    const size_t word = is64 ? 8 : 4;
    uint64_t sectionsAt = ReadNumber(header, is64 ? 40 : 32, word, big);
    uint64_t entrySize = ReadNumber(header, is64 ? 58 : 46, 2, big);
    uint64_t count = ReadNumber(header, is64 ? 60 : 48, 2, big);
    uint64_t namesIndex = ReadNumber(header, is64 ? 62 : 50, 2, big);
    const size_t minEntry = is64 ? 64 : 40;
    // A smaller entry would let section() read beyond the table. Larger ones are accepted, since
    // entrySize is the step from one to the next. The second test also refuses a file with no
    // sections, as an index of 0 is not below a count of 0.
    if (entrySize < minEntry || namesIndex >= count)
        return false;
    std::string table;
    if (!src.Read(sectionsAt, count * entrySize, table))
        return false;

    struct Section {
        uint64_t name, type, offset, size;
    };
    // The index must be below count. Name and type have the same place in both classes; offset and
    // size move because the fields before them are wider in 64-bit files.
    auto section = [&](uint64_t i) {
        size_t at = static_cast<size_t>(i * entrySize);
        return Section{ReadNumber(table, at, 4, big), ReadNumber(table, at + 4, 4, big),
                       ReadNumber(table, at + (is64 ? 24 : 16), word, big),
                       ReadNumber(table, at + (is64 ? 32 : 20), word, big)};
    };
    // Such a section takes up no bytes in the file, so its offset leads to no content.
    constexpr uint64_t noBits = 8;
    Section names = section(namesIndex);
    std::string strings;
    if (names.type == noBits || !src.Read(names.offset, names.size, strings))
        return false;
    const std::string_view wanted(VersionInfoSectionName);
    for (uint64_t i = 0; i < count; ++i) {
        Section s = section(i);
        if (s.type == noBits || s.name >= strings.size())
            continue;
        std::string_view rest = std::string_view(strings).substr(static_cast<size_t>(s.name));
        // The name must end right behind the wanted text, so a longer name with the same beginning
        // does not match. The length test also makes sure that the NUL can be read.
        if (rest.size() <= wanted.size() || rest.substr(0, wanted.size()) != wanted || rest[wanted.size()] != '\0')
            continue;
        // The first section of that name decides, even when reading it fails.
        return src.Read(s.offset, std::min<uint64_t>(s.size, MaxBlockSize), block);
    }
    return false;
}

bool VersionBlockFrom(ByteSource& src, std::string& block)
{
    block.clear();
    PeImage pe(src);
    // ELF is tried only when Open fails; a PE file whose resources hold no version block ends the
    // search.
    bool found = pe.Open() ? pe.VersionBlock(block) : ElfVersionBlock(src, block);
    // The block ends where its own length says, when that is inside what was read.
    if (!found || block.size() < 6)
        return block.clear(), false;
    uint16_t length = Le16(block, 0);
    if (length < 6)
        return block.clear(), false;
    // Of 0x400 bytes read with a stated length of 0x1F4, the first 0x1F4 stay. A block shorter
    // than its stated length is kept as it is, and ParseNode then limits itself to the bytes there
    // are.
    if (length < block.size())
        block.resize(length);
    return true;
}

// ----------------------------------------------------- VS_VERSIONINFO tree

// A character the program's 8-bit text (Windows-1252) cannot hold is "?".
char NarrowChar(char16_t c)
{
    const int b = UnicodeToCp1252(c);
    return b < 0 ? '?' : static_cast<char>(b);
}

// Reads UTF-16 text from at up to a NUL or end; gives the 8-bit text and
// the position after the NUL (or end).
std::string NarrowText(std::string_view b, size_t at, size_t end, size_t* after = nullptr)
{
    std::string out;
    // Needs two whole bytes, so an odd last byte is left out and text without a NUL ends at end.
    while (at + 2 <= end) {
        char16_t c = Le16(b, at);
        at += 2;
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF && at + 2 <= end) {
            char16_t next = Le16(b, at);
            if (next >= 0xDC00 && next <= 0xDFFF)
                at += 2; // one character outside the code page: one "?"
        }
        out += NarrowChar(c);
    }
    if (after)
        *after = at;
    return out;
}

// 5 becomes 8, and 8 stays 8. Positions are counted from the start of the block, so the views
// given to ParseNode must begin there.
size_t Align4(size_t at) { return (at + 3) & ~size_t{3}; }

// All positions count from the start of the block, not of the node. ParseNode keeps valueAt <=
// childrenAt <= end, which lets the readers subtract them without a check. valueLength counts
// UTF-16 units when type is 1 and bytes otherwise.
struct Node {
    size_t end = 0;
    std::string key;
    uint16_t valueLength = 0;
    uint16_t type = 0;
    size_t valueAt = 0;
    size_t childrenAt = 0;
};

// Parses the header of the node at start; it must fit inside limit.
bool ParseNode(std::string_view b, size_t start, size_t limit, Node& n)
{
    if (start > limit || limit - start < 6)
        return false;
    uint16_t length = Le16(b, start);
    // The length includes these six bytes. Refusing less means that each parsed node moves the
    // caller's loop forward, and that zero padding ends it.
    if (length < 6)
        return false;
    // A node that claims to reach beyond its parent is cut off at the parent's end.
    n.end = std::min(limit, start + length);
    n.valueLength = Le16(b, start + 2);
    n.type = Le16(b, start + 4);
    size_t afterKey = 0;
    n.key = NarrowText(b, start + 6, n.end, &afterKey);
    n.valueAt = std::min(Align4(afterKey), n.end);
    // A text node with valueLength 4 holds 8 bytes.
    size_t valueBytes = n.type == 1 ? size_t{n.valueLength} * 2 : n.valueLength;
    n.childrenAt = std::min(Align4(n.valueAt + valueBytes), n.end);
    return true;
}

} // namespace

bool ExtractVersionInfoBlock(std::string_view image, std::string& block)
{
    MemorySource src(image);
    return VersionBlockFrom(src, block);
}

// Reads just the two headers up to the machine field. None stands for a file that is unreadable or
// not PE, Other for a PE file made for a machine not listed here.
ExeMachine ReadExeMachine(const std::string& fileName)
{
    FileSource src(fileName);
    std::string dos, nt;
    if (!src.Read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z')
        return ExeMachine::None;
    if (!src.Read(Le32(dos, 0x3C), 6, nt) || nt.compare(0, 4, std::string("PE\0\0", 4)) != 0)
        return ExeMachine::None;
    switch (Le16(nt, 4)) {
    case 0x014C:
        return ExeMachine::X86;
    case 0x8664:
        return ExeMachine::X64;
    default:
        return ExeMachine::Other;
    }
}

bool ReadVersionInfoBlock(const std::string& fileName, std::string& block)
{
    block.clear();
    if (fileName.empty())
        return false;
    FileSource src(fileName);
    return VersionBlockFrom(src, block);
}

// Goes down the tree one path part at a time: "\StringFileInfo\040904b0\FileVersion" takes three
// steps from the root. An empty part, such as the one before the leading backslash, is skipped, so
// a path without parts gives the root's own value. When a part is not found the result is false
// and value stays empty.
bool QueryVersionValue(std::string_view block, std::string_view subBlock, std::string& value)
{
    value.clear();
    Node node;
    if (!ParseNode(block, 0, block.size(), node))
        return false;
    bool text = false;
    bool first = true;
    size_t from = 0;
    while (from < subBlock.size()) {
        size_t to = subBlock.find('\\', from);
        if (to == std::string_view::npos)
            to = subBlock.size();
        std::string_view part = subBlock.substr(from, to - from);
        from = to + 1;
        if (part.empty())
            continue;
        // Only the first part decides whether the value is converted to 8-bit text or handed over
        // as raw bytes.
        if (first)
            text = SameText(part, "StringFileInfo");
        first = false;
        bool found = false;
        Node child;
        // The children stand one after the other, each beginning at a multiple of four. The first
        // one that cannot be parsed ends the search at this level.
        for (size_t at = node.childrenAt; at < node.end; at = Align4(child.end)) {
            if (!ParseNode(block, at, node.end, child))
                break;
            if (SameText(child.key, part)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        node = child;
    }
    if (text) {
        // Text runs to its NUL or the node's end; the stated valueLength is not used for it.
        value = NarrowText(block, node.valueAt, node.end);
    } else {
        size_t bytes = node.type == 1 ? size_t{node.valueLength} * 2 : node.valueLength;
        // Raw bytes are cut at the node's end when the stated length goes further.
        value = std::string(block.substr(node.valueAt, std::min(bytes, node.end - node.valueAt)));
    }
    return true;
}

uint32_t PackVersionNumbers(std::string_view text)
{
    uint32_t packed = 0;
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (int part = 0; part < 4; ++part) {
        // One "%i" conversion: blanks, a sign, then 0x.. hexadecimal, 0..
        // octal or decimal digits.
        while (i < text.size() && isSpace(text[i]))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        int base = 10;
        if (i < text.size() && text[i] == '0') {
            base = 8;
            // Without a hexadecimal digit behind it, "0x" is just the number 0, and reading stops
            // at the "x".
            if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                base = 16, i += 2;
        }
        uint32_t value = 0;
        size_t digits = 0;
        for (; i < text.size(); ++i, ++digits) {
            char c = text[i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
            // Also ends a number at a digit its base lacks: "08" gives 0 and stops at the 8.
            if (d >= base)
                break;
            value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        }
        if (digits == 0)
            break;
        if (negative)
            value = 0u - value;
        // Each number keeps its low eight bits only: 300 is stored as 0x2C, and -1 as 0xFF.
        packed |= (value & 0xFFu) << (24 - 8 * part);
        // The separator must follow the digits directly, while blanks may come after it: "1, 2"
        // gives both numbers, "1 ,2" only the first.
        if (i >= text.size() || (text[i] != ',' && text[i] != '.'))
            break;
        ++i;
    }
    return packed;
}

// Replaces the block of an earlier call; on failure it is left empty, so later queries find
// nothing.
bool ExeVersionInfo::Load(const std::string& fileName) { return ReadVersionInfoBlock(fileName, block_); }

bool ExeVersionInfo::LoadImage(std::string_view image) { return ExtractVersionInfoBlock(image, block_); }

// Gives the value's full length, even when the buffer takes less of it, and 0 when nothing is
// found. Both buffer and version may be null. They are reset before the search, so a failure
// leaves an empty text and version 0.
int ExeVersionInfo::Field(const std::string& field, char* buffer, int size, uint32_t* version) const
{
    if (version)
        *version = 0;
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (block_.empty())
        return 0;
    std::string translation;
    // Only the first language and code page pair of the list is used.
    if (!QueryVersionValue(block_, "\\VarFileInfo\\Translation", translation) || translation.size() < 4)
        return 0;
    // Language in the low half, code page in the high half; the table's name
    // puts the language first.
    uint32_t t = Le32(translation, 0);
    // The bytes 09 04 B0 04 are read as 0x04B00409; swapping the halves gives 0x040904B0, and the
    // loop below writes it from the highest digit down as "040904b0".
    uint32_t swapped = t << 16 | t >> 16;
    static const char hex[] = "0123456789abcdef";
    std::string path = "\\StringFileInfo\\";
    for (int shift = 28; shift >= 0; shift -= 4)
        path += hex[(swapped >> shift) & 0xF];
    path += '\\';
    path += field;
    std::string value;
    if (!QueryVersionValue(block_, path, value))
        return 0;
    if (buffer && size > 0) {
        // One byte is kept for the NUL: a buffer of 260 takes 259 characters of a value of 300.
        size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
        std::copy_n(value.data(), n, buffer);
        buffer[n] = '\0';
    }
    if (version)
        *version = PackVersionNumbers(value);
    return static_cast<int>(value.size());
}

std::string ExeVersionInfo::Text(const std::string& field) const
{
    // Limits the text to 259 characters. Field ends the buffer with a NUL even when it finds
    // nothing, so Trim can read it.
    char buffer[260];
    Field(field, buffer, sizeof buffer, nullptr);
    return Trim(buffer);
}

int TPemExeVersion::GetFileVersionField(const std::string& fileName, const std::string& field, char* buffer,
                                        int size, uint32_t* version)
{
    ExeVersionInfo info;
    // The result can be ignored: after a failed load the block is empty, and Field resets the
    // outputs and gives 0.
    info.Load(fileName);
    return info.Field(field, buffer, size, version);
}

// Opens and searches the file on each call; for several fields of one program, a single
// ExeVersionInfo reads it once.
std::string TPemExeVersion::String(const char* field) const
{
    ExeVersionInfo info;
    if (!info.Load(ExeName_))
        return {};
    return info.Text(field);
}

// "6.1.7" gives "6"; a text without a dot gives an empty result, not the whole text.
std::string TPemExeVersion::MajorPart(std::string_view fileVersion)
{
    size_t dot = fileVersion.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileVersion.substr(0, dot));
}

std::string TPemExeVersion::NonEmptyPart(std::string_view fileVersion, int index)
{
    size_t from = 0;
    while (from <= fileVersion.size()) {
        size_t to = fileVersion.find('.', from);
        if (to == std::string_view::npos)
            to = fileVersion.size();
        // The index counts from 0 and goes down at non-empty parts only, so index 1 of "1..3" is
        // "3". An index beyond the last part gives an empty text.
        if (to > from && index-- == 0)
            return std::string(fileVersion.substr(from, to - from));
        from = to + 1;
    }
    return {};
}

} // namespace corvane
