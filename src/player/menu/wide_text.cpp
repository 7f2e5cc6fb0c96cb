/*
 * Turns byte strings into the UTF-16 that Windows takes, and back, choosing the converter by where
 * the bytes come from. Widen and Narrow are the base pair: FolderBytes compares Widen(Narrow(x))
 * with x to find parts the bytes cannot hold. WidenDisc uses the disc's code page and falls back
 * on Widen. DiscPaths cuts a string at the disc folder and hands each side to the converter that
 * fits it.
 */
#include "player/menu/wide_text.h"

#include "core/text/code_page.h"
#include "core/text/form_string.h"
#include "core/util/file_util.h"

#include <windows.h>

namespace corvane::player {

std::wstring WidenFormText(const std::string& text)
{
    const std::u16string units = Utf16OfFormText(text);
    return std::wstring(units.begin(), units.end());
}

std::wstring Widen(const std::string& bytes) { return ToPath(bytes).wstring(); }

std::string Narrow(const std::wstring& text) { return FromPath(std::filesystem::path(text)); }

std::string Utf8(const std::wstring& text)
{
    // The conversion call treats a source length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    // The null buffer makes this call only measure. As the length is given, no terminating zero is
    // counted: a lone "é" gives n = 2.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

// The short (8.3) name of a path's last part, as Windows gives it.
std::wstring ShortLastPart(const std::wstring& path)
{
    // This size counts the terminating zero, the second call's result does not: for C:\PROGRA~1, n
    // is 12 and got is 11. So got >= n means the name no longer fitted.
    const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring shortPath(n, L'\0');
    const DWORD got = GetShortPathNameW(path.c_str(), shortPath.data(), n);
    if (got == 0 || got >= n)
        return {};
    shortPath.resize(got);
    while (!shortPath.empty() && shortPath.back() == L'\\')
        shortPath.pop_back();
    const size_t slash = shortPath.find_last_of(L'\\');
    return slash == std::wstring::npos ? shortPath : shortPath.substr(slash + 1);
}

} // namespace

std::string FolderBytes(const std::wstring& folder)
{
    std::string bytes = Narrow(folder);
    if (Widen(bytes) == folder)
        return bytes;
    // Only the parts the bytes cannot hold take their short names: the others
    // stay readable, and a short name made up by the file system (wine makes
    // them from a hash of the long name) is asked for as rarely as possible.
    std::wstring result;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find(L'\\', start);
        if (end == std::wstring::npos)
            end = folder.size();
        // Empty parts, such as those before a network path's server name, are copied through,
        // which keeps each separator in place.
        const std::wstring part = folder.substr(start, end - start);
        if (!part.empty() && Widen(Narrow(part)) != part) {
            // The lookup needs a path that exists, so it gets the original folder up to this part,
            // not the shortened result. Where a volume has no short name the long one can come
            // back, hence the second round trip below.
            const std::wstring shortPart = ShortLastPart(folder.substr(0, end));
            if (shortPart.empty() || Widen(Narrow(shortPart)) != shortPart)
                return {};
            result += shortPart;
        } else {
            result += part;
        }
        if (end == folder.size())
            break;
        result += L'\\';
        start = end + 1;
    }
    return Narrow(result);
}

std::wstring WidenDisc(const std::string& bytes, int codePage)
{
    if (bytes.empty() || codePage == DefaultDiscCodePage || !IsValidCodePage(UINT(codePage)))
        return Widen(bytes);
    // Multi-byte pages give fewer units than bytes: two Shift-JIS bytes can make one character.
    // The buffer is therefore sized by n.
    const int n = MultiByteToWideChar(UINT(codePage), 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return Widen(bytes);
    std::wstring text(size_t(n), L'\0');
    MultiByteToWideChar(UINT(codePage), 0, bytes.data(), int(bytes.size()), text.data(), n);
    return text;
}

std::wstring DiscPaths::Path(const std::string& path) const
{
    // rfind(x, 0) == 0 means "starts with x". An empty prefix would match every path, so both
    // folders are tested for emptiness first.
    if (disc_.empty() || path.rfind(disc_, 0) != 0 || (!data_.empty() && path.rfind(data_, 0) == 0))
        return Widen(path);
    return Widen(disc_) + WidenDisc(path.substr(disc_.size()), codePage_);
}

std::wstring DiscPaths::Text(const std::string& text) const
{
    // Everything from the disc folder on goes to Path, which still sends a Data folder path
    // through Widen.
    const size_t at = disc_.empty() ? std::string::npos : text.find(disc_);
    if (at == std::string::npos)
        return WidenDisc(text, codePage_);
    return WidenDisc(text.substr(0, at), codePage_) + Path(text.substr(at));
}

} // namespace corvane::player
