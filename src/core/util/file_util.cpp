#include "core/util/file_util.h"

#include <algorithm>
#include <limits>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <cstring>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include "core/text/code_page.h"
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

char PathSeparator()
{
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

#ifdef _WIN32
// The program's bytes are Windows-1252 text, the code page of its files; the
// file system takes the wide path, so no locale takes part (byte 0x80 is the
// euro sign, not U+0080).
fs::path ToPath(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (char c : text)
        wide += static_cast<wchar_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return fs::path(std::move(wide));
}

// A character without a Windows-1252 byte becomes '?', as Windows' own
// conversion to the code page gives it.
std::string FromPath(const fs::path& path)
{
    std::string bytes;
    bytes.reserve(path.native().size());
    for (wchar_t c : path.native()) {
        int b = UnicodeToCp1252(static_cast<uint32_t>(c));
        bytes += b < 0 ? '?' : static_cast<char>(b);
    }
    return bytes;
}
#else
fs::path ToPath(const std::string& text) { return fs::path(text); }

std::string FromPath(const fs::path& path) { return path.string(); }
#endif

std::string ExtractFileName(std::string_view path)
{
    size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ExtractFilePath(std::string_view path)
{
    size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string IncludeTrailingSeparator(std::string_view folder)
{
    std::string out(folder);
    if (out.empty() || (out.back() != '/' && out.back() != '\\'))
        out += PathSeparator();
    return out;
}

#ifdef _WIN32

bool InputFile::Open(const fs::path& path)
{
    Close();
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Pipes, consoles and other devices are not files to read.
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER size;
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !::GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        ::CloseHandle(h);
        return false;
    }
    handle_ = h;
    size_ = static_cast<uint64_t>(size.QuadPart);
    return true;
}

void InputFile::Close()
{
    if (handle_)
        ::CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    size_ = 0;
}

bool InputFile::IsOpen() const { return handle_ != nullptr; }

bool InputFile::Read(char* dest, size_t n, size_t& got)
{
    got = 0;
    if (!handle_)
        return false;
    while (got < n) {
        DWORD step = static_cast<DWORD>(std::min<size_t>(n - got, 0x40000000));
        DWORD read = 0;
        if (!::ReadFile(static_cast<HANDLE>(handle_), dest + got, step, &read, nullptr))
            return false;
        if (read == 0)
            break;
        got += read;
    }
    return true;
}

bool InputFile::ReadAt(uint64_t offset, char* dest, size_t n, size_t& got)
{
    got = 0;
    if (!handle_)
        return false;
    // A read at an offset moves a synchronous handle's position: put it back,
    // so ReadAt leaves the sequential reading where it was.
    LARGE_INTEGER zero{}, position{};
    if (!::SetFilePointerEx(static_cast<HANDLE>(handle_), zero, &position, FILE_CURRENT))
        return false;
    struct Restore {
        HANDLE h;
        LARGE_INTEGER at;
        ~Restore() { ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN); }
    } restore{static_cast<HANDLE>(handle_), position};
    while (got < n) {
        OVERLAPPED at{};
        uint64_t where = offset + got;
        at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        DWORD step = static_cast<DWORD>(std::min<size_t>(n - got, 0x40000000));
        DWORD read = 0;
        if (!::ReadFile(static_cast<HANDLE>(handle_), dest + got, step, &read, &at))
            return ::GetLastError() == ERROR_HANDLE_EOF;
        if (read == 0)
            break;
        got += read;
    }
    return true;
}

#else

bool InputFile::Open(const fs::path& path)
{
    Close();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

void InputFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool InputFile::IsOpen() const { return fd_ >= 0; }

bool InputFile::Read(char* dest, size_t n, size_t& got)
{
    got = 0;
    if (fd_ < 0)
        return false;
    while (got < n) {
        ssize_t r = ::read(fd_, dest + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool InputFile::ReadAt(uint64_t offset, char* dest, size_t n, size_t& got)
{
    got = 0;
    if (fd_ < 0)
        return false;
    while (got < n) {
        ssize_t r = ::pread(fd_, dest + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return true;
}

#endif

bool ReadFileBytes(const fs::path& path, std::string& bytes)
{
    return ReadFileBytesUpTo(path, bytes, (std::numeric_limits<size_t>::max)()) == ReadBytesResult::Read;
}

ReadBytesResult ReadFileBytesUpTo(const fs::path& path, std::string& bytes, uint64_t limit)
{
    limit = (std::min<uint64_t>)(limit, (std::numeric_limits<size_t>::max)() / 2);
    InputFile in;
    if (!in.Open(path))
        return ReadBytesResult::Unreadable;
    if (in.Size() > limit)
        return ReadBytesResult::TooLarge;
    // The size seen when opening; a file that grew since is read to its end.
    std::string out(static_cast<size_t>(in.Size()), '\0');
    size_t got = 0;
    if (!in.Read(out.data(), out.size(), got))
        return ReadBytesResult::Unreadable;
    out.resize(got);
    if (got == in.Size()) {
        char more[0x4000];
        for (;;) {
            size_t extra = 0;
            if (!in.Read(more, sizeof more, extra))
                return ReadBytesResult::Unreadable;
            if (out.size() + extra > limit)
                return ReadBytesResult::TooLarge;
            out.append(more, extra);
            if (extra < sizeof more)
                break;
        }
    }
    bytes = std::move(out);
    return ReadBytesResult::Read;
}

// Temporary files are named after their target, so that a save can tell the
// leftovers of its own target's earlier, killed saves from everything else
// in the folder: "." + eight hexadecimal digits of the target's name + "." +
// eight random ones + ".tmp". Short, so that a target whose own name is near
// the file system's limit can still be replaced.
static constexpr size_t TemporaryNameLength = 1 + 8 + 1 + 8 + 4;

static std::string hex8(uint32_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += digits[(n >> (28 - 4 * i)) & 0xF];
    return text;
}

// FNV-1a of the target's file name.
static std::string targetTag(const fs::path& target)
{
    uint32_t h = 2166136261u;
    for (char c : FromPath(target.filename())) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return hex8(h);
}

static fs::path temporaryName(const fs::path& folder, const std::string& tag)
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    uint32_t n = static_cast<uint32_t>(rd()) ^ (counter++ * 0x9E3779B9u);
    return folder / ("." + tag + "." + hex8(n) + ".tmp");
}

static bool isTemporaryOf(const std::string& name, const std::string& tag)
{
    if (name.size() != TemporaryNameLength || name[0] != '.' || name.compare(1, 8, tag) != 0 || name[9] != '.' ||
        name.compare(18, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + 10, name.begin() + 18,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes what killed saves of the target left beside it. A save still
// running holds its temporary file (locked here; on Windows open without
// sharing deletion), so only the files nobody writes any more go.
static void removeStaleTemporaries(const fs::path& folder, const std::string& tag)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        if (!isTemporaryOf(FromPath(path.filename()), tag))
            continue;
        std::error_code statusEc;
        if (!fs::is_regular_file(fs::symlink_status(path, statusEc)))
            continue;
#ifdef _WIN32
        std::error_code removeEc;
        fs::remove(path, removeEc);
#else
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
#endif
    }
}

// Creates a new temporary file for the target in the folder, never one that
// exists already; on failure errno tells why.
static std::FILE* createTemporary(const fs::path& folder, const std::string& tag, fs::path& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryName(folder, tag);
#ifdef _WIN32
        int fd = -1;
        errno = ::_wsopen_s(&fd, temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                            _S_IREAD | _S_IWRITE);
        if (errno == 0) {
            if (std::FILE* f = ::_fdopen(fd, "wb"))
                return f;
            ::_close(fd);
            std::error_code ec;
            fs::remove(temp, ec);
            return nullptr;
        }
#else
        int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the file has its final name: the mark of a save at work.
            ::flock(fd, LOCK_EX);
            if (std::FILE* f = ::fdopen(fd, "wb"))
                return f;
            const int reason = errno;
            ::close(fd);
            std::error_code ec;
            fs::remove(temp, ec);
            errno = reason;
            return nullptr;
        }
#endif
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

bool WriteFileReplacing(const fs::path& path,
                        const std::function<bool(const std::function<bool(std::string_view)>& write)>& produce,
                        std::string* reason)
{
    auto failed = [reason](int error, const std::string& text = std::string()) {
        if (reason)
            *reason = !text.empty() ? text : error ? std::strerror(error) : "";
        return false;
    };
    const fs::path target = path.has_parent_path() ? path : fs::current_path() / path;
    const std::string tag = targetTag(target);
    removeStaleTemporaries(target.parent_path(), tag);
    fs::path temp;
    std::FILE* f = createTemporary(target.parent_path(), tag, temp);
    if (!f)
        return failed(errno);
    int error = 0;
    auto write = [&](std::string_view piece) {
        errno = 0;
        if (std::fwrite(piece.data(), 1, piece.size(), f) == piece.size())
            return true;
        if (!error)
            error = errno ? errno : ENOSPC;
        return false;
    };
    bool ok = produce(write);
    auto step = [&](bool done) {
        if (!done && ok && !error)
            error = errno;
        ok = ok && done;
    };
    step(std::fflush(f) == 0);
    std::error_code ec;
    std::string renameError;
#ifdef _WIN32
    step(std::fclose(f) == 0);
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec)
            renameError = ec.message();
        ok = !ec;
    }
#else
    step(::fsync(fileno(f)) == 0);
    // Renamed while still open and locked, so no other save takes it for
    // a leftover in between.
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec)
            renameError = ec.message();
        ok = !ec;
    }
    // The data reached the disk with fsync; closing only lets go of it.
    std::fclose(f);
#endif
    if (!ok) {
        fs::remove(temp, ec);
        return failed(error, renameError);
    }
    return true;
}

bool WriteFileReplacing(const fs::path& path, std::string_view bytes)
{
    return WriteFileReplacing(path, [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); });
}

bool FileWriter::Replace(const fs::path& path, std::string_view bytes) const
{
    return Replace(path, [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); });
}

namespace {

class Disk : public FileWriter {
public:
    bool Replace(const fs::path& path, const Produce& produce, std::string* reason) const override
    {
        return WriteFileReplacing(path, produce, reason);
    }
    using FileWriter::Replace;
};

} // namespace

const FileWriter& DiskFiles()
{
    static const Disk disk;
    return disk;
}

bool CopyFileOverwrite(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return false;
#ifdef _WIN32
    // This C++ library's copy_file refuses an existing target even with
    // overwrite_existing; the copy goes through the replacing write instead.
    std::FILE* in = OpenFile(from, "rb");
    if (!in)
        return false;
    bool ok = WriteFileReplacing(to, [in](const std::function<bool(std::string_view)>& write) {
        char buffer[64 * 1024];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            if (!write(std::string_view(buffer, n)))
                return false;
        }
        return std::ferror(in) == 0;
    });
    std::fclose(in);
    return ok;
#else
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
#endif
}

std::FILE* OpenFile(const fs::path& path, const char* mode)
{
#ifdef _WIN32
    // The narrow fopen would read the name in the system's code page.
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

} // namespace corvane
