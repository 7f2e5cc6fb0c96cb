// Runs corvane-cli commands in-process and checks their JSON contract.
#include "cli_run.h"
#include "cli/command.h"
#include "cli/json.h"

#include "../core/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane::cli;
using corvane::test::readFile;
using corvane::test::TempDir;
using corvane::test::writeFile;

namespace {

using Result = corvane::test::CliResult;

// Tests chain calls of this on one file in their own TempDir: "write" turns JSON input into a file
// and "show" turns that file back into JSON, so a value that comes back has passed through the
// file format. Commands that read no input get an empty stream.
Result run(std::vector<std::string> args, const std::string& input = "") { return corvane::test::RunCli(args, input); }

// A parse error is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets a null value, on which a later at() throws, so the test still fails.
Json parsed(const std::string& text)
{
    std::string error;
    auto j = ParseJson(text, error);
    EXPECT_TRUE(j.has_value()) << error;
    return j ? *j : Json();
}

// Gives the keys in the order they are iterated, so comparing with a literal list checks order and
// completeness at once.
std::vector<std::string> keys(const Json& j)
{
    std::vector<std::string> out;
    for (const auto& m : j.items())
        out.push_back(m.key());
    return out;
}

} // namespace

TEST(CliProject, WriteThenShowCarriesEveryKey)
{
    TempDir dir;
    std::string file = (dir / "Disc.cdprj").string();
    // Version, Modified and Unknown are in the input to show that they are accepted without
    // effect: the file still shows version 5.03 and Modified false below, and Unknown is gone.
    auto w = run({"project", "write", file},
                 R"({"Name":"Disc","IconFile":"C:\\Art\\disc.ico","SearchDirectory":"C:\\CD","FileTypes":["zip","EXE"],
                     "Categories":["Games"],"MenuType":"List","HasZipSupport":false,"HasRarSupport":false,
                     "AutoAssignPicture":true,"IncludeDirectoryInName":true,"AboutTxtAsExeDescription":true,
                     "DoNotListAboutTxtFiles":true,"Language":"English","ProjectType":5,"SearchSubDirectories":false,
                     "DiscLabel":"Caf\u00e9 Tools","AutoPlayText":"Open the menu",
                     "Version":"1.0","Modified":true,"Unknown":1})");
    ASSERT_EQ(w.code, 0) << w.err;
    auto s = run({"project", "show", file});
    ASSERT_EQ(s.code, 0) << s.err;
    Json j = parsed(s.out);
    // ProjectFolder is listed although the input has no such key. The list is exact, so a new key
    // in the output must be added here in its place.
    EXPECT_EQ(keys(j), (std::vector<std::string>{"Version", "Name", "ProjectFolder", "IconFile", "SearchDirectory",
                                                  "FileTypes", "Categories", "MenuType", "HasZipSupport", "HasRarSupport",
                                                  "AutoAssignPicture", "IncludeDirectoryInName",
                                                  "AboutTxtAsExeDescription", "DoNotListAboutTxtFiles", "Language",
                                                  "ProjectType", "SearchSubDirectories", "DiscLabel",
                                                  "AutoPlayText", "Modified"}));
    // In the raw string above, the escape reaches the JSON parser as six characters; in this
    // ordinary literal the compiler has already made it the character itself.
    EXPECT_EQ(j.at("DiscLabel").get<std::string>(), "Caf\u00e9 Tools");
    EXPECT_EQ(j.at("AutoPlayText").get<std::string>(), "Open the menu");
    // The label is a disc text: Windows-1252 in the file.
    EXPECT_NE(readFile(file).find("[Disc Label]\r\nCaf\xE9 Tools\r\n"), std::string::npos);
    EXPECT_EQ(j.at("Version").get<std::string>(), "5.03");
    EXPECT_EQ(j.at("IconFile").get<std::string>(), "C:\\Art\\disc.ico");
    // The input gave "zip" before "EXE"; the list is kept sorted, so "EXE" comes first.
    EXPECT_EQ(j.at("FileTypes").at(0).get<std::string>(), "EXE");
    EXPECT_FALSE(j.at("HasZipSupport").get<bool>());
    EXPECT_TRUE(j.at("DoNotListAboutTxtFiles").get<bool>());
    EXPECT_EQ(j.at("ProjectType").get<double>(), 5);
    EXPECT_FALSE(j.at("Modified").get<bool>());
    EXPECT_EQ(j.at("Language").get<std::string>(), "English");
}

