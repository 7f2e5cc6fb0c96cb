// Fuzzes the player's zip reader: any bytes as an archive, listed and then
// extracted into a temporary folder of this process, which is emptied after
// each input. The same bytes also go through the entry name check.
#include "core/zip/zip_reader.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

static const fs::path& Target()
{
    static const fs::path target = [] {
        std::random_device random;
        fs::path folder = fs::temp_directory_path() / ("corvane_fuzz_zip_" + std::to_string(random()));
        fs::create_directories(folder);
        return folder;
    }();
    return target;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string name(size / 2, u'\0');
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::vector<std::u16string> parts;
    std::string reason;
    corvane::player::IsSafeEntryName(name, &parts, &reason);

    corvane::player::ZipReader reader;
    if (!reader.OpenMemory(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    for (const auto& entry : reader.Entries()) {
        std::string reason2;
        if (!corvane::player::IsSafeEntryName(entry.name, nullptr, &reason2))
            __builtin_trap();  // the reader let an unsafe name through
    }
    const fs::path& target = Target();
    const bool ok = reader.ExtractAll(target.native());
    std::error_code ec;
    if (!ok && !fs::is_empty(target, ec))
        __builtin_trap();  // a failed extraction left something behind
    for (const auto& item : fs::directory_iterator(target, ec))
        fs::remove_all(item.path(), ec);
    return 0;
}
