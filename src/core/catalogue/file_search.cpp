#include "core/catalogue/file_search.h"

#include "core/designer/disc_code_page.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/exe/exe_version.h"
#include "core/util/file_util.h"
#include "core/util/progress.h"
#include "core/util/text.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_set>

namespace corvane {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "*.jpg" and the like: the name ends with the mask's tail, in any case.
bool MatchesMask(const std::string& name, const std::string& mask) { return EndsWithText(name, mask.substr(1)); }

} // namespace

// Notes, while a folder is listed, what the picture and about.txt lookups
// will ask about it.
class FileSearch::FolderScan {
public:
    void See(const std::string& name)
    {
        const auto& masks = PictureMasks();
        for (size_t m = 0; m < masks.size(); ++m)
            if (firstByMask_[m].empty() && MatchesMask(name, masks[m]))
                firstByMask_[m] = name;
        // On a file system that tells cases apart, the lower-case name wins.
        if (SameText(name, "about.txt") && (about_.empty() || name == "about.txt"))
            about_ = name;
    }
    FolderFacts Facts(const std::string& folder) const
    {
        FolderFacts facts;
        for (const auto& first : firstByMask_) {
            if (!first.empty()) {
                facts.picture = folder + first;
                break;
            }
        }
        if (!about_.empty())
            facts.aboutTxt = folder + about_;
        return facts;
    }

private:
    std::vector<std::string> firstByMask_ = std::vector<std::string>(PictureMasks().size());
    std::string about_;
};

const std::vector<std::string>& FileSearch::PictureMasks()
{
    static const std::vector<std::string> masks{"*.jpg", "*.jpeg", "*.bmp", "*.emf", "*.wmf"};
    return masks;
}

FileSearch::FileSearch(const ProjectConfig& project, DataStore& catalogue) : project_(project), catalogue_(catalogue)
{
    // A copy of the types, upper-cased once: the match compares upper-cased
    // trailing characters.
    for (const auto& t : project.FileTypes().Items())
        types_.push_back(UpperCase(t));
    if (!project.GetSearchDirectory().empty())
        searchFolder_ = IncludeTrailingSeparator(project.GetSearchDirectory());
    // The disc's language, as the project's menu window names it.
    if (!project.GetProjectFolder().empty())
        codePage_ = ProjectDiscCodePage(project.GetProjectFolder());
}

bool FileSearch::Execute()
{
    collected_.clear();
    folders_.clear();
    leftOut_.clear();
    added_ = 0;
    alreadyListed_ = 0;
    // No search folder means nothing to search, not the current or root folder.
    bool completed = searchFolder_.empty() || CollectFiles(searchFolder_);
    if (report_)
        report_->WalkEnded(!completed);
    if (!completed)
        return false;

    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(collected_.size());
    for (const auto& path : collected_) {
        std::string cdPath;
        uint32_t missing = 0;
        if (HostNameToDiscText(CDPath(searchFolder_, path), codePage_, cdPath, &missing))
            pairs.emplace_back(path, std::move(cdPath));
        else
            leftOut_.push_back({path, missing});
    }
    SortPairs(pairs, codePage_);
    // Appending to a list: a file already listed under the same path is not
    // listed again.
    alreadyListed_ = 0;
    if (catalogue_.Count() > 0) {
        std::unordered_set<std::string> listed;
        for (const auto& record : catalogue_.Records())
            listed.insert(record->GetFilePath());
        std::erase_if(pairs, [&](const auto& pair) {
            const bool known = listed.count(pair.first) > 0;
            alreadyListed_ += known ? 1 : 0;
            return known;
        });
    }
    const int countBefore = catalogue_.Count();

    if (processing_) {
        processing_->SetCaption("Processing Files");
        processing_->SetRange(0, static_cast<int>(pairs.size()));
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        BuildEntry(pairs[i].first, pairs[i].second);
        if (processing_)
            processing_->SetPosition(static_cast<int>(i + 1));
    }
    added_ = catalogue_.Count() - countBefore;
    if (processing_)
        processing_->Close();
    if (report_)
        report_->ProcessingEnded();
    return true;
}

