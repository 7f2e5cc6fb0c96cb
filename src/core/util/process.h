#pragma once
// Runs a helper program to its end and collects what it printed: for tools
// the build hands work to (the code signer). No shell is involved: the
// arguments reach the program as they are.
#include <string>
#include <vector>

namespace corvane {

struct ProcessResult {
    bool started = false; // false: the program could not be run at all
    int exitCode = -1;    // the program's exit status (-1 when it died of a signal)
    std::string output;   // stdout and stderr together, in the order written
};

// program is looked up on the search path when it holds no folder; the
// arguments are host bytes (UTF-8 on Windows).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments);

} // namespace corvane
