#pragma once
// Reads the text fields of an executable's version resource.
//
// Windows programs keep it as the RT_VERSION resource of their PE file (32- or
// 64-bit); our own Linux programs carry the same VS_VERSIONINFO block in the
// ELF section ".corvane_version". The file is parsed here on every platform,
// so a found Windows program gets its product name and description even when
// the catalogue is built elsewhere. Every offset and length taken from the
// file is checked: a damaged file reads as one without version information.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The ELF section that holds our own programs' VS_VERSIONINFO block.
inline constexpr const char* VersionInfoSectionName = ".corvane_version";

// Finds the VS_VERSIONINFO block in a whole file image (PE or ELF). False when
// the image has none or is damaged.
bool ExtractVersionInfoBlock(std::string_view image, std::string& block);
// The same, reading only the parts of the file it needs.
bool ReadVersionInfoBlock(const std::string& fileName, std::string& block);

// Looks up a sub-block such as "\VarFileInfo\Translation" (binary value: its
// bytes) or "\StringFileInfo\040904e4\ProductName" (text value: converted to
// 8-bit Windows-1252, up to its terminating NUL). Names match without regard
// to case, as Windows matches them. False when the path does not exist.
bool QueryVersionValue(std::string_view block, std::string_view subBlock, std::string& value);

// Reads "%i"-style numbers separated by "," or "." into one packed value, the
// first number in the highest byte.
uint32_t PackVersionNumbers(std::string_view text);

// The processor a Windows program is built for, from its PE header.
enum class ExeMachine { None, X86, X64, Other };
// None when the file is no Windows program (or cannot be read).
ExeMachine ReadExeMachine(const std::string& fileName);

// The VS_VERSIONINFO block of one file, read once and queried as often as
// needed; the file search reads two fields of every program it finds.
class ExeVersionInfo {
public:
    bool Load(const std::string& fileName);
    bool LoadImage(std::string_view image);
    bool Loaded() const { return !block_.empty(); }
    // The raw value of a string field of the first translation: up to
    // size - 1 characters go to buffer (NUL-terminated). Returns the value's
    // length, 0 when nothing was found.
    int Field(const std::string& field, char* buffer, int size, uint32_t* version) const;
    // The field's text, cut after 259 characters and trimmed.
    std::string Text(const std::string& field) const;

private:
    std::string block_;
};

// A file's version information, read again on every property read.
class TPemExeVersion {
public:
    TPemExeVersion() = default;

    void SetExeName(const std::string& name) { ExeName_ = name; }
    const std::string& GetExeName() const { return ExeName_; }

    std::string GetCompanyName() const { return String("CompanyName"); }
    std::string GetFileDescription() const { return String("FileDescription"); }
    std::string GetFileVersion() const { return String("FileVersion"); }
    std::string GetInternalName() const { return String("InternalName"); }
    std::string GetLegalCopyright() const { return String("LegalCopyright"); }
    std::string GetLegalTrademarks() const { return String("LegalTrademarks"); }
    std::string GetOriginalFilename() const { return String("OriginalFilename"); }
    std::string GetProductName() const { return String("ProductName"); }
    std::string GetProductVersion() const { return String("ProductVersion"); }
    std::string GetComments() const { return String("Comments"); }
    std::string GetMajorVersion() const { return MajorPart(GetFileVersion()); }
    std::string GetMinorVersion() const { return NonEmptyPart(GetFileVersion(), 1); }
    std::string GetRelease() const { return NonEmptyPart(GetFileVersion(), 2); }
    std::string GetBuild() const { return NonEmptyPart(GetFileVersion(), 3); }

    // The low-level reader behind the string getters: see ExeVersionInfo::Field.
    static int GetFileVersionField(const std::string& fileName, const std::string& field, char* buffer, int size,
                                   uint32_t* version);

    // The text before the first "." ("" when there is none).
    static std::string MajorPart(std::string_view fileVersion);
    // The index-th (from 0) non-empty part between dots ("" when missing).
    static std::string NonEmptyPart(std::string_view fileVersion, int index);

private:
    std::string String(const char* field) const;

    std::string ExeName_;
};

} // namespace corvane