bool FileSearch::CollectFiles(const std::string& folder)
{
    std::vector<std::string> chain{folder};
    return Walk(folder, chain);
}

// Depth first in listing order: a sub-folder is walked as soon as it is
// listed. chain holds the folders being walked, outermost first, so that a
// link back to one of them is not followed round and round.
bool FileSearch::Walk(const std::string& folder, std::vector<std::string>& chain)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(ToPath(folder), ec);
    if (ec)
        return true; // a folder that cannot be listed contributes nothing

    const bool learnFacts = folders_.find(folder) == folders_.end();
    FolderScan scan;

    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        if (Cancelled())
            return false;
        const fs::directory_entry& entry = *it;
        std::string name = FromPath(entry.path().filename());
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            if (name == "." || name == "..")
                continue;
            if (!project_.GetSearchSubDirectories())
                continue;
            if (entry.is_symlink(typeError)) {
                bool loops = std::any_of(chain.begin(), chain.end(), [&](const std::string& outer) {
                    std::error_code e;
                    return fs::equivalent(entry.path(), ToPath(outer), e);
                });
                if (loops)
                    continue;
            }
            std::string sub = folder + name + PathSeparator();
            if (report_)
                report_->ShowProgress(sub, static_cast<int>(collected_.size()));
            chain.push_back(sub);
            bool completed = Walk(sub, chain);
            chain.pop_back();
            if (!completed)
                return false;
            continue;
        }
        // Only regular files count: reading a pipe or a device would block
        // or never end.
        if (!entry.is_regular_file(typeError))
            continue;
        if (learnFacts)
            scan.See(name);
        std::string upper = UpperCase(name);
        for (const auto& type : types_) {
            if (EndsWith(upper, type)) {
                if (report_)
                    report_->ShowProgress("", static_cast<int>(collected_.size()));
                collected_.push_back(folder + name);
                break;
            }
        }
    }

    if (learnFacts)
        folders_[folder] = scan.Facts(folder);
    return true;
}

// What the lookups need to know about a folder, from one listing of it (made
// by the walk, or here for a folder the walk did not list).
FileSearch::FolderFacts& FileSearch::Facts(const std::string& folder)
{
    auto found = folders_.find(folder);
    if (found != folders_.end())
        return found->second;
    namespace fs = std::filesystem;
    FolderScan scan;
    std::error_code ec;
    fs::directory_iterator it(ToPath(folder), ec);
    if (!ec) {
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            std::error_code typeError;
            if (!it->is_regular_file(typeError))
                continue;
            scan.See(FromPath(it->path().filename()));
        }
    }
    return folders_.emplace(folder, scan.Facts(folder)).first->second;
}

std::string FileSearch::CDPath(const std::string& searchFolder, const std::string& fullPath)
{
    // From the separator that ends the search folder.
    size_t from = searchFolder.empty() ? 0 : searchFolder.size() - 1;
    std::string below = fullPath.size() > from ? fullPath.substr(from) : std::string();
    std::replace(below.begin(), below.end(), '/', '\\');
    return ".." + below;
}

std::string FileSearch::CDPathBelowRoot(std::string_view fullPath)
{
    std::string below(fullPath.size() >= 2 && fullPath[1] == ':' ? fullPath.substr(2) : fullPath);
    std::replace(below.begin(), below.end(), '/', '\\');
    if (below.empty() || below.front() != '\\')
        below.insert(below.begin(), '\\');
    return ".." + below;
}

