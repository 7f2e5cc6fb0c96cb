#pragma once
// The command registry of corvane-cli. Every command group lives in its own
// file and registers itself with a static Registrar.
#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

// Exit codes shared by every command.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct Command {
    std::string name;   // first word on the command line
    std::string usage;  // one or more lines for --help
    int (*run)(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
    // "COMMAND --help": what the command writes (files, stdout, stderr) and
    // its exit codes.
    std::string help;
};

void registerCommand(Command command);
const std::vector<Command>& commands();

// Runs a whole command line (without the program name); used by main and by tests.
// Flushes out at the end: output that could not be written fails the run
// (exit 1, with a message on err).
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

struct Registrar {
    explicit Registrar(Command command) { registerCommand(std::move(command)); }
};

} // namespace corvane::cli
