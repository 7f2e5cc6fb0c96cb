// Commands given a FIFO where they expect a file report it as unreadable at
// once instead of waiting for a writer.
#include "cli_run.h"
#include "cli/command.h"

#include "../core/support/fifo_trap.h"
#include "../core/support/temp_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
TEST(CliPipeInput, APipeIsUnreadableAndNothingWaitsOnIt)
{
    const std::vector<std::vector<std::string>> lines = {
        {"form", "check", "PIPE"},      {"form", "upgrade", "PIPE"},     {"version", "PIPE"},
        {"links", "PIPE"},              {"links", "encode", "PIPE", "OUT"}, {"project", "show", "PIPE"},
        {"catalogue", "show", "PIPE"},  {"build", "PIPE"},               {"search", "PIPE"},
    };
    // The row is copied because the table is const, and the placeholders PIPE and OUT have to give
    // way to paths that are known only once this round's temporary folder exists.
    for (auto line : lines) {
        corvane::test::TempFolder tmp;
        corvane::test::FifoTrap trap(tmp / "links.dll");
        // Without a FIFO in place the commands would fail on a missing file, and the checks below
        // would pass without proving anything about pipes.
        ASSERT_TRUE(trap.Made());
        for (auto& arg : line) {
            if (arg == "PIPE")
                arg = (tmp / "links.dll").string();
            else if (arg == "OUT")
                arg = (tmp / "out.dll").string();
        }
        const corvane::test::CliResult result = corvane::test::RunCli(line);
        EXPECT_NE(result.code, corvane::cli::ExitOk) << line[0];
        EXPECT_FALSE(trap.Sprung()) << line[0] << " " << line[1] << " waited on the pipe";
        EXPECT_NE(result.err + result.out, "") << line[0];
        // This matters for links encode, the one row that is handed OUT: a refused input must not
        // leave an output file behind.
        EXPECT_FALSE(std::filesystem::exists(tmp / "out.dll"));
    }
}
#endif
