/*
 * Builds the socket paths by which the updater finds running programs; both sides must derive them
 * here from the same title bytes. Nothing is created on disk.
 */
#include "core/update/close_request.h"

#include <openssl/sha.h>

#include <cstdio>
#if defined(_WIN32)
#else
#include <unistd.h>
#endif

namespace corvane {

std::filesystem::path CloseRequestFolder()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
#if defined(_WIN32)
    return base / "corvane-close";
#else
    // The user id keeps the folders of several users apart in a shared temporary directory.
    return base / ("corvane-close-" + std::to_string(getuid()));
#endif
}

std::string CloseRequestPrefix(std::string_view title)
{
    // A digest keeps the socket path short whatever the title holds.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(title.data()), title.size(), digest);
    std::string prefix;
    char hex[3];
    // Eight digest bytes give sixteen hex digits, so with the dot the prefix is 17 characters for
    // any title. The process id follows the dot.
    for (int i = 0; i < 8; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        prefix += hex;
    }
    return prefix + ".";
}

std::filesystem::path CloseRequestSocket(std::string_view title, long long processId)
{
    return CloseRequestFolder() / (CloseRequestPrefix(title) + std::to_string(processId));
}

} // namespace corvane
