// Fuzzes the caption reader of the archive export (a menu window file).
#include "core/auxiliary/archive_export.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    volatile size_t length = corvane::ReadMenuCaption(text).size();
    (void)length;
    return 0;
}
