// Fuzzes the links file reader: the first byte chooses the enciphered or the
// plain form, the rest is the file.
#include "core/update/app_config.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    corvane::AppConfig c("kwr3tmubz", "pqm839w");
    c.LoadText(bytes, (data[0] & 1) == 0);
    return 0;
}
