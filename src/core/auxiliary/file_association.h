#pragma once
// Registers the project file type (".cdprj") with the desktop so that opening
// a project file starts the program with the file as its first argument.
#include <filesystem>
#include <string>

namespace corvane {

// The classes root of the Windows registry, as far as the association needs
// it: keys addressed by backslash paths, each with a default (unnamed) text.
class AssociationStore {
public:
    virtual ~AssociationStore() = default;
    // Removes the key with its subkeys; a missing key is no error.
    virtual void DeleteKey(const std::string& key) = 0;
    // Creates the key when needed and sets its default value. False when the
    // key cannot be opened (the value is then skipped).
    virtual bool WriteDefaultValue(const std::string& key, const std::string& value) = 0;
    // Makes the changes permanent; false when they did not reach the store.
    virtual bool Flush() { return true; }
};

class FileAssociation {
public:
    // The Windows form: removes the keys older versions left under
    // "Applications" and writes the three keys of ".cdprj" for the program at
    // programPath. True when the store raised no error; a key that cannot be
    // opened is skipped silently.
    bool Register(AssociationStore& store, const std::string& programPath);

    // The freedesktop form: a MIME type for "*.cdprj" under
    // dataHome/mime/packages and a desktop entry that opens such files with
    // the program under dataHome/applications. A file is rewritten only when
    // its content differs (the program moved), and *changed tells whether
    // anything was written, so the caller knows to refresh the desktop's
    // caches. False when a file could not be written.
    bool RegisterFreedesktop(const std::filesystem::path& dataHome, const std::string& programPath,
                             bool* changed = nullptr);

    static constexpr const char* MimeType = "application/x-corvane-project";
    static constexpr const char* MimeFileName = "corvane-project.xml";
    static constexpr const char* DesktopFileName = "corvane-tarn.desktop";

    static std::string MimeTypeXml();
    static std::string DesktopEntry(const std::string& programPath);
    // The program path as one argument of a desktop entry's Exec line.
    static std::string QuoteExecArgument(const std::string& argument);
};

} // namespace corvane
