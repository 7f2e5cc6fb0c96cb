/*
 * Keeps a catalogue of application entries in memory and turns it into tagged text and back. A
 * value stands between its tag line and a slash with the same tag, and the file runs header
 * elements, entry count, records, trailing elements. Load walks that text with one position that
 * moves from record to record, so reading must follow the order in which ComposeTo and WriteRecord
 * write. Save streams the composed pieces through a FileWriter. Failures inside both end up as
 * text in Error_, which each call replaces, and the return value tells whether to look there.
 */
#include "core/project/data_store.h"

#include "core/catalogue/title_order.h"

#include <cctype>

#include "core/util/file_util.h"
#include "core/util/progress.h"
#include "core/util/text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace corvane {

namespace {

// The value of element tag in text, looked up from position from on: the text
// after the first tag CR LF and before the first "/" tag CR LF after it.
// Returns false when either is missing; end receives the slash's position.
bool element(const std::string& text, size_t from, const char* tag, std::string& value, size_t* end = nullptr)
{
    // The CR LF belongs to the searched text, so a lookup of "AC" does not stop at "ACT" or "ACP",
    // where another letter follows.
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

// Thrown by next and by Load; the handlers in ReadRecord and Load catch it as std::exception and
// keep its text as the error message.
class MissingElement : public std::runtime_error {
public:
    explicit MissingElement(const char* tag) : std::runtime_error(std::string("Element ") + tag + " is missing") {}
};

// Reads an element after position pos, moving pos past its closing tag: each
// element is looked up only after the end of the one before it, so a value
// that happens to end in a tag name does not confuse the reader.
std::string_view next(const std::string& text, size_t& pos, const char* tag)
{
    // Room for a tag of at most six letters plus CR LF. The longest tags in use, "AIVAN" and
    // "AIVAP", take seven bytes here and eight in close with its slash. Fixed buffers spare an
    // allocation for each element.
    char open[8];
    size_t n = std::strlen(tag);
    std::memcpy(open, tag, n);
    open[n] = '\r';
    open[n + 1] = '\n';
    std::string_view all(text);
    size_t at = all.find(std::string_view(open, n + 2), pos);
    if (at == std::string_view::npos)
        throw MissingElement(tag);
    size_t start = at + n + 2;
    char close[9];
    close[0] = '/';
    std::memcpy(close + 1, open, n + 2);
    size_t stop = all.find(std::string_view(close, n + 3), start);
    if (stop == std::string_view::npos)
        throw MissingElement(tag);
    // Stops just after the slash, on the closing tag's name, so that ReadRecord can give back the
    // slash as pos - 1. The returned view points into text and holds only while text is unchanged.
    pos = stop + 1;
    return all.substr(start, stop - start);
}

// No line break separates the value from the slash: title "Foo" becomes "AT", CR LF, "Foo/AT", CR
// LF. A break added there would be read back as part of the value.
void appendElement(std::string& out, const char* tag, std::string_view value)
{
    out += tag;
    out += "\r\n";
    out += value;
    out += '/';
    out += tag;
    out += "\r\n";
}

const char* bit(bool b) { return b ? "1" : "0"; }

// Ties the progress display to a block: the destructor closes it on every return path and on
// exceptions. With a null sink each call does nothing, so callers need no checks of their own.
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

ApplicationRecord::ApplicationRecord()
{
    // A new record holds its version alone. All ends are 4, the length of "5.03", which makes
    // every later field empty.
    data_ = "5.03";
    end_.fill(4);
}

void ApplicationRecord::set(Field f, std::string_view v)
{
    // Field f spans from the end of the field before it to end_[f]. Both numbers must be taken
    // before the ends move. Setting the title "Foo" in a new record replaces zero bytes at 4,
    // giving "5.03Foo", and moves the ends from the title onward to 7.
    uint32_t begin = f == 0 ? 0 : end_[f - 1];
    uint32_t oldLength = end_[f] - begin;
    data_.replace(begin, oldLength, v);
    // Signed, because a shorter value has to pull the following ends back.
    auto delta = static_cast<int64_t>(v.size()) - static_cast<int64_t>(oldLength);
    for (int i = f; i < fCount; ++i)
        end_[i] = static_cast<uint32_t>(end_[i] + delta);
}

size_t ApplicationRecord::ReadRecord(const std::string& text, size_t from)
{
    ErrorText_.clear();
    try {
        size_t pos = from;
        // The values are gathered as views first and stored only once every element was found, so
        // a failed read leaves the fields and flags as they were.
        std::array<std::string_view, fCount> v;
        v[fVersion] = next(text, pos, "VS");
        v[fTitle] = next(text, pos, "AT");
        v[fCategory] = next(text, pos, "AC");
        v[fDescription] = next(text, pos, "ACT");
        v[fFilePath] = next(text, pos, "AP");
        v[fCDPath] = next(text, pos, "ACP");
        bool include = StrToInt(next(text, pos, "IM")) != 0;
        v[fPicture] = next(text, pos, "APP");
        v[fAIPPath] = next(text, pos, "AIP");
        bool viewer = false;
        if (VersionOlder(v[fVersion], "5.03")) {
            // Older records end here: no viewer, and the viewer name stays as it was.
            v[fViewerName] = view(fViewerName);
            v[fViewerPath] = std::string_view();
        } else {
            viewer = StrToInt(next(text, pos, "AIVA")) != 0;
            v[fViewerName] = next(text, pos, "AIVAN");
            v[fViewerPath] = next(text, pos, "AIVAP");
        }
        size_t total = 0;
        for (auto part : v)
            total += part.size();
        // Built apart from data_, since for an older record the viewer name is still a view into
        // data_. The parts are joined in Field order, and each end is the total length so far.
        std::string data;
        data.reserve(total);
        std::array<uint32_t, fCount> ends{};
        for (int f = 0; f < fCount; ++f) {
            data += v[f];
            ends[f] = static_cast<uint32_t>(data.size());
        }
        data_ = std::move(data);
        end_ = ends;
        IncludeInMenu_ = include;
        InstallViewer_ = viewer;
        return pos - 1; // the slash of the last closing tag
    } catch (const std::exception& e) {
        ErrorText_ = e.what();
        return 0;
    }
}

void ApplicationRecord::WriteRecord(std::string& text)
{
    ErrorText_.clear();
    // The number is fixed, whatever version was read, because the viewer elements below are always
    // written and ReadRecord looks for them only from 5.03 on.
    appendElement(text, "VS", "5.03");
    appendElement(text, "AT", view(fTitle));
    appendElement(text, "AC", view(fCategory));
    appendElement(text, "ACT", view(fDescription));
    appendElement(text, "AP", view(fFilePath));
    appendElement(text, "ACP", view(fCDPath));
    appendElement(text, "IM", bit(IncludeInMenu_));
    appendElement(text, "APP", view(fPicture));
    appendElement(text, "AIP", view(fAIPPath));
    appendElement(text, "AIVA", bit(InstallViewer_));
    appendElement(text, "AIVAN", view(fViewerName));
    appendElement(text, "AIVAP", view(fViewerPath));
}

DataStore::DataStore() : BuildDate_(DateTime::Now()) {}

// Drops the records and the error, so Error() returns null afterwards. The flags, icon, build date
// and modified mark stay.
void DataStore::Clear()
{
    Records_.clear();
    Error_.reset();
}

// The version remains the constructor's "5.03" and the AIP path stays empty, as neither is a
// parameter.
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

// An index out of range is ignored. Like adding and sorting, this leaves Modified_ alone;
// SetModified marks such a change.
void DataStore::DeleteRecord(int index)
{
    if (index >= 0 && index < Count())
        Records_.erase(Records_.begin() + index);
}

void DataStore::SortAscending(int codePage) { SortByTitle(codePage, false); }

void DataStore::SortDescending(int codePage) { SortByTitle(codePage, true); }

void DataStore::SortByTitle(int codePage, bool descending)
{
    // Each title's key once, not at every comparison: a catalogue may hold
    // 100,000 entries.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(Records_.size());
    for (size_t i = 0; i < Records_.size(); ++i)
        keys.emplace_back(DiscTextSortKey(Records_[i]->TitleView(), codePage), i);
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        // Descending swaps the operands instead of reversing a sorted list, so entries with equal
        // keys keep their order in both directions.
        return descending ? b.first < a.first : a.first < b.first;
    });
    std::vector<std::unique_ptr<ApplicationRecord>> sorted;
    sorted.reserve(Records_.size());
    // Moving leaves null pointers behind in Records_ until the assignment below. Each index occurs
    // once in keys, so no record is moved twice.
    for (const auto& k : keys)
        sorted.push_back(std::move(Records_[k.second]));
    Records_ = std::move(sorted);
}

