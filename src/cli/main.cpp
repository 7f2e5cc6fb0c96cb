#include "cli/command.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Flushes standard output and fails the run when it did not take the text.
    return corvane::cli::runCommandLine(args, std::cin, std::cout, std::cerr);
}
