/*
 * Holds the fixed table of menu control kinds, finds entries by kind word or class name, and turns
 * action codes into text. Lookups scan one static table and hand out pointers into it, so callers
 * may keep them while the program runs but must not free them. An unknown word or class gives
 * null.
 */
#include "core/designer/menu_controls.h"

namespace corvane {

const std::vector<ControlKind>& ControlKinds()
{
    static const std::vector<ControlKind> kinds = {
        {"Label", "TCoolLabel", "Label", "Label", "Label", 0, ""},
        {"HyperLink", "TKyLink", "Link", "HyperLink", "HyperLink", 1, "HyperLink"},
        {"Image", "TKyImage", "Image", "Picture", "Picture", 5, ""},
        {"Button", "TKyButton", "Button", "Button", "Button", 2, "Button"},
        {"Panel", "TdxfGroupBox", "Panel", "Panel", "Panel", 8, "Panel"},
        {"List", "TKyListBox", "ListBox", "File List", "File List", 3, "File List"},
        {"TreeView", "TKyTreeView", "TreeView", "Category\nFile List", "Category File List", 4, "Category File List"},
        {"Edit", "TKyEdit", "Edit", "Short\nDescription", "Short Description", 6, "Short Description"},
        {"Memo", "TKyMemo", "Memo", "Long\nDescription", "Long Description", 7, "Long Description"},
        {"FileImage", "TKyFileImage", "FileImage", "File Picture", "File Picture", 9, ""},
        {"AVIPlayer", "TActiveMovie", "AVIPlayer", "AVI Player", "AVI Player", 11, "AVI Player"},
    };
    return kinds;
}

const ControlKind* FindControlKind(std::string_view kindWord)
{
    for (const auto& k : ControlKinds()) {
        // The match is exact and case-sensitive: "List" finds the TKyListBox entry, while "list"
        // or the name base "ListBox" finds nothing.
        if (kindWord == k.kindWord)
            return &k;
    }
    return nullptr;
}

const ControlKind* ControlKindOfClass(std::string_view className)
{
    for (const auto& k : ControlKinds()) {
        if (className == k.className)
            return &k;
    }
    return nullptr;
}

bool IsMenuControlClass(std::string_view className) { return ControlKindOfClass(className) != nullptr; }

int NormalizeActionCode(int code) { return code >= 1 && code <= 5 ? code : ActionDoNothing; }

const char* ActionText(int code)
{
    static const char* const texts[] = {
        "Do Nothing", "Execute Selected File", "Browse", "Exit", "Execute a Specific File",
        "Launch Browser and Go To a Web Site",
    };
    // Normalising first keeps the index within the six texts: 5 gives the web site text, while 6
    // or -1 becomes 0 and gives "Do Nothing".
    return texts[NormalizeActionCode(code)];
}

} // namespace corvane
