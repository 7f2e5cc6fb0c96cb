// Fuzzes the reader of the menu player's event log that the scenario tests use.
#include "player_log.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane::playertest;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const PlayerEvent& event : ParsePlayerLog(text)) {
        ControlOf(event);
        ClientAreaOf(event);
        FileNameOfPath(event.Field(0));
        event.Line();
    }
    return 0;
}
