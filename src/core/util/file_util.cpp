#include "util/file_util.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#ifdef _WIN32
#include "designer/form_text.h" // the Windows-1252 table
#else
#include <fcntl.h>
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

bool ReadFileBytes(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    bytes.assign(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(bytes.data(), size))
        return false;
    return true;
}

static fs::path temporaryBeside(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::string name(1, '.');
    name += target.filename().string();
    name += ".tmp";
    name += std::to_string(rd() ^ counter++);
    return target.parent_path() / name;
}

static std::optional<size_t> g_writeLimit;

void SetWriteLimitForTesting(std::optional<size_t> limit) { g_writeLimit = limit; }

bool WriteFileReplacing(const fs::path& path,
                        const std::function<bool(const std::function<bool(std::string_view)>& write)>& produce)
{
    fs::path temp = temporaryBeside(path.has_parent_path() ? path : fs::current_path() / path);
    std::FILE* f = OpenFile(temp, "wb");
    if (!f)
        return false;
    size_t total = 0;
    auto write = [&](std::string_view piece) {
        size_t n = piece.size();
        if (g_writeLimit && total + n > *g_writeLimit)
            n = *g_writeLimit > total ? *g_writeLimit - total : 0;
        total += n;
        return std::fwrite(piece.data(), 1, n, f) == piece.size();
    };
    bool ok = produce(write);
    ok = std::fflush(f) == 0 && ok;
#ifndef _WIN32
    ok = ::fsync(fileno(f)) == 0 && ok;
#endif
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}

bool WriteFileReplacing(const fs::path& path, std::string_view bytes)
{
    return WriteFileReplacing(path, [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); });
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
