#pragma once
// Signing the disc's programs as a build does it, for the authoring program
// and corvane-cli alike: which certificate the project names, where its
// password comes from, and the signing of the Build folder's copies of
// "Menu.exe" and "UnzDll.dll" (never the program folder's originals).
#include "core/disc/code_signer.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProjectConfig;
class BuildStatus;

// The project's signing without its password; nullopt when the project
// names no certificate (nothing is signed).
std::optional<SigningSettings> ProjectSigning(const ProjectConfig& config);

// The environment variable that holds the password, when the project names
// one; nullopt when it names none or the variable is not set.
std::optional<std::string> PasswordFromEnvironment(const std::string& variable);

// The files a build signs: those of "Menu.exe" and "UnzDll.dll" that the
// Build folder holds.
std::vector<std::string> DiscPrograms(const std::string& buildFolder);

// Signs the disc's programs in the Build folder with settings (password
// included). status, when given, names each file ("Signing Menu.exe"). On
// failure signer.Error() holds the reason: the tool's own words or the
// certificate's refusal.
bool SignDiscPrograms(const std::string& buildFolder, const SigningSettings& settings, CodeSigner& signer,
                      BuildStatus* status = nullptr);

} // namespace corvane
