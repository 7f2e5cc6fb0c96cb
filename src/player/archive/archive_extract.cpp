/*
 * Extracts a zip or RAR archive into a folder through a DLL in the program folder, and returns
 * either the names of the extracted files or a sentence saying what went wrong. ExtractArchive
 * picks the route by the file extension. The zip route leaves the whole extraction to one call
 * into UnzDll.dll. The RAR route drives UNRAR.dll header by header in two passes: the first lists
 * and checks the entries without writing, the second makes the folders and extracts each file to a
 * path built from the checked name parts. Written undoes the second pass unless it runs to its
 * end, and Library has to outlive each handle and function pointer taken from it.
 */
#include "player/archive/archive_extract.h"

#include "core/zip/entry_name.h"
#include "player/archive/unrar_api.h"
#include "player/unzip/unzdll.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>

namespace corvane::player {
namespace {

// These two sentences also serve when the DLL loads but lacks one of the functions asked for.
const wchar_t kZipMissing[] = L"This disc cannot open zip archives: UnzDll.dll is missing.";
const wchar_t kRarMissing[] = L"This disc cannot open RAR archives: UNRAR.dll is missing.";

std::wstring Wide(const std::string& utf8)
{
    // The reason from the name check is UTF-8. Each UTF-16 unit is copied into one wchar_t, which
    // is 16 bits wide on Windows, so surrogate pairs pass through unchanged. Text that cannot be
    // converted becomes "?", so the message around it can still be built.
    std::u16string text;
    if (!FromUtf8(utf8, &text))
        return L"?";
    return std::wstring(text.begin(), text.end());
}

std::wstring Number(uint64_t value)
{
    std::wstring digits;
    // Digits come lowest first and go in at the front: 105 gives "5", "05", "105". The test sits
    // at the end so that 0 yields "0" and not an empty string.
    do {
        digits.insert(digits.begin(), wchar_t(L'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

bool EndsWithNoCase(const std::wstring& text, const wchar_t* suffix)
{
    // The suffix must be given in lower case, because only the letters of text are folded, and
    // only A to Z. For "A.ZIP" and ".zip" n is 4 and the comparison starts at index 1.
    const size_t n = wcslen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        wchar_t a = text[text.size() - n + i], b = suffix[i];
        if (a >= L'A' && a <= L'Z')
            a = wchar_t(a - L'A' + L'a');
        if (a != b)
            return false;
    }
    return true;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    // An empty folder gives the bare name, which Library then refuses to load because it is not a
    // full path.
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
        return folder + name;
    return folder + L'\\' + name;
}

// A library loaded by its full path, freed when it goes.
class Library {
public:
    explicit Library(const std::wstring& path)
    {
        // Only a full path ("C:\..." or "\\server\..."): any other name
        // would make Windows search its folders for the library.
        const bool full = (path.size() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
                          (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\');
        // A refused path leaves module_ null, just as a failed load does, so callers see both as a
        // missing library.
        if (full)
            module_ = LoadLibraryW(path.c_str());
    }
    ~Library()
    {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would free the same module a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    // Without a module, or without the function, *proc becomes null and the result is false, so a
    // caller can test a chain of Get calls without asking first whether the library loaded.
    template <class Proc>
    bool Get(const char* name, Proc* proc) const
    {
        *proc = module_ ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
        return *proc != nullptr;
    }

private:
    HMODULE module_ = nullptr;
};

// ---------------------------------------------------------------------------
// zip

ExtractResult ExtractZip(const std::wstring& programFolder, const std::wstring& archive, const std::wstring& folder)
{
    ExtractResult result;
    // Declared before the archive handle is opened, so the module stays loaded until after the
    // handle is closed on every return below.
    Library library(Join(programFolder, L"UnzDll.dll"));
    UnzOpenProc open;
    UnzEntryCountProc count;
    UnzEntryNameProc entryName;
    UnzEntryIsFolderProc isFolder;
    UnzExtractAllProc extractAll;
    UnzLastErrorProc lastError;
    UnzCloseProc close;
    // The chain stops at the first function that is missing and leaves the later pointers unset;
    // none of them may be used before this test has passed.
    if (!library.Get("UnzOpen", &open) || !library.Get("UnzEntryCount", &count) ||
        !library.Get("UnzEntryName", &entryName) || !library.Get("UnzEntryIsFolder", &isFolder) ||
        !library.Get("UnzExtractAll", &extractAll) || !library.Get("UnzLastError", &lastError) ||
        !library.Get("UnzClose", &close)) {
        result.message = kZipMissing;
        return result;
    }
    // Asks twice: first without a buffer for the length, then with room for one more character,
    // the terminator, which the resize drops again. A length of 5 makes a buffer of 6 that is cut
    // back to 5. A negative length counts as 0 and leads to the general sentence.
    auto errorOf = [&](UnzArchive* handle) {
        std::wstring text(static_cast<size_t>(std::max(lastError(handle, nullptr, 0), 0)), L'\0');
        std::wstring buffer(text.size() + 1, L'\0');
        lastError(handle, buffer.data(), static_cast<int>(buffer.size()));
        buffer.resize(text.size());
        return buffer.empty() ? std::wstring(L"The zip archive could not be extracted.") : buffer;
    };
    UnzArchive* handle = open(archive.c_str());
    if (!handle) {
        // There is no handle to ask after a failed open, so the error is fetched with a null one.
        result.message = errorOf(nullptr);
        return result;
    }
    // Names are gathered while the handle is open but reach the result only after extraction has
    // succeeded, so a failed result lists no files. Folders are left out.
    std::vector<std::wstring> files;
    const int entries = count(handle);
    for (int i = 0; i < entries; ++i) {
        if (isFolder(handle, i) != 0)
            continue;
        // Same two steps as for the error text: the length first, then the name with room for its
        // terminator.
        const int length = entryName(handle, i, nullptr, 0);
        if (length < 0)
            continue;
        std::wstring name(static_cast<size_t>(length) + 1, L'\0');
        entryName(handle, i, name.data(), length + 1);
        name.resize(static_cast<size_t>(length));
        files.push_back(name);
    }
    if (extractAll(handle, folder.c_str()) != 1) {
        // The message has to be read before close, since it is asked of this handle.
        result.message = errorOf(handle);
        close(handle);
        return result;
    }
    close(handle);
    result.ok = true;
    result.files = std::move(files);
    return result;
}

// ---------------------------------------------------------------------------
// RAR

std::wstring RarSentence(int code)
{
    switch (code) {
    case unrar::NoMemory:
        return L"There is not enough memory to extract the RAR archive.";
    case unrar::BadData:
        return L"The RAR archive is damaged: its data does not match its checksum.";
    case unrar::BadArchive:
        return L"The RAR archive is damaged.";
    case unrar::UnknownFormat:
        return L"The file is not a RAR archive this disc can open.";
    case unrar::OpenError:
        return L"The RAR archive could not be opened.";
    case unrar::CreateError:
        return L"A file could not be created in the target folder.";
    case unrar::CloseError:
        return L"A file could not be closed in the target folder.";
    case unrar::ReadError:
        return L"The RAR archive could not be read.";
    case unrar::WriteError:
        return L"A file could not be written to the target folder.";
    case unrar::SmallBuffer:
        return L"The RAR library ran out of room for a name or comment.";
    case unrar::UnknownError:
        return L"The RAR library failed for a reason it does not know.";
    case unrar::MissingPassword:
        return L"The RAR archive needs a password; a disc menu cannot give one.";
    case unrar::ReferenceError:
        return L"The RAR archive refers to data it does not hold.";
    case unrar::BadPassword:
        return L"The RAR archive's password is wrong.";
    // The cast to unsigned comes before Number widens the value to 64 bits: a code of -1 would
    // print as 4294967295.
    default:
        return L"The RAR library failed with an unexpected error (code " + Number(static_cast<unsigned>(code)) + L").";
    }
}

// Passwords and other volumes are never given: a disc menu asks no one.
int CALLBACK RefuseQuestions(UINT message, LPARAM, LPARAM, LPARAM)
{
    // 1 lets the library carry on after a block of data; -1 cancels the operation, which is the
    // answer to a request for a password or another volume.
    return message == unrar::ProcessData ? 1 : -1;
}

// An entry whose header passed CheckRarEntry. The parts build the paths on disk; the joined name
// serves messages, the search for duplicates and the comparison between the two passes.
struct RarEntry {
    std::wstring name;                 // backslashes
    std::vector<std::u16string> parts;
    bool folder = false;
};

// Pointers into UNRAR.dll, valid only while the Library they came from exists.
struct RarApi {
    unrar::OpenArchiveExProc open = nullptr;
    unrar::ReadHeaderExProc readHeader = nullptr;
    unrar::ProcessFileWProc processFile = nullptr;
    unrar::CloseArchiveProc close = nullptr;
};

// Checks one header the way the zip reader checks its entries.
bool CheckRarEntry(const unrar::HeaderDataEx& header, RarEntry* entry, std::wstring* message)
{
    // The length is capped at 1024 characters, so a name field without a terminator is not read
    // past that point.
    std::wstring raw(header.FileNameW, wcsnlen(header.FileNameW, 1024));
    const std::wstring quoted = L"The entry \"" + raw + L"\"";
    std::string reason;
    // Fills entry->parts as well as judging the name, so everything after this works on the split
    // name and not on the raw one.
    if (!IsSafeEntryName(std::u16string(raw.begin(), raw.end()), &entry->parts, &reason)) {
        *message = quoted + L" is not allowed: " + Wide(reason) + L".";
        return false;
    }
    entry->name.clear();
    // The name is put together again from its parts, which gives one spelling whatever separator
    // the archive used: parts "a" and "b.txt" become "a\b.txt".
    for (const auto& part : entry->parts) {
        if (!entry->name.empty())
            entry->name += L'\\';
        entry->name.append(part.begin(), part.end());
    }
    entry->folder = (header.Flags & unrar::Folder) != 0;
    if (header.Flags & unrar::Encrypted) {
        *message = quoted + L" is encrypted; a disc menu cannot give a password.";
        return false;
    }
    if (header.Flags & (unrar::SplitBefore | unrar::SplitAfter)) {
        *message = quoted + L" is split across several volumes, which this disc cannot open.";
        return false;
    }
    const bool unixHost = header.HostOS == 3;
    // For a Unix host the attributes are a file mode, and this mask keeps its type bits: 0100644
    // leaves 0100000, a regular file. 0120000 is a symbolic link and 0040000 a directory. For
    // other hosts the value is read as Windows attributes, where the reparse point bit marks a
    // link.
    const unsigned type = header.FileAttr & 0170000;
    if ((unixHost && type == 0120000) || (!unixHost && (header.FileAttr & FILE_ATTRIBUTE_REPARSE_POINT))) {
        *message = quoted + L" is a link; links are not extracted.";
        return false;
    }
    // A type of 0 is let through, since such a mode says nothing about the kind of file. Devices,
    // pipes and sockets end here.
    if (unixHost && type != 0 && type != 0100000 && type != 0040000) {
        *message = quoted + L" is not a plain file or folder.";
        return false;
    }
    return true;
}

// Opens the archive in one mode; false with the sentence on failure.
HANDLE OpenRar(const RarApi& api, const std::wstring& archive, unsigned int mode, std::wstring* message)
{
    unrar::OpenArchiveDataEx data;
    // Fields not set below must be zero, because the library reads the whole structure.
    ZeroMemory(&data, sizeof data);
    // ArcNameW takes a pointer to writable characters, so it gets a copy that lives until the open
    // call has returned.
    std::wstring name = archive;
    data.ArcNameW = name.data();
    data.OpenMode = mode;
    data.Callback = RefuseQuestions;
    HANDLE handle = api.open(&data);
    // A null handle with a zero OpenResult is reported as a plain open error, as RarSentence has
    // no sentence for zero.
    if (!handle) {
        *message = RarSentence(data.OpenResult ? static_cast<int>(data.OpenResult) : unrar::OpenError);
        return nullptr;
    }
    return handle;
}

// What one extraction wrote, removed again when it fails.
struct Written {
    // Full paths in the order they were made. Only things this extraction created may be added,
    // because the destructor deletes whatever is listed.
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    // Set as the very last step of a successful extraction; until then each return, and an
    // exception too, rolls back.
    bool keep = false;
    ~Written()
    {
        if (keep)
            return;
        // A link goes, never what it leads to: a folder link or junction is
        // removed as the (empty) folder it is.
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            const DWORD attributes = GetFileAttributesW(it->c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                RemoveDirectoryW(it->c_str());
            else
                DeleteFileW(it->c_str());
        }
        // Parents are recorded before their children, so going backwards removes "a\b" before "a".
        // RemoveDirectoryW refuses a folder that is not empty, so one that has gained other files
        // stays.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            RemoveDirectoryW(it->c_str());
    }
};

// A file of its own on a disk: no folder, link, junction or device, and no
// other name (a hard link) elsewhere.
bool IsPlainFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return false;
    // Access 0 is enough to query the file without reading it, and FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself instead of its target.
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    // The attributes are checked again on the open handle, because the path could have come to
    // name something else since the first look. A link count of 2 means that another name shares
    // the same data.
    const bool plain = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                       !(info.dwFileAttributes &
                         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) &&
                       info.nNumberOfLinks == 1;
    CloseHandle(file);
    return plain;
}

// False for a missing path, a file, and a folder that is a link or junction.
bool IsRealFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Makes the folders of parts [0, count) under base; never follows a link.
bool MakeFolders(const std::wstring& base, const RarEntry& entry, size_t count, Written* written, std::wstring* path)
{
    *path = base;
    // On success path holds the deepest folder, or base itself when count is 0. For "a\b\c.txt"
    // with a count of 2 it ends as base\a\b.
    for (size_t p = 0; p < count; ++p) {
        *path = Join(*path, std::wstring(entry.parts[p].begin(), entry.parts[p].end()));
        // A folder that was already there is used but not recorded, so a rollback leaves it alone.
        if (IsRealFolder(*path))
            continue;
        // Anything else under that name, such as a file or a junction, is a failure; going on
        // through a junction would write outside the target folder.
        if (GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES || !CreateDirectoryW(path->c_str(), nullptr))
            return false;
        written->folders.push_back(*path);
    }
    return true;
}

// Both passes read the archive from the start with a handle of their own, since a handle opened
// for listing cannot extract.
ExtractResult ExtractRar(const std::wstring& programFolder, const std::wstring& archive, const std::wstring& folder)
{
    ExtractResult result;
    Library library(Join(programFolder, L"UNRAR.dll"));
    RarApi api;
    unrar::GetDllVersionProc version;
    if (!library.Get("RAROpenArchiveEx", &api.open) || !library.Get("RARReadHeaderEx", &api.readHeader) ||
        !library.Get("RARProcessFileW", &api.processFile) || !library.Get("RARCloseArchive", &api.close) ||
        !library.Get("RARGetDllVersion", &version)) {
        result.message = kRarMissing;
        return result;
    }
    if (version() < 4) {
        result.message = L"This disc cannot open RAR archives: UNRAR.dll is too old.";
        return result;
    }
    // MakeFolders checks only the folders below this one, so the target itself is tested here for
    // being a link.
    if (!IsRealFolder(folder)) {
        result.message = L"The target folder does not exist.";
        return result;
    }
    // One header buffer serves both passes. It is cleared before each read so that nothing of the
    // previous entry remains in it.
    auto header = std::make_unique<unrar::HeaderDataEx>();

    // First every header is read and checked, and nothing is written.
    std::vector<RarEntry> entries;
    {
        HANDLE handle = OpenRar(api, archive, unrar::OpenList, &result.message);
        if (!handle)
            return result;
        uint64_t total = 0;
        for (;;) {
            ZeroMemory(header.get(), sizeof *header);
            const int read = api.readHeader(handle, header.get());
            if (read == unrar::EndArchive)
                break;
            RarEntry entry;
            std::wstring message;
            if (read != unrar::Success) {
                message = RarSentence(read);
            } else if (CheckRarEntry(*header, &entry, &message)) {
                // Each size comes as two 32-bit halves: high 1 and low 0 make 4294967296.
                const uint64_t size = (uint64_t(header->UnpSizeHigh) << 32) | header->UnpSize;
                const uint64_t packed = (uint64_t(header->PackSizeHigh) << 32) | header->PackSize;
                // Sizes come from the archive: checked so that no sum or
                // product can wrap. Past the first check size is at most
                // 4 GiB, so a packed size of 4 GiB or more passes the ratio.
                constexpr uint64_t kLimit = uint64_t(4) << 30;
                // total never exceeds kLimit, so the subtraction cannot wrap as total + size
                // could. With 3 GiB counted, an entry of 2 GiB is larger than the 1 GiB left and
                // is refused.
                if (size > kLimit - total) {
                    message = L"The archive claims more than 4 GiB of files; this disc does not extract it.";
                } else {
                    total += size;
                    // 10 packed bytes may claim 10000 but not 10001. A packed size of 0 passes
                    // only with an unpacked size of 0, so empty files and folders are accepted.
                    if (packed < kLimit && size > 1000 * packed)
                        message = L"The entry \"" + entry.name +
                                  L"\" claims a compression ratio above 1000:1; this disc does not extract it.";
                }
            }
            if (message.empty()) {
                // The library has to be told to pass over the entry's data before the next header
                // can be read.
                const int skip = api.processFile(handle, unrar::Skip, nullptr, nullptr);
                if (skip != unrar::Success)
                    message = RarSentence(skip);
            }
            // Failures from the read, the checks and the skip all meet here, so the handle is
            // closed in one place.
            if (!message.empty()) {
                api.close(handle);
                result.message = message;
                return result;
            }
            // The position in this list is the entry's position in the archive; the second pass
            // compares by that index.
            entries.push_back(std::move(entry));
        }
        api.close(handle);
    }
    // Two entries for one name: the second would overwrite the first.
    std::vector<std::pair<std::wstring, size_t>> keys;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::wstring key = entries[i].name;
        // Windows file names ignore case, so "Readme.txt" and "README.TXT" must give the same key.
        CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
        keys.emplace_back(std::move(key), i);
    }
    // Sorting brings equal keys together, so comparing neighbours finds every duplicate. Equal
    // keys are ordered by index, so the message names a later entry: for entries 2 and 7 it is 7.
    std::sort(keys.begin(), keys.end());
    for (size_t k = 1; k < keys.size(); ++k) {
        if (keys[k].first == keys[k - 1].first) {
            result.message = L"The entry \"" + entries[keys[k].second].name + L"\" appears twice in the archive.";
            return result;
        }
    }

    // Then the archive is walked again and each file extracted to the full
    // name decided here.
    HANDLE handle = OpenRar(api, archive, unrar::OpenExtract, &result.message);
    if (!handle)
        return result;
    // Declared after the checks that write nothing; from here on, leaving the function without
    // keep removes what was made.
    Written written;
    std::vector<std::wstring> files;
    // The archive is closed before the caller returns and Written's destructor runs, so the
    // library is done with its files when they are deleted.
    auto fail = [&](std::wstring message) {
        api.close(handle);
        result.message = std::move(message);
        return result;
    };
    for (size_t i = 0;; ++i) {
        ZeroMemory(header.get(), sizeof *header);
        const int read = api.readHeader(handle, header.get());
        if (read == unrar::EndArchive)
            break;
        if (read != unrar::Success)
            return fail(RarSentence(read));
        RarEntry entry;
        std::wstring message;
        // The header is checked afresh, because the file may differ from the one that was listed.
        if (!CheckRarEntry(*header, &entry, &message))
            return fail(message);
        // Ties each header to the one approved in the first pass: an additional entry, another
        // name or a file turned folder stops the extraction.
        if (i >= entries.size() || entry.name != entries[i].name || entry.folder != entries[i].folder)
            return fail(L"The RAR archive changed while it was being extracted.");
        std::wstring path;
        if (entry.folder) {
            if (!MakeFolders(folder, entry, entry.parts.size(), &written, &path))
                return fail(L"The folder \"" + entry.name + L"\" could not be created in the target folder.");
            // The folder already exists by now, made by MakeFolders, so the library only moves on
            // to the next header.
            const int skip = api.processFile(handle, unrar::Skip, nullptr, nullptr);
            if (skip != unrar::Success)
                return fail(RarSentence(skip));
            continue;
        }
        // The last part is the file's own name, so it is not made as a folder. This needs at least
        // one part, or the subtraction would wrap.
        if (!MakeFolders(folder, entry, entry.parts.size() - 1, &written, &path))
            return fail(L"The folder for \"" + entry.name + L"\" could not be created in the target folder.");
        path = Join(path, std::wstring(entry.parts.back().begin(), entry.parts.back().end()));
        // Must come before the extraction: a file found here belongs to someone else, and since it
        // is never recorded, the rollback does not delete it.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return fail(L"The file \"" + entry.name + L"\" already exists in the target folder.");
        // The full path is passed as the destination name, so the library does not derive one from
        // the archive's own entry name.
        const int extracted = api.processFile(handle, unrar::Extract, nullptr, path.data());
        // Recorded before the result is looked at, so that a file left half written by a failed
        // extraction is removed too.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            written.files.push_back(path);
        if (extracted != unrar::Success)
            return fail(L"The entry \"" + entry.name + L"\" could not be extracted. " + RarSentence(extracted));
        // The library may have made a link, a junction or a second name of
        // another file from header fields the listing cannot see.
        if (!IsPlainFile(path))
            return fail(L"The entry \"" + entry.name + L"\" was not extracted as a plain file; nothing is kept.");
        files.push_back(entry.name);
    }
    api.close(handle);
    written.keep = true;
    result.ok = true;
    result.files = std::move(files);
    return result;
}

}  // namespace

ExtractResult ExtractArchive(const std::wstring& programFolder, const std::wstring& archive, const std::wstring& folder)
{
    try {
        // Only the extension decides, whatever the file holds; a zip archive renamed to .rar goes
        // to the RAR library and fails there.
        if (EndsWithNoCase(archive, L".zip"))
            return ExtractZip(programFolder, archive, folder);
        if (EndsWithNoCase(archive, L".rar"))
            return ExtractRar(programFolder, archive, folder);
        ExtractResult result;
        result.message = L"The file \"" + archive + L"\" is not a zip or RAR archive.";
        return result;
    } catch (...) {
        // Exceptions stop here and become an ordinary failed result. The destructors of Written
        // and Library have already run by then, so a partly finished RAR extraction has been
        // rolled back.
        ExtractResult result;
        result.message = L"There is not enough memory to extract the archive.";
        return result;
    }
}

}  // namespace corvane::player
