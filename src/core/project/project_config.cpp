#include "core/project/project_config.h"

#include "core/project/string_validation.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

#include <system_error>
#include <utility>

namespace corvane {

namespace {

const char* const kCrLf = "\r\n";

// One section of group B (or the last section) and the version that added it.
struct Introduced {
    const char* section;
    const char* version;
};

const Introduced kLanguage{"[Language]", "3.01"};
const Introduced kHasRar{"[Has RAR Support]", "4.01"};
const Introduced kAutoAssign{"[Auto Assign Picture]", "4.02"};
const Introduced kIncludeDir{"[Include Directory In Name]", "4.03"};
const Introduced kAboutTxtDesc{"[About.txt As Exe Description]", "4.04"};
const Introduced kNoAboutTxt{"[Do Not List About.txt Files]", "4.04"};
const Introduced kProjectType{"[Project Type]", "5.0"};
const Introduced kSearchSub{"[Search Sub Directories]", "5.03"};
// Optional sections after the last one, written only when they hold a text,
// so that a project without them keeps its file byte for byte.
const char* const kDiscLabel = "[Disc Label]";
const char* const kAutoPlayText = "[AutoPlay Text]";

// The code-signing sections: optional in any version, written after the
// last section only while a certificate is set.
const char* const kSigningCertificate = "[Signing Certificate]";
const char* const kSigningTimestampServer = "[Signing Timestamp Server]";
const char* const kSigningDescription = "[Signing Description]";
const char* const kSigningWebAddress = "[Signing Web Address]";
const char* const kSigningPasswordVariable = "[Signing Password Variable]";

// The value line of a section found in text: the whole line after the
// header's line. Returns false when the header is not there.
bool sectionValue(const std::string& text, const std::string& section, std::string& value, size_t* afterValue = nullptr)
{
    size_t at = text.find(section);
    if (at == std::string::npos)
        return false;
    size_t headerEnd = text.find(kCrLf, at + section.size());
    if (headerEnd == std::string::npos) {
        value.clear();
        if (afterValue)
            *afterValue = text.size();
        return true;
    }
    size_t valueStart = headerEnd + 2;
    size_t valueEnd = text.find(kCrLf, valueStart);
    if (valueEnd == std::string::npos) {
        value = text.substr(valueStart);
        if (afterValue)
            *afterValue = text.size();
        return true;
    }
    value = text.substr(valueStart, valueEnd - valueStart);
    if (afterValue)
        *afterValue = valueEnd + 3 <= text.size() ? valueEnd + 3 : text.size();
    return true;
}

// Reads a list section from text at pos: one item per line after the header
// line up to the first empty line. pos moves past that empty line. The items
// are collected and added to the list at once.
void readList(const std::string& text, size_t& pos, const std::string& section, SortedTextList& list)
{
    size_t at = text.find(section, pos);
    if (at == std::string::npos)
        return;
    size_t lineStart = text.find(kCrLf, at + section.size());
    if (lineStart == std::string::npos) {
        pos = text.size();
        return;
    }
    lineStart += 2;
    std::vector<std::string> items;
    for (;;) {
        size_t lineEnd = text.find(kCrLf, lineStart);
        if (lineEnd == std::string::npos) {
            pos = text.size();
            break;
        }
        if (lineEnd == lineStart) {
            pos = lineEnd + 2;
            break;
        }
        items.emplace_back(text, lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
    }
    list.AddRange(std::move(items));
}

bool flag(const std::string& value) { return StrToInt(value) != 0; }

} // namespace

std::string ProjectConfig::OneLine(std::string text)
{
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = ' ';
    return text;
}

ProjectConfig::ProjectConfig()
    : FileTypes_{"bat", "doc", "exe", "htm", "html", "mp3", "pdf", "rar", "txt", "wav", "zip"}
    , Categories_{"Automation", "Communications", "Compression", "Documents", "Email",
                  "Games", "Internet", "Utilities", "Windows"}
{
}

void ProjectConfig::SetFileTypes(const SortedTextList& list)
{
    FileTypes_.Clear();
    for (const auto& item : list.Items())
        FileTypes_.Add(item);
    Modified_ = true;
}

void ProjectConfig::SetCategories(const SortedTextList& list)
{
    Categories_.Clear();
    for (const auto& item : list.Items())
        Categories_.Add(item);
    Modified_ = true;
}

void ProjectConfig::GetFileTypes(SortedTextList& list) const
{
    list.Clear();
    for (const auto& item : FileTypes_.Items())
        list.Add(item);
}

void ProjectConfig::GetCategories(SortedTextList& list) const
{
    list.Clear();
    for (const auto& item : Categories_.Items())
        list.Add(item);
}

std::string ProjectConfig::Compose() const
{
    std::string t;
    auto line = [&t](const std::string& s) {
        t += s;
        t += kCrLf;
    };
    auto section = [&](const char* header, const std::string& value) {
        line(header);
        line(value);
        line("");
    };
    auto bit = [](bool b) { return std::string(b ? "1" : "0"); };

    line(std::string("CORVANE PROJECT FILE, Format Version ") + CurrentVersion);
    line("WARNING: DO NOT EDIT OR DELETE THIS PROJECT FILE!");
    line("");
    section("[Version]", CurrentVersion);
    section("[Name]", Name_);
    section("[Icon File]", IconFile_);
    section("[Search Directory]", SearchDirectory_);
    section("[Menu Type]", MenuType_);
    section("[Has Zip Support]", bit(HasZipSupport_));
    line("[File Types]");
    for (const auto& item : FileTypes_.Items())
        line(item);
    line("");
    line("[Categories]");
    for (const auto& item : Categories_.Items())
        line(item);
    line("");
    section(kLanguage.section, Language_);
    section(kHasRar.section, bit(HasRarSupport_));
    section(kAutoAssign.section, bit(AutoAssignPicture_));
    section(kIncludeDir.section, bit(IncludeDirectoryInName_));
    section(kAboutTxtDesc.section, bit(AboutTxtAsExeDescription_));
    section(kNoAboutTxt.section, bit(DoNotListAboutTxtFiles_));
    section(kProjectType.section, std::to_string(ProjectType_));
    section(kSearchSub.section, bit(SearchSubDirectories_));
    if (!SigningCertificate_.empty()) {
        section(kSigningCertificate, SigningCertificate_);
        section(kSigningTimestampServer, SigningTimestampServer_);
        section(kSigningDescription, SigningDescription_);
        section(kSigningWebAddress, SigningWebAddress_);
        section(kSigningPasswordVariable, SigningPasswordVariable_);
    }
    if (!DiscLabel_.empty())
        section(kDiscLabel, DiscLabel_);
    if (!AutoPlayText_.empty())
        section(kAutoPlayText, AutoPlayText_);
    return t;
}

bool ProjectConfig::Save(const std::filesystem::path& path, const FileWriter& files)
{
    Error_ = std::make_unique<CustomError>();
    if (path.empty())
        return true;
    try {
        Version_ = CurrentVersion;
        std::string text = Compose();
        std::error_code ec;
        if (!ProjectFolder_.empty())
            std::filesystem::create_directory(ToPath(ProjectFolder_), ec);
        // The new file is written beside the old one and renamed over it, so
        // a failed write keeps the old project file.
        if (!files.Replace(path, text)) {
            Error_->SetError("Unable to create the new Project File");
            return false;
        }
        Modified_ = false;
        return true;
    } catch (const std::exception& e) {
        Error_->SetError(e.what());
        return false;
    }
}

bool ProjectConfig::Load(const std::filesystem::path& path)
{
    Error_ = std::make_unique<CustomError>();
    if (path.empty())
        return false;
    std::string text;
    {
        if (!ReadFileBytes(path, text)) {
            Error_->SetError("Unable to open Project file.");
            return false;
        }
    }
    try {
        ProjectFolder_ = IncludeTrailingSeparator(FromPath(path.parent_path().empty()
                                                               ? std::filesystem::current_path()
                                                               : path.parent_path()));

        // Group A: each header is searched only after the previous section.
        size_t from = 0;
        auto groupA = [&](const char* section, auto store) {
            std::string value;
            size_t next = 0;
            std::string rest = text.substr(from);
            if (sectionValue(rest, section, value, &next)) {
                store(value);
                from += next;
            }
        };
        groupA("[Version]", [&](const std::string& v) { Version_ = Trim(v); });
        groupA("[Name]", [&](const std::string& v) { Name_ = Trim(v); });
        groupA("[Icon File]", [&](const std::string& v) { IconFile_ = Trim(v); });
        groupA("[Search Directory]", [&](const std::string& v) { SearchDirectory_ = Trim(v); });
        groupA("[Menu Type]", [&](const std::string& v) { MenuType_ = Trim(v); });
        groupA("[Has Zip Support]", [&](const std::string& v) { HasZipSupport_ = flag(v); });
        // The project's files are named after it in its folder.
        if (!StringValidation::IsValidName(Name_)) {
            Error_->SetError("Invalid Project Name: " + Name_);
            return false;
        }

        // The lists.
        FileTypes_.Clear();
        readList(text, from, "[File Types]", FileTypes_);
        Categories_.Clear();
        readList(text, from, "[Categories]", Categories_);

        // Group B: anywhere in what is left, each only for versions that have it.
        std::string rest = text.substr(from);
        auto groupB = [&](const Introduced& s, auto store, auto older) {
            if (VersionOlder(Version_, s.version)) {
                older();
                return;
            }
            std::string value;
            if (sectionValue(rest, s.section, value))
                store(value);
        };
        groupB(kLanguage, [&](const std::string& v) { Language_ = v; }, [&] { Language_ = "English"; });
        groupB(kHasRar, [&](const std::string& v) { HasRarSupport_ = flag(v); }, [&] { HasRarSupport_ = true; });
        groupB(kAutoAssign, [&](const std::string& v) { AutoAssignPicture_ = flag(v); },
               [&] { AutoAssignPicture_ = false; });
        groupB(kIncludeDir, [&](const std::string& v) { IncludeDirectoryInName_ = flag(v); },
               [&] { IncludeDirectoryInName_ = false; });
        groupB(kAboutTxtDesc, [&](const std::string& v) { AboutTxtAsExeDescription_ = flag(v); },
               [&] { AboutTxtAsExeDescription_ = false; });
        groupB(kNoAboutTxt, [&](const std::string& v) { DoNotListAboutTxtFiles_ = flag(v); },
               [&] { DoNotListAboutTxtFiles_ = false; });
        groupB(kProjectType, [&](const std::string& v) { ProjectType_ = StrToInt(v); }, [&] { ProjectType_ = 0; });

        Modified_ = VersionOlder(Version_, CurrentVersion);
        groupB(kSearchSub, [&](const std::string& v) { SearchSubDirectories_ = flag(v); },
               [&] { SearchSubDirectories_ = true; });
        // The signing sections count only with their certificate.
        std::string certificate;
        if (sectionValue(rest, kSigningCertificate, certificate) && !Trim(certificate).empty()) {
            SigningCertificate_ = Trim(certificate);
            const std::pair<const char*, std::string*> signing[] = {
                {kSigningTimestampServer, &SigningTimestampServer_},
                {kSigningDescription, &SigningDescription_},
                {kSigningWebAddress, &SigningWebAddress_},
                {kSigningPasswordVariable, &SigningPasswordVariable_},
            };
            for (const auto& [header, field] : signing) {
                std::string value;
                if (sectionValue(rest, header, value))
                    *field = Trim(value);
            }
        }
        std::string value;
        if (sectionValue(rest, kDiscLabel, value))
            DiscLabel_ = OneLine(value);
        if (sectionValue(rest, kAutoPlayText, value))
            AutoPlayText_ = OneLine(value);
        return true;
    } catch (const std::exception& e) {
        Error_->SetError(e.what());
        return false;
    }
}

} // namespace corvane
