/*
 * Asks the system for the path of the running executable and returns its folder, or an empty
 * string on failure.
 */
#include "core/util/program_folder.h"

#include "core/util/file_util.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

namespace corvane {

std::string RunningProgramFolder()
{
    std::filesystem::path exe;
#if defined(_WIN32)
    // The buffer grows until the whole path fits (paths may pass MAX_PATH).
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n means
        // a whole path. The size doubles from 260 to 520 and on to 33280, where the search gives
        // up.
        if (n < buffer.size()) {
            exe = std::filesystem::path(std::wstring(buffer.data(), n));
            break;
        }
        if (buffer.size() >= 32768)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::string();
#endif
    return IncludeTrailingSeparator(FromPath(exe.parent_path()));
}

} // namespace corvane
