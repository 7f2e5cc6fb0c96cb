// Fuzzes the build's rewrite of the menu form file, including the reading of
// the file paths its string values name. Nothing is copied.
#include "core/disc/build_steps.h"
#include "core/util/text.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = corvane::SplitLines(text);
    size_t named = 0;
    corvane::RewriteMenuLines(lines, [&](const std::string& path) {
        named += path.size();
        return named % 7 != 3; // stop now and then, as a failed copy does
    });
    return 0;
}
