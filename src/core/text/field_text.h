#pragma once
// Which kind of text (code_page.h) each field of the program's files holds,
// written down once: the readers, the writers, corvane-cli's JSON and the
// build's checks all ask here.
#include <string_view>

namespace corvane {

enum class TextKind {
    DiscText, // in the disc's code page
    HostPath, // the author's file system's bytes
    FormText, // Unicode (UTF-8 in memory)
};

// A catalogue record's fields, by their names in corvane-cli's JSON:
//   Title, Category, Description, CDPath, ViewerName, Version  - disc texts
//     (the disc shows them, "Menu.exe" opens CDPath from the disc);
//   FilePath, Picture, AIPPath, ViewerPath                    - host paths
//     (the build reads them on the author's machine).
// The catalogue's IconFile and the project's search folder, icon and
// template paths are host paths; the project's title and the volume label
// are disc texts. Unknown names count as disc texts.
constexpr TextKind CatalogueFieldKind(std::string_view field)
{
    return field == "FilePath" || field == "Picture" || field == "AIPPath" || field == "ViewerPath" ||
                   field == "IconFile"
               ? TextKind::HostPath
               : TextKind::DiscText;
}

// The project file's fields, by their names in corvane-cli's JSON: the
// project's name (it names the project's own files), its folders, the icon
// and the menu template's name (a folder of the program) are host paths;
// file types, categories, the language, the disc's label and its AutoPlay
// text are disc texts. The code-signing fields (Signing...) go to the
// signing tool on the author's machine and never onto the disc: host paths
// too.
constexpr TextKind ProjectFieldKind(std::string_view field)
{
    return field == "Name" || field == "ProjectFolder" || field == "IconFile" || field == "SearchDirectory" ||
                   field == "MenuType" || field.substr(0, 7) == "Signing"
               ? TextKind::HostPath
               : TextKind::DiscText;
}

} // namespace corvane
