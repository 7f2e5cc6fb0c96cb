// Form text, the menu window file's strings: UTF-8 in memory, UTF-16 units in
// the file and for Windows, the author's paths on the host.
#include "core/text/form_string.h"

#include "support/text_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane;

namespace {

struct UnitsCase {
    const char* name;
    std::string text;     // form text
    std::u16string units; // its UTF-16 units
};

const UnitsCase UnitsCases[] = {
    {"ascii", "Run", u"Run"},
    {"accents", "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve \xE2\x82\xAC", u"Caf\u00E9 \u2013 na\u00EFve \u20AC"},
    {"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
    {"pair", "G\xF0\x9D\x84\x9E", {u'G', char16_t(0xD834), char16_t(0xDD1E)}},
    {"lone high", "a\xED\xA0\xB4", {u'a', char16_t(0xD834)}},
    {"lone low then high", "\xED\xB4\x9E\xED\xA0\xB4", {char16_t(0xDD1E), char16_t(0xD834)}},
    {"zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

} // namespace

TEST(FormString, TextAndUnitsConvertBothWays)
{
    for (const UnitsCase& c : UnitsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16OfFormText(c.text), c.units);
        EXPECT_EQ(FormTextOfUtf16(c.units), c.text);
    }
}

TEST(FormString, BytesThatAreNotUtf8AreWindows1252Characters)
{
    // An older program's 8-bit text, a truncated sequence, an overlong form.
    EXPECT_EQ(Utf16OfFormText("Caf\xE9 \x80"), u"Caf\u00E9 \u20AC");
    EXPECT_EQ(Utf16OfFormText("a\xC3"), u"a\u00C3");
    EXPECT_EQ(Utf16OfFormText("\xC0\x80"), u"\u00C0\u20AC");
    EXPECT_EQ(Utf16OfFormText("\x81"), u"\u0081");
}

TEST(FormString, HostPaths)
{
    for (const auto& c : corvane::testing::TextCases()) {
        SCOPED_TRACE(c.name);
        std::string host;
        uint32_t missing = 1;
#ifdef _WIN32
        // The core's Windows paths are Windows-1252 text.
        EXPECT_EQ(FormTextToHostPath(c.utf8, host, &missing), c.inCp1252);
        if (c.inCp1252) {
            EXPECT_EQ(host, c.cp1252);
            EXPECT_EQ(HostPathToFormText(host), c.utf8);
        }
#else
        EXPECT_TRUE(FormTextToHostPath(c.utf8, host, &missing));
        EXPECT_EQ(host, c.utf8);
        EXPECT_EQ(HostPathToFormText(host), c.utf8);
#endif
    }
    // Half a surrogate pair names no file; it is named after a character of
    // two bytes.
    std::string host;
    uint32_t missing = 0;
    EXPECT_FALSE(FormTextToHostPath("\xC3\xA9\xED\xA0\xB4.wav", host, &missing));
    EXPECT_EQ(missing, 0xD834u);
}