namespace {

// The key the CD paths sort by: each separator the lowest byte, each
// single-byte character its lower case, a two-byte character as it is.
std::string PathSortKey(std::string_view path, int codePage)
{
    std::string key(path);
    for (size_t i = 0; i < key.size();) {
        const size_t n = DiscCharLength(key, i, codePage);
        if (n == 1)
            key[i] = IsSeparator(key[i]) ? '\0' : LowerChar(key[i]);
        i += n;
    }
    return key;
}

} // namespace

int FileSearch::ComparePaths(const std::string& a, const std::string& b, int codePage)
{
    const int order = PathSortKey(a, codePage).compare(PathSortKey(b, codePage));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void FileSearch::SortPairs(std::vector<std::pair<std::string, std::string>>& pairs, int codePage)
{
    // Sorting by precomputed keys orders exactly as ComparePaths does.
    std::vector<std::string> keys;
    keys.reserve(pairs.size());
    for (const auto& p : pairs)
        keys.push_back(PathSortKey(p.second, codePage));
    std::vector<size_t> order(pairs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::pair<std::string, std::string>> sorted;
    sorted.reserve(pairs.size());
    for (size_t i : order)
        sorted.push_back(std::move(pairs[i]));
    pairs = std::move(sorted);
}

void FileSearch::BuildEntry(const std::string& fullPath, const std::string& cdPath)
{
    // The names become disc texts; the paths stay the host's.
    std::string fileName;
    std::string folderName;
    uint32_t missing = 0;
    if (!HostNameToDiscText(ExtractFileName(fullPath), codePage_, fileName, &missing) ||
        (project_.GetIncludeDirectoryInName() &&
         !HostNameToDiscText(ParentFolderName(fullPath), codePage_, folderName, &missing))) {
        leftOut_.push_back({fullPath, missing});
        return;
    }
    const size_t dot = fileName.rfind('.');
    std::string title = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string description = title;
    const std::string extension = dot == std::string::npos ? std::string() : LowerCase(fileName.substr(dot));
    const bool isExe = extension == ".exe";

    if (isExe) {
        ExeVersionInfo version;
        if (version.Load(fullPath)) {
            std::string productName = version.Text("ProductName");
            std::string fileDescription = version.Text("FileDescription");
            if (!productName.empty() && !project_.GetIncludeDirectoryInName())
                title += " - " + productName;
            if (!fileDescription.empty())
                description = fileDescription;
        }
    }
    std::string picture;
    if (project_.GetAutoAssignPicture())
        picture = FindPicture(fullPath);
    if (project_.GetIncludeDirectoryInName())
        title = folderName + " - " + title;
    const bool unlisted = project_.GetDoNotListAboutTxtFiles() && LowerCase(fileName) == "about.txt";
    if (extension == ".txt" && !unlisted) // an entry that is not added needs no text
        ReadWholeFile(fullPath, description);
    if (isExe && project_.GetAboutTxtAsExeDescription()) {
        // Read once per folder and search: every exe of the folder gets it.
        FolderFacts& facts = Facts(ExtractFilePath(fullPath));
        if (!facts.aboutTxt.empty() && !facts.aboutRead) {
            facts.aboutReadable = ReadWholeFile(facts.aboutTxt, facts.aboutText);
            facts.aboutRead = true;
        }
        if (facts.aboutReadable)
            description = facts.aboutText;
    }
    if (unlisted)
        return;
    catalogue_.AddRecord(fullPath, cdPath, title, description, "", true, picture, false, "", "");
}

std::string FileSearch::FindPicture(const std::string& fullPath) { return Facts(ExtractFilePath(fullPath)).picture; }

std::string FileSearch::ParentFolderName(const std::string& fullPath)
{
    std::string folder = ExtractFilePath(fullPath);
    if (!folder.empty())
        folder.pop_back();
    size_t cut = folder.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : folder.substr(cut + 1);
}

bool FileSearch::ReadWholeFile(const std::string& path, std::string& text)
{
    return ReadFileBytes(ToPath(path), text);
}

} // namespace corvane
