// Fuzzes the "update.cfg" reader and the download name taken from its URL.
#include "core/update/update_cfg.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    corvane::UpdateCfg cfg;
    corvane::CustomError error;
    if (corvane::ReadUpdateCfg(text, cfg, error))
        corvane::DownloadFileName(cfg.Url);
    return 0;
}
