// The version document of the update server and the rule that offers an update.
#include "core/update/version_document.h"

#include <gtest/gtest.h>

using namespace corvane;

// The build number arrives apart from the version text and joins it just for a beta: "5.1 Beta"
// with "7" becomes "5.1 Beta Build 7", while "5.0.3" stays as it is although "7" is passed along
// with it too.
TEST(RunningVersion, BetaGetsItsBuildNumber)
{
    auto beta = MakeRunningVersion("5.1 Beta", "7");
    EXPECT_TRUE(beta.Beta);
    EXPECT_EQ(beta.Text, "5.1 Beta Build 7");
    auto release = MakeRunningVersion("5.0.3", "7");
    EXPECT_FALSE(release.Beta);
    EXPECT_EQ(release.Text, "5.0.3");
    // Case-sensitive.
    EXPECT_FALSE(MakeRunningVersion("5.1 beta", "7").Beta);
}

TEST(VersionDocument, FirstMatchingBlockWinsInAnyOrderOfElements)
{
    // The matching NAME ahead of the blocks must not count, and "Other 5" with its higher 9.9 is
    // skipped by name. The third block has the right name and a higher version, but its BETA "x"
    // would make the call fail if it were read.
    const std::string doc = "Header text <NAME>Corvane 5</NAME> outside blocks\r\n"
                            "<PROGRAM><NAME>Other 5</NAME><VERSION>9.9</VERSION>"
                            "<LOCATION>http://x/other.exe</LOCATION><BETA>0</BETA></PROGRAM>\r\n"
                            "<PROGRAM>\r\n  <BETA> 1 </BETA>\r\n  <LOCATION>\thttp://x/setup.exe \r\n</LOCATION>\r\n"
                            "  <VERSION> 5.1 Beta Build 12 </VERSION>\r\n  <NAME>Corvane 5</NAME>\r\n</PROGRAM>\r\n"
                            "<PROGRAM><NAME>Corvane 5</NAME><VERSION>6.0</VERSION><BETA>x</BETA></PROGRAM>";
    AvailableRelease r;
    CustomError e;
    ASSERT_TRUE(FindAvailableRelease(doc, "Corvane 5", r, e)) << e.Text();
    EXPECT_TRUE(r.Found);
    // Blanks, tabs and line ends around a value are cut: the document has " 5.1 Beta Build 12 "
    // and a location framed by a tab and a line break.
    EXPECT_EQ(r.Version, "5.1 Beta Build 12");
    EXPECT_EQ(r.Location, "http://x/setup.exe");
    EXPECT_TRUE(r.Beta);
}

TEST(VersionDocument, TagsAreCaseSensitiveAndNamesExact)
{
    AvailableRelease r;
    CustomError e;
    // Finding no block is a successful call, so the return value is true and r.Found alone tells
    // that there is nothing to offer.
    ASSERT_TRUE(FindAvailableRelease("<program><NAME>Corvane 5</NAME><BETA>0</BETA></program>", "Corvane 5", r, e));
    EXPECT_FALSE(r.Found);
    ASSERT_TRUE(FindAvailableRelease("<PROGRAM><NAME>corvane 5</NAME><BETA>0</BETA></PROGRAM>", "Corvane 5", r, e));
    EXPECT_FALSE(r.Found);
    // "Corvane 50" begins with the wanted name, so comparing prefixes would wrongly accept it.
    ASSERT_TRUE(FindAvailableRelease("<PROGRAM><NAME>Corvane 50</NAME><BETA>0</BETA></PROGRAM>", "Corvane 5", r, e));
    EXPECT_FALSE(r.Found);
    // An unclosed block is not a block.
    ASSERT_TRUE(FindAvailableRelease("<PROGRAM><NAME>Corvane 5</NAME><BETA>0</BETA>", "Corvane 5", r, e));
    EXPECT_FALSE(r.Found);
}

TEST(VersionDocument, WinningBetaMustBeAWholeNumber)
{
    // A word, an empty element and a missing element all have to end in the same error.
    for (const char* beta : {"<BETA>yes</BETA>", "<BETA></BETA>", ""}) {
        SCOPED_TRACE(beta);
        AvailableRelease r;
        CustomError e;
        EXPECT_FALSE(FindAvailableRelease(std::string("<PROGRAM><NAME>Corvane 5</NAME>") + beta + "</PROGRAM>",
                                          "Corvane 5", r, e));
        EXPECT_NE(e.Text().find("is not a valid integer value"), std::string::npos);
    }
    // Blocks after the winner are never read.
    AvailableRelease r;
    CustomError e;
    // "$10" passes as a whole number and, not being zero, marks a beta. The "bad" in the second
    // block would fail the call.
    EXPECT_TRUE(FindAvailableRelease("<PROGRAM><NAME>Corvane 5</NAME><BETA>$10</BETA></PROGRAM>"
                                     "<PROGRAM><NAME>Corvane 5</NAME><BETA>bad</BETA></PROGRAM>",
                                     "Corvane 5", r, e));
    EXPECT_TRUE(r.Beta);
}

