#pragma once
// The project's catalogue and its file (".cdc", copied as "data.cdc").
#include "project/custom_error.h"
#include "util/date_time.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

class ProgressSink;

class ApplicationRecord {
public:
    const std::string& GetVersion() const { return Version_; }
    const std::string& GetTitle() const { return Title_; }
    const std::string& GetCategory() const { return Category_; }
    const std::string& GetDescription() const { return Description_; }
    const std::string& GetFilePath() const { return FilePath_; }
    const std::string& GetCDPath() const { return CDPath_; }
    bool GetIncludeInMenu() const { return IncludeInMenu_; }
    const std::string& GetPicture() const { return Picture_; }
    const std::string& GetAIPPath() const { return AIPPath_; }
    bool GetInstallViewer() const { return InstallViewer_; }
    const std::string& GetViewerName() const { return ViewerName_; }
    const std::string& GetViewerPath() const { return ViewerPath_; }
    const std::string& GetErrorText() const { return ErrorText_; }

    void SetTitle(const std::string& v) { Title_ = v; }
    void SetCategory(const std::string& v) { Category_ = v; }
    void SetDescription(const std::string& v) { Description_ = v; }
    void SetFilePath(const std::string& v) { FilePath_ = v; }
    void SetCDPath(const std::string& v) { CDPath_ = v; }
    void SetIncludeInMenu(bool v) { IncludeInMenu_ = v; }
    void SetPicture(const std::string& v) { Picture_ = v; }
    void SetInstallViewer(bool v) { InstallViewer_ = v; }
    void SetViewerName(const std::string& v) { ViewerName_ = v; }
    void SetViewerPath(const std::string& v) { ViewerPath_ = v; }
    // No editor sets it; the command-line tool and the readers do.
    void SetAIPPath(const std::string& v) { AIPPath_ = v; }

    // Reads the record from text[from..]; returns the position (absolute in
    // text) of the slash of its last closing tag, or 0 on failure (the reason
    // is in the error text).
    size_t ReadRecord(const std::string& text, size_t from = 0);
    void WriteRecord(std::string& text);

    bool operator==(const ApplicationRecord&) const = default;

private:
    std::string Version_ = "5.03";
    std::string Title_;
    std::string Category_;
    std::string Description_;
    std::string FilePath_;
    std::string CDPath_;
    bool IncludeInMenu_ = true;
    std::string Picture_;
    std::string AIPPath_;
    bool InstallViewer_ = false;
    std::string ViewerName_;
    std::string ViewerPath_;
    std::string ErrorText_;
};

class DataStore {
public:
    static constexpr const char* CurrentVersion = "5.04";

    DataStore();

    // progress may be null. Load is called on a newly constructed store.
    bool Load(const std::filesystem::path& path, ProgressSink* progress = nullptr);
    bool Save(const std::filesystem::path& path, ProgressSink* progress = nullptr);
    std::string Compose(ProgressSink* progress = nullptr);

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

    void SortAscending();
    void SortDescending();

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

} // namespace corvane
