#pragma once
// The folder of the running program, where the files delivered beside it
// ("Menu.exe", "App.dll", "Examples\") are found.
#include <string>

namespace corvane {

// The folder of the running executable with a trailing separator, as bytes;
// empty when the system cannot tell.
std::string RunningProgramFolder();

} // namespace corvane
