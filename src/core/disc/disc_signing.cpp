/*
 * Collects what a build needs to sign the programs on the disc and runs the signing. The caller
 * gets the settings from ProjectSigning, fills in the password, which may come from
 * PasswordFromEnvironment, and hands both to SignDiscPrograms. That function takes its files from
 * DiscPrograms and passes them to the signer one by one.
 */
#include "core/disc/disc_signing.h"

#include "core/disc/build_host.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include <cstdlib>
#include <system_error>

namespace corvane {

std::optional<SigningSettings> ProjectSigning(const ProjectConfig& config)
{
    if (config.GetSigningCertificate().empty())
        return std::nullopt;
    SigningSettings settings;
    settings.certificateFile = config.GetSigningCertificate();
    settings.timestampUrl = config.GetSigningTimestampServer();
    settings.description = config.GetSigningDescription();
    settings.webAddress = config.GetSigningWebAddress();
    return settings;
}

std::optional<std::string> PasswordFromEnvironment(const std::string& variable)
{
    if (variable.empty())
        return std::nullopt;
    const char* value = std::getenv(variable.c_str());
    // A variable that is set but empty gives an empty password, not nullopt.
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::vector<std::string> DiscPrograms(const std::string& buildFolder)
{
    std::vector<std::string> files;
    for (const char* name : {"Menu.exe", "UnzDll.dll"}) {
        const fs::path file = ToPath(buildFolder) / name;
        std::error_code ec;
        if (fs::is_regular_file(file, ec))
            files.push_back(FromPath(file));
    }
    return files;
}

bool SignDiscPrograms(const std::string& buildFolder, const SigningSettings& settings, CodeSigner& signer,
                      BuildStatus* status)
{
    for (const std::string& file : DiscPrograms(buildFolder)) {
        if (status) {
            status->SetStatus("Signing " + FromPath(ToPath(file).filename()));
            status->ProcessMessages();
        }
        // Stops at the first failure: when "UnzDll.dll" fails, "Menu.exe" before it stays signed.
        if (!signer.SignFile(file, settings))
            return false;
    }
    return true;
}

} // namespace corvane
