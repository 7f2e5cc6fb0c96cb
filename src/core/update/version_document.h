#pragma once
// The update check: the version text of the running program, the version
// document of the update server and the rule that decides whether an
// available release is offered.
#include "core/project/custom_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The error shown when the update server cannot be asked or answers nonsense.
extern const char* const UpdateCommunicationError;

struct RunningVersion {
    std::string Text;
    bool Beta = false;
};

// A product version containing "Beta" gets " Build " and the build number.
RunningVersion MakeRunningVersion(const std::string& productVersion, const std::string& build);

// One "<PROGRAM>" block of the version document.
struct VersionBlock {
    std::string Name;
    std::string Version;
    std::string Location;
    std::string Beta;
};

// Walks the blocks in document order and calls visit for each until it
// returns true. Tags match exactly; a value is the text between the block's
// first opening tag and the first closing tag after it, trimmed.
template <typename Visit>
void ForEachVersionBlock(std::string_view document, Visit visit);

// What a check found for the target name (product name, blank, major version).
struct AvailableRelease {
    bool Found = false;
    std::string Version;
    std::string Location;
    bool Beta = false;
};

// The first block whose NAME equals target. False with the conversion error
// in error when that block's BETA is not a whole number.
bool FindAvailableRelease(std::string_view document, std::string_view target, AvailableRelease& release,
                          CustomError& error);

// The number after the first "Build" and the character that follows it.
std::optional<int> ReadBuildNumber(std::string_view versionText);

// Whether the Update button is enabled after a check. Text order is the
// byte-wise comparison of the whole version texts. False with the conversion
// error in error when a build number is needed and cannot be read; the button
// then stays disabled.
bool DecideUpdateEnabled(const RunningVersion& running, const AvailableRelease& available, bool& enabled,
                         CustomError& error);

// -- implementation of the template --

namespace detail {
std::string BlockValue(std::string_view block, std::string_view open, std::string_view close);
}

template <typename Visit>
void ForEachVersionBlock(std::string_view document, Visit visit)
{
    constexpr std::string_view open = "<PROGRAM>";
    constexpr std::string_view close = "</PROGRAM>";
    size_t position = 0;
    for (;;) {
        size_t start = document.find(open, position);
        if (start == std::string_view::npos)
            return;
        start += open.size();
        size_t end = document.find(close, start);
        if (end == std::string_view::npos)
            return;
        std::string_view block = document.substr(start, end - start);
        position = end + close.size();
        VersionBlock b;
        b.Name = detail::BlockValue(block, "<NAME>", "</NAME>");
        b.Version = detail::BlockValue(block, "<VERSION>", "</VERSION>");
        b.Location = detail::BlockValue(block, "<LOCATION>", "</LOCATION>");
        b.Beta = detail::BlockValue(block, "<BETA>", "</BETA>");
        if (visit(b))
            return;
    }
}

} // namespace corvane
