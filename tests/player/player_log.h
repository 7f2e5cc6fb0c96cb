#pragma once
// The menu player's event log (CORVANE_PLAYER_LOG): one event per line, UTF-8,
// fields separated by tabs; the first field names the event.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::playertest {

struct PlayerEvent {
    std::string kind;                // "ready", "control", "select", ...
    std::vector<std::string> fields; // the fields after the kind
    // The field at i, "" when the line has fewer.
    const std::string& Field(size_t i) const;
    std::string Line() const; // as written, for messages
};

struct ControlGeometry {
    std::string name;
    std::string className;
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ControlGeometry&) const = default;
};

struct ClientArea {
    int left = 0, top = 0, width = 0, height = 0; // screen coordinates
};

// Every complete line of the text (a last line without its line end is left
// for the next read, as the player may be writing it). CR before LF is
// dropped; empty lines are skipped.
std::vector<PlayerEvent> ParsePlayerLog(std::string_view text);

// A decimal integer of the whole field (optional sign), nullopt otherwise.
std::optional<int> ParseInt(std::string_view field);

// The "control" events as geometry; nullopt for a line whose numbers do not read.
std::optional<ControlGeometry> ControlOf(const PlayerEvent& event);
// The "window" event as the client area; nullopt when its numbers do not read.
std::optional<ClientArea> ClientAreaOf(const PlayerEvent& event);

// The file name at the end of a Windows or POSIX path ("C:\a\setup.exe" -> "setup.exe").
std::string FileNameOfPath(std::string_view path);

} // namespace corvane::playertest
