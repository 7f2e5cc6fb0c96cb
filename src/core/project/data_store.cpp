#include "project/data_store.h"

#include "util/file_util.h"
#include "util/progress.h"
#include "util/text.h"

#include <algorithm>

namespace corvane {

namespace {

// The value of element tag in text, looked up from position from on: the text
// after the first tag CR LF and before the first "/" tag CR LF after it.
// Returns false when either is missing; end receives the slash's position.
bool element(const std::string& text, size_t from, const char* tag, std::string& value, size_t* end = nullptr)
{
    std::string open = std::string(tag) + "\r\n";
    std::string close = "/" + open;
    size_t at = text.find(open, from);
    if (at == std::string::npos)
        return false;
    size_t start = at + open.size();
    size_t stop = text.find(close, start);
    if (stop == std::string::npos)
        return false;
    value.assign(text, start, stop - start);
    if (end)
        *end = stop;
    return true;
}

class MissingElement : public std::runtime_error {
public:
    explicit MissingElement(const char* tag) : std::runtime_error(std::string("Element ") + tag + " is missing") {}
};

// Reads an element after position pos, moving pos past its closing tag: each
// element is looked up only after the end of the one before it, so a value
// that happens to end in a tag name does not confuse the reader.
std::string next(const std::string& text, size_t& pos, const char* tag)
{
    std::string value;
    size_t end = 0;
    if (!element(text, pos, tag, value, &end))
        throw MissingElement(tag);
    pos = end + 1;
    return value;
}

void appendElement(std::string& out, const char* tag, const std::string& value)
{
    out += tag;
    out += "\r\n";
    out += value;
    out += '/';
    out += tag;
    out += "\r\n";
}

const char* bit(bool b) { return b ? "1" : "0"; }

class ProgressScope {
public:
    ProgressScope(ProgressSink* sink, const char* caption) : sink_(sink)
    {
        if (sink_) {
            sink_->SetCaption(caption);
            sink_->ProcessMessages();
        }
    }
    ~ProgressScope()
    {
        if (sink_)
            sink_->Close();
    }
    void range(int max)
    {
        if (sink_) {
            sink_->SetRange(0, max);
            sink_->ProcessMessages();
        }
    }
    void position(int pos)
    {
        if (sink_) {
            sink_->SetPosition(pos);
            sink_->ProcessMessages();
        }
    }

private:
    ProgressSink* sink_;
};

} // namespace

size_t ApplicationRecord::ReadRecord(const std::string& text, size_t from)
{
    ErrorText_.clear();
    try {
        size_t pos = from;
        Version_ = next(text, pos, "VS");
        Title_ = next(text, pos, "AT");
        Category_ = next(text, pos, "AC");
        Description_ = next(text, pos, "ACT");
        FilePath_ = next(text, pos, "AP");
        CDPath_ = next(text, pos, "ACP");
        IncludeInMenu_ = StrToInt(next(text, pos, "IM")) != 0;
        Picture_ = next(text, pos, "APP");
        AIPPath_ = next(text, pos, "AIP");
        if (VersionOlder(Version_, "5.03")) {
            InstallViewer_ = false;
            ViewerPath_.clear();
        } else {
            InstallViewer_ = StrToInt(next(text, pos, "AIVA")) != 0;
            ViewerName_ = next(text, pos, "AIVAN");
            ViewerPath_ = next(text, pos, "AIVAP");
        }
        return pos - 1; // the slash of the last closing tag
    } catch (const std::exception& e) {
        ErrorText_ = e.what();
        return 0;
    }
}

void ApplicationRecord::WriteRecord(std::string& text)
{
    ErrorText_.clear();
    appendElement(text, "VS", "5.03");
    appendElement(text, "AT", Title_);
    appendElement(text, "AC", Category_);
    appendElement(text, "ACT", Description_);
    appendElement(text, "AP", FilePath_);
    appendElement(text, "ACP", CDPath_);
    appendElement(text, "IM", bit(IncludeInMenu_));
    appendElement(text, "APP", Picture_);
    appendElement(text, "AIP", AIPPath_);
    appendElement(text, "AIVA", bit(InstallViewer_));
    appendElement(text, "AIVAN", ViewerName_);
    appendElement(text, "AIVAP", ViewerPath_);
}

DataStore::DataStore() : BuildDate_(DateTime::Now()) {}

void DataStore::Clear()
{
    Records_.clear();
    Error_.reset();
}

void DataStore::AddRecord(const std::string& filePath, const std::string& cdPath, const std::string& title,
                          const std::string& description, const std::string& category, bool includeInMenu,
                          const std::string& picture, bool installViewer, const std::string& viewerName,
                          const std::string& viewerPath)
{
    auto r = std::make_unique<ApplicationRecord>();
    r->SetFilePath(filePath);
    r->SetCDPath(cdPath);
    r->SetTitle(title);
    r->SetDescription(description);
    r->SetCategory(category);
    r->SetIncludeInMenu(includeInMenu);
    r->SetPicture(picture);
    r->SetInstallViewer(installViewer);
    r->SetViewerName(viewerName);
    r->SetViewerPath(viewerPath);
    Records_.push_back(std::move(r));
}

void DataStore::AppendRecord(std::unique_ptr<ApplicationRecord> record) { Records_.push_back(std::move(record)); }

void DataStore::DeleteRecord(int index)
{
    if (index >= 0 && index < Count())
        Records_.erase(Records_.begin() + index);
}

void DataStore::SortAscending()
{
    std::stable_sort(Records_.begin(), Records_.end(), [](const auto& a, const auto& b) {
        return LowerCase(a->GetTitle()) < LowerCase(b->GetTitle());
    });
}

void DataStore::SortDescending()
{
    std::stable_sort(Records_.begin(), Records_.end(), [](const auto& a, const auto& b) {
        return LowerCase(b->GetTitle()) < LowerCase(a->GetTitle());
    });
}

std::string DataStore::Compose(ProgressSink* progress)
{
    std::string text;
    text.reserve(64 + Records_.size() * 160);
    appendElement(text, "VS", CurrentVersion);
    appendElement(text, "BR", bit(BR_));
    appendElement(text, "HS", bit(HasCategories_));
    appendElement(text, "ZS", bit(HasZipSupport_));
    appendElement(text, "AC", std::to_string(Records_.size()));
    if (progress) {
        progress->SetRange(0, Count());
        progress->ProcessMessages();
    }
    int written = 0;
    for (auto& r : Records_) {
        r->WriteRecord(text);
        ++written;
        if (progress) {
            progress->SetPosition(written);
            progress->ProcessMessages();
        }
    }
    appendElement(text, "ICF", IconFile_);
    appendElement(text, "RS", bit(HasRarSupport_));
    appendElement(text, "BD", DateTimeToInternet(BuildDate_));
    return text;
}

bool DataStore::Save(const std::filesystem::path& path, ProgressSink* progress)
{
    ProgressScope scope(progress, "Saving");
    scope.position(0);
    Error_ = std::make_unique<CustomError>();
    if (path.empty())
        return true;
    try {
        std::string text = Compose(progress);
        // Written beside the old file and renamed over it: a failed write
        // keeps the old catalogue.
        if (!WriteFileReplacing(path, text)) {
            Error_->SetError("Unable to create the new File List File");
            return false;
        }
        Modified_ = false;
        return true;
    } catch (const std::exception& e) {
        Error_->SetError(e.what());
        return false;
    }
}

bool DataStore::Load(const std::filesystem::path& path, ProgressSink* progress)
{
    ProgressScope scope(progress, "Loading");
    Error_ = std::make_unique<CustomError>();
    if (path.empty())
        return false;
    std::string s;
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec) || !ReadFileBytes(path, s)) {
            Error_->SetError("Unable to open DataStore file.");
            return false;
        }
    }
    try {
        std::string value;
        if (element(s, 0, "VS", value))
            Version_ = value;
        auto flagOf = [&](const char* tag, bool& field) {
            if (element(s, 0, tag, value))
                field = StrToInt(value) != 0;
        };
        flagOf("BR", BR_);
        flagOf("HS", HasCategories_);
        flagOf("ZS", HasZipSupport_);
        size_t acEnd = 0;
        int count = 0;
        if (element(s, 0, "AC", value, &acEnd))
            count = StrToInt(value);
        else
            throw MissingElement("AC");
        size_t pos = acEnd + 5; // after "/AC" CR LF
        scope.range(count);
        for (int i = 0; i < count; ++i) {
            auto record = std::make_unique<ApplicationRecord>();
            size_t end = record->ReadRecord(s, pos);
            if (end == 0) {
                Error_->SetError(record->GetErrorText());
                return false;
            }
            Records_.push_back(std::move(record));
            scope.position(i + 1);
            pos = end + 5;
        }
        size_t tail = pos < s.size() ? pos : s.size();
        // The trailing elements follow the records; looking them up after the
        // last record keeps a description ending in "ICF" from being misread.
        if (!VersionOlder(Version_, "4") && element(s, tail, "ICF", value))
            IconFile_ = value;
        if (!VersionOlder(Version_, "4.01") && element(s, tail, "RS", value))
            HasRarSupport_ = StrToInt(value) != 0;
        if (!VersionOlder(Version_, "5.04") && element(s, tail, "BD", value))
            BuildDate_ = InternetToDateTime(value);
        Modified_ = false;
        return true;
    } catch (const std::exception& e) {
        Error_->SetError(e.what());
        return false;
    }
}

} // namespace corvane
