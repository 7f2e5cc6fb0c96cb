#pragma once
// The file search: fills the catalogue with one entry for every file under the
// project's search folder whose name ends with one of the project's file
// types, with a title, description, CD path and picture derived from the file.
//
// The engine runs on whatever thread calls Execute; the authoring program runs
// it on a worker thread. Everything a window shows leaves through
// FileSearchReport and the ProgressSink, called on that same thread in the
// order the work produces them: a caller on a worker thread posts them on.
// The walk stops at the next folder entry once the cancel flag is set.
#include "core/text/code_page.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class DataStore;
class ProgressSink;
class ProjectConfig;

// What the search window shows while the search folder is walked.
class FileSearchReport {
public:
    virtual ~FileSearchReport() = default;
    // A folder is entered (folder set), or a file was found (folder empty).
    // count is the number of files collected before this report.
    virtual void ShowProgress(const std::string& folder, int count) = 0;
    // The walk is over: the search window closes.
    virtual void WalkEnded(bool cancelled) { (void)cancelled; }
    // Every entry is built: the host refreshes the project's name and
    // command states.
    virtual void ProcessingEnded() {}
};

// A found file the catalogue cannot list: its name holds a character the
// disc's code page cannot hold.
struct LeftOutFile {
    std::string path; // host path
    uint32_t code;    // the first such character (0: the name is not valid text)
};

class FileSearch {
public:
    // The masks of the picture lookup, in the order they are tried.
    static const std::vector<std::string>& PictureMasks();

    FileSearch(const ProjectConfig& project, DataStore& catalogue);

    // Any of these may be null.
    void SetReport(FileSearchReport* report) { report_ = report; }
    void SetProcessing(ProgressSink* processing) { processing_ = processing; }
    void SetCancelFlag(const std::atomic<bool>* cancelled) { cancelled_ = cancelled; }

    // The whole search: walk, then (unless cancelled) sort and build the
    // entries. False when the walk was cancelled; nothing is added then.
    // Titles, descriptions taken from names and CD paths are disc texts in the
    // disc's code page; the File Path and the picture stay host paths. Files
    // whose names the code page cannot hold are left out (LeftOut).
    // A file whose path the catalogue already lists is skipped, so appending
    // to a list adds only what is new.
    bool Execute();
    const std::vector<LeftOutFile>& LeftOut() const { return leftOut_; }
    // The code page of the disc texts it writes: the one the project's menu
    // window names (designer/disc_code_page.h).
    int CodePage() const { return codePage_; }
    // Of the last Execute: the entries it added, and the found files it
    // skipped because the catalogue already listed them.
    int Added() const { return added_; }
    int AlreadyListed() const { return alreadyListed_; }

    // The walk below folder (ending with a separator); appends to Collected().
    // False when it was cancelled.
    bool CollectFiles(const std::string& folder);
    const std::vector<std::string>& Collected() const { return collected_; }

    // ".." followed by the path below the search folder, with backslashes.
    static std::string CDPath(const std::string& searchFolder, const std::string& fullPath);
    // ".." followed by the path below the drive root (a drive letter and its
    // colon dropped) or the file system's root, with backslashes: the CD path
    // of a file the author picks by hand.
    static std::string CDPathBelowRoot(std::string_view fullPath);
    // Sorts the (full path, CD path) pairs by CD path (disc text in the code
    // page), ignoring the case of single-byte letters; the separator sorts
    // before every other character so a folder's own files stay together.
    // A two-byte character is taken whole: its second byte is neither a
    // separator nor a letter.
    static void SortPairs(std::vector<std::pair<std::string, std::string>>& pairs,
                          int codePage = DefaultDiscCodePage);
    static int ComparePaths(const std::string& a, const std::string& b, int codePage = DefaultDiscCodePage);

    // Builds the entry of one found file and appends it to the catalogue
    // (unless it is an about.txt that is not to be listed, or its name cannot
    // be written in the disc's code page: LeftOut then names it). cdPath is
    // disc text.
    void BuildEntry(const std::string& fullPath, const std::string& cdPath);

    // The first file of the file's folder matching the first mask that
    // matches any, as folder + name; empty when there is none. Each folder is
    // listed at most once per search.
    std::string FindPicture(const std::string& fullPath);
    // The name of the folder that holds the file; empty for a file in a root.
    static std::string ParentFolderName(const std::string& fullPath);
    // The file's bytes, exactly; false (text unchanged) when it cannot be read.
    static bool ReadWholeFile(const std::string& path, std::string& text);

private:
    struct FolderFacts {
        std::string picture;   // full path, or empty
        std::string aboutTxt;  // full path of the folder's about.txt, or empty
        bool aboutRead = false;
        bool aboutReadable = false;
        std::string aboutText;
    };
    class FolderScan;
    FolderFacts& Facts(const std::string& folder);
    bool Cancelled() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }
    bool Walk(const std::string& folder, std::vector<std::string>& chain);

    const ProjectConfig& project_;
    DataStore& catalogue_;
    FileSearchReport* report_ = nullptr;
    ProgressSink* processing_ = nullptr;
    const std::atomic<bool>* cancelled_ = nullptr;

    std::vector<std::string> types_;
    std::string searchFolder_;
    std::vector<std::string> collected_;
    std::vector<LeftOutFile> leftOut_;
    int added_ = 0;
    int alreadyListed_ = 0;
    int codePage_ = DefaultDiscCodePage;
    std::unordered_map<std::string, FolderFacts> folders_;
};

} // namespace corvane
