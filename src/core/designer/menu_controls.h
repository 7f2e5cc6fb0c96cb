#pragma once
// The eleven kinds of menu control: the Controls palette's items, the class
// each creates, the name base of new controls, and the action codes that
// buttons and hyperlinks carry.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct ControlKind {
    const char* kindWord;       // "Label", "HyperLink", ... (the pending control)
    const char* className;      // "TCoolLabel", ...
    const char* nameBase;       // "Label" -> Label0, Label1, ...
    const char* paletteCaption; // "Category\nFile List" has a line break
    const char* paletteHint;
    int imageIndex;             // glyph in the palette's image list
    const char* displayName;    // in lists of controls ("" for kinds that never appear there)
};

// In palette order.
const std::vector<ControlKind>& ControlKinds();
const ControlKind* FindControlKind(std::string_view kindWord);
const ControlKind* ControlKindOfClass(std::string_view className);
// The palette's "Delete" item, which creates nothing.
inline constexpr const char* DeletePaletteCaption = "Delete";
inline constexpr int DeletePaletteImage = 10;

// Whether the class is one of the eleven menu control classes (exact name).
bool IsMenuControlClass(std::string_view className);

// What a button or hyperlink does when clicked on the CD.
enum ActionCode {
    ActionDoNothing = 0,
    ActionExecuteSelectedFile = 1,
    ActionBrowse = 2,
    ActionExit = 3,
    ActionExecuteSpecificFile = 4,
    ActionLaunchBrowser = 5,
};
// Any value other than 1 to 5 counts as "Do Nothing".
int NormalizeActionCode(int code);
// The Action dialog's text of the code ("Do Nothing" for any unknown code).
const char* ActionText(int code);

// The font given to every new control that shows text.
inline constexpr const char* NewControlFontName = "MS Sans Serif";
inline constexpr int NewControlFontSize = 8;
inline constexpr int NewControlSize = 50;

} // namespace corvane
