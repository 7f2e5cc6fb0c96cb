#pragma once
// corvane-cli build: the folder where "Menu.exe" and the archive libraries
// are looked for.
#include <string>

namespace corvane::cli {

// The folder of corvane-cli itself, ending with a separator, unless a test
// has set another with SetBuildProgramFolder.
std::string BuildProgramFolder();
// Tests run the command in-process and give it their own program folder; an
// empty text returns to the executable's folder.
void SetBuildProgramFolder(const std::string& folder);

} // namespace corvane::cli