TEST(VersionDocument, BuildNumberFollowsTheFirstBuild)
{
    EXPECT_EQ(ReadBuildNumber("5.1 Beta Build 12"), 12);
    EXPECT_EQ(ReadBuildNumber("5.1 Beta Build  7 "), 7);
    EXPECT_EQ(ReadBuildNumber("5.1 Beta Build"), std::nullopt);
    EXPECT_EQ(ReadBuildNumber("5.1 Beta"), std::nullopt);
    EXPECT_EQ(ReadBuildNumber("5.1 Beta Build x"), std::nullopt);
}

// One row of the decision table. The name becomes the end of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct DecisionCase {
    const char* name;
    const char* running;
    const char* available;
    bool availableBeta;
    bool enabled;
};

class UpdateDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(UpdateDecision, ButtonState)
{
    const auto& c = GetParam();
    RunningVersion running;
    running.Text = c.running;
    // The flag is derived from the running text, so a row needs a beta flag for the available side
    // alone.
    running.Beta = std::string(c.running).find("Beta") != std::string::npos;
    AvailableRelease available;
    available.Found = true;
    available.Version = c.available;
    available.Location = "http://x/setup.exe";
    available.Beta = c.availableBeta;
    // Starts as the opposite of the expected value, so a call that never writes it fails the
    // comparison.
    bool enabled = !c.enabled;
    CustomError e;
    ASSERT_TRUE(DecideUpdateEnabled(running, available, enabled, e)) << e.Text();
    EXPECT_EQ(enabled, c.enabled);
}

// Versions are compared as text: "5.10" sorts before "5.9" because '1' comes before '9'. A beta
// moves to another beta when both the text and the build number are greater. Build 12 against 7
// fails on the text, and "5.2 Beta Build 1" against build 3 fails on the number. A running beta
// takes a release even if it is lower, as 5.0 is to 5.1.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateDecision,
    ::testing::Values(DecisionCase{"ReleaseNewerRelease", "5.0.3", "5.0.4", false, true},
                      DecisionCase{"SameText", "5.0.3", "5.0.3", false, false},
                      DecisionCase{"TextOrderBeatsNumbers", "5.9", "5.10", false, false},
                      DecisionCase{"ReleaseOlderRelease", "5.0.4", "5.0.3", false, false},
                      DecisionCase{"ReleaseNeverToBeta", "5.0.3", "6.0 Beta Build 1", true, false},
                      DecisionCase{"BetaToAnyRelease", "5.1 Beta Build 7", "5.0", false, true},
                      DecisionCase{"BetaToNewerBeta", "5.1 Beta Build 3", "5.1 Beta Build 4", true, true},
                      DecisionCase{"BetaBuildGreaterButTextBefore", "5.1 Beta Build 7", "5.1 Beta Build 12", true, false},
                      DecisionCase{"BetaTextAfterButBuildSmaller", "5.1 Beta Build 3", "5.2 Beta Build 1", true, false},
                      DecisionCase{"SameBeta", "5.1 Beta Build 7", "5.1 Beta Build 7", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateDecisionFailure, BetaWithoutBuildNumberFailsAndStaysDisabled)
{
    RunningVersion running{"5.1 Beta Build 3", true};
    // "5.2 Beta" sorts after the running text but has no build number to compare, which is an
    // error and not a plain "no".
    AvailableRelease available{true, "5.2 Beta", "http://x/setup.exe", true};
    bool enabled = true;
    CustomError e;
    EXPECT_FALSE(DecideUpdateEnabled(running, available, enabled, e));
    EXPECT_FALSE(enabled);
    EXPECT_NE(e.Text().find("is not a valid integer value"), std::string::npos);
}

TEST(UpdateDecisionFailure, NothingFoundOffersNothing)
{
    // A running beta would take any release; with no block there is none.
    RunningVersion running{"5.1 Beta Build 3", true};
    bool enabled = true;
    CustomError e;
    EXPECT_TRUE(DecideUpdateEnabled(running, AvailableRelease(), enabled, e));
    EXPECT_FALSE(enabled);
    // Found, newer and a release: the empty location is all that stands against the offer.
    AvailableRelease noLocation{true, "6.0", "", false};
    EXPECT_TRUE(DecideUpdateEnabled(running, noLocation, enabled, e));
    EXPECT_FALSE(enabled);
}
