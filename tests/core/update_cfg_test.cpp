// "update.cfg": written byte for byte, read by the updater's rules.
#include "core/update/update_cfg.h"

#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvane;

// Compares whole files, so line ends, blank lines and the 0 or 1 for silent are all fixed.
TEST(UpdateCfg, WrittenByteForByte)
{
    auto dir = std::filesystem::temp_directory_path() / "corvane_update_cfg_test";
    std::filesystem::create_directories(dir);
    auto path = dir / "update.cfg";
    CustomError e;
    ASSERT_TRUE(WriteUpdateCfg(path, {"Corvane", "http://example.com/files/setup.exe", false}, e));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "[APP Name]\r\nCorvane\r\n\r\n[URL]\r\nhttp://example.com/files/setup.exe\r\n\r\n[SILENT]\r\n0\r\n");
    // The second text is shorter than the first and goes to the same path, so bytes left over from
    // the first write would show.
    ASSERT_TRUE(WriteUpdateCfg(path, {"Corvane", "u", true}, e));
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "[APP Name]\r\nCorvane\r\n\r\n[URL]\r\nu\r\n\r\n[SILENT]\r\n1\r\n");
    std::filesystem::remove_all(dir);
}

TEST(UpdateCfg, ReadsWhatIsWritten)
{
    UpdateCfg cfg;
    CustomError e;
    // The round trip stays in memory: the composed text goes straight to the reader.
    ASSERT_TRUE(ReadUpdateCfg(ComposeUpdateCfg({"Corvane", "http://h/setup.exe", true}), cfg, e));
    EXPECT_EQ(cfg.AppName, "Corvane");
    EXPECT_EQ(cfg.Url, "http://h/setup.exe");
    EXPECT_TRUE(cfg.Silent);
}

// The name becomes the test's name, so it may hold only letters, digits and underscores. The
// fields after ok are expected values and count only when ok is true.
struct ReadCase {
    const char* name;
    const char* text;
    bool ok;
    const char* appName;
    const char* url;
    bool silent;
};

class UpdateCfgRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UpdateCfgRead, Values)
{
    const auto& c = GetParam();
    UpdateCfg cfg;
    CustomError e;
    EXPECT_EQ(ReadUpdateCfg(c.text, cfg, e), c.ok);
    // After a refused read the contents of cfg are not checked, so callers should not rely on
    // them.
    if (!c.ok)
        return;
    EXPECT_EQ(cfg.AppName, c.appName);
    EXPECT_EQ(cfg.Url, c.url);
    EXPECT_EQ(cfg.Silent, c.silent);
}

// Silent is a number, and 2 counts as true. A missing [SILENT] tag means false, but a tag with an
// empty or non-numeric value fails the whole read. In OutOfOrder the search for [URL] starts after
// the name "A", so the earlier URL is passed over and stays empty, while [SILENT] further on is
// still found.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCfgRead,
    ::testing::Values(ReadCase{"Trimmed", "[APP Name]\r\n  Corvane \t\r\n[URL]\r\n u \r\n[SILENT]\r\n 2 \r\n", true, "Corvane", "u", true},
                      ReadCase{"LoneLineFeeds", "[APP Name]\nCorvane\n\n[URL]\nu\n\n[SILENT]\n0\n", true, "Corvane", "u", false},
                      ReadCase{"Empty", "", true, "", "", false},
                      ReadCase{"MissingSilent", "[APP Name]\r\nA\r\n\r\n[URL]\r\nu\r\n", true, "A", "u", false},
                      ReadCase{"MissingName", "[URL]\r\nu\r\n[SILENT]\r\n1", true, "", "u", true},
                      // Tags are looked for after the previous value only.
                      ReadCase{"OutOfOrder", "[URL]\r\nu\r\n[APP Name]\r\nA\r\n[SILENT]\r\n1\r\n", true, "A", "", true},
                      ReadCase{"SilentNotANumber", "[APP Name]\r\nA\r\n[URL]\r\nu\r\n[SILENT]\r\nyes\r\n", false, "", "", false},
                      ReadCase{"SilentEmpty", "[APP Name]\r\nA\r\n[URL]\r\nu\r\n[SILENT]\r\n", false, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is what follows the last slash or backslash, or the whole text when there is neither.
TEST(UpdateCfg, DownloadFileName)
{
    EXPECT_EQ(DownloadFileName("http://example.com/download/setup.exe"), "setup.exe");
    EXPECT_EQ(DownloadFileName("http://example.com//files\\\\setup.exe"), "setup.exe");
    EXPECT_EQ(DownloadFileName("setup.exe"), "setup.exe");
    // "." and ".." name folders, not files, so they give an empty name just as a trailing slash
    // does. Callers must be ready for an empty result.
    for (const char* none : {"", "http://example.com/", "http://example.com/files/..", "http://example.com/."})
        EXPECT_EQ(DownloadFileName(none), "") << none;
}