// The signing keys appear, after the others, only while a certificate is
// set, as the file's sections do.
TEST(CliProject, SigningKeysOnlyWithACertificate)
{
    TempDir dir;
    std::string file = (dir / "Disc.cdprj").string();
    // A description without a certificate is no error: the write succeeds and the text is dropped.
    ASSERT_EQ(run({"project", "write", file}, R"({"Name":"Disc","SigningDescription":"Ignored"})").code, 0);
    Json plain = parsed(run({"project", "show", file}).out);
    EXPECT_FALSE(plain.contains("SigningCertificate"));
    EXPECT_FALSE(plain.contains("SigningDescription"));

    // Writes over the same file, so the signing keys seen next come from this input alone.
    auto w = run({"project", "write", file},
                 R"({"Name":"Disc","SigningCertificate":"/keys/code.p12","SigningTimestampServer":"http://ts/",
                     "SigningDescription":"Disc","SigningWebAddress":"https://example.com/",
                     "SigningPasswordVariable":"DISC_PASS"})");
    ASSERT_EQ(w.code, 0) << w.err;
    Json j = parsed(run({"project", "show", file}).out);
    const std::vector<std::string> all = keys(j);
    // The five signing keys and then Modified, which stays last whether or not a certificate is
    // set.
    EXPECT_EQ(std::vector<std::string>(all.end() - 6, all.end()),
              (std::vector<std::string>{"SigningCertificate", "SigningTimestampServer", "SigningDescription",
                                        "SigningWebAddress", "SigningPasswordVariable", "Modified"}));
    EXPECT_EQ(j.at("SigningCertificate").get<std::string>(), "/keys/code.p12");
    EXPECT_EQ(j.at("SigningPasswordVariable").get<std::string>(), "DISC_PASS");
    EXPECT_EQ(run({"project", "write", file}, R"({"SigningCertificate":3})").code, 2);
}

// An empty object is valid input: each key left out keeps the value of a newly made project, such
// as the 11 file types and the search of subfolders.
TEST(CliProject, OmittedKeysKeepNewObjectValues)
{
    TempDir dir;
    std::string file = (dir / "p.cdprj").string();
    ASSERT_EQ(run({"project", "write", file}, "{}").code, 0);
    Json j = parsed(run({"project", "show", file}).out);
    EXPECT_EQ(j.at("FileTypes").size(), 11u);
    EXPECT_TRUE(j.at("SearchSubDirectories").get<bool>());
}

