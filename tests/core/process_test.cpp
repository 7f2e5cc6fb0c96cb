// Running a helper program: arguments reach it unchanged, its output and
// exit status come back, and a program that does not exist is told apart.
#include "core/util/process.h"

#include <gtest/gtest.h>

using corvane::RunProcess;

#ifndef _WIN32
TEST(RunProcess, PassesArgumentsAsTheyAreAndCollectsOutputAndStatus)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {{"-c", "printf '%s|' \"$@\"", "sh", "two words", "a\"quote", "back\\slash", "", "$HOME"}, 0,
         "two words|a\"quote|back\\slash||$HOME|"},
        {{"-c", "echo out; echo err >&2; exit 3"}, 3, "out\nerr\n"},
        {{"-c", "kill -9 $$"}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto r = RunProcess("sh", c.args);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.output);
    }
}
#else
TEST(RunProcess, PassesArgumentsAsTheyAreAndCollectsOutputAndStatus)
{
    const auto r = RunProcess("cmd.exe", {"/c", "echo out& exit 3"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, "out\r\n");
}
#endif

TEST(RunProcess, AProgramThatDoesNotExistIsNotStarted)
{
    const auto r = RunProcess("corvane-no-such-program", {"x"});
    EXPECT_FALSE(r.started);
}
