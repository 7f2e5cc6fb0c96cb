#pragma once
// Temporary folders, file helpers and a recording build host shared by the
// build tests.
#include "core/disc/build_host.h"
#include "core/project/project_save.h"
#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

// A fresh folder below the system's temporary folder, removed afterwards
// (remove_all never follows a link out of it).
class TempFolder {
public:
    TempFolder()
    {
        // create_directory is false when the name is taken: then try another.
        std::random_device rd;
        std::error_code ec;
        do
            path_ = fs::temp_directory_path() / ("corvane-build-" + std::to_string(rd()));
        while (!fs::create_directory(path_, ec) && !ec);
        EXPECT_FALSE(ec) << path_;
    }
    ~TempFolder()
    {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // The folder as the program holds it: a text ending with a separator.
    std::string folder(const std::string& sub = "") const;

private:
    fs::path path_;
};

// A relative path written with "/" as the program holds it, with the host's
// separator.
inline std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = PathSeparator();
    return path;
}

inline std::string TempFolder::folder(const std::string& sub) const
{
    return IncludeTrailingSeparator((sub.empty() ? path_ : path_ / Native(sub)).string());
}

// Windows lets only privileged users make symbolic links.
#ifdef _WIN32
#define SKIP_WITHOUT_SYMLINKS() GTEST_SKIP() << "symbolic links need privileges on Windows"
#else
#define SKIP_WITHOUT_SYMLINKS() (void)0
#endif

inline void WriteBytes(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::FILE* f = corvane::OpenFile(p, "wb"); // a wide name on Windows
    ASSERT_NE(f, nullptr) << p;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string ReadBytes(const fs::path& p)
{
    std::string bytes;
    if (!ReadFileBytes(p, bytes))
        return "<missing>";
    return bytes;
}

// Every entry below the folder, as relative paths with "/" ("dir/" for folders).
inline std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        out.insert(it->is_directory() && !it->is_symlink() ? rel + "/" : rel);
    }
    return out;
}

struct Shown {
    MessageKind kind;
    std::string text;
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << "{" << static_cast<int>(s.kind) << ", \"" << s.text << "\"}";
}

class RecordingStatus : public BuildStatus {
public:
    std::vector<std::string> texts;
    // Cancel is pressed once this step's text has been shown.
    std::string cancelAt;
    void SetStatus(const std::string& text) override { texts.push_back(text); }
    bool Cancelled() const override
    {
        return !cancelAt.empty() && std::find(texts.begin(), texts.end(), cancelAt) != texts.end();
    }
};

// The build's host as a test drives it: the dialog answer is set in advance,
// and everything shown is recorded.
class RecordingHost : public BuildHost {
public:
    std::optional<BuildOptions> answer = BuildOptions{};
    std::function<bool()> save;
    std::vector<Shown> messages;
    std::vector<std::string> summaries;
    RecordingStatus status;
    int statusOpened = 0;
    int statusClosed = 0;
    int dialogShown = 0;

    void ShowMessage(MessageKind kind, const std::string& text) override { messages.push_back({kind, text}); }
    bool SaveProject() override { return save ? save() : true; }
    std::optional<BuildOptions> AskBuildOptions() override
    {
        ++dialogShown;
        return answer;
    }
    BuildStatus& OpenStatus() override
    {
        ++statusOpened;
        return status;
    }
    void CloseStatus() override { ++statusClosed; }
    void ShowSummary(const std::string& text) override { summaries.push_back(text); }
};

} // namespace corvane::testing
