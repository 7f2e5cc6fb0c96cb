// Reads a zip archive and extracts it into a folder, checking everything the
// archive claims before it is believed: entry names (nothing may land outside
// the target folder), methods, sizes, checksums, and the total it would write.
//
// Portable C++: the same code runs in "UnzDll.dll" on Windows and in the
// Linux tests and fuzz target. Paths are native strings (wide on Windows).
#pragma once

#include "core/zip/entry_name.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::player {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativePath = std::basic_string<NativeChar>;

// Limits on what an archive may claim before anything is written.
inline constexpr uint64_t kMaxTotalSize = uint64_t(4) << 30;  // 4 GiB
inline constexpr uint64_t kMaxRatio = 1000;                   // unpacked : packed
// Folders cost disk and memory too: an archive may hold so many entries,
// make so many folders and nest so deep; every entry and every folder it
// makes is charged at least a cluster against kMaxTotalSize.
inline constexpr size_t kMaxEntries = 20000;
inline constexpr size_t kMaxFolders = 5000;
inline constexpr size_t kMaxDepth = 32;  // parts of a name, the file's own included
inline constexpr uint64_t kEntryCharge = 4096;


struct ZipEntry {
    std::u16string name;  // as in the archive, "/" between parts, no trailing "/"
    std::vector<std::u16string> parts;
    bool folder = false;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t packedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0;
};

// Where the archive's bytes come from: a file or memory.
class ZipSource {
public:
    virtual ~ZipSource() = default;
    virtual uint64_t Size() const = 0;
    virtual bool Read(uint64_t offset, void* buffer, size_t size) = 0;
};

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens an archive and checks its central directory: every entry's name,
    // method, flags and sizes, and the archive's totals. False with Error().
    bool OpenFile(const NativePath& path);
    bool OpenMemory(std::string bytes);
    void Close();

    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // Extracts every entry into folder (which must exist). Each file is
    // written under a temporary name beside its place and renamed once its
    // size and checksum are right; an existing file is never replaced. On
    // any failure everything this call wrote is removed again.
    bool ExtractAll(const NativePath& folder);

    // The reason of the last failure: a sentence (UTF-8).
    const std::string& Error() const { return error_; }

private:
    bool Open(std::unique_ptr<ZipSource> source);
    bool ReadDirectory();
    bool Fail(std::string message);
    bool CheckLocalHeader(const ZipEntry& entry, uint64_t* dataOffset);

    std::unique_ptr<ZipSource> source_;
    std::vector<ZipEntry> entries_;
    uint64_t directoryOffset_ = 0;
    std::string error_;
};

}  // namespace corvane::player
