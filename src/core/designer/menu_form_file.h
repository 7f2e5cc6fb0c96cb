#pragma once
// The menu form file: reading it into a MenuDocument, writing a document in
// the text form byte for byte, and upgrading files made before the window had
// a skin component.
#include "core/designer/menu_document.h"
#include "core/project/custom_error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Where the three file operations report what the user is to see; the
// authoring program routes it to its prompt (a plain message box).
class FormMessageSink {
public:
    virtual ~FormMessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

inline constexpr const char* ErrorLoadingForm = "Error Loading Form Configuration";
inline constexpr const char* ErrorSavingForm = "Error Saving Form Configuration";
inline constexpr const char* ErrorUpgradingForm = "Error Upgrading Menu Config";

// The text SaveMenuForm writes for the document.
std::string ComposeMenuForm(const MenuDocument& doc);

// Reads text into the document: frees everything the window owns, then
// applies the root's name and properties and creates every object anew. An
// unknown property, a value that does not suit its property and an object of
// an unknown class (or one that cannot live where it stands) are skipped
// silently with everything inside. Text that is not valid text form, or a
// component name used twice, ends the read: false, the reason in error, and
// the document keeps what was read before.
bool ReadMenuForm(MenuDocument& doc, std::string_view text, CustomError& error);

// Whether the text reads as a menu form without a fault. A file that does not
// is never written over itself or over another menu file: what a partial
// read kept would replace the whole design. error (when given) says where.
bool IsCompleteMenuForm(std::string_view text, CustomError* error = nullptr);

// The controls as the clipboard holds them: each one's object (with
// everything inside it) in the text form, one after another.
std::string ComposeControls(const std::vector<const FormComponent*>& controls);

// Adds the controls of such text to the parent, at the top of its stacking
// order and last in its tab order. Every pasted control (and every control
// inside one) gets a fresh name by the palette's rule; its properties are
// kept. Objects the parent cannot hold are skipped. Returns the controls
// added directly to the parent; none when the text is not form text.
std::vector<FormComponent*> PasteControls(MenuDocument& doc, FormComponent& parent, std::string_view text);

// The upgrade of a file's text. `changed` is false when the text already has
// the skin object ("object BitmapFormSkin1", case ignored); the result is
// false when the text has no line to replace.
bool UpgradeMenuFormText(std::string_view text, std::string& upgraded, bool& changed);

// The operations of the design window. Each shows its own message through
// the sink on failure and returns whether it succeeded; error (when given)
// receives the reason.
bool LoadMenuForm(MenuDocument& doc, const std::filesystem::path& path, FormMessageSink& messages,
                  CustomError* error = nullptr);
// Writes through a temporary file, so a failed save leaves the old file whole.
bool SaveMenuForm(const MenuDocument& doc, const std::filesystem::path& path, FormMessageSink& messages,
                  CustomError* error = nullptr);
// An empty path does nothing. A file that already has the skin object, or
// that does not read completely (the load reports it), is left untouched;
// otherwise its last line (the root's "end") is replaced by
// the skin object and a new "end".
bool UpgradeMenuForm(const std::filesystem::path& path, FormMessageSink& messages, CustomError* error = nullptr);

} // namespace corvane
