#pragma once
// Runs a corvane-cli command line in-process with the given standard input.
#include "cli/command.h"

#include <sstream>
#include <string>
#include <vector>

namespace corvane::test {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                        const corvane::cli::RunContext& context = {})
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = corvane::cli::runCommandLine(args, in, out, err, context);
    return {code, out.str(), err.str()};
}

} // namespace corvane::test
