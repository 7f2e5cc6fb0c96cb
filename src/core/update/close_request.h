#pragma once
// How the updater asks running authoring programs to close: each program
// listens on a local socket in a per-user folder, named after a digest of
// its title and its process id; the updater connects to every socket of the
// title, sends CloseRequestMessage and reads one reply line.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::string_view CloseRequestMessage = "close\n";
// The program's answer once its close handler has run.
inline constexpr std::string_view CloseReplyClosed = "closed\n";
inline constexpr std::string_view CloseReplyKept = "kept\n"; // e.g. the save question was cancelled

// The per-user folder holding the sockets.
std::filesystem::path CloseRequestFolder();
// The socket names of one title start with this prefix.
std::string CloseRequestPrefix(std::string_view title);
// The socket of one running program.
std::filesystem::path CloseRequestSocket(std::string_view title, long long processId);

} // namespace corvane
