// A stand-in for "UNRAR.dll" in the player's tests: the same exported names
// and structures, walking a fixed list of entries chosen by the archive's
// file name, and writing each entry's bytes to the destination name it is
// given. It insists on being called the way the player must call the real
// library: a header before each process call, a full destination name and
// no destination folder, extraction only when opened for it.
#include "player/archive/unrar_api.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

using namespace corvane::unrar;

namespace {

enum class Ask { Nothing, Password, Volume };

// What extracting an entry makes. RAR5 archives announce links, junctions and
// file copies in header fields the documented structure does not carry, so a
// header that looks like a plain file may still make one of these; they
// lead to the archive itself (a file outside the target folder) or its folder.
enum class Makes { File, Folder, FileLink, FolderLink, HardLink };

struct Entry {
    const wchar_t* name;
    std::string data;
    unsigned int flags = 0;
    unsigned int hostOS = 2;  // Windows
    unsigned int attributes = FILE_ATTRIBUTE_ARCHIVE;
    unsigned long long size = ~0ull;  // claimed; the data's size when left
    unsigned long long packed = ~0ull;
    int result = Success;  // of extracting it, after writing half its bytes when not Success
    Ask ask = Ask::Nothing;
    Makes makes = Makes::File;
};

Entry Folder(const wchar_t* name)
{
    Entry e{name, ""};
    e.flags = corvane::unrar::Folder;
    e.attributes = FILE_ATTRIBUTE_DIRECTORY;
    return e;
}

const std::string kReadme = "Read me first.\r\n";
const std::string kSetup = std::string("MZ\x90\0\3\0\0\0", 8);

// The archives this library knows, by file name.
bool Scenario(const std::wstring& file, std::vector<Entry>* entries)
{
    Entry readme{L"docs\\readme.txt", kReadme};
    if (file == L"good.rar") {
        *entries = {Folder(L"docs"), readme, Entry{L"setup.exe", kSetup}, Entry{L"docs\\sub\\deep.txt", "deep"},
                    Folder(L"empty")};
    } else if (file == L"evil.rar") {
        *entries = {readme, Entry{L"..\\evil.txt", "evil"}};
    } else if (file == L"absolute.rar") {
        *entries = {readme, Entry{L"C:\\evil.txt", "evil"}};
    } else if (file == L"device.rar") {
        *entries = {readme, Entry{L"docs\\nul.txt", "evil"}};
    } else if (file == L"locked.rar") {
        Entry secret{L"secret.txt", "secret"};
        secret.flags = Encrypted;
        *entries = {readme, secret};
    } else if (file == L"split.rar") {
        Entry part{L"part.bin", "part"};
        part.flags = SplitAfter;
        *entries = {readme, part};
    } else if (file == L"link.rar") {
        Entry link{L"link", "/etc/passwd"};
        link.hostOS = 3;
        link.attributes = 0120777;
        *entries = {readme, link};
    } else if (file == L"twice.rar") {
        *entries = {readme, Entry{L"DOCS\\README.TXT", "again"}};
    } else if (file == L"reparse.rar") {
        Entry junction{L"docs\\junction", ""};
        junction.attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        *entries = {readme, junction};
    } else if (file == L"reparse-file.rar") {
        Entry link{L"link.txt", ""};
        link.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
        *entries = {readme, link};
    } else if (file == L"made-file-link.rar" || file == L"made-folder-link.rar" || file == L"made-hard-link.rar" ||
               file == L"made-folder.rar") {
        Entry made{L"docs\\setup.exe", kSetup};
        made.makes = file == L"made-file-link.rar"     ? Makes::FileLink
                     : file == L"made-folder-link.rar" ? Makes::FolderLink
                     : file == L"made-hard-link.rar"   ? Makes::HardLink
                                                       : Makes::Folder;
        *entries = {Folder(L"docs"), readme, made, Entry{L"after.txt", "after"}};
    } else if (file == L"wrapping-total.rar") {
        // The second size brings the sum past 2^64 to a small number.
        Entry a{L"a.bin", "a"}, b{L"b.bin", "b"};
        a.size = 3ull << 30;
        a.packed = 5ull << 20;
        b.size = 0ull - (3ull << 30) - kReadme.size() + 1;
        b.packed = ~0ull - 1;  // 1000 times it wraps too
        *entries = {readme, a, b};
    } else if (file == L"wrapping-ratio.rar") {
        // 1000 times the packed size wraps below the unpacked size.
        Entry a{L"a.bin", "a"};
        a.size = 1ull << 31;
        a.packed = (~0ull / 1000) + 1;
        *entries = {readme, a};
    } else if (file == L"huge.rar") {
        Entry a{L"a.bin", "a"}, b{L"b.bin", "b"};
        a.size = b.size = 3ull << 30;
        a.packed = b.packed = 4ull << 20;
        *entries = {readme, a, b};
    } else if (file == L"bomb.rar") {
        Entry bomb{L"bomb.bin", "zeros"};
        bomb.size = 2000000;
        bomb.packed = 1000;
        *entries = {readme, bomb};
    } else if (file == L"damaged.rar") {
        Entry broken{L"docs\\broken.bin", "0123456789"};
        broken.result = BadData;
        *entries = {Folder(L"docs"), readme, broken, Entry{L"after.txt", "after"}};
    } else if (file == L"password.rar") {
        Entry hidden{L"hidden.txt", "given a password"};
        hidden.ask = Ask::Password;
        *entries = {readme, hidden};
    } else if (file == L"volume.rar") {
        Entry next{L"next.bin", "from the next volume"};
        next.ask = Ask::Volume;
        *entries = {readme, next};
    } else {
        return false;
    }
    return true;
}

struct Archive {
    std::wstring path;
    std::vector<Entry> entries;
    size_t next = 0;
    bool pending = false;  // a header was read and not yet processed
    unsigned int mode = OpenList;
    corvane::unrar::Callback callback = nullptr;
    LPARAM user = 0;
};

#ifndef UNRAR_DOUBLE_LACKING
bool Write(const wchar_t* path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    return CloseHandle(file) && ok;
}
#endif

}  // namespace

