#include "command.h"
#include "json.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane::cli;

namespace {

struct CliRun {
    int code;
    std::string out, err;
};

CliRun version(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    std::vector<std::string> line{"version"};
    line.insert(line.end(), args.begin(), args.end());
    int code = runCommandLine(line, in, out, err);
    return {code, out.str(), err.str()};
}

const std::string ExeDir = std::string(CORVANE_TEST_DATA) + "/exe/";

const char* const Keys[] = {"CompanyName",    "FileDescription", "FileVersion",   "InternalName", "LegalCopyright",
                            "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments",
                            "MajorVersion",   "MinorVersion",    "Release",       "Build"};

} // namespace

TEST(VersionCommand, PrintsEveryKeyInOrder)
{
    CliRun r = version({ExeDir + "german64.exe"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string error;
    auto doc = ParseJson(r.out, error);
    ASSERT_TRUE(doc && doc->is_object()) << error;
    ASSERT_EQ(doc->size(), std::size(Keys));
    size_t i = 0;
    for (const auto& member : doc->items()) {
        EXPECT_EQ(member.key(), Keys[i]);
        EXPECT_TRUE(member.value().is_string()) << Keys[i];
        ++i;
    }
    EXPECT_EQ(doc->at("ProductName").get<std::string>(), "Werkzeug");
    EXPECT_EQ(doc->at("FileVersion").get<std::string>(), "1.2");
    EXPECT_EQ(doc->at("MinorVersion").get<std::string>(), "2");
    EXPECT_EQ(doc->at("Release").get<std::string>(), "");
}

TEST(VersionCommand, FileWithoutVersionGivesEmptyTexts)
{
    CliRun r = version({ExeDir + "noversion.exe"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string error;
    auto doc = ParseJson(r.out, error);
    ASSERT_TRUE(doc) << error;
    for (const char* key : Keys)
        EXPECT_EQ(doc->at(key).get<std::string>(), "") << key;
}

TEST(VersionCommand, UnreadableFileAndBadUsage)
{
    for (const std::string& path : {ExeDir + "missing.exe", ExeDir}) {
        CliRun r = version({path});
        EXPECT_EQ(r.code, 1) << path;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot read"), std::string::npos);
    }
    EXPECT_EQ(version({}).code, 2);
    EXPECT_EQ(version({"a", "b"}).code, 2);
}