void DataStore::ComposeTo(const std::function<void(std::string&)>& sink, ProgressSink* progress)
{
    constexpr size_t kChunk = 1 << 20;
    std::string text;
    text.reserve(kChunk + 4096);
    // Writes the current format number, not Version_, which keeps what Load read.
    appendElement(text, "VS", CurrentVersion);
    appendElement(text, "BR", bit(BR_));
    appendElement(text, "HS", bit(HasCategories_));
    appendElement(text, "ZS", bit(HasZipSupport_));
    // Load reads exactly this many records, so the count has to match the loop below.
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
        // Checked after whole records, so a piece can exceed 1 MiB by part of a record. Clearing
        // lets the next piece reuse the buffer.
        if (text.size() >= kChunk) {
            sink(text);
            text.clear();
        }
    }
    appendElement(text, "ICF", IconFile_);
    appendElement(text, "RS", bit(HasRarSupport_));
    appendElement(text, "BD", DateTimeToInternet(BuildDate_));
    // Runs even for an empty catalogue, so the sink receives at least one piece.
    sink(text);
}

std::string DataStore::Compose(ProgressSink* progress)
{
    std::string all;
    ComposeTo([&all](std::string& piece) { all += piece; }, progress);
    return all;
}

bool DataStore::Save(const std::filesystem::path& path, ProgressSink* progress, const FileWriter& files)
{
    ProgressScope scope(progress, "Saving");
    scope.position(0);
    // A fresh, empty error, so Error() is not null after a save, even a successful one. An empty
    // path writes nothing and still counts as success.
    Error_ = std::make_unique<CustomError>();
    if (path.empty())
        return true;
    try {
        // Written beside the old file and renamed over it: a failed write
        // keeps the old catalogue.
        bool written = files.Replace(path, [&](const std::function<bool(std::string_view)>& write) {
            bool ok = true;
            // After the first failed write, ok stays false and the remaining pieces are composed
            // but no longer written.
            ComposeTo([&](std::string& piece) { ok = ok && write(piece); }, progress);
            return ok;
        });
        if (!written) {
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

// Records are appended to those already held, hence the need for a new store. When a later record
// fails, the ones read before it remain. An empty path returns false with an empty message.
bool DataStore::Load(const std::filesystem::path& path, ProgressSink* progress)
{
    ProgressScope scope(progress, "Loading");
    Error_ = std::make_unique<CustomError>();
    if (path.empty())
        return false;
    std::string s;
    try {
        switch (ReadFileBytesUpTo(path, s, MaxCatalogueBytes)) {
        case ReadBytesResult::Read:
            break;
        case ReadBytesResult::Unreadable:
            Error_->SetError("Unable to open DataStore file.");
            return false;
        case ReadBytesResult::TooLarge:
            Error_->SetError("The catalogue " + FromPath(path) + " is larger than " +
                             std::to_string(MaxCatalogueBytes >> 20) + " MiB, more than a catalogue can hold.");
            return false;
        }
    } catch (const std::bad_alloc&) {
        Error_->SetError("There is not enough memory to read the catalogue " + FromPath(path) + ".");
        return false;
    }
    try {
        std::string value;
        if (element(s, 0, "VS", value))
            Version_ = value;
        // A tag that is not found leaves the field at its default.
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
            // Five bytes past the slash is still inside the closing tag: on the "P" of "/AIVAP"
            // or, for older records, on the line feed after "/AIP". Either way the next "VS" lies
            // ahead.
            pos = end + 5;
        }
        size_t tail = pos < s.size() ? pos : s.size();
        // The trailing elements follow the records; looking them up after the
        // last record keeps a description ending in "ICF" from being misread.
        if (!VersionOlder(Version_, "4") && element(s, tail, "ICF", value))
            IconFile_ = value;
        if (!VersionOlder(Version_, "4.01") && element(s, tail, "RS", value))
            HasRarSupport_ = StrToInt(value) != 0;
        // For versions before 5.04 the date remains the moment the store was constructed.
        if (!VersionOlder(Version_, "5.04") && element(s, tail, "BD", value))
            BuildDate_ = InternetToDateTime(value);
        Modified_ = false;
        return true;
    } catch (const std::exception& e) {
        Error_->SetError(e.what());
        return false;
    }
}

bool IsRarArchive(const ApplicationRecord& record)
{
    // The getters return copies; binding the result to a const reference keeps it alive until the
    // function ends. A CD path that is not empty decides alone, whatever the file path ends in.
    const std::string& path = record.GetCDPath().empty() ? record.GetFilePath() : record.GetCDPath();
    // Keeps size() - 4 below from wrapping around.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& ch : tail)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return tail == ".rar";
}

bool AnyRarArchive(const DataStore& store)
{
    for (const auto& record : store.Records())
        if (IsRarArchive(*record))
            return true;
    return false;
}

} // namespace corvane
