// The links file: its alphabet, cipher, padding and sections.
#include "core/update/app_config.h"
#include "core/update/links_cipher.h"

#include "support/fifo_trap.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace corvane;

namespace {

// The committed App.dll was enciphered with this key, so changing it here breaks the test that
// reads that file, while the round trips would still pass.
const char* const Key = "kwr3tmubz";
const char* const IV = "pqm839w";

// Turns two digits at a time into one byte, so "4ef9" gives the bytes 4e and f9. A single digit
// left at the end is ignored, and a pair that does not start with a hex digit makes stoi throw.
std::string hexBytes(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Enciphers raw blocks (padding included by the caller) into the file form.
std::string encipherRaw(const std::string& plainBlocks)
{
    std::string bytes, reason;
    EXPECT_TRUE(BlowfishEcb(Key, plainBlocks, true, bytes, reason)) << reason;
    return XXEncode(bytes);
}

// The sections stand in the order in which AppConfig looks for them. It searches forward only, so
// moving one of them could leave its address empty.
const std::string FullLinks = "[HELP NEWS]\r\nhttp://example.com/news\r\n\r\n"
                              "[HELP Software]\r\nhttp://example.com/software\r\n\r\n"
                              "[HELP Forums]\r\nhttp://example.com/forums\r\n\r\n"
                              "[HELP Support On Line]\r\nhttp://example.com/support\r\n\r\n"
                              "[Beta HELP Support On Line]\r\nhttp://example.com/beta\r\n\r\n"
                              "[HELP Homepage]\r\nhttp://example.com/\r\n\r\n"
                              "[UPDATE FILE]\r\nhttp://example.com/versions.txt\r\n\r\n";

// A folder that lives as long as the object. The constructor asks for the running test's name, so
// create it inside a test body and not as a global.
class TempDir {
public:
    TempDir()
    {
        path_ = std::filesystem::temp_directory_path() / corvane::test::TestFolderName("corvane_links_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Writes in binary mode, because a changed line end would alter what is under test. The stream
    // is closed by the end of its statement, so the returned path can be loaded right away.
    std::filesystem::path file(const std::string& name, const std::string& bytes) const
    {
        auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

TEST(LinksCipher, XXEncodeUsesTheAlphabetWithTheTopBitsFirst)
{
    EXPECT_EQ(std::string(XXAlphabet), "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The bytes 43 61 74 (hex) split into the six-bit numbers 16, 54, 5 and 52, which are E, q, 3
    // and o in the alphabet.
    EXPECT_EQ(XXEncode("Cat"), "Eq3o");
    // The length is given because a plain literal would end at its first zero byte and encode
    // nothing.
    EXPECT_EQ(XXEncode(std::string("\x00\x00\x00", 3)), "++++");
    EXPECT_EQ(XXEncode("\xff\xff\xff"), "zzzz");
    // A last group of one byte takes two characters, of two bytes three.
    EXPECT_EQ(XXEncode("C"), "Ek");
    EXPECT_EQ(XXEncode("Ca"), "Eq2");
    std::string bytes, reason;
    // Four characters give back three bytes and the two left over give one, so the length alone
    // tells how the text ends.
    ASSERT_TRUE(XXDecode("Eq3oEk", bytes, reason));
    EXPECT_EQ(bytes, "CatC");
    ASSERT_TRUE(XXDecode("Eq2", bytes, reason));
    EXPECT_EQ(bytes, "Ca");
}

TEST(LinksCipher, XXDecodeRefusesWhatIsNotTheAlphabet)
{
    std::string bytes, reason;
    // Line breaks, a blank and the signs = and / lie outside the alphabet. The lone E is in it,
    // but carries six bits, too few for a byte.
    for (const char* bad : {"Eq3o\r\n", "Eq3o\n", "Eq 3", "Eq=o", "Eq3o/", "E"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(XXDecode(bad, bytes, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(LinksCipher, BlowfishMatchesThePublishedVectors)
{
    // Big-endian halves: the published vectors hold only with that order.
    struct Vector { const char* key; const char* plain; const char* cipher; };
    // Sixteen digits make one block of 8 bytes. Both directions are checked, and the result has
    // the length of the input, as no padding takes part at this level.
    for (const auto& v : {Vector{"0000000000000000", "0000000000000000", "4ef997456198dd78"},
                          Vector{"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
                          Vector{"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"}}) {
        std::string out, reason;
        ASSERT_TRUE(BlowfishEcb(hexBytes(v.key), hexBytes(v.plain), true, out, reason));
        EXPECT_EQ(out, hexBytes(v.cipher)) << v.key;
        ASSERT_TRUE(BlowfishEcb(hexBytes(v.key), hexBytes(v.cipher), false, out, reason));
        EXPECT_EQ(out, hexBytes(v.plain)) << v.key;
    }
}

TEST(LinksCipher, PartialBlocksAndEmptyKeysAreRefused)
{
    std::string out, reason;
    // Nine bytes are not a whole number of blocks. The next call passes exactly one block, so
    // there the empty key is the sole ground for refusal.
    EXPECT_FALSE(BlowfishEcb(Key, "123456789", false, out, reason));
    EXPECT_FALSE(BlowfishEcb("", "12345678", false, out, reason));
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct PaddingCase {
    const char* name;
    std::string blocks; // deciphered bytes, last byte the padding count
    std::string plain;  // what remains
};

class LinksPadding : public ::testing::TestWithParam<PaddingCase> {};

// Only the very last byte is looked at. The counts 1, 3 and 8 drop that many bytes; 0, 9 and 255
// are no possible count and cost just the last byte itself. The other dropped bytes are not
// compared: a second block abcdefg followed by 3 shrinks to abcde, although f and g are not 3, and
// the run of threes in the first block stays.
TEST_P(LinksPadding, LastByteSaysWhatToDrop)
{
    AppConfig c(Key, IV);
    std::string plain;
    ASSERT_TRUE(c.Decipher(encipherRaw(GetParam().blocks), plain)) << c.Error()->Text();
    EXPECT_EQ(plain, GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinksPadding,
    ::testing::Values(PaddingCase{"Three", std::string("abcde\x03\x03\x03", 8), "abcde"},
                      PaddingCase{"Eight", std::string("abcdefgh") + std::string(8, '\x08'), "abcdefgh"},
                      PaddingCase{"One", std::string("abcdefg\x01", 8), "abcdefg"},
                      PaddingCase{"Zero", std::string("abcdefg\x00", 8), "abcdefg"},
                      PaddingCase{"Nine", std::string("abcdefg\x09", 8), "abcdefg"},
                      PaddingCase{"High", std::string("abcdefg\xff", 8), "abcdefg"},
                      PaddingCase{"ThreeOnlyAtTheEnd", std::string("ab\x03\x03\x03\x03\x03\x03", 8) + std::string("abcdefg\x03", 8), std::string("ab\x03\x03\x03\x03\x03\x03", 8) + "abcde"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppConfig, StartsEmptyWithoutAnErrorObject)
{
    AppConfig c(Key, IV);
    // A new object has no error object at all. After a successful Load there is one with an empty
    // text, as the next test shows, so a pointer that is not null does not mean failure.
    EXPECT_EQ(c.Error(), nullptr);
    EXPECT_EQ(c.GetNews(), "");
    EXPECT_EQ(c.GetUpdateFile(), "");
    EXPECT_EQ(c.IVString(), IV);
}

TEST(AppConfig, EncodedFileReadsBack)
{
    TempDir dir;
    AppConfig writer(Key, IV);
    std::string text;
    ASSERT_TRUE(writer.Encipher(FullLinks, text));
    // The enciphered text must be one unbroken run of alphabet characters, since Load refuses a
    // line break even at the end.
    EXPECT_EQ(text.find_first_not_of(XXAlphabet), std::string::npos);
    // A second object does the reading, so nothing the writer remembers can stand in for what the
    // file says.
    AppConfig c(Key, IV);
    ASSERT_TRUE(c.Load(dir.file("App.dll", text))) << c.Error()->Text();
    EXPECT_EQ(c.GetNews(), "http://example.com/news");
    EXPECT_EQ(c.GetSoftware(), "http://example.com/software");
    EXPECT_EQ(c.GetForums(), "http://example.com/forums");
    EXPECT_EQ(c.GetSupportOnLine(), "http://example.com/support");
    EXPECT_EQ(c.GetBetaSupportOnLine(), "http://example.com/beta");
    EXPECT_EQ(c.GetHomepage(), "http://example.com/");
    EXPECT_EQ(c.GetUpdateFile(), "http://example.com/versions.txt");
    ASSERT_NE(c.Error(), nullptr);
    EXPECT_EQ(c.Error()->Text(), "");
}

TEST(AppConfig, CommittedFileDeciphersWithTheShippedKey)
{
    // A file enciphered once and committed: catches a change of alphabet,
    // bit order, block order or padding that a round trip would hide.
    AppConfig c(Key, IV);
    ASSERT_TRUE(c.Load(std::filesystem::path(CORVANE_TEST_DATA) / "links" / "App.dll")) << c.Error()->Text();
    EXPECT_EQ(c.GetNews(), "http://example.com/news");
    EXPECT_EQ(c.GetUpdateFile(), "http://example.com/versions.txt");
    AppConfig wrongKey("kwr3tmubx", IV);
    // A wrong key yields meaningless bytes, which may or may not pass as a text. Both outcomes are
    // accepted as long as the address does not come out.
    if (wrongKey.Load(std::filesystem::path(CORVANE_TEST_DATA) / "links" / "App.dll")) {
        EXPECT_NE(wrongKey.GetNews(), "http://example.com/news");
    }
}

TEST(AppConfig, ValuesAreTrimmedAndSectionsSearchedInOrder)
{
    AppConfig c(Key, IV);
    ASSERT_TRUE(c.LoadText("[OTHER]\r\nx\r\n\r\n"
                           "[HELP NEWS]\r\n  http://n/ \t \r\n\r\n"
                           "[HELP Software]\r\n\r\n\r\n"
                           // Out of order: Forums stands before Software's value, so it is not found.
                           "[HELP Homepage]\r\nhttp://home/   \r\n\r\n"
                           "[HELP Forums]\r\nhttp://forums/\r\n\r\n",
                           false));
    // Blanks and tabs are cut from both ends of the value.
    EXPECT_EQ(c.GetNews(), "http://n/");
    // The value is the line straight after the tag. That line is blank here, and the search does
    // not go on to a later one.
    EXPECT_EQ(c.GetSoftware(), "");
    // Forums is looked for before Homepage, so the search passes over Homepage's section to get
    // here.
    EXPECT_EQ(c.GetForums(), "http://forums/");
    // Homepage stands before Forums' value, and the search goes on after it.
    EXPECT_EQ(c.GetHomepage(), "");
    EXPECT_EQ(c.GetUpdateFile(), "");
}

// There is no line after the tag to take a value from. That counts as an empty address and not as
// a failed load.
TEST(AppConfig, TagOnTheLastLineGivesAnEmptyValue)
{
    AppConfig c(Key, IV);
    ASSERT_TRUE(c.LoadText("[HELP NEWS]", false));
    EXPECT_EQ(c.GetNews(), "");
}

TEST(AppConfig, TrailingBlanksInAnEncipheredFileAreDropped)
{
    TempDir dir;
    AppConfig writer(Key, IV);
    std::string text;
    ASSERT_TRUE(writer.Encipher("[HELP NEWS]\r\nhttp://example.com/news    \r\n\r\n", text));
    AppConfig c(Key, IV);
    ASSERT_TRUE(c.Load(dir.file("App.dll", text)));
    EXPECT_EQ(c.GetNews(), "http://example.com/news");
}

TEST(AppConfig, OtherExtensionsAreReadAsPlainText)
{
    TempDir dir;
    AppConfig c(Key, IV);
    // The same object loads three files in turn, and the way of reading is chosen anew for each by
    // its extension. The last load fails at the first character, a bracket.
    ASSERT_TRUE(c.Load(dir.file("App.txt", FullLinks)));
    EXPECT_EQ(c.GetHomepage(), "http://example.com/");
    // Only exactly ".dll" is deciphered.
    ASSERT_TRUE(c.Load(dir.file("App.DLL", FullLinks)));
    EXPECT_EQ(c.GetForums(), "http://example.com/forums");
    // A plain text named ".dll" is not in the alphabet.
    EXPECT_FALSE(c.Load(dir.file("App.dll", FullLinks)));
}

TEST(AppConfig, EmptyFileLoadsWithEveryAddressEmpty)
{
    TempDir dir;
    AppConfig c(Key, IV);
    // Filling the addresses first shows that loading an empty file clears them. Otherwise values
    // from the earlier load would remain, and an empty new object could not reveal it.
    ASSERT_TRUE(c.LoadText(FullLinks, false));
    ASSERT_TRUE(c.Load(dir.file("App.dll", "")));
    EXPECT_EQ(c.GetNews(), "");
    EXPECT_EQ(c.GetUpdateFile(), "");
}

// The bytes are the file's contents, except for the two marker texts that the test replaces with
// an altered good file.
struct FailureCase {
    const char* name;
    std::string bytes;
};

class AppConfigFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AppConfigFailure, FailsWithAReason)
{
    TempDir dir;
    AppConfig writer(Key, IV);
    std::string good;
    ASSERT_TRUE(writer.Encipher(FullLinks, good));
    std::string bytes = GetParam().bytes;
    // The enciphered text exists only once the test has run the cipher, so the table names the
    // change instead. One puts a line break behind the text, the other a line feed after its
    // eighth character.
    if (bytes == "GOOD+CRLF")
        bytes = good + "\r\n";
    else if (bytes == "GOOD-MIDDLE-LF")
        bytes = good.substr(0, 8) + "\n" + good.substr(8);
    AppConfig c(Key, IV);
    // Starts from an object that has loaded well, so the failure and its reason must come from the
    // file loaded next.
    ASSERT_TRUE(c.LoadText(FullLinks, false));
    EXPECT_FALSE(c.Load(dir.file("App.dll", bytes)));
    ASSERT_NE(c.Error(), nullptr);
    EXPECT_FALSE(c.Error()->Text().empty());
}

// The last three are about length. Eight characters decode to 6 bytes, less than one block;
// sixteen give 12 bytes, a block and a half; thirteen leave one character that cannot make a byte.
INSTANTIATE_TEST_SUITE_P(Cases, AppConfigFailure,
                         ::testing::Values(FailureCase{"TrailingLineBreak", "GOOD+CRLF"},
                                           FailureCase{"LineBreakInside", "GOOD-MIDDLE-LF"},
                                           FailureCase{"CharacterOutsideTheAlphabet", "Eq3o=q3oEq3oEq3o"},
                                           FailureCase{"ShorterThanOneBlock", "Eq3oEq3o"},
                                           FailureCase{"NotWholeBlocks", "Eq3oEq3oEq3oEq3o"},
                                           FailureCase{"OneCharacterLeftOver", "Eq3oEq3oEq3oE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppConfig, FileThatCannotBeOpened)
{
    TempDir dir;
    AppConfig c(Key, IV);
    EXPECT_FALSE(c.Load(dir.path() / "missing.dll"));
    EXPECT_EQ(c.Error()->Text(), "Unable to open the Application Configuration file.\r\n");
    // A folder exists but cannot be read as a file, and has to give the same message as a missing
    // one.
    EXPECT_FALSE(c.Load(dir.path()));
    EXPECT_EQ(c.Error()->Text(), "Unable to open the Application Configuration file.\r\n");
}

#ifndef _WIN32
// A FIFO in the links file's place is refused at once, not waited on.
TEST(AppConfig, RefusesAPipeWithoutWaiting)
{
    corvane::test::TempFolder tmp;
    corvane::test::FifoTrap trap(tmp / "App.dll");
    // If the FIFO were not there, Load would fail for want of a file and the test would pass for
    // the wrong reason.
    ASSERT_TRUE(trap.Made());
    AppConfig config(Key, IV);
    EXPECT_FALSE(config.Load(tmp / "App.dll"));
    EXPECT_FALSE(trap.Sprung()) << "the reader waited on the pipe";
}
#endif
