#include "core/disc/autorun_file.h"

#include "disc_support.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace corvane;
using namespace corvane::testing;

namespace {

class CollectMessages : public BuildMessages {
public:
    std::vector<Shown> shown;
    void ShowMessage(MessageKind kind, const std::string& text) override { shown.push_back({kind, text}); }
};

struct AutorunCase {
    const char* icon;
    std::string bytes;
    AutoPlayTexts texts = {};
};

class AutorunFile : public ::testing::TestWithParam<AutorunCase> {};

// What Windows reads as Unicode: a UTF-16 LE byte-order mark, then the text.
std::string Utf16File(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// The icon's name as the host's file system gives it.
#ifdef _WIN32
const char* const AccentedIcon = "C:\\Art\\Caf\xE9 \x80.ico";
#else
const char* const AccentedIcon = "/home/art/Caf\xC3\xA9 \xE2\x82\xAC.ico";
const char* const CyrillicIcon = "/home/art/\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA.ico";
#endif

} // namespace

TEST_P(AutorunFile, IsWrittenByteForByte)
{
    TempFolder tmp;
    // An old file is replaced.
    WriteBytes(tmp.path() / "Autorun.inf", "[autorun]\r\nopen=Old.exe\r\nICON=data\\old.ico\r\nlabel=old\r\n");
    CollectMessages messages;
    EXPECT_TRUE(WriteAutorunFile(tmp.folder(), GetParam().icon, messages, GetParam().texts));
    EXPECT_EQ(ReadBytes(tmp.path() / "Autorun.inf"), GetParam().bytes);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Icons, AutorunFile,
    ::testing::Values(AutorunCase{"", std::string("[autorun]\r\nopen=Menu.exe\r\n", 26)},
                      AutorunCase{"C:\\Art\\disc.ico", "[autorun]\r\nopen=Menu.exe\r\nICON=data\\disc.ico"},
                      AutorunCase{"/home/art/Disc Icon.ico", "[autorun]\r\nopen=Menu.exe\r\nICON=data\\Disc Icon.ico"},
                      AutorunCase{"disc.ico", "[autorun]\r\nopen=Menu.exe\r\nICON=data\\disc.ico"},
                      // The disc's label and AutoPlay text, each only when set, before the icon.
                      AutorunCase{"", "[autorun]\r\nopen=Menu.exe\r\nlabel=Tools 2026\r\n", {"Tools 2026", ""}},
                      AutorunCase{"", "[autorun]\r\nopen=Menu.exe\r\naction=Open the Tools menu\r\n",
                                  {"", "Open the Tools menu"}},
                      AutorunCase{"", "[autorun]\r\nopen=Menu.exe\r\nlabel=a  b\r\naction=c d\r\n", {"a\r\nb", "c\nd"}},
                      // A name or a text beyond ASCII: the whole file in UTF-16,
                      // the texts read in the disc's code page.
                      AutorunCase{AccentedIcon,
                                  Utf16File(u"[autorun]\r\nopen=Menu.exe\r\nICON=data\\Caf\u00E9 \u20AC.ico")},
                      AutorunCase{"C:\\Art\\disc.ico",
                                  Utf16File(u"[autorun]\r\nopen=Menu.exe\r\nlabel=Caf\u00E9\r\naction=Open it\r\n"
                                            u"ICON=data\\disc.ico"),
                                  {"Caf\xE9", "Open it"}},
                      AutorunCase{"", Utf16File(u"[autorun]\r\nopen=Menu.exe\r\nlabel=\u0414\u0438\u0441\u043A\r\n"),
                                  {"\xC4\xE8\xF1\xEA", "", 1251}}
#ifndef _WIN32
                      ,
                      AutorunCase{CyrillicIcon,
                                  Utf16File(u"[autorun]\r\nopen=Menu.exe\r\nICON=data\\\u0414\u0438\u0441\u043A.ico")}
#endif
                      ));

TEST(AutorunFileFailure, AnOldEntryThatCannotGoGivesBothMessages)
{
    TempFolder tmp;
    // A folder of that name with something in it can be neither removed nor
    // opened as a file, whoever runs the test.
    WriteBytes(tmp.path() / "Autorun.inf/inside.txt", "x");
    CollectMessages messages;
    EXPECT_FALSE(WriteAutorunFile(tmp.folder(), "", messages));
    EXPECT_EQ(messages.shown, (std::vector<Shown>{{MessageKind::Error, "Unable to remove the old Autorun.inf File"},
                                                  {MessageKind::Error, "Unable to create the Autorun.inf File"}}));
    EXPECT_EQ(ReadBytes(tmp.path() / "Autorun.inf/inside.txt"), "x");
}

TEST(AutorunFileFailure, AMissingFolderCannotBeWritten)
{
    TempFolder tmp;
    CollectMessages messages;
    EXPECT_FALSE(WriteAutorunFile(tmp.folder("absent"), "", messages));
    EXPECT_EQ(messages.shown, (std::vector<Shown>{{MessageKind::Error, "Unable to create the Autorun.inf File"}}));
}
