#pragma once
// corvane-cli build: the folder where "Menu.exe" and the archive libraries
// are looked for.
#include <string>

namespace corvane::cli {

struct RunContext;

// The run's program folder (tests run the command in-process with their
// own), else the folder of corvane-cli itself; ends with a separator.
std::string BuildProgramFolder(const RunContext& context);

} // namespace corvane::cli