// Exit code 1 stands for a file that cannot be read or written, 2 for a command line or JSON input
// that is wrong.
TEST(CliProject, Failures)
{
    TempDir dir;
    auto missing = run({"project", "show", (dir / "none.cdprj").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Unable to open Project file.\n");
    // Three stages of bad input follow: text that is not JSON, JSON that is not an object, and an
    // object with a value of the wrong type.
    EXPECT_EQ(run({"project", "write", (dir / "x").string()}, "{nope").code, 2);
    EXPECT_EQ(run({"project", "write", (dir / "x").string()}, "[1]").code, 2);
    EXPECT_EQ(run({"project", "write", (dir / "x").string()}, R"({"HasZipSupport":"yes"})").code, 2);
    // The input is valid here, but the folder "no" does not exist, so it is the saving that fails.
    EXPECT_EQ(run({"project", "write", (dir / "no" / "x").string()}, "{}").code, 1);
    EXPECT_EQ(run({"project"}).code, 2);
    EXPECT_EQ(run({"frobnicate"}).code, 2);
    EXPECT_EQ(run({"--help"}).code, 0);
}

TEST(CliHelp, EveryCommandSaysWhatItWritesAndItsExitCodes)
{
    // The loop runs over the command table itself, so a command added there must meet these rules
    // without a change here.
    for (const auto& c : commands()) {
        for (const char* option : {"--help", "-h"}) {
            auto r = run({c.name, option});
            EXPECT_EQ(r.code, 0) << c.name;
            EXPECT_EQ(r.err, "") << c.name;
            EXPECT_EQ(r.out.rfind(c.name + " ", 0), 0u) << r.out;
            std::string lower = r.out;
            // The cast matters because tolower is undefined for negative values, which a plain
            // char may hold. Lower case lets "Writes" at the start of a sentence match too.
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(lower.find("writes"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Exit codes: 0 "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("2 bad usage"), std::string::npos) << r.out;
        }
    }
    // The overview points to them.
    EXPECT_NE(run({"--help"}).out.find("COMMAND --help"), std::string::npos);
}

TEST(CliCatalogue, WriteThenShowKeepsBytesAndFields)
{
    TempDir dir;
    std::string file = (dir / "c.cdc").string();
    // The first record sets fields to values that can be told apart, and the second gives only a
    // title to show what the rest default to. The escapes in the description become a real CR and
    // LF when the JSON is parsed.
    auto w = run({"catalogue", "write", file},
                 R"({"BR":true,"HasCategories":false,"HasZipSupport":false,"HasRarSupport":true,"IconFile":"i.ico",
                     "BuildDate":"Tue, 7 Jun 2005 14:03:09 +0200",
                     "Records":[{"Title":"A","Category":"Games","Description":"one\r\ntwo","FilePath":"C:\\a.exe",
                                 "CDPath":"..\\a.exe","IncludeInMenu":false,"Picture":"p","AIPPath":"aip",
                                 "InstallViewer":true,"ViewerName":"V","ViewerPath":"vp"},{"Title":"B"}]})");
    ASSERT_EQ(w.code, 0) << w.err;
    auto s = run({"catalogue", "show", file});
    ASSERT_EQ(s.code, 0) << s.err;
    Json j = parsed(s.out);
    EXPECT_EQ(keys(j), (std::vector<std::string>{"Version", "BR", "HasCategories", "HasZipSupport", "HasRarSupport",
                                                  "IconFile", "BuildDate", "Records"}));
    // The first 24 characters are the date and time up to the seconds; the offset behind them is
    // left out of the comparison.
    EXPECT_EQ(j.at("BuildDate").get<std::string>().substr(0, 24), "Tue, 7 Jun 2005 14:03:09");
    const Json& r = j.at("Records").at(0);
    // Version is shown for each record though the input names none.
    EXPECT_EQ(keys(r), (std::vector<std::string>{"Version", "Title", "Category", "Description", "FilePath", "CDPath",
                                                  "IncludeInMenu", "Picture", "AIPPath", "InstallViewer", "ViewerName",
                                                  "ViewerPath"}));
    // The line break must come back as CR LF, neither shortened nor cut off at the first line.
    EXPECT_EQ(r.at("Description").get<std::string>(), "one\r\ntwo");
    EXPECT_EQ(r.at("AIPPath").get<std::string>(), "aip");
    EXPECT_FALSE(r.at("IncludeInMenu").get<bool>());
    // The second record left this key out, so true is the default; the first record's false shows
    // that a given value wins.
    EXPECT_TRUE(j.at("Records").at(1).at("IncludeInMenu").get<bool>());
}

TEST(CliCatalogue, BytesThatAreNotUtf8ShowAsLatin1)
{
    TempDir dir;
    auto file = dir / "c.cdc";
    // The file is built by hand so that the title holds exactly these bytes, with no conversion by
    // "catalogue write". The space and the slash after the hex escapes also end them; a hex digit
    // there would be taken into the escape.
    writeFile(file, "VS\r\n5.04/VS\r\nAC\r\n1/AC\r\nVS\r\n5.03/VS\r\nAT\r\nCaf\xe9 \xc3\xa9/AT\r\nAC\r\n/AC\r\nACT\r\n/ACT\r\n"
                    "AP\r\n/AP\r\nACP\r\n/ACP\r\nIM\r\n1/IM\r\nAPP\r\n/APP\r\nAIP\r\n/AIP\r\nAIVA\r\n0/AIVA\r\n"
                    "AIVAN\r\n/AIVAN\r\nAIVAP\r\n/AIVAP\r\n");
    auto s = run({"catalogue", "show", file.string()});
    ASSERT_EQ(s.code, 0) << s.err;
    // The string is not valid UTF-8, so every byte shows as its Latin-1
    // character: E9 as U+00E9, and the pair C3 A9 as U+00C3 U+00A9.
    EXPECT_NE(s.out.find("\"Caf\xc3\xa9 \xc3\x83\xc2\xa9\""), std::string::npos) << s.out;
}

// A date that cannot be parsed and a record that is not an object count as bad input, 2, while a
// missing catalogue is a failure to read, 1.
TEST(CliCatalogue, BadBuildDateIsBadInput)
{
    TempDir dir;
    EXPECT_EQ(run({"catalogue", "write", (dir / "c.cdc").string()}, R"({"BuildDate":"soon"})").code, 2);
    EXPECT_EQ(run({"catalogue", "write", (dir / "c.cdc").string()}, R"({"Records":[1]})").code, 2);
    EXPECT_EQ(run({"catalogue", "show", (dir / "none.cdc").string()}).code, 1);
}

TEST(Json, EscapesAndParsesRoundTrip)
{
    Json o = Json::object();
    // Seven bytes, one for each case: a plain letter, a quote, a backslash, a control character
    // without a short escape, a tab, a slash that stays as it is, and FF, which is not UTF-8.
    // JsonText turns FF into U+00FF, so the dump holds C3 BF.
    o["s"] = JsonText(std::string("q\"\\\x01\t/\xff", 7));
    std::string text = o.dump();
    EXPECT_EQ(text, "{\"s\":\"q\\\"\\\\\\u0001\\t/\xc3\xbf\"}");
    std::string error;
    // The last string ends in a surrogate pair: D83D and DE00 join to U+1F600, which is the four
    // bytes F0 9F 98 80 in UTF-8.
    auto back = ParseJson(R"({"a":[1,-2.5e1,true,null,"\u00e9\ud83d\ude00"]})", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->at("a").at(1).get<double>(), -25);
    EXPECT_EQ(back->at("a").at(4).get<std::string>(), "\xc3\xa9\xf0\x9f\x98\x80");
    // Strict JSON only: a trailing comma is refused, and so is half of a surrogate pair, which has
    // no UTF-8 form.
    EXPECT_FALSE(ParseJson("{\"a\":1,}", error));
    EXPECT_FALSE(ParseJson("\"\\ud800\"", error));
    // 500 open brackets that are never closed must come back as an ordinary parse failure, however
    // deep the nesting.
    EXPECT_FALSE(ParseJson(std::string(500, '['), error));
}
