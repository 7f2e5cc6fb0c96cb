// Fuzzes the signature reader: a whole PE file image in, the signer and the
// timestamp out.
#include "core/disc/authenticode_info.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const corvane::AuthenticodeInfo info =
        corvane::ReadAuthenticode(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)info;
    return 0;
}
