#pragma once
// The project's catalogue and its file (".cdc", copied as "data.cdc").
#include "core/project/custom_error.h"
#include "core/util/date_time.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

class FileWriter;
const FileWriter& DiskFiles();

class ProgressSink;

class ApplicationRecord {
public:
    ApplicationRecord();

    // Getters return copies: the texts are kept packed in one buffer so that
    // a catalogue of 100,000 entries stays small in memory.
    std::string GetVersion() const { return get(fVersion); }
    std::string GetTitle() const { return get(fTitle); }
    std::string GetCategory() const { return get(fCategory); }
    std::string GetDescription() const { return get(fDescription); }
    std::string GetFilePath() const { return get(fFilePath); }
    std::string GetCDPath() const { return get(fCDPath); }
    bool GetIncludeInMenu() const { return IncludeInMenu_; }
    std::string GetPicture() const { return get(fPicture); }
    std::string GetAIPPath() const { return get(fAIPPath); }
    bool GetInstallViewer() const { return InstallViewer_; }
    std::string GetViewerName() const { return get(fViewerName); }
    std::string GetViewerPath() const { return get(fViewerPath); }
    const std::string& GetErrorText() const { return ErrorText_; }
    // The title without a copy, for sorting and searching.
    std::string_view TitleView() const { return view(fTitle); }

    void SetTitle(const std::string& v) { set(fTitle, v); }
    void SetCategory(const std::string& v) { set(fCategory, v); }
    void SetDescription(const std::string& v) { set(fDescription, v); }
    void SetFilePath(const std::string& v) { set(fFilePath, v); }
    void SetCDPath(const std::string& v) { set(fCDPath, v); }
    void SetIncludeInMenu(bool v) { IncludeInMenu_ = v; }
    void SetPicture(const std::string& v) { set(fPicture, v); }
    void SetInstallViewer(bool v) { InstallViewer_ = v; }
    void SetViewerName(const std::string& v) { set(fViewerName, v); }
    void SetViewerPath(const std::string& v) { set(fViewerPath, v); }
    // No editor sets it; the command-line tool and the readers do.
    void SetAIPPath(const std::string& v) { set(fAIPPath, v); }

    // Reads the record from text[from..]; returns the position (absolute in
    // text) of the slash of its last closing tag, or 0 on failure (the reason
    // is in the error text).
    size_t ReadRecord(const std::string& text, size_t from = 0);
    void WriteRecord(std::string& text);
    // Bytes WriteRecord appends, give or take the flags.
    size_t TextSize() const { return data_.size(); }

    bool operator==(const ApplicationRecord& o) const
    {
        return data_ == o.data_ && end_ == o.end_ && IncludeInMenu_ == o.IncludeInMenu_
               && InstallViewer_ == o.InstallViewer_;
    }

private:
    // The text fields, in the order they are written.
    enum Field { fVersion, fTitle, fCategory, fDescription, fFilePath, fCDPath, fPicture, fAIPPath,
                 fViewerName, fViewerPath, fCount };

    std::string_view view(Field f) const
    {
        uint32_t begin = f == 0 ? 0 : end_[f - 1];
        return std::string_view(data_).substr(begin, end_[f] - begin);
    }
    std::string get(Field f) const { return std::string(view(f)); }
    void set(Field f, std::string_view v);

    std::string data_;
    std::array<uint32_t, fCount> end_{};
    bool IncludeInMenu_ = true;
    bool InstallViewer_ = false;
    std::string ErrorText_;
};

// The largest catalogue file read: far beyond 100,000 entries (24 MiB), and
// small enough for the disc's 32-bit player to hold with its entries.
inline constexpr uint64_t MaxCatalogueBytes = uint64_t(256) << 20;

class DataStore {
public:
    static constexpr const char* CurrentVersion = "5.04";

    DataStore();

    // progress may be null. Load is called on a newly constructed store.
    bool Load(const std::filesystem::path& path, ProgressSink* progress = nullptr);
    bool Save(const std::filesystem::path& path, ProgressSink* progress = nullptr,
              const FileWriter& files = DiskFiles());
    std::string Compose(ProgressSink* progress = nullptr);
    // Composes the file in pieces, handing each to the sink (Save streams
    // them to disk instead of holding the whole file in memory).
    void ComposeTo(const std::function<void(std::string&)>& sink, ProgressSink* progress = nullptr);

    void Clear();
    void AddRecord(const std::string& filePath, const std::string& cdPath, const std::string& title,
                   const std::string& description, const std::string& category, bool includeInMenu,
                   const std::string& picture, bool installViewer, const std::string& viewerName,
                   const std::string& viewerPath);
    // Appends a record as it is (the command-line tool uses it to keep every field).
    void AppendRecord(std::unique_ptr<ApplicationRecord> record);

    int Count() const { return static_cast<int>(Records_.size()); }
    ApplicationRecord& Record(int index) { return *Records_[static_cast<size_t>(index)]; }
    const ApplicationRecord& Record(int index) const { return *Records_[static_cast<size_t>(index)]; }
    std::vector<std::unique_ptr<ApplicationRecord>>& Records() { return Records_; }
    const std::vector<std::unique_ptr<ApplicationRecord>>& Records() const { return Records_; }
    // Takes the record out of the list and frees it.
    void DeleteRecord(int index);

    // By title, as Windows orders the disc texts of the code page
    // (core/catalogue/title_order.h); titles with equal keys keep their order.
    void SortAscending(int codePage = 1252);
    void SortDescending(int codePage = 1252);

    void SetModified() { Modified_ = true; }
    bool IsModified() const { return Modified_; }

    const std::string& GetVersion() const { return Version_; }
    bool GetBR() const { return BR_; }
    bool GetHasCategories() const { return HasCategories_; }
    bool GetHasZipSupport() const { return HasZipSupport_; }
    bool GetHasRarSupport() const { return HasRarSupport_; }
    const std::string& GetIconFile() const { return IconFile_; }
    const DateTime& GetBuildDate() const { return BuildDate_; }

    void SetBR(bool v) { BR_ = v; Modified_ = true; }
    void SetHasCategories(bool v) { HasCategories_ = v; Modified_ = true; }
    void SetHasZipSupport(bool v) { HasZipSupport_ = v; Modified_ = true; }
    void SetHasRarSupport(bool v) { HasRarSupport_ = v; Modified_ = true; }
    void SetIconFile(const std::string& v) { IconFile_ = v; Modified_ = true; }
    void SetBuildDate(const DateTime& v) { BuildDate_ = v; Modified_ = true; }

    const CustomError* Error() const { return Error_.get(); }

private:
    void SortByTitle(int codePage, bool descending);

    std::string Version_ = CurrentVersion;
    bool BR_ = false;
    bool HasCategories_ = true;
    bool HasZipSupport_ = true;
    std::vector<std::unique_ptr<ApplicationRecord>> Records_;
    std::string IconFile_;
    bool HasRarSupport_ = true;
    DateTime BuildDate_;
    bool Modified_ = false;
    std::unique_ptr<CustomError> Error_;
};

// Whether an entry is a RAR archive (its CD path, or its file when it has
// none, ends in ".rar"), and whether any entry of the catalogue is.
bool IsRarArchive(const ApplicationRecord& record);
bool AnyRarArchive(const DataStore& store);

} // namespace corvane
