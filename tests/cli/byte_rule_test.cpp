// "show | write" gives back the file's bytes for every byte string, and the
// JSON shows them by the documented rule.
#include "cli_run.h"
#include "command.h"
#include "json.h"

#include "project/data_store.h"
#include "project/project_config.h"
#include "project/string_validation.h"
#include "util/file_util.h"

#include "../core/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane;
using namespace corvane::cli;
using corvane::test::readFile;
using corvane::test::TempDir;

namespace {

using Result = corvane::test::CliResult;

Result run(std::vector<std::string> args, const std::string& input = "") { return corvane::test::RunCli(args, input); }

// Every byte value once, framed so no loader trims it; CR and LF end the
// files' lines, so only the catalogue's description (which keeps its line
// breaks) holds them.
std::string everyByte(bool withLineEnds)
{
    std::string s = "[";
    for (int b = 0; b < 256; ++b)
        if (withLineEnds || (b != '\r' && b != '\n'))
            s += static_cast<char>(b);
    return s + "]";
}

struct ByteCase {
    const char* name;
    std::string bytes;
    std::string shown; // the JSON text a reader sees; empty: not checked
};

const ByteCase Cases[] = {
    {"Latin1Byte", "Caf\xe9", "Caf\xc3\xa9"},
    {"Utf8WithinLatin1", "Caf\xc3\xa9", "Caf\xc3\x83\xc2\xa9"},
    {"Mixed", "Caf\xe9 \xc3\xa9", "Caf\xc3\xa9 \xc3\x83\xc2\xa9"},
    {"Utf8BeyondLatin1", "\xe2\x82\xac 5 \xc3\xa9", "\xe2\x82\xac 5 \xc3\xa9"},
    {"BeyondLatin1ButBroken", "\xe2\x82\xac\xe9", "\xc3\xa2\xc2\x82\xc2\xac\xc3\xa9"},
    {"CutSequence", "\xe2\x82", "\xc3\xa2\xc2\x82"},
    {"Surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
    {"Overlong", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
    {"Ascii", "C:\\CD\\setup.exe", "C:\\CD\\setup.exe"},
    {"EveryByte", everyByte(false), ""},
};

void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class ByteRule : public ::testing::TestWithParam<ByteCase> {};

// A project's name holds no character of the name check (they would let it
// name files outside the project folder): the name takes the other bytes.
std::string withoutForbidden(std::string s)
{
    const std::string forbidden = StringValidation::ForNames().ForbiddenCharacters();
    std::erase_if(s, [&](char ch) { return forbidden.find(ch) != std::string::npos; });
    return s;
}

TEST_P(ByteRule, ProjectShowThenWriteKeepsTheBytes)
{
    const ByteCase& c = GetParam();
    TempDir dir;
    std::string first = (dir / "first.cdprj").string(), second = (dir / "second.cdprj").string();
    ProjectConfig p;
    p.SetName("N" + withoutForbidden(c.bytes));
    p.SetSearchDirectory("C:\\" + c.bytes + "\\");
    SortedTextList types;
    types.Add("x" + c.bytes);
    p.SetFileTypes(types);
    ASSERT_TRUE(p.Save(ToPath(first)));

    auto shown = run({"project", "show", first});
    ASSERT_EQ(shown.code, 0) << shown.err;
    if (!c.shown.empty()) {
        std::string error;
        auto doc = ParseJson(shown.out, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(doc->at("Name").get<std::string>(), "N" + withoutForbidden(c.shown));
        EXPECT_EQ(doc->at("SearchDirectory").get<std::string>(), "C:\\" + c.shown + "\\");
    }
    auto written = run({"project", "write", second}, shown.out);
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(readFile(second), readFile(first));
}

TEST_P(ByteRule, CatalogueShowThenWriteKeepsTheBytes)
{
    const ByteCase& c = GetParam();
    TempDir dir;
    std::string first = (dir / "first.cdc").string(), second = (dir / "second.cdc").string();
    DataStore d;
    d.AddRecord("C:\\" + c.bytes + ".exe", "..\\" + c.bytes, "T" + c.bytes,
                c.name == std::string("EveryByte") ? everyByte(true) : c.bytes, "Cat" + c.bytes, true, "", false, "", "");
    d.SetIconFile(c.bytes + ".ico");
    ASSERT_TRUE(d.Save(ToPath(first)));

    auto shown = run({"catalogue", "show", first});
    ASSERT_EQ(shown.code, 0) << shown.err;
    if (!c.shown.empty()) {
        std::string error;
        auto doc = ParseJson(shown.out, error);
        ASSERT_TRUE(doc) << error;
        const Json& r = doc->at("Records").at(0);
        EXPECT_EQ(r.at("Title").get<std::string>(), "T" + c.shown);
        EXPECT_EQ(r.at("Description").get<std::string>(), c.shown);
        EXPECT_EQ(r.at("FilePath").get<std::string>(), "C:\\" + c.shown + ".exe");
    }
    auto written = run({"catalogue", "write", second}, shown.out);
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(readFile(second), readFile(first));
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteRule, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteRule, StreamedCatalogueIsWhatNlohmannWrites)
{
    // catalogue show writes its records without building them as JSON values
    // first; its text must be exactly what the library writes for them.
    TempDir dir;
    std::string file = (dir / "c.cdc").string();
    DataStore d;
    const std::string texts[] = {everyByte(true), "\x7f\x1f\"\\/", "\xe2\x82\xac\t\"\\\x01", "", "plain"};
    for (const auto& t : texts)
        d.AddRecord(t, t, t, t, t, false, t, true, t, t);
    ASSERT_TRUE(d.Save(ToPath(file)));
    auto shown = run({"catalogue", "show", file});
    ASSERT_EQ(shown.code, 0) << shown.err;
    std::string error;
    auto doc = ParseJson(shown.out, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(DumpJson(*doc) + "\n", shown.out);
    EXPECT_EQ(doc->at("Records").size(), std::size(texts));
}

TEST(ByteRule, WriterTakesTypedTextByTheSameRule)
{
    // Hand-written JSON: text within Latin-1 becomes one byte per character
    // (what the Windows programs read), text beyond it stays UTF-8.
    TempDir dir;
    std::string file = (dir / "p.cdprj").string();
    ASSERT_EQ(run({"project", "write", file}, R"({"Name":"Caf\u00e9","MenuType":"\u20ac \u00e9"})").code, 0);
    ProjectConfig p;
    ASSERT_TRUE(p.Load(ToPath(file)));
    EXPECT_EQ(p.GetName(), "Caf\xe9");
    EXPECT_EQ(p.GetMenuType(), "\xe2\x82\xac \xc3\xa9");
}

} // namespace
