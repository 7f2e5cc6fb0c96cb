/*
 * Reads a zip archive's list of entries, checks it as a whole, and unpacks the entries below an
 * existing folder. OpenFile and OpenMemory wrap their input in a ZipSource and hand it to Open,
 * where ReadDirectory fills entries_ and directoryOffset_; ExtractAll relies on both and on the
 * checks made there. It compares each entry with its local header before it writes anything, then
 * unpacks each file under a temporary name and renames it once size and checksum agree. A failure
 * leaves its message in error_, and a failed extraction removes what it had made. The Windows and
 * POSIX halves offer the same small set of file helpers, so the reader itself has no platform
 * branches.
 */
#include "core/zip/zip_reader.h"

#include "core/util/case_fold.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane::player {

// ---------------------------------------------------------------------------
// Files

namespace {

#ifdef _WIN32
constexpr NativeChar kSeparator = L'\\';

// wchar_t has 16 bits on Windows, so the UTF-16 units are copied one by one.
NativePath ToNative(std::u16string_view part)
{
    return NativePath(part.begin(), part.end());
}

// Owns the handle. Read gives either all the bytes asked for or false, and in the second case the
// buffer may be partly filled.
class FileSource : public ZipSource {
public:
    explicit FileSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    ~FileSource() override { CloseHandle(file_); }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* buffer, size_t size) override
    {
        // Written as a subtraction because offset + size could overflow. With a size_ of 100,
        // reading 20 bytes at 90 fails, since only 10 are left.
        if (offset > size_ || size > size_ - offset)
            return false;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN))
            return false;
        char* to = static_cast<char*>(buffer);
        while (size > 0) {
            // ReadFile counts in 32 bits, so large reads go in pieces of at most 1 GiB. Each call
            // moves the file pointer on, so one seek is enough.
            DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
            DWORD got = 0;
            if (!ReadFile(file_, to, chunk, &got, nullptr) || got == 0)
                return false;
            to += got;
            size -= got;
        }
        return true;
    }

private:
    HANDLE file_;
    uint64_t size_;
};

std::unique_ptr<ZipSource> OpenSource(const NativePath& path)
{
    // Sharing for reading only keeps others from writing to the archive while it is open, so the
    // size taken below stays true.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    // Pipes and devices have no fixed size to read at offsets. No FileSource owns the handle yet,
    // so it must be closed here.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<FileSource>(file, static_cast<uint64_t>(size.QuadPart));
}

