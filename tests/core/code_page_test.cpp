/*
 * Checks conversions between UTF-8 and the code pages of disc text in both directions. The shared
 * cases hold one text as UTF-8 and as code page bytes, and the first test runs each of them there
 * and back. Later tests take the edges one at a time: single bytes, undefined bytes, malformed
 * UTF-8 and an unknown page number. The last test asks which catalogue fields hold host paths and
 * which hold disc text.
 */
#include "core/text/code_page.h"
#include "core/text/field_text.h"

#include "support/text_cases.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::TextCases;

TEST(CodePage, EveryTextReachesItsCodePageAndComesBack)
{
    for (const auto& c : TextCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsValidUtf8(c.utf8));
        std::string bytes;
        uint32_t missing = 1;
        EXPECT_EQ(Utf8ToDiscText(c.utf8, DefaultDiscCodePage, bytes, &missing), c.inCp1252);
        if (c.inCp1252) {
            EXPECT_EQ(bytes, c.cp1252);
            EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        } else {
            std::vector<uint32_t> codes;
            ASSERT_TRUE(DecodeUtf8(c.utf8, codes));
            // A case marked as outside 1252 has to begin with a character that 1252 lacks, or this
            // comparison fails.
            EXPECT_EQ(missing, codes.front()); // the first character is named
        }
        ASSERT_TRUE(CodePageAvailable(c.codePage));
        ASSERT_TRUE(Utf8ToDiscText(c.utf8, c.codePage, bytes));
        EXPECT_EQ(bytes, c.pageBytes);
        std::string back;
        ASSERT_TRUE(DiscTextToUtf8(c.pageBytes, c.codePage, back));
        EXPECT_EQ(back, c.utf8);
    }
}

TEST(CodePage, EveryByteOf1252SurvivesTheRoundTrip)
{
    // The loop includes bytes that 1252 leaves undefined, such as 0x81, so each needs a code point
    // of its own that leads back to it.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::string back;
        ASSERT_TRUE(Utf8ToDiscText(Cp1252ToUtf8(byte), 1252, back)) << b;
        EXPECT_EQ(back, byte) << b;
        EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(b))), b);
    }
}

TEST(CodePage, UndefinedBytesOfOtherCodePagesBecomeTheReplacementCharacter)
{
    std::string utf8;
    // 0x98 is undefined in 1251; a lone lead byte ends a Shift-JIS text.
    ASSERT_TRUE(DiscTextToUtf8("a\x98z", 1251, utf8));
    EXPECT_EQ(utf8, "a\xEF\xBF\xBDz");
    ASSERT_TRUE(DiscTextToUtf8("a\x93", 932, utf8));
    EXPECT_EQ(utf8, "a\xEF\xBF\xBD");
    // A pair some converters refuse after taking both its bytes (glibc's 949
    // does): a character or two for it (the page's, or a replacement for the
    // pair or for each byte, as Windows gives), and nothing read past the end.
    ASSERT_TRUE(DiscTextToUtf8("a\xA2\xE8", 949, utf8));
    ASSERT_TRUE(IsValidUtf8(utf8));
    std::vector<uint32_t> codes;
    ASSERT_TRUE(DecodeUtf8(utf8, codes));
    // One code is the 'a', and the pair may add one or two more, hence 2 to 3.
    ASSERT_GE(codes.size(), 2u) << utf8;
    ASSERT_LE(codes.size(), 3u) << utf8;
    EXPECT_EQ(codes[0], uint32_t('a'));
}

TEST(CodePage, InvalidUtf8IsRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"Windows-1252 byte", "Caf\xE9"},  {"overlong", "\xC0\xAF"},       {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"}, {"cut off", "\xE2\x82"}, {"lone continuation", "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(IsValidUtf8(c.bytes));
        std::string out;
        // Starting from 1 shows that the call itself writes 0. That value sets malformed input
        // apart from a valid character the page lacks, for which missing holds the code point.
        uint32_t missing = 1;
        EXPECT_FALSE(Utf8ToDiscText(c.bytes, 1252, out, &missing));
        EXPECT_EQ(missing, 0u);
        EXPECT_FALSE(Utf8ToDiscText(c.bytes, 1251, out, &missing));
    }
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(CodePage, UnknownCodePagesAreNotAvailable)
{
    EXPECT_FALSE(CodePageAvailable(12345));
    std::string out;
    EXPECT_FALSE(DiscTextToUtf8("a", 12345, out));
}

TEST(FieldText, TheCatalogueSaysWhichFieldsAreTheAuthorsPaths)
{
    for (const char* f : {"FilePath", "Picture", "AIPPath", "ViewerPath", "IconFile"})
        EXPECT_EQ(CatalogueFieldKind(f), TextKind::HostPath) << f;
    for (const char* f : {"Title", "Category", "Description", "CDPath", "ViewerName", "Version"})
        EXPECT_EQ(CatalogueFieldKind(f), TextKind::DiscText) << f;
}
