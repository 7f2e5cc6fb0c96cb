/*
 * Picks one release out of the version document and decides whether to offer it.
 * FindAvailableRelease fills an AvailableRelease from the first matching block, and
 * DecideUpdateEnabled weighs it against the text MakeRunningVersion built. Build numbers travel
 * inside the version texts, and ReadBuildNumber takes them out again when two betas are compared.
 */
#include "core/update/version_document.h"

#include "core/util/text.h"

namespace corvane {

const char* const UpdateCommunicationError =
    "There was an error with communicating with the Halvern Website.\r\n"
    "If you are currently connected to the internet, you may want to try again later.";

RunningVersion MakeRunningVersion(const std::string& productVersion, const std::string& build)
{
    RunningVersion v;
    v.Beta = productVersion.find("Beta") != std::string::npos;
    v.Text = v.Beta ? productVersion + " Build " + build : productVersion;
    return v;
}

// The closing tag is sought only behind the opening one. A missing tag and an empty value both
// give empty text, so a caller cannot tell them apart.
std::string detail::BlockValue(std::string_view block, std::string_view open, std::string_view close)
{
    size_t start = block.find(open);
    if (start == std::string_view::npos)
        return std::string();
    start += open.size();
    size_t end = block.find(close, start);
    if (end == std::string_view::npos)
        return std::string();
    return Trim(block.substr(start, end - start));
}

bool FindAvailableRelease(std::string_view document, std::string_view target, AvailableRelease& release,
                          CustomError& error)
{
    release = AvailableRelease();
    bool ok = true;
    ForEachVersionBlock(document, [&](const VersionBlock& b) {
        // False moves the walk on to the next block; the true below ends it, so later blocks of
        // the same name are not looked at.
        if (b.Name != target)
            return false;
        release.Found = true;
        release.Version = b.Version;
        release.Location = b.Location;
        if (auto beta = TryStrToInt(b.Beta)) {
            release.Beta = *beta != 0;
        } else {
            error.SetError(ConvertError(b.Beta).what());
            ok = false;
        }
        return true;
    });
    return ok;
}

std::optional<int> ReadBuildNumber(std::string_view versionText)
{
    size_t at = versionText.find("Build");
    if (at == std::string_view::npos)
        return std::nullopt;
    // Steps over the five letters and one separator: in "2.0 Build 15" the word is at 4 and
    // reading starts at 10. A text ending in "Build" puts this past the end, where substr would
    // throw.
    at += 5 + 1;
    if (at > versionText.size())
        return std::nullopt;
    return TryStrToInt(Trim(versionText.substr(at)));
}

bool DecideUpdateEnabled(const RunningVersion& running, const AvailableRelease& available, bool& enabled,
                         CustomError& error)
{
    enabled = false;
    // Nothing to download: a check that found no block offers nothing.
    if (!available.Found || available.Location.empty())
        return true;
    bool textBefore = running.Text < available.Version;
    // Between betas both the text and the build number must be higher, as from "2.0 Beta Build 12"
    // to "2.0 Beta Build 15". A running beta is offered a full release whatever the texts say, and
    // a full version is not offered a beta.
    if (running.Beta && available.Beta) {
        if (!textBefore)
            return true;
        auto runningBuild = ReadBuildNumber(running.Text);
        auto availableBuild = ReadBuildNumber(available.Version);
        if (!runningBuild || !availableBuild) {
            std::string_view bad = !runningBuild ? running.Text : available.Version;
            // Cuts the text as ReadBuildNumber does, so the error quotes what failed to convert;
            // the two offsets must stay alike.
            size_t at = bad.find("Build");
            std::string number = at == std::string_view::npos || at + 6 > bad.size() ? std::string()
                                                                                       : Trim(bad.substr(at + 6));
            error.SetError(ConvertError(number).what());
            return false;
        }
        enabled = *availableBuild > *runningBuild;
    } else if (running.Beta) {
        enabled = true;
    } else if (!available.Beta) {
        enabled = textBefore;
    }
    return true;
}

} // namespace corvane
