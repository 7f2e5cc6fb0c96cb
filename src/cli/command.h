#pragma once
// The command registry of corvane-cli. Every command group lives in its own
// file and registers itself with a static Registrar.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane::cli {

// Exit codes shared by every command.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// What a run takes from its surroundings besides its streams. corvane-cli
// itself leaves both empty; tests that run commands in-process set them.
struct RunContext {
    // Whether err counts as a terminal (progress rewritten in place);
    // nullopt: err is one when it is the process's stderr on a terminal.
    std::optional<bool> terminal;
    // Where "Menu.exe", the archive libraries and the templates are looked
    // for; empty: corvane-cli's own folder.
    std::string programFolder;
};

struct Command {
    std::string name;   // first word on the command line
    std::string usage;  // one or more lines for --help
    int (*run)(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               const RunContext& context);
    // "COMMAND --help": what the command writes (files, stdout, stderr) and
    // its exit codes.
    std::string help;
};

void registerCommand(Command command);
const std::vector<Command>& commands();

// Runs a whole command line (without the program name); used by main and by tests.
// Flushes out at the end: output that could not be written fails the run
// (exit 1, with a message on err).
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   const RunContext& context = {});

struct Registrar {
    explicit Registrar(Command command) { registerCommand(std::move(command)); }
};

} // namespace corvane::cli
