// Fuzzes the project file reader.
#include "core/project/project_config.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once and reused for every input; the process id keeps parallel runs from writing over
    // each other's file.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz_project_" + std::to_string(getpid()) + ".cdprj");
    {
        // The stream must be closed before Load reads the file, hence the block.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    corvane::ProjectConfig p;
    if (p.Load(file))
        p.Compose();
    return 0;
}