extern "C" {

__declspec(dllexport) HANDLE WINAPI RAROpenArchiveEx(OpenArchiveDataEx* data)
{
    if (!data || !data->ArcNameW || data->ArcName)
        return nullptr;
    if (GetFileAttributesW(data->ArcNameW) == INVALID_FILE_ATTRIBUTES) {
        data->OpenResult = OpenError;
        return nullptr;
    }
    std::wstring file = data->ArcNameW;
    file = file.substr(file.find_last_of(L"\\/") + 1);
    for (auto& c : file)
        c = towlower(c);
    // "codeNN.rar" fails to open with the error code NN.
    if (file.size() == 10 && file.compare(0, 4, L"code") == 0 && file.compare(6, 4, L".rar") == 0) {
        data->OpenResult = static_cast<unsigned int>((file[4] - L'0') * 10 + (file[5] - L'0'));
        return nullptr;
    }
    auto* archive = new Archive;
    if (!Scenario(file, &archive->entries)) {
        delete archive;
        data->OpenResult = BadArchive;
        return nullptr;
    }
    archive->path = data->ArcNameW;
    archive->mode = data->OpenMode;
    archive->callback = data->Callback;
    archive->user = data->UserData;
    data->OpenResult = Success;
    data->Flags = 0;
    return archive;
}

__declspec(dllexport) int WINAPI RARReadHeaderEx(HANDLE handle, HeaderDataEx* header)
{
    auto* archive = static_cast<Archive*>(handle);
    if (!archive || !header || archive->pending)
        return UnknownError;
    if (archive->next >= archive->entries.size())
        return EndArchive;
    const Entry& e = archive->entries[archive->next++];
    std::memset(header, 0, sizeof *header);
    wcsncpy(header->FileNameW, e.name, 1023);
    for (size_t i = 0; e.name[i] && i < 1023; ++i)
        header->FileName[i] = e.name[i] < 0x80 ? char(e.name[i]) : '?';
    header->Flags = e.flags;
    header->HostOS = e.hostOS;
    header->FileAttr = e.attributes;
    const unsigned long long size = e.size != ~0ull ? e.size : e.data.size();
    const unsigned long long packed = e.packed != ~0ull ? e.packed : e.data.size();
    header->UnpSize = static_cast<unsigned int>(size);
    header->UnpSizeHigh = static_cast<unsigned int>(size >> 32);
    header->PackSize = static_cast<unsigned int>(packed);
    header->PackSizeHigh = static_cast<unsigned int>(packed >> 32);
    archive->pending = true;
    return Success;
}

#ifndef UNRAR_DOUBLE_LACKING
__declspec(dllexport) int WINAPI RARProcessFileW(HANDLE handle, int operation, wchar_t* destFolder, wchar_t* destName)
{
    auto* archive = static_cast<Archive*>(handle);
    if (!archive || !archive->pending)
        return UnknownError;
    archive->pending = false;
    const Entry& e = archive->entries[archive->next - 1];
    if (operation == Skip)
        return Success;
    if (operation != Extract || archive->mode != OpenExtract)
        return UnknownError;
    // Only a full name ("X:\..." or "\\server\..."), no folder.
    if (destFolder || !destName ||
        !((destName[0] && destName[1] == L':' && destName[2] == L'\\') || (destName[0] == L'\\' && destName[1] == L'\\')))
        return CreateError;
    if (e.ask == Ask::Password) {
        wchar_t password[128] = {};
        if (!archive->callback ||
            archive->callback(NeedPasswordW, archive->user, reinterpret_cast<LPARAM>(password), 128) < 0)
            return MissingPassword;
    } else if (e.ask == Ask::Volume) {
        wchar_t volume[1024] = L"next.part2.rar";
        if (!archive->callback || archive->callback(ChangeVolumeW, archive->user, reinterpret_cast<LPARAM>(volume), 0) < 0)
            return OpenError;
    }
    if (e.result != Success) {
        Write(destName, e.data.substr(0, e.data.size() / 2));
        return e.result;
    }
    switch (e.makes) {
    case Makes::File:
        break;
    case Makes::Folder:
        return CreateDirectoryW(destName, nullptr) ? Success : CreateError;
    case Makes::FileLink:
        return CreateSymbolicLinkW(destName, archive->path.c_str(), 0) ? Success : CreateError;
    case Makes::FolderLink: {
        const std::wstring folder = archive->path.substr(0, archive->path.find_last_of(L"\\/"));
        return CreateSymbolicLinkW(destName, folder.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) ? Success : CreateError;
    }
    case Makes::HardLink:
        return CreateHardLinkW(destName, archive->path.c_str(), nullptr) ? Success : CreateError;
    }
    return Write(destName, e.data) ? Success : CreateError;
}
#endif

__declspec(dllexport) int WINAPI RARCloseArchive(HANDLE handle)
{
    delete static_cast<Archive*>(handle);
    return Success;
}

__declspec(dllexport) int WINAPI RARGetDllVersion()
{
    return 8;
}

}  // extern "C"
