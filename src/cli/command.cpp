/*
 * Keeps one process-wide list of commands and runs a command line against it. Static Registrar
 * objects fill the list through registerCommand before main runs. runCommandLine passes the words
 * to dispatch, which answers help requests itself or hands the words after the command name to
 * that command's run function. The exit code comes back the same way, and runCommandLine then
 * flushes the output and may turn success into failure.
 */
#include "cli/command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace corvane::cli {

// A local static is built on first use. Registrars in different files run in no fixed order, so a
// namespace-level vector might not exist yet when the first one registers.
static std::vector<Command>& registry()
{
    static std::vector<Command> all;
    return all;
}

void registerCommand(Command command)
{
    auto& all = registry();
    all.push_back(std::move(command));
    // Sorting after each insertion makes the help order independent of link order. Names must be
    // unique, as duplicates are not rejected.
    std::sort(all.begin(), all.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
}

const std::vector<Command>& commands() { return registry(); }

static void printHelp(std::ostream& out)
{
    out << "Usage: corvane-cli COMMAND [ARGUMENTS]\n\n"
           "The headless face of Corvane: reads and writes the project's files.\n"
           "corvane-cli COMMAND --help says what a command writes and its exit codes.\n\n"
           "Commands:\n";
    for (const auto& c : commands())
        out << c.usage << (c.usage.empty() || c.usage.back() == '\n' ? "" : "\n");
}

static int dispatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                    const RunContext& context)
{
    if (args.empty()) {
        printHelp(err);
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(out);
        return ExitOk;
    }
    for (const auto& c : commands()) {
        // Help is answered here only when it is the sole word after the name; "burn a.iso --help"
        // goes to the command's own parsing.
        if (c.name == args[0] && args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
            out << c.help << (c.help.empty() || c.help.back() == '\n' ? "" : "\n");
            return ExitOk;
        }
        if (c.name == args[0])
            return c.run(std::vector<std::string>(args.begin() + 1, args.end()), in, out, err, context);
    }
    err << "corvane-cli: unknown command '" << args[0] << "' (see corvane-cli --help)\n";
    return ExitUsage;
}

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   const RunContext& context)
{
    int code = dispatch(args, in, out, err, context);
    // Output that did not arrive whole (a full disk, /dev/full, a closed
    // pipe) must not pass for a result.
    errno = 0;
    out.flush();
    if (!out) {
        // Saved before writing to err can change errno. It may be 0 if the stream had failed
        // earlier, and then no reason is printed.
        const int reason = errno;
        err << "corvane-cli: the output could not be written" << (reason ? ": " : ".")
            << (reason ? std::strerror(reason) : "") << "\n";
        // An earlier failure keeps its own code, so bad usage stays 2.
        if (code == ExitOk)
            code = ExitFailed;
    }
    return code;
}

} // namespace corvane::cli
