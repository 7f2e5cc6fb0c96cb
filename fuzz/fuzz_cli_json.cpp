// Fuzzes corvane-cli's JSON input: "project write" and "catalogue write" read
// one object from stdin and write the file it describes.
#include "cli/command.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("fuzz_cli_json_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const char* command : {"project", "catalogue"}) {
        std::istringstream in(input);
        std::ostringstream out, err;
        std::string file = (folder / (std::string(command) + ".out")).string();
        corvane::cli::runCommandLine({command, "write", file}, in, out, err);
        // What was written must show again.
        std::istringstream none;
        corvane::cli::runCommandLine({command, "show", file}, none, out, err);
    }
    return 0;
}
