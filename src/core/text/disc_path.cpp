/*
 * Cuts disc-text paths at their separators by stepping from character to character with
 * DiscCharLength, so the second byte of a two-byte character is never tested as a separator.
 * CDPathParts builds on the rest: it drops the root prefix, splits what remains and resolves the
 * dots. The string views handed out point into the caller's path and must not outlive it.
 */
#include "core/text/disc_path.h"

#include "core/text/code_page.h"

namespace corvane {

namespace {

bool IsSeparatorByte(char c) { return c == '\\' || c == '/'; }

} // namespace

bool IsDiscPathSeparatorAt(std::string_view path, size_t i, int codePage)
{
    if (i >= path.size() || !IsSeparatorByte(path[i]))
        return false;
    // A lead byte is never '\' or '/': walk from the start to know whether
    // byte i begins a character.
    size_t at = 0;
    // With code page 932 and the bytes 83 5C 5C, the walk goes 0, 2: for i = 1 it lands past i, so
    // that 5C is half a character; for i = 2 it lands on i, a true separator.
    while (at < i)
        at += DiscCharLength(path, at, codePage);
    return at == i;
}

std::vector<std::string_view> SplitDiscPath(std::string_view path, int codePage)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < path.size();) {
        if (IsSeparatorByte(path[i])) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
        i += DiscCharLength(path, i, codePage);
    }
    // The last part is added even when empty, so the result has at least one part, also for an
    // empty path.
    parts.push_back(path.substr(start));
    return parts;
}

size_t LastDiscPathSeparator(std::string_view path, int codePage)
{
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < path.size(); i += DiscCharLength(path, i, codePage))
        if (IsSeparatorByte(path[i]))
            last = i;
    return last;
}

std::string_view CDPathBelowRoot(std::string_view cdPath)
{
    // '.' is no lead byte: the third byte starts a character.
    if (cdPath.size() >= 3 && cdPath.substr(0, 2) == ".." && IsSeparatorByte(cdPath[2]))
        return cdPath.substr(3);
    return cdPath;
}

std::optional<std::vector<std::string>> CDPathParts(std::string_view cdPath, int codePage)
{
    const std::string_view rest = CDPathBelowRoot(cdPath);
    // A separator still in front after one prefix is removed, as in "..\\x", would name a root,
    // and the loop below would silently skip it as an empty part.
    if (rest.empty() || IsSeparatorByte(rest.front()))
        return std::nullopt;
    std::vector<std::string> parts;
    for (const std::string_view part : SplitDiscPath(rest, codePage)) {
        // ':' is no second byte of any code page's characters either.
        if (part.find(':') != std::string_view::npos)
            return std::nullopt;
        // "..\a\..\b" leaves "a\..\b": "a" is added, taken back, then "b" added, giving just "b".
        // "..\..\b" meets ".." with nothing to take back and is refused.
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

} // namespace corvane
