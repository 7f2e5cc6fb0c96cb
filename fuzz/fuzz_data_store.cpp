// Fuzzes the catalogue reader.
#include "core/project/data_store.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Load takes a path, so the input first goes through a file; Compose then runs only on a catalogue
// that Load accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps parallel runs apart.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz_catalogue_" + std::to_string(getpid()) + ".cdc");
    {
        // The enclosing block closes the stream, and so flushes it, before Load opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    corvane::DataStore d;
    if (d.Load(file))
        d.Compose();
    return 0;
}
