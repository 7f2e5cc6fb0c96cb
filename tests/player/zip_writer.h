// A tiny zip writer for tests: good archives and archives that lie, each lie
// chosen field by field.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

// Builds a zip archive in memory from a list of entries, where an optional field, when set, is
// written in place of the value worked out from the entry. MakeZip walks the entries once and
// fills two buffers side by side, the local headers with their data and the central directory,
// then joins them and adds the end record. Deflate and Crc supply the true values, and Put16 and
// Put32 write the numbers low byte first. Nothing checks the overrides against the bytes, so a
// test can falsify one field and keep the rest true.
struct ZipTestEntry {
    std::string name;  // bytes as stored
    std::string data;
    // 8 makes MakeZip deflate the data; another value stores it as it is, while the number still
    // goes into both headers.
    uint16_t method = 8;
    uint16_t flags = 0;
    uint16_t madeBy = 20;  // host << 8 | version
    uint32_t attributes = 0;
    // Values written instead of the true ones (central directory, and the
    // local header unless the local ones are given).
    std::optional<uint32_t> crc, packedSize, size;
    // Its length becomes the packed size unless packedSize is set; crc and size still come from
    // data.
    std::optional<std::string> packed;  // bytes stored instead of the packed data
    std::optional<std::string> localName;
    // Falls back to the directory's size, so setting size alone changes both headers and setting
    // this alone makes them disagree.
    std::optional<uint32_t> localSize;
    std::optional<uint32_t> offset;  // of the local header, in the directory
};

struct ZipTestOptions {
    // Written to both count fields of the end record.
    std::optional<uint16_t> entryCount;  // in the end record
    std::optional<uint16_t> disk;
    bool zip64Locator = false;
    std::string comment;
};

// An entry with its name, bytes and method (8 deflate, 0 stored).
inline ZipTestEntry File(std::string name, std::string data, uint16_t method = 8)
{
    ZipTestEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.method = method;
    return e;
}

// The bytes of a file the test wrote or extracted ("" when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Deflate(const std::string& data)
{
    z_stream s{};
    // Negative window bits give a raw deflate stream without the zlib header and trailer, which is
    // the form a zip entry holds.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With room for the worst case, one deflate call with Z_FINISH takes the whole input and no
    // loop is needed.
    std::string out(deflateBound(&s, data.size()) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline uint32_t Crc(const std::string& data)
{
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline void Put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

inline void Put32(std::string& out, uint32_t v)
{
    // The low half goes first, so 0x04034b50 becomes the bytes 50 4B 03 04.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string MakeZip(const std::vector<ZipTestEntry>& entries, const ZipTestOptions& options = {})
{
    std::string out, directory;
    for (const auto& e : entries) {
        const std::string packed = e.packed.value_or(e.method == 8 ? Deflate(e.data) : e.data);
        const uint32_t crc = e.crc.value_or(Crc(e.data));
        const uint32_t packedSize = e.packedSize.value_or(static_cast<uint32_t>(packed.size()));
        const uint32_t size = e.size.value_or(static_cast<uint32_t>(e.data.size()));
        // Must be read before the header is appended. A stored "hi" named "a" fills 30 + 1 + 2
        // bytes, so the next entry's offset is 33.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const std::string localName = e.localName.value_or(e.name);
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, e.flags);
        Put16(out, e.method);
        Put16(out, 0);
        Put16(out, 0x21);
        Put32(out, crc);
        Put32(out, packedSize);
        Put32(out, e.localSize.value_or(size));
        Put16(out, static_cast<uint32_t>(localName.size()));
        Put16(out, 0);
        out += localName;
        out += packed;

        Put32(directory, 0x02014b50);
        Put16(directory, e.madeBy);
        Put16(directory, 20);
        Put16(directory, e.flags);
        Put16(directory, e.method);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, packedSize);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, e.attributes);
        Put32(directory, e.offset.value_or(offset));
        directory += e.name;
    }
    // Read after the last entry and before the directory is joined on, so it marks the directory's
    // start.
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    // Just the locator is written, with no zip64 end record for it to point to.
    if (options.zip64Locator) {
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 1);
    }
    const uint16_t count = options.entryCount.value_or(static_cast<uint16_t>(entries.size()));
    Put32(out, 0x06054b50);
    Put16(out, options.disk.value_or(0));
    Put16(out, 0);
    Put16(out, count);
    Put16(out, count);
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, static_cast<uint32_t>(options.comment.size()));
    out += options.comment;
    return out;
}

}  // namespace corvane::test
