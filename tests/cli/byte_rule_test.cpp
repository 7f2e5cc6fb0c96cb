// "show | write" gives back the file's bytes for every byte string, and the
// JSON shows them by the documented rule.
#include "cli_run.h"
#include "cli/command.h"
#include "cli/json.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/project/string_validation.h"
#include "core/util/file_util.h"

#include "../core/support/text_cases.h"
#include "../core/test_support.h"
#include "core/text/code_page.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane;
using namespace corvane::cli;
using corvane::test::readFile;
using corvane::test::TempDir;

namespace {

using Result = corvane::test::CliResult;

Result run(std::vector<std::string> args, const std::string& input = "") { return corvane::test::RunCli(args, input); }

// The first record as "catalogue show" gives it.
Json ShownRecord(const std::string& file)
{
    const auto shown = run({"catalogue", "show", file});
    EXPECT_EQ(shown.code, 0) << shown.err;
    std::string error;
    const auto back = ParseJson(shown.out, error);
    EXPECT_TRUE(back) << error;
    return back ? back->at("Records").at(0) : Json::object();
}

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
    std::string shownDisc; // the JSON text of a disc text; empty: not checked
    std::string shownHost; // the JSON text of a host path; empty: not checked
};

const ByteCase Cases[] = {
    {"Latin1Byte", "Caf\xe9", "Caf\xc3\xa9", "Caf\xef\x9f\xa9"},
    {"Utf8WithinLatin1", "Caf\xc3\xa9", "Caf\xc3\x83\xc2\xa9", "Caf\xc3\xa9"},
    {"Mixed", "Caf\xe9 \xc3\xa9", "Caf\xc3\xa9 \xc3\x83\xc2\xa9", "Caf\xef\x9f\xa9 \xef\x9f\x83\xef\x9e\xa9"},
    {"Utf8BeyondLatin1", "\xe2\x82\xac 5 \xc3\xa9", "\xc3\xa2\xe2\x80\x9a\xc2\xac 5 \xc3\x83\xc2\xa9", "\xe2\x82\xac 5 \xc3\xa9"},
    {"BeyondLatin1ButBroken", "\xe2\x82\xac\xe9", "\xc3\xa2\xe2\x80\x9a\xc2\xac\xc3\xa9",
     "\xef\x9f\xa2\xef\x9e\x82\xef\x9e\xac\xef\x9f\xa9"},
    {"CutSequence", "\xe2\x82", "\xc3\xa2\xe2\x80\x9a", "\xef\x9f\xa2\xef\x9e\x82"},
    {"Surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac", "\xef\x9f\xad\xef\x9e\xa0\xef\x9e\x80"},
    {"Overlong", "\xc0\xaf", "\xc3\x80\xc2\xaf", "\xef\x9f\x80\xef\x9e\xaf"},
    {"Undefined1252", "\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d",
     "\xef\x9e\x81\xef\x9e\x8d\xef\x9e\x8f\xef\x9e\x90\xef\x9e\x9d"},
    {"PrivateUseInUtf8", "\xef\x9f\xa9", "\xc3\xaf\xc5\xb8\xc2\xa9", "\xef\x9f\xaf\xef\x9e\x9f\xef\x9e\xa9"},
    {"Ascii", "C:\\CD\\setup.exe", "C:\\CD\\setup.exe", "C:\\CD\\setup.exe"},
    {"EveryByte", everyByte(false), "", ""},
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
    if (!c.shownHost.empty()) {
        std::string error;
        auto doc = ParseJson(shown.out, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(doc->at("Name").get<std::string>(), "N" + withoutForbidden(c.shownHost));
        EXPECT_EQ(doc->at("SearchDirectory").get<std::string>(), "C:\\" + c.shownHost + "\\");
        EXPECT_EQ(doc->at("FileTypes").at(0).get<std::string>(), "x" + c.shownDisc);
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
    if (!c.shownDisc.empty()) {
        std::string error;
        auto doc = ParseJson(shown.out, error);
        ASSERT_TRUE(doc) << error;
        const Json& r = doc->at("Records").at(0);
        EXPECT_EQ(r.at("Title").get<std::string>(), "T" + c.shownDisc);
        EXPECT_EQ(r.at("Description").get<std::string>(), c.shownDisc);
        EXPECT_EQ(r.at("CDPath").get<std::string>(), "..\\" + c.shownDisc);
        EXPECT_EQ(r.at("FilePath").get<std::string>(), "C:\\" + c.shownHost + ".exe");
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
    // Hand-written JSON: a host path is kept as its UTF-8 (the file system's
    // names), a disc text becomes its Windows-1252 bytes (what the disc's
    // player reads).
    TempDir dir;
    std::string file = (dir / "p.cdprj").string();
    ASSERT_EQ(run({"project", "write", file},
                  R"({"Name":"Caf\u00e9","MenuType":"\u20ac \u00e9","Categories":["\u20ac \u00e9"]})")
                  .code,
              0);
    ProjectConfig p;
    ASSERT_TRUE(p.Load(ToPath(file)));
    EXPECT_EQ(p.GetName(), "Caf\xc3\xa9");
    EXPECT_EQ(p.GetMenuType(), "\xe2\x82\xac \xc3\xa9");
    EXPECT_EQ(p.Categories().Items(), std::vector<std::string>{"\x80 \xe9"});
}

// The same texts typed into a catalogue: titles and CD paths reach the disc's
// code page, the File Path stays the author's UTF-8 name so the build finds
// the file, and a title the code page cannot hold is refused by name.
TEST(ByteRule, TypedCatalogueTextsFollowTheirFields)
{
    for (const auto& c : corvane::testing::TextCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = (dir / "c.cdc").string();
        Json doc = Json::object();
        Json record = Json::object();
        record["Title"] = c.utf8;
        record["CDPath"] = "..\\" + c.utf8 + "\\menu.txt";
        record["FilePath"] = "/src/" + c.utf8 + " menu.txt";
        doc["Records"] = Json::array({record});
        const auto written = run({"catalogue", "write", file}, DumpJson(doc));
        if (!c.inCp1252) {
            EXPECT_EQ(written.code, 2);
            EXPECT_FALSE(std::filesystem::exists(file));
            std::vector<uint32_t> codes;
            ASSERT_TRUE(DecodeUtf8(c.utf8, codes));
            EXPECT_NE(written.err.find("\"Title\" holds " + CodeName(codes.front())), std::string::npos) << written.err;
            continue;
        }
        ASSERT_EQ(written.code, 0) << written.err;
        DataStore d;
        ASSERT_TRUE(d.Load(ToPath(file)));
        ASSERT_EQ(d.Count(), 1);
        EXPECT_EQ(d.Record(0).GetTitle(), c.cp1252);
        EXPECT_EQ(d.Record(0).GetCDPath(), "..\\" + c.cp1252 + "\\menu.txt");
        EXPECT_EQ(d.Record(0).GetFilePath(), "/src/" + c.utf8 + " menu.txt");
        // And back: show gives the characters that were typed.
        const Json back = ShownRecord(file);
        EXPECT_EQ(back.at("Title").get<std::string>(), c.utf8);
        EXPECT_EQ(back.at("FilePath").get<std::string>(), "/src/" + c.utf8 + " menu.txt");
    }
}

} // namespace

namespace {

// A project folder whose menu window names the disc's language.
void NameLanguage(const TempDir& dir, const std::string& charset)
{
    corvane::test::writeFile(dir / "Menu.cfg", "object frmDesignClassic: TfrmDesignClassic\r\n  Font.Charset = " +
                                                   charset + "\r\nend\r\n");
}

} // namespace

// With a Cyrillic or Japanese disc, the disc texts are shown and written in
// that code page; the host paths stay UTF-8.
TEST(ByteRule, DiscTextsFollowTheLanguageTheMenuWindowNames)
{
    for (const auto& c : corvane::testing::TextCases()) {
        if (c.codePage == DefaultDiscCodePage)
            continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        NameLanguage(dir, c.codePage == 1251 ? "RUSSIAN_CHARSET" : "SHIFTJIS_CHARSET");
        const std::string file = (dir / "c.cdc").string();
        Json record = Json::object();
        record["Title"] = c.utf8;
        record["CDPath"] = "..\\" + c.utf8 + "\\menu.txt";
        record["FilePath"] = "/src/" + c.utf8 + " menu.txt";
        Json doc = Json::object();
        doc["Records"] = Json::array({record});
        const auto written = run({"catalogue", "write", file}, DumpJson(doc));
        ASSERT_EQ(written.code, 0) << written.err;
        DataStore d;
        ASSERT_TRUE(d.Load(ToPath(file)));
        ASSERT_EQ(d.Count(), 1);
        EXPECT_EQ(d.Record(0).GetTitle(), c.pageBytes);
        EXPECT_EQ(d.Record(0).GetCDPath(), "..\\" + c.pageBytes + "\\menu.txt");
        EXPECT_EQ(d.Record(0).GetFilePath(), "/src/" + c.utf8 + " menu.txt");
        const Json back = ShownRecord(file);
        EXPECT_EQ(back.at("Title").get<std::string>(), c.utf8);
        EXPECT_EQ(back.at("CDPath").get<std::string>(), "..\\" + c.utf8 + "\\menu.txt");

        // What the code page lacks is refused by name, though Latin-1 has it.
        record["Title"] = "Caf\xC3\xA9";
        doc["Records"] = Json::array({record});
        const std::string refused = (dir / "refused.cdc").string();
        const auto bad = run({"catalogue", "write", refused}, DumpJson(doc));
        EXPECT_EQ(bad.code, 2);
        EXPECT_NE(bad.err.find("\"Title\" holds U+00E9, which the disc's code page (Windows-" +
                               std::to_string(c.codePage) + ") cannot hold"),
                  std::string::npos)
            << bad.err;
        EXPECT_FALSE(std::filesystem::exists(refused));
    }
}

// show | write stays the identity for every byte string in these code pages
// too: bytes a code page leaves undefined keep the Latin-1 rule.
TEST(ByteRule, EveryByteSurvivesShowAndWriteInOtherLanguages)
{
    for (const char* charset : {"RUSSIAN_CHARSET", "SHIFTJIS_CHARSET", "GREEK_CHARSET", "THAI_CHARSET"}) {
        SCOPED_TRACE(charset);
        TempDir dir;
        NameLanguage(dir, charset);
        const std::string first = (dir / "first.cdc").string(), second = (dir / "second.cdc").string();
        DataStore d;
        // Every byte alone, and every byte after each lead byte of Shift-JIS.
        std::string pairs;
        for (int lead : {0x81, 0x9F, 0xE0, 0xFC})
            for (int b = 0; b < 256; ++b)
                if (b != '\r' && b != '\n')
                    pairs += std::string{static_cast<char>(lead), static_cast<char>(b), ' '};
        d.AddRecord("/src/a.txt", "..\\" + everyByte(false), "T" + everyByte(false), everyByte(true) + pairs,
                    "Cat" + pairs, true, "", false, "", "");
        ASSERT_TRUE(d.Save(ToPath(first)));
        const auto shown = run({"catalogue", "show", first});
        ASSERT_EQ(shown.code, 0) << shown.err;
        const auto written = run({"catalogue", "write", second}, shown.out);
        ASSERT_EQ(written.code, 0) << written.err;
        EXPECT_EQ(readFile(second), readFile(first));
    }
}

TEST(ByteRule, ProjectCategoriesFollowTheDiscsLanguage)
{
    TempDir dir;
    NameLanguage(dir, "RUSSIAN_CHARSET");
    const std::string file = (dir / "p.cdprj").string();
    // The disc label and the AutoPlay text too: "Autorun.inf" gets them in
    // the disc's code page.
    ASSERT_EQ(run({"project", "write", file},
                  R"({"Name":"Disc","Categories":["\u041f\u0440\u0438\u0432\u0435\u0442"],)"
                  R"("DiscLabel":"\u041f","AutoPlayText":"\u0440"})")
                  .code,
              0);
    ProjectConfig p;
    ASSERT_TRUE(p.Load(ToPath(file)));
    EXPECT_EQ(p.Categories().Items(), std::vector<std::string>{"\xCF\xF0\xE8\xE2\xE5\xF2"});
    EXPECT_EQ(p.GetDiscLabel(), "\xCF");
    EXPECT_EQ(p.GetAutoPlayText(), "\xF0");
    const auto shown = run({"project", "show", file});
    ASSERT_EQ(shown.code, 0) << shown.err;
    std::string error;
    const auto doc = ParseJson(shown.out, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->at("Categories").at(0).get<std::string>(),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(doc->at("DiscLabel").get<std::string>(), "\xD0\x9F");
    EXPECT_EQ(doc->at("AutoPlayText").get<std::string>(), "\xD1\x80");
}
