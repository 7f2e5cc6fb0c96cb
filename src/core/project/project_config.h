#pragma once
// The settings of one menu project and its project file (".cdprj").
#include "core/project/custom_error.h"
#include "core/util/sorted_text_list.h"

#include <filesystem>
#include <memory>
#include <string>

namespace corvane {

class FileWriter;
const FileWriter& DiskFiles();

class ProjectConfig {
public:
    static constexpr const char* CurrentVersion = "5.03";

    ProjectConfig();

    const std::string& GetName() const { return Name_; }
    const std::string& GetProjectFolder() const { return ProjectFolder_; }
    const std::string& GetIconFile() const { return IconFile_; }
    const std::string& GetSearchDirectory() const { return SearchDirectory_; }
    const std::string& GetMenuType() const { return MenuType_; }
    bool GetHasZipSupport() const { return HasZipSupport_; }
    bool GetHasRarSupport() const { return HasRarSupport_; }
    bool GetAutoAssignPicture() const { return AutoAssignPicture_; }
    bool GetIncludeDirectoryInName() const { return IncludeDirectoryInName_; }
    bool GetAboutTxtAsExeDescription() const { return AboutTxtAsExeDescription_; }
    bool GetDoNotListAboutTxtFiles() const { return DoNotListAboutTxtFiles_; }
    bool GetSearchSubDirectories() const { return SearchSubDirectories_; }
    // What Windows shows for the disc (Autorun.inf's "label=" and "action="),
    // in the disc's code page; empty: nothing is written.
    const std::string& GetDiscLabel() const { return DiscLabel_; }
    const std::string& GetAutoPlayText() const { return AutoPlayText_; }
    bool IsModified() const { return Modified_; }

    // Code signing of the disc's programs. Optional sections of the file,
    // written only while a certificate is set; without one nothing is
    // signed and the file is what it always was. No password is kept: it is
    // asked for at build time, or read from the environment variable named
    // here.
    const std::string& GetSigningCertificate() const { return SigningCertificate_; }
    const std::string& GetSigningTimestampServer() const { return SigningTimestampServer_; }
    const std::string& GetSigningDescription() const { return SigningDescription_; }
    const std::string& GetSigningWebAddress() const { return SigningWebAddress_; }
    const std::string& GetSigningPasswordVariable() const { return SigningPasswordVariable_; }
    void SetSigningCertificate(const std::string& v) { SigningCertificate_ = v; Modified_ = true; }
    void SetSigningTimestampServer(const std::string& v) { SigningTimestampServer_ = v; Modified_ = true; }
    void SetSigningDescription(const std::string& v) { SigningDescription_ = v; Modified_ = true; }
    void SetSigningWebAddress(const std::string& v) { SigningWebAddress_ = v; Modified_ = true; }
    void SetSigningPasswordVariable(const std::string& v) { SigningPasswordVariable_ = v; Modified_ = true; }

    void SetName(const std::string& v) { Name_ = v; Modified_ = true; }
    void SetProjectFolder(const std::string& v) { ProjectFolder_ = v; Modified_ = true; }
    void SetIconFile(const std::string& v) { IconFile_ = v; Modified_ = true; }
    void SetSearchDirectory(const std::string& v) { SearchDirectory_ = v; Modified_ = true; }
    void SetMenuType(const std::string& v) { MenuType_ = v; Modified_ = true; }
    void SetHasZipSupport(bool v) { HasZipSupport_ = v; Modified_ = true; }
    void SetHasRarSupport(bool v) { HasRarSupport_ = v; Modified_ = true; }
    void SetAutoAssignPicture(bool v) { AutoAssignPicture_ = v; Modified_ = true; }
    void SetIncludeDirectoryInName(bool v) { IncludeDirectoryInName_ = v; Modified_ = true; }
    void SetAboutTxtAsExeDescription(bool v) { AboutTxtAsExeDescription_ = v; Modified_ = true; }
    void SetDoNotListAboutTxtFiles(bool v) { DoNotListAboutTxtFiles_ = v; Modified_ = true; }
    void SetSearchSubDirectories(bool v) { SearchSubDirectories_ = v; Modified_ = true; }
    // A setting kept in the project's other files (the disc's language, in its
    // menu window) changed: the next save must happen all the same.
    void SetModified() { Modified_ = true; }
    // One line each: line breaks and other control characters become spaces.
    void SetDiscLabel(const std::string& v) { DiscLabel_ = OneLine(v); Modified_ = true; }
    void SetAutoPlayText(const std::string& v) { AutoPlayText_ = OneLine(v); Modified_ = true; }
    static std::string OneLine(std::string text);
    // The language is carried through without marking the project modified.
    void SetLanguage(const std::string& v) { Language_ = v; }
    void SetProjectType(int v) { ProjectType_ = v; }

    // Empty the field's list and add every item of the given one; set Modified.
    void SetFileTypes(const SortedTextList& list);
    void SetCategories(const SortedTextList& list);
    void GetFileTypes(SortedTextList& list) const;
    void GetCategories(SortedTextList& list) const;
    const SortedTextList& FileTypes() const { return FileTypes_; }
    const SortedTextList& Categories() const { return Categories_; }

    // Read-only views used by the file's own readers and the command-line tool.
    const std::string& Version() const { return Version_; }
    const std::string& Language() const { return Language_; }
    int ProjectType() const { return ProjectType_; }

    // Load is called on a newly constructed object. Both return false and keep
    // the reason in Error() on failure; neither shows anything.
    bool Load(const std::filesystem::path& path);
    bool Save(const std::filesystem::path& path, const FileWriter& files = DiskFiles());
    // The text Save writes (for the current version).
    std::string Compose() const;

    const CustomError* Error() const { return Error_.get(); }

private:
    std::string Version_ = CurrentVersion;
    std::string Name_;
    std::string ProjectFolder_;
    std::string IconFile_;
    std::string SearchDirectory_;
    SortedTextList FileTypes_;
    SortedTextList Categories_;
    std::string MenuType_;
    bool HasZipSupport_ = true;
    bool HasRarSupport_ = true;
    bool AutoAssignPicture_ = false;
    bool IncludeDirectoryInName_ = false;
    bool AboutTxtAsExeDescription_ = false;
    bool DoNotListAboutTxtFiles_ = false;
    std::string Language_;
    int ProjectType_ = 0;
    bool SearchSubDirectories_ = true;
    std::string SigningCertificate_;
    std::string SigningTimestampServer_;
    std::string SigningDescription_;
    std::string SigningWebAddress_;
    std::string SigningPasswordVariable_;
    std::string DiscLabel_;
    std::string AutoPlayText_;
    bool Modified_ = false;
    std::unique_ptr<CustomError> Error_;
};

} // namespace corvane
