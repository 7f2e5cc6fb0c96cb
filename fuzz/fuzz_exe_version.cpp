// Fuzzes the version reader: a whole file image (PE or ELF) in, every
// property out.
#include "core/exe/exe_version.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view image(reinterpret_cast<const char*>(data), size);
    corvane::ExeVersionInfo info;
    // An image that LoadImage refuses ends the run here, so the lookups below work only on
    // accepted ones.
    if (!info.LoadImage(image))
        return 0;
    for (const char* field : {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
                              "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments"}) {
        // A fixed size lets a long property value meet the limit passed to Field; Text fetches the
        // same property again as a string without one.
        char buffer[260];
        uint32_t version = 0;
        info.Field(field, buffer, sizeof buffer, &version);
        std::string text = info.Text(field);
        corvane::TPemExeVersion::MajorPart(text);
        corvane::TPemExeVersion::NonEmptyPart(text, 3);
    }
    return 0;
}