class OutFile {
public:
    ~OutFile()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    // Fails when the name exists already.
    bool Create(const NativePath& path, bool* exists)
    {
        // With share mode 0 nobody else can open or delete the file until it is closed; that is
        // why ExtractAll closes it before removing it.
        file_ = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        *exists = file_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
        return file_ != INVALID_HANDLE_VALUE;
    }
    bool Write(const void* data, size_t size)
    {
        // The count is cut to 32 bits. ExtractAll passes at most one buffer, 65536 bytes, so
        // nothing is lost.
        DWORD done = 0;
        return WriteFile(file_, data, static_cast<DWORD>(size), &done, nullptr) && done == size;
    }
    bool Close()
    {
        // The handle is forgotten even when closing fails, so the destructor does not close it a
        // second time.
        bool ok = CloseHandle(file_) != 0;
        file_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

enum class FolderState { Missing, Folder, Other };

// Junctions and symbolic links are reparse points and count as Other, since following one could
// lead out of the target folder. A path whose attributes cannot be read counts as Missing, and the
// attempt to create it then decides.
FolderState StateOf(const NativePath& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FolderState::Missing;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return FolderState::Folder;
    return FolderState::Other;
}

bool CreateFolder(const NativePath& path)
{
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

void RemoveFile(const NativePath& path)
{
    DeleteFileW(path.c_str());
}

void RemoveFolder(const NativePath& path)
{
    RemoveDirectoryW(path.c_str());
}

// Moves a finished file to its name; fails when that name exists.
bool RenameNoReplace(const NativePath& from, const NativePath& to)
{
    // With no flags set, Windows neither replaces a file nor copies to another volume.
    return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
}
#else
constexpr NativeChar kSeparator = '/';

NativePath ToNative(std::u16string_view part)
{
    return ToUtf8(part);
}

class FileSource : public ZipSource {
public:
    FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* buffer, size_t size) override
    {
        if (offset > size_ || size > size_ - offset)
            return false;
        char* to = static_cast<char*>(buffer);
        while (size > 0) {
            // pread takes its own offset and leaves the descriptor's position alone, so offset has
            // to move on with each short read. Zero bytes means the file ended before size_.
            ssize_t got = ::pread(fd_, to, size, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            to += got;
            size -= static_cast<size_t>(got);
            offset += static_cast<uint64_t>(got);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

std::unique_ptr<ZipSource> OpenSource(const NativePath& path)
{
    // Opening a FIFO for reading would wait for a writer; O_NONBLOCK returns at once, and the
    // fstat test then refuses all but regular files.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, static_cast<uint64_t>(st.st_size));
}

class OutFile {
public:
    ~OutFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Create(const NativePath& path, bool* exists)
    {
        // O_EXCL makes the call fail on any existing name, even a dangling link. The errno test
        // must follow directly, before another call changes it.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        *exists = fd_ < 0 && errno == EEXIST;
        return fd_ >= 0;
    }
    bool Write(const void* data, size_t size)
    {
        const char* from = static_cast<const char*>(data);
        while (size > 0) {
            // write may take only part of the data, so the rest is offered again; a signal before
            // the first byte is no error.
            ssize_t done = ::write(fd_, from, size);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            from += done;
            size -= static_cast<size_t>(done);
        }
        return true;
    }
    bool Close()
    {
        // The descriptor is dropped whatever close returns: its number may already be in use
        // again, and a second close could hit another file.
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_ = -1;
};

enum class FolderState { Missing, Folder, Other };

// lstat looks at the name itself, so a link to a folder is Other and not Folder.
FolderState StateOf(const NativePath& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return FolderState::Missing;
    return S_ISDIR(st.st_mode) ? FolderState::Folder : FolderState::Other;
}

bool CreateFolder(const NativePath& path)
{
    return ::mkdir(path.c_str(), 0755) == 0;
}

void RemoveFile(const NativePath& path)
{
    ::unlink(path.c_str());
}

void RemoveFolder(const NativePath& path)
{
    ::rmdir(path.c_str());
}

// Both names must lie on one file system, which holds because ExtractAll puts the temporary file
// beside the final one.
bool RenameNoReplace(const NativePath& from, const NativePath& to)
{
    // A hard link fails when the name exists; the temporary name then goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}
#endif

class MemorySource : public ZipSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* buffer, size_t size) override
    {
        if (offset > bytes_.size() || size > bytes_.size() - offset)
            return false;
        // memcpy must not be given a null pointer, even for zero bytes.
        if (size > 0)
            std::memcpy(buffer, bytes_.data() + offset, size);
        return true;
    }

private:
    std::string bytes_;
};

// Puts little-endian bytes together one at a time, so neither alignment nor the machine's byte
// order matters: 50 4B gives 0x4B50. The caller must have checked that the bytes exist; the same
// goes for Get32.
uint16_t Get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const unsigned char* p)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Digits come out last first and are put in front: 305 grows as "5", "05", "305". The do loop
// gives "0" for zero.
std::string Number(unsigned value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

// A name in quotes for a message; control characters (NUL above all, which
// would end the message for a C reader) show as "\xNN".
std::string QuotedName(std::u16string_view name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    size_t plain = 0;
    // Runs one step past the end so that the last plain run is written too. Plain runs are
    // converted whole, and only control characters split them, so surrogate pairs stay together. A
    // tab between "a" and "b" gives "a\x09b" in quotes.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] >= 0x20 && name[i] != 0x7F)
            continue;
        out += ToUtf8(name.substr(plain, i - plain));
        if (i < name.size()) {
            out += "\\x";
            out += kHex[(name[i] >> 4) & 15];
            out += kHex[name[i] & 15];
        }
        plain = i + 1;
    }
    return out + "\"";
}

std::string Quoted(const ZipEntry& entry)
{
    return QuotedName(entry.name);
}

std::string Count(size_t value)
{
    return Number(static_cast<unsigned>(value));
}

// What one extraction wrote, removed again when it fails.
struct Written {
    // In the order they were made, so a parent folder stands before its children. Folders that
    // existed beforehand must not be added, or Undo would try to remove them.
    std::vector<NativePath> files;
    std::vector<NativePath> folders;
    bool keep = false;

    ~Written()
    {
        if (!keep)
            Undo();
    }

    void Undo()
    {
        // Files go first and folders in reverse, because only empty folders can be removed. The
        // lists are cleared at the end, so the destructor finds nothing left to do after an
        // explicit Undo.
        for (auto it = files.rbegin(); it != files.rend(); ++it)
            RemoveFile(*it);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            RemoveFolder(*it);
        files.clear();
        folders.clear();
    }
};

// The signatures are written as Get32 returns them: a local header starts with the bytes 50 4B 03
// 04.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
// Sizes of the fixed part of each record; names, extra fields and comments of varying length
// follow it.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// 64 MiB, the most that ReadDirectory will allocate for the list of entries.
constexpr uint64_t kMaxDirectorySize = uint64_t(64) << 20;

}  // namespace

// ---------------------------------------------------------------------------
// Reader

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

// Returns false so that a caller can set the message and leave in one statement.
bool ZipReader::Fail(std::string message)
{
    error_ = std::move(message);
    return false;
}

// Leaves error_ alone, because Open calls this after a failure whose message must survive.
void ZipReader::Close()
{
    source_.reset();
    entries_.clear();
    directoryOffset_ = 0;
}

// The former archive is closed first, so a failed open leaves no archive open rather than the old
// one.
bool ZipReader::OpenFile(const NativePath& path)
{
    Close();
    error_.clear();
    auto source = OpenSource(path);
    if (!source)
        return Fail("The archive could not be opened.");
    return Open(std::move(source));
}

bool ZipReader::OpenMemory(std::string bytes)
{
    Close();
    error_.clear();
    return Open(std::make_unique<MemorySource>(std::move(bytes)));
}

// source_ must be set before ReadDirectory, which reads through it. On failure Close also drops
// the entries gathered so far.
bool ZipReader::Open(std::unique_ptr<ZipSource> source)
{
    source_ = std::move(source);
    if (!ReadDirectory()) {
        Close();
        return false;
    }
    return true;
}

bool ZipReader::ReadDirectory()
{
    const uint64_t size = source_->Size();
    if (size < kEndSize)
        return Fail("The file is not a zip archive.");

    // The end record sits at the end, before a comment of up to 64 KiB.
    const uint64_t tailSize = std::min<uint64_t>(size, kEndSize + 0xFFFF);
    std::string tail(static_cast<size_t>(tailSize), '\0');
    if (!source_->Read(size - tailSize, tail.data(), tail.size()))
        return Fail("The archive could not be read.");
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    // One more than the last possible position, because the loop test lowers at before the body
    // runs. A 22-byte tail starts with at = 1 and tests position 0.
    size_t at = tail.size() - kEndSize + 1;
    bool found = false;
    while (at-- > 0) {
        // The search goes backwards, and the comment length must fit into the rest of the file, so
        // a signature that turns up by chance in the comment is usually passed over.
        if (Get32(t + at) == kEndSignature && at + kEndSize + Get16(t + at + 20) <= tail.size()) {
            found = true;
            break;
        }
    }
    if (!found)
        return Fail("The file is not a zip archive.");
    const unsigned char* end = t + at;
    // The record's place in the whole file. For 100000 bytes without a comment the tail starts at
    // 34443, at is 65535 and endOffset is 99978.
    const uint64_t endOffset = size - tailSize + at;
    const uint16_t disk = Get16(end + 4), directoryDisk = Get16(end + 6);
    const uint16_t entriesHere = Get16(end + 8), entryCount = Get16(end + 10);
    const uint32_t directorySize = Get32(end + 12), directoryOffset = Get32(end + 16);
    // A field with all bits set means that the real value stands in a zip64 record. The locator,
    // 20 bytes long, would stand right before the end record; at >= 20 keeps that read inside the
    // tail.
    if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF ||
        (at >= 20 && Get32(t + at - 20) == kZip64LocatorSignature))
        return Fail("The archive uses the zip64 extension, which this player cannot read.");
    if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount)
        return Fail("The archive is split across several disks, which this player cannot read.");
    // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
    if (uint64_t(directoryOffset) + directorySize > endOffset || directorySize > kMaxDirectorySize)
        return Fail("The archive is damaged: its list of entries lies outside the file.");
    if (entryCount > kMaxEntries)
        return Fail("The archive holds more than " + Count(kMaxEntries) + " entries; this player does not extract it.");

    std::string directory(directorySize, '\0');
    if (!source_->Read(directoryOffset, directory.data(), directory.size()))
        return Fail("The archive could not be read.");
    // CheckLocalHeader uses this as the upper bound for headers and packed data.
    directoryOffset_ = directoryOffset;

    const auto* d = reinterpret_cast<const unsigned char*>(directory.data());
    size_t pos = 0;
    uint64_t total = 0;
    // Runs parallel to entries_: folded[i] is the key of entries_[i].
    std::vector<std::u16string> folded;
    // The folders extraction would make (folded as Windows names them): each
    // is charged once, like an entry.
    std::set<std::u16string> folders;
    for (unsigned i = 0; i < entryCount; ++i) {
        // pos never passes the end, because each record is measured before pos moves on, so the
        // subtraction cannot wrap.
        if (directory.size() - pos < kCentralSize || Get32(d + pos) != kCentralSignature)
            return Fail("The archive is damaged: its list of entries is cut short.");
        const unsigned char* c = d + pos;
        const uint16_t madeBy = Get16(c + 4);
        ZipEntry entry;
        entry.flags = Get16(c + 8);
        entry.method = Get16(c + 10);
        entry.crc = Get32(c + 16);
        const uint32_t packed = Get32(c + 20), unpacked = Get32(c + 24);
        const uint16_t nameSize = Get16(c + 28), extraSize = Get16(c + 30), commentSize = Get16(c + 32);
        const uint16_t startDisk = Get16(c + 34);
        const uint32_t attributes = Get32(c + 38);
        const uint32_t localOffset = Get32(c + 42);
        const size_t recordSize = kCentralSize + nameSize + extraSize + commentSize;
        if (directory.size() - pos < recordSize)
            return Fail("The archive is damaged: its list of entries is cut short.");
        std::string_view rawName(directory.data() + pos + kCentralSize, nameSize);
        pos += recordSize;

        // Flag 0x0800 marks the name as UTF-8.
        if (entry.flags & 0x0800) {
            if (!FromUtf8(rawName, &entry.name))
                return Fail("The archive holds an entry whose name is not valid UTF-8.");
        } else {
            entry.name = FromCodePage437(rawName);
        }
        const std::u16string fullName = entry.name;
        // Only one trailing slash is taken off. "a//" still becomes "a/", which the name check
        // refuses for its empty part.
        if (!entry.name.empty() && (entry.name.back() == u'/' || entry.name.back() == u'\\')) {
            entry.folder = true;
            entry.name.pop_back();
        }
        // With a single kind of slash, "a\b" and "a/b" count as the same entry, and the search for
        // parent folders below needs to look for "/" only.
        for (auto& ch : entry.name) {
            if (ch == u'\\')
                ch = u'/';
        }
        std::string reason;
        // ExtractAll builds its paths from these parts alone and does not check them again.
        if (!IsSafeEntryName(entry.name, &entry.parts, &reason))
            return Fail("The entry " + QuotedName(fullName) + " is not allowed: " + reason + ".");
        if (entry.parts.size() > kMaxDepth)
            return Fail("The entry " + QuotedName(fullName) + " lies more than " + Count(kMaxDepth) +
                        " folders deep; this player does not extract it.");

        if (packed == 0xFFFFFFFF || unpacked == 0xFFFFFFFF || localOffset == 0xFFFFFFFF || startDisk == 0xFFFF)
            return Fail("The archive uses the zip64 extension, which this player cannot read.");
        if (startDisk != 0)
            return Fail("The archive is split across several disks, which this player cannot read.");
        // Bit 0 marks encryption and bit 6 strong encryption.
        if (entry.flags & 0x0041)
            return Fail("The entry " + Quoted(entry) + " is encrypted; this player cannot open encrypted archives.");
        // Method 0 is stored and 8 is deflate, the two branches of ExtractAll.
        if (entry.method != 0 && entry.method != 8)
            return Fail("The entry " + Quoted(entry) + " is compressed with a method this player cannot unpack (method " +
                        Number(entry.method) + ").");
        // The high byte tells which system's attributes follow. For Unix the file mode is in the
        // upper half: 0xA1FF0000 gives 0120777, whose type bits 0120000 mean a symbolic link.
        const unsigned host = madeBy >> 8;
        const unsigned unixType = (attributes >> 16) & 0170000;
        if (host == 3 && unixType == 0120000)
            return Fail("The entry " + Quoted(entry) + " is a link; links are not extracted.");
        // For these hosts the low bits are Windows attributes, where 0x400 marks a reparse point.
        if ((host == 0 || host == 10 || host == 11 || host == 14) && (attributes & 0x400))
            return Fail("The entry " + Quoted(entry) + " is a link; links are not extracted.");
        // A type of 0 means that none was recorded, and such an entry passes.
        if (host == 3 && unixType != 0 && unixType != 0100000 && unixType != 0040000)
            return Fail("The entry " + Quoted(entry) + " is not a plain file or folder.");
        if (host == 3 && unixType == 0040000)
            entry.folder = true;

        entry.packedSize = packed;
        entry.size = unpacked;
        entry.localOffset = localOffset;
        // ExtractAll only creates folders and would drop the contents without a word.
        if (entry.folder && entry.size != 0)
            return Fail("The archive is damaged: the folder entry " + Quoted(entry) + " has contents.");
        if (entry.method == 0 && entry.packedSize != entry.size)
            return Fail("The archive is damaged: the stored entry " + Quoted(entry) + " has two different sizes.");
        // Multiplying instead of dividing also covers a packed size of 0: the limit is then 0, and
        // any claimed size above it is refused.
        if (entry.size > kMaxRatio * entry.packedSize)
            return Fail("The entry " + Quoted(entry) +
                        " claims a compression ratio above 1000:1; this player does not extract it.");
        // Two entries for one name: the second would overwrite the first.
        std::u16string key = corvane::FoldName(entry.name);
        // A folder entry starts at 0 because the loop below charges for the folder itself when it
        // is new.
        uint64_t charge = entry.folder ? 0 : kEntryCharge;
        // A folder's own parents are known once it is; so the walk from the
        // deepest folder up stops at the first one known.
        size_t end = key.size();
        if (!entry.folder)
            end = key.find_last_of(u'/') == std::u16string::npos ? 0 : key.find_last_of(u'/');
        // For "a/b/c.txt" the first round adds "a/b", the second "a", and the charge comes to
        // three with the file. A later "a/b/d.txt" finds "a/b" known, stops at once and costs one.
        while (end > 0 && folders.insert(key.substr(0, end)).second) {
            if (folders.size() > kMaxFolders)
                return Fail("The archive would make more than " + Count(kMaxFolders) +
                            " folders; this player does not extract it.");
            charge += kEntryCharge;
            const size_t slash = key.find_last_of(u'/', end - 1);
            end = slash == std::u16string::npos ? 0 : slash;
        }
        // Tested on every turn, and one entry's size is below 4 GiB, so the 64-bit sum cannot
        // overflow.
        total += entry.size + charge;
        if (total > kMaxTotalSize)
            return Fail("The archive claims more than 4 GiB of files; this player does not extract it.");
        folded.push_back(std::move(key));
        entries_.push_back(std::move(entry));
    }
    // Sorts indexes and not entries, so entries_ keeps the archive's order. Equal keys end up side
    // by side, the earlier entry first, so the message names the later one.
    std::vector<size_t> order(folded.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return folded[a] < folded[b] || (folded[a] == folded[b] && a < b);
    });
    for (size_t i = 1; i < order.size(); ++i) {
        if (folded[order[i]] == folded[order[i - 1]])
            return Fail("The entry " + Quoted(entries_[order[i]]) + " appears twice in the archive.");
    }
    return true;
}

// The checks in ReadDirectory saw only the list of entries. Here the entry's own header must tell
// the same story, and the place where its data starts is worked out from this header, whose extra
// field may differ in length from the list's.
bool ZipReader::CheckLocalHeader(const ZipEntry& entry, uint64_t* dataOffset)
{
    unsigned char h[kLocalSize];
    const std::string damaged = "The archive is damaged: the entry " + Quoted(entry);
    // The order counts: h holds nothing to compare until the read has succeeded.
    if (entry.localOffset + kLocalSize > directoryOffset_ || !source_->Read(entry.localOffset, h, kLocalSize) ||
        Get32(h) != kLocalSignature)
        return Fail(damaged + " has no header of its own.");
    const uint16_t flags = Get16(h + 6), method = Get16(h + 8);
    const uint16_t nameSize = Get16(h + 26), extraSize = Get16(h + 28);
    const uint64_t nameOffset = entry.localOffset + kLocalSize;
    *dataOffset = nameOffset + nameSize + extraSize;
    // The first test keeps the subtraction in the second from wrapping.
    if (*dataOffset > directoryOffset_ || entry.packedSize > directoryOffset_ - *dataOffset)
        return Fail(damaged + " lies outside the archive.");
    bool same = method == entry.method && (flags & 0x0041) == (entry.flags & 0x0041);
    // With flag 0x0008 the checksum and sizes follow the data, so the header's fields are not
    // compared and the list's values are used.
    if (same && !(flags & 0x0008)) {
        same = Get32(h + 14) == entry.crc && Get32(h + 18) == entry.packedSize && Get32(h + 22) == entry.size;
    }
    if (same) {
        // The names must agree too, byte for byte after decoding.
        std::string raw(nameSize, '\0');
        if (!source_->Read(nameOffset, raw.data(), raw.size()))
            return Fail(damaged + " lies outside the archive.");
        std::u16string name;
        if (flags & 0x0800) {
            if (!FromUtf8(raw, &name))
                return Fail(damaged + " does not match its header.");
        } else {
            name = FromCodePage437(raw);
        }
        // Must stay in step with the clean-up in ReadDirectory, which entry.name went through;
        // otherwise every folder entry would fail to match.
        if (!name.empty() && (name.back() == u'/' || name.back() == u'\\'))
            name.pop_back();
        for (auto& ch : name) {
            if (ch == u'\\')
                ch = u'/';
        }
        same = name == entry.name;
    }
    if (!same)
        return Fail(damaged + " does not match its header.");
    return true;
}

// Works in two passes: the first only reads and checks, the second writes. A bad header in the
// last entry therefore stops the extraction before the first file is made.
bool ZipReader::ExtractAll(const NativePath& folder)
{
    error_.clear();
    if (!source_)
        return Fail("No archive is open.");
    if (StateOf(folder) != FolderState::Folder)
        return Fail("The target folder does not exist.");

    // Every header is checked, and no two entries share bytes, before
    // anything is written.
    std::vector<uint64_t> dataOffsets(entries_.size());
    std::vector<size_t> order;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!CheckLocalHeader(entries_[i], &dataOffsets[i]))
            return false;
        order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return entries_[a].localOffset < entries_[b].localOffset; });
    for (size_t k = 1; k < order.size(); ++k) {
        const size_t previous = order[k - 1], next = order[k];
        // Entries are in order of their headers, so comparing neighbours is enough. A header at 0
        // with a 5-byte name and no extra field has data from 35; with 100 packed bytes the next
        // header must not start before 135.
        if (dataOffsets[previous] + entries_[previous].packedSize > entries_[next].localOffset)
            return Fail("The archive is damaged: the entries " + Quoted(entries_[previous]) + " and " +
                        Quoted(entries_[next]) + " overlap.");
    }

    // Each path below adds its own separator: "C:\" becomes "C:" and then "C:\name". A lone "/" is
    // kept.
    NativePath base = folder;
    while (base.size() > 1 && (base.back() == '/' || base.back() == kSeparator))
        base.pop_back();
    Written written;
    // Fixed buffers keep memory use the same for any size of entry.
    std::vector<unsigned char> in(32768), out(65536);
    unsigned temporaryCounter = 0;

    auto fail = [&](std::string message) {
        written.Undo();
        return Fail(std::move(message));
    };
    // Makes the folders of parts [0, count), refusing anything but real folders.
    auto makeFolders = [&](const ZipEntry& entry, size_t count, NativePath* path) {
        *path = base;
        // Each level is looked at again for every entry, from the target folder down, so a link or
        // a file in the way stops the extraction wherever it lies.
        for (size_t p = 0; p < count; ++p) {
            *path += kSeparator;
            *path += ToNative(entry.parts[p]);
            switch (StateOf(*path)) {
            case FolderState::Folder:
                break;
            case FolderState::Missing:
                if (!CreateFolder(*path))
                    return false;
                // Noted only when made here, so Undo leaves folders that were there before.
                written.folders.push_back(*path);
                break;
            case FolderState::Other:
                return false;
            }
        }
        return true;
    };

    for (size_t i = 0; i < entries_.size(); ++i) {
        const ZipEntry& entry = entries_[i];
        NativePath path;
        if (entry.folder) {
            if (!makeFolders(entry, entry.parts.size(), &path))
                return fail("The folder " + Quoted(entry) + " could not be created in the target folder.");
            continue;
        }
        NativePath parent;
        // parts is never empty, since the name check refuses empty names. A file at the top has no
        // folders to make, and parent is then the base.
        if (!makeFolders(entry, entry.parts.size() - 1, &parent))
            return fail("The folder for " + Quoted(entry) + " could not be created in the target folder.");
        path = parent + kSeparator + ToNative(entry.parts.back());
        // Also stops a file entry whose name an earlier entry has already made into a folder.
        if (StateOf(path) != FolderState::Missing)
            return fail("The file " + Quoted(entry) + " already exists in the target folder.");

        // The temporary file goes again whatever happens (declared before
        // the file, so that the file is closed first).
        NativePath temporary;
        struct RemoveUnlessRenamed {
            NativePath* path;
            bool renamed = false;
            ~RemoveUnlessRenamed()
            {
                if (!renamed && !path->empty())
                    RemoveFile(*path);
            }
        } temporaryGuard{&temporary};
        OutFile file;
        const std::u16string finalName = corvane::FoldName(entry.parts.back());
        for (int attempt = 0;; ++attempt) {
            static const char kHex[] = "0123456789abcdef";
            // The multiplier is odd, so different counters give different products. The first
            // entry's first try gives ".9e3779b1.tmp". The names need not be unique, because
            // Create refuses a taken one.
            uint32_t stamp = (++temporaryCounter) * 2654435761u ^ static_cast<uint32_t>(i);
            std::u16string name = u".";
            for (int k = 7; k >= 0; --k)
                name += char16_t(kHex[(stamp >> (4 * k)) & 15]);
            name += u".tmp";
            // An entry may carry any such name: never write under its own.
            if (corvane::FoldName(name) == finalName)
                continue;
            temporary = parent + kSeparator + ToNative(name);
            bool exists = false;
            if (file.Create(temporary, &exists))
                break;
            // Emptied so that the guard does not remove a file of that name which this loop did
            // not create.
            temporary.clear();
            // Another try helps only when the name was taken; any other cause, such as missing
            // rights, would come back.
            if (!exists || attempt == 100)
                return fail("The file " + Quoted(entry) + " could not be written to the target folder.");
        }
        // The temporary file must go before fail runs Undo, since the folder around it can be
        // removed only when empty. The guard would act too late for that, and finds nothing left
        // to remove.
        auto failWithTemporary = [&](std::string message) {
            file.Close();
            RemoveFile(temporary);
            return fail(std::move(message));
        };
        const std::string damaged = "The archive is damaged: the entry " + Quoted(entry);
        const std::string unwritable = "The file " + Quoted(entry) + " could not be written to the target folder.";

        uLong crc = crc32(0, nullptr, 0);
        uint64_t produced = 0;
        uint64_t offset = dataOffsets[i];
        uint64_t remaining = entry.packedSize;
        // ReadDirectory made sure that both sizes of a stored entry are equal, so copying the
        // packed bytes yields exactly entry.size.
        if (entry.method == 0) {
            while (remaining > 0) {
                const size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, in.size()));
                if (!source_->Read(offset, in.data(), chunk))
                    return failWithTemporary(damaged + " is cut short.");
                if (!file.Write(in.data(), chunk))
                    return failWithTemporary(unwritable);
                crc = crc32(crc, in.data(), static_cast<uInt>(chunk));
                offset += chunk;
                remaining -= chunk;
                produced += chunk;
            }
        } else {
            // Zeroed members make zlib use its own allocator.
            z_stream stream{};
            // A negative window size selects raw deflate, without the zlib header and trailer,
            // which is how zip stores it.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return failWithTemporary("There is not enough memory to unpack the archive.");
            // Frees zlib's state on every way out of this block, including the early returns.
            struct EndInflate {
                z_stream* s;
                ~EndInflate() { inflateEnd(s); }
            } endInflate{&stream};
            for (;;) {
                // Refilled only when used up; otherwise next_in still points at input that inflate
                // has not taken yet.
                if (stream.avail_in == 0 && remaining > 0) {
                    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, in.size()));
                    if (!source_->Read(offset, in.data(), chunk))
                        return failWithTemporary(damaged + " is cut short.");
                    offset += chunk;
                    remaining -= chunk;
                    stream.next_in = in.data();
                    stream.avail_in = static_cast<uInt>(chunk);
                }
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                const int result = inflate(&stream, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible this time; the test at the
                // end of the loop decides whether the data has run out.
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    return failWithTemporary(damaged + " does not unpack.");
                const size_t made = out.size() - stream.avail_out;
                // Tested before writing, so no more than the claimed size reaches the disk. For
                // 100000 bytes, a first round of 65536 leaves 34464 for the next. produced never
                // exceeds entry.size, so the subtraction cannot wrap.
                if (made > entry.size - produced)
                    return failWithTemporary(damaged + " unpacks to more bytes than it claims.");
                if (made > 0 && !file.Write(out.data(), made))
                    return failWithTemporary(unwritable);
                crc = crc32(crc, out.data(), static_cast<uInt>(made));
                produced += made;
                if (result == Z_STREAM_END) {
                    // The deflate stream must end exactly where the packed data ends.
                    if (stream.avail_in != 0 || remaining != 0)
                        return failWithTemporary(damaged + " is longer than its packed data.");
                    break;
                }
                // Without input the loop still goes on while output comes, because inflate may
                // hold more than one buffer can take.
                if (made == 0 && stream.avail_in == 0 && remaining == 0)
                    return failWithTemporary(damaged + " is cut short.");
            }
        }
        if (produced != entry.size)
            return failWithTemporary(damaged + " unpacks to fewer bytes than it claims.");
        // Tested before the rename, so a damaged file never appears under its final name.
        if (crc != entry.crc)
            return failWithTemporary(damaged + " does not match its checksum.");
        // Errors from delayed writes may show up only on closing, so this result counts as much as
        // those of the writes.
        if (!file.Close()) {
            RemoveFile(temporary);
            return fail(unwritable);
        }
        // The name may have been taken since StateOf looked at it; the rename then fails instead
        // of replacing that file.
        if (!RenameNoReplace(temporary, path)) {
            RemoveFile(temporary);
            return fail(unwritable);
        }
        temporaryGuard.renamed = true;
        // Noted only after the rename, so Undo removes only files that this extraction put there.
        written.files.push_back(path);
    }
    // Set after the last entry; any earlier return lets the destructor of written remove
    // everything.
    written.keep = true;
    return true;
}

}  // namespace corvane::player
