// The exported functions of "UnzDll.dll" over ZipReader. No exception leaves
// the library: a failure is a return value and a sentence.
#define UNZDLL_BUILD
#include "player/unzip/unzdll.h"

#include "core/zip/zip_reader.h"

#include <cstdlib>
#include <new>
#include <string>

using corvane::player::ZipReader;

struct UnzArchive {
    ZipReader reader;
    std::wstring error;
};

namespace {

// Why the last UnzOpen failed (the player opens archives on one thread).
std::wstring openError;

std::wstring Wide(const std::string& utf8)
{
    std::u16string text;
    if (!corvane::player::FromUtf8(utf8, &text))
        return L"?";
    return std::wstring(text.begin(), text.end());
}

int CopyOut(const std::wstring& text, wchar_t* buffer, int size)
{
    const int length = static_cast<int>(text.size());
    if (buffer && size > length) {
        text.copy(buffer, text.size());
        buffer[length] = L'\0';
    }
    return length;
}

bool ValidIndex(UnzArchive* archive, int index)
{
    return archive && index >= 0 && static_cast<size_t>(index) < archive->reader.Entries().size();
}

}  // namespace

// The library never lets an exception escape, so a terminate can only be a
// fault of its own: abort at once instead of linking the verbose handler,
// which drags the whole name demangler into the DLL.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx

extern "C" {

UnzArchive* UNZ_API UnzOpen(const wchar_t* path)
{
    try {
        openError.clear();
        if (!path) {
            openError = L"No archive was named.";
            return nullptr;
        }
        auto* archive = new UnzArchive;
        if (!archive->reader.OpenFile(path)) {
            openError = Wide(archive->reader.Error());
            delete archive;
            return nullptr;
        }
        return archive;
    } catch (...) {
        openError = L"There is not enough memory to open the archive.";
        return nullptr;
    }
}

int UNZ_API UnzEntryCount(UnzArchive* archive)
{
    return archive ? static_cast<int>(archive->reader.Entries().size()) : -1;
}

int UNZ_API UnzEntryName(UnzArchive* archive, int index, wchar_t* buffer, int size)
{
    if (!ValidIndex(archive, index))
        return -1;
    try {
        const std::u16string& name = archive->reader.Entries()[static_cast<size_t>(index)].name;
        std::wstring text(name.begin(), name.end());
        for (auto& ch : text) {
            if (ch == L'/')
                ch = L'\\';
        }
        return CopyOut(text, buffer, size);
    } catch (...) {
        return -1;
    }
}

int UNZ_API UnzEntryIsFolder(UnzArchive* archive, int index)
{
    if (!ValidIndex(archive, index))
        return -1;
    return archive->reader.Entries()[static_cast<size_t>(index)].folder ? 1 : 0;
}

int UNZ_API UnzExtractAll(UnzArchive* archive, const wchar_t* folder)
{
    if (!archive)
        return 0;
    try {
        archive->error.clear();
        if (!folder) {
            archive->error = L"No target folder was named.";
            return 0;
        }
        if (!archive->reader.ExtractAll(folder)) {
            archive->error = Wide(archive->reader.Error());
            return 0;
        }
        return 1;
    } catch (...) {
        archive->error = L"There is not enough memory to extract the archive.";
        return 0;
    }
}

int UNZ_API UnzLastError(UnzArchive* archive, wchar_t* buffer, int size)
{
    return CopyOut(archive ? archive->error : openError, buffer, size);
}

void UNZ_API UnzClose(UnzArchive* archive)
{
    delete archive;
}

}  // extern "C"
