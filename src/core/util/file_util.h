#pragma once
// File and path helpers of the core.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

namespace fs = std::filesystem;

// The host's folder separator as a byte.
char PathSeparator();

// Paths the program holds are byte texts; these convert at the edges.
fs::path ToPath(const std::string& text);
std::string FromPath(const fs::path& path);

// "C:\Art\disc.ico" and "/art/disc.ico" both give "disc.ico": a name is
// taken after the last separator of either kind.
std::string ExtractFileName(std::string_view path);
// Folder part including its trailing separator ("" when there is none).
std::string ExtractFilePath(std::string_view path);
std::string IncludeTrailingSeparator(std::string_view folder);

// A regular file open for reading. Every reader of outside files opens them
// through this class (or ReadFileBytes): Open refuses anything that is not a
// regular file (a folder, a pipe, a device) without waiting on it, so a pipe
// in place of a file is reported as unreadable instead of blocking the reader.
class InputFile {
public:
    InputFile() = default;
    explicit InputFile(const fs::path& path) { Open(path); }
    ~InputFile() { Close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False when the path is not a regular file or cannot be opened.
    bool Open(const fs::path& path);
    void Close();
    bool IsOpen() const;
    // The size of the file when it was opened.
    uint64_t Size() const { return size_; }
    // Reads up to n bytes at the current position into dest; got is less
    // than n only at the end of the file. False on a read error.
    bool Read(char* dest, size_t n, size_t& got);
    // The same at the given offset; the current position is not used.
    bool ReadAt(uint64_t offset, char* dest, size_t n, size_t& got);

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    uint64_t size_ = 0;
};

// Reads the whole file. False when it is not a regular file or cannot be
// opened or read.
bool ReadFileBytes(const fs::path& path, std::string& bytes);
// The same for a file that may be far too large to hold: a file of more than
// limit bytes (when opened or while it is read) is not read whole.
enum class ReadBytesResult { Read, Unreadable, TooLarge };
ReadBytesResult ReadFileBytesUpTo(const fs::path& path, std::string& bytes, uint64_t limit);

// Writes bytes to a temporary file in the target's folder, flushes it and
// renames it over the target in one step, so a failed write leaves the old
// file as it was. False when the temporary file cannot be created or written
// or the rename fails; the temporary file is then removed. Temporary files
// that earlier saves of the same target left behind (a killed program) are
// removed first; those of other targets and saves still running stay.
bool WriteFileReplacing(const fs::path& path, std::string_view bytes);
// The same, for content produced in pieces: produce calls write for each
// piece and returns false to give up. reason, when given, gets the system's
// text for a failure of the file itself ("" when produce gave up).
bool WriteFileReplacing(const fs::path& path,
                        const std::function<bool(const std::function<bool(std::string_view)>& write)>& produce,
                        std::string* reason = nullptr);

// Where a save writes its file whole: the disk (WriteFileReplacing) for the
// program; tests hand a writer that fails part-way, as a full disk does, to
// the code that saves.
class FileWriter {
public:
    using Produce = std::function<bool(const std::function<bool(std::string_view)>& write)>;
    virtual ~FileWriter() = default;
    // As WriteFileReplacing.
    virtual bool Replace(const fs::path& path, const Produce& produce, std::string* reason = nullptr) const = 0;
    bool Replace(const fs::path& path, std::string_view bytes) const;
};
const FileWriter& DiskFiles();

// Copies a file, replacing the target. False on any failure.
bool CopyFileOverwrite(const fs::path& from, const fs::path& to);

// std::fopen for a path, wide on Windows. Null when it cannot be opened.
std::FILE* OpenFile(const fs::path& path, const char* mode);

} // namespace corvane
