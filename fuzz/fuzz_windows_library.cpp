// Fuzzes the check that decides whether the program folder's "UNRAR.dll" is
// a real Windows library the build may copy onto a disc: any bytes as the
// file. The check reads a header at an offset the file gives.
#include "core/disc/build_steps.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file = [] {
        std::random_device random;
        return std::filesystem::temp_directory_path() /
               ("corvane-fuzz-library-" + std::to_string(random()) + ".dll");
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    corvane::IsWindowsLibrary(file.string());
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return 0;
}
