// The folder of the running program: the test executable's own.
#include "core/util/program_folder.h"

#include "core/util/file_util.h"

#include <gtest/gtest.h>

using namespace corvane;

// Checks that the reported folder is absolute, ends in the platform's separator and holds the
// running executable, which must therefore be built under the name core_tests.
TEST(RunningProgramFolder, IsTheFolderOfThisTestWithASeparator)
{
    std::string folder = RunningProgramFolder();
    // Stops the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), PathSeparator());
    EXPECT_TRUE(ToPath(folder).is_absolute()) << folder;
#if defined(_WIN32)
    EXPECT_TRUE(std::filesystem::is_regular_file(ToPath(folder) / "core_tests.exe")) << folder;
#else
    EXPECT_TRUE(std::filesystem::is_regular_file(ToPath(folder) / "core_tests")) << folder;
#endif
}
