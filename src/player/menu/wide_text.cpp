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
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string FolderBytes(const std::wstring& folder)
{
    std::string bytes = Narrow(folder);
    if (Widen(bytes) == folder)
        return bytes;
    const DWORD n = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring shortName(n, L'\0');
    const DWORD got = GetShortPathNameW(folder.c_str(), shortName.data(), n);
    if (got == 0 || got >= n)
        return {};
    shortName.resize(got);
    bytes = Narrow(shortName);
    return Widen(bytes) == shortName ? bytes : std::string();
}

std::wstring WidenDisc(const std::string& bytes, int codePage)
{
    if (bytes.empty() || codePage == DefaultDiscCodePage || !IsValidCodePage(UINT(codePage)))
        return Widen(bytes);
    const int n = MultiByteToWideChar(UINT(codePage), 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return Widen(bytes);
    std::wstring text(size_t(n), L'\0');
    MultiByteToWideChar(UINT(codePage), 0, bytes.data(), int(bytes.size()), text.data(), n);
    return text;
}

std::wstring DiscPaths::Path(const std::string& path) const
{
    if (disc_.empty() || path.rfind(disc_, 0) != 0 || (!data_.empty() && path.rfind(data_, 0) == 0))
        return Widen(path);
    return Widen(disc_) + WidenDisc(path.substr(disc_.size()), codePage_);
}

std::wstring DiscPaths::Text(const std::string& text) const
{
    const size_t at = disc_.empty() ? std::string::npos : text.find(disc_);
    if (at == std::string::npos)
        return WidenDisc(text, codePage_);
    return WidenDisc(text.substr(0, at), codePage_) + Path(text.substr(at));
}

} // namespace corvane::player
