/*
 * Drives a catalogue store through saving, loading, sorting and failing, and compares exact bytes
 * where the file layout matters. A catalogue is a run of tagged elements: a header with version
 * and record count, the records, then a trailer. Small builders for these parts let a test compose
 * older or broken catalogues, which the fixture writes to a temporary directory and loads. Other
 * tests fill a store through AddRecord, save it and read it into a second store for comparison.
 */
#include "core/project/data_store.h"
#include "core/util/file_util.h"
#include "core/util/progress.h"

#include "support/full_disk.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::readFile;
using corvane::test::TempDir;
using corvane::test::writeFile;

namespace {

// The closing tag follows the value directly, without a line break: element("BR", "1") gives BR,
// CRLF, 1/BR, CRLF. Values go in unescaped and may hold line breaks themselves.
std::string element(const std::string& tag, const std::string& value)
{
    return tag + "\r\n" + value + "/" + tag + "\r\n";
}

// Elements stand in the order the store writes them. The version and the viewer flag are
// independent here, so the caller keeps them in step: a 5.02 record needs viewer set to false to
// lack the three AIVA elements.
std::string record(const std::string& version, const std::string& title, const std::string& description = "",
                   const std::string& im = "1", bool viewer = true)
{
    std::string r = element("VS", version) + element("AT", title) + element("AC", "Games") + element("ACT", description)
                    + element("AP", "C:\\CD\\" + title + ".exe") + element("ACP", "..\\" + title + ".exe")
                    + element("IM", im) + element("APP", "") + element("AIP", "");
    if (viewer)
        r += element("AIVA", "1") + element("AIVAN", "Viewer") + element("AIVAP", "C:\\v.exe");
    return r;
}

// The count is written as given, not checked against the records that follow, which lets tests
// announce too many or too few.
std::string header(const std::string& version, int count)
{
    return element("VS", version) + element("BR", "1") + element("HS", "1") + element("ZS", "0")
           + element("AC", std::to_string(count));
}

// The icon is filled and RS is 0, while an empty store writes no icon and 1. The getters therefore
// show whether a load took these elements over.
std::string trailer(const std::string& bd = "Tue, 7 Jun 2005 14:03:09 +0200")
{
    return element("ICF", "C:\\disc.ico") + element("RS", "0") + element("BD", bd);
}

// Keeps the calls in order so that a test can compare the whole sequence afterwards. maximum
// starts at -1, which tells a range that was never set from a range of 0.
class RecordingProgress : public ProgressSink {
public:
    void SetCaption(const std::string& c) override { captions.push_back(c); }
    void SetRange(int, int max) override { maximum = max; }
    void SetPosition(int p) override { positions.push_back(p); }
    void Close() override { ++closed; }
    std::vector<std::string> captions;
    int maximum = -1;
    std::vector<int> positions;
    int closed = 0;
};

class DataStoreTest : public ::testing::Test {
protected:
    bool load(DataStore& d, const std::string& bytes)
    {
        writeFile(dir / "c.cdc", bytes);
        return d.Load(dir / "c.cdc");
    }
    TempDir dir;
};

} // namespace

TEST_F(DataStoreTest, EmptyStoreWritesTheExactBytes)
{
    DataStore d;
    d.SetBuildDate(DateTime{2005, 6, 7, 14, 3, 9});
    ASSERT_TRUE(d.Save(dir / "e.cdc"));
    const std::string bd = DateTimeToInternet(DateTime{2005, 6, 7, 14, 3, 9});
    EXPECT_EQ(readFile(dir / "e.cdc"), "VS\r\n5.04/VS\r\nBR\r\n0/BR\r\nHS\r\n1/HS\r\nZS\r\n1/ZS\r\nAC\r\n0/AC\r\n"
                                      "ICF\r\n/ICF\r\nRS\r\n1/RS\r\nBD\r\n" + bd + "/BD\r\n");
    // The 25 characters end with the space before the zone offset. Only they are compared with a
    // literal; the rest is taken from the converter's own output.
    EXPECT_EQ(bd.substr(0, 25), "Tue, 7 Jun 2005 14:03:09 ");
    DataStore back;
    ASSERT_TRUE(back.Load(dir / "e.cdc"));
    EXPECT_EQ(back.Count(), 0);
    EXPECT_EQ(back.GetBuildDate(), (DateTime{2005, 6, 7, 14, 3, 9}));
}

TEST_F(DataStoreTest, RecordBytesAreInTheWrittenOrder)
{
    DataStore d;
    d.AddRecord("C:\\CD\\a.exe", "..\\a.exe", "A", "two\r\nlines", "", false, "p.bmp", true, "View", "C:\\v.exe");
    // AddRecord has no parameter for this path, so it is set on the record afterwards.
    d.Record(0).SetAIPPath("aip");
    std::string text = d.Compose();
    std::string expected = element("VS", "5.03") + element("AT", "A") + element("AC", "") + element("ACT", "two\r\nlines")
                           + element("AP", "C:\\CD\\a.exe") + element("ACP", "..\\a.exe") + element("IM", "0")
                           + element("APP", "p.bmp") + element("AIP", "aip") + element("AIVA", "1")
                           + element("AIVAN", "View") + element("AIVAP", "C:\\v.exe");
    // The header's AC, the record count, comes before the record's own AC, so the first match ends
    // the header. Adding 5 skips "/AC" and CRLF and lands on the record's first byte.
    size_t at = text.find("/AC\r\n") + 5;
    EXPECT_EQ(text.substr(at, expected.size()), expected);
    EXPECT_EQ(text.substr(at + expected.size(), 5), "ICF\r\n");
}

TEST_F(DataStoreTest, RoundTripKeepsEveryField)
{
    DataStore d;
    // An empty store writes 0 for BR and 1 for the other three flags. Each is set to the opposite
    // here, so a flag lost on the way shows up.
    d.SetBR(true);
    d.SetHasCategories(false);
    d.SetHasZipSupport(false);
    d.SetHasRarSupport(false);
    d.SetIconFile("C:\\Art\\disc.ico");
    d.SetBuildDate(DateTime{2024, 2, 29, 23, 59, 58});
    d.AddRecord("C:\\CD\\a.exe", "..\\a.exe", "Alpha", "Line one\r\nLine two", "", false, "", false, "", "");
    d.AddRecord("C:\\CD\\b.pdf", "..\\docs\\b.pdf", "Beta \xe9", "", "Documents", true, "C:\\CD\\b.bmp", true,
                "Acrobat", "C:\\CD\\ar.exe");
    d.Record(1).SetAIPPath("C:\\extra.txt");
    EXPECT_TRUE(d.IsModified());
    ASSERT_TRUE(d.Save(dir / "rt.cdc"));
    EXPECT_FALSE(d.IsModified());

    DataStore back;
    ASSERT_TRUE(back.Load(dir / "rt.cdc"));
    EXPECT_TRUE(back.GetBR());
    EXPECT_FALSE(back.GetHasCategories());
    EXPECT_FALSE(back.GetHasZipSupport());
    EXPECT_FALSE(back.GetHasRarSupport());
    EXPECT_EQ(back.GetIconFile(), "C:\\Art\\disc.ico");
    EXPECT_EQ(back.GetBuildDate(), (DateTime{2024, 2, 29, 23, 59, 58}));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Record(0), d.Record(0));
    EXPECT_EQ(back.Record(1), d.Record(1));
    EXPECT_FALSE(back.IsModified());
    ASSERT_TRUE(back.Save(dir / "rt2.cdc"));
    // Writing the loaded store again must give the same bytes, which also covers whatever the
    // getters above do not ask for.
    EXPECT_EQ(readFile(dir / "rt2.cdc"), readFile(dir / "rt.cdc"));
}

TEST_F(DataStoreTest, Version401CatalogueKeepsTheConstructionTime)
{
    DataStore d;
    DateTime before = d.GetBuildDate();
    // The trailer's date lies in 2001, so taking it over would change the store's date. The icon
    // and RS of the same trailer do arrive, so BD alone is passed over for version 4.01.
    ASSERT_TRUE(load(d, header("4.01", 1) + record("5.03", "A") + trailer("Mon, 1 Jan 2001 00:00:00 +0000")));
    EXPECT_EQ(d.GetIconFile(), "C:\\disc.ico");
    EXPECT_FALSE(d.GetHasRarSupport());
    EXPECT_EQ(d.GetBuildDate(), before);
}

TEST_F(DataStoreTest, OlderCataloguesLackTheLaterElements)
{
    DataStore d;
    // The version decides what is read, not what the bytes contain: the trailer is there, yet its
    // icon and its RS of 0 must not reach the store.
    ASSERT_TRUE(load(d, header("3.5", 0) + trailer()));
    EXPECT_EQ(d.GetIconFile(), "");
    EXPECT_TRUE(d.GetHasRarSupport());
}

TEST_F(DataStoreTest, OldRecordInsideNewerCatalogue)
{
    DataStore d;
    // Each record's own version decides whether viewer elements are expected. A reader going by
    // the catalogue's 5.04 would look for AIVA after the first record and find the second
    // record's.
    ASSERT_TRUE(load(d, header("5.04", 2) + record("5.02", "Old", "", "1", false) + record("5.03", "New") + trailer()));
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Record(0).GetTitle(), "Old");
    EXPECT_FALSE(d.Record(0).GetInstallViewer());
    EXPECT_EQ(d.Record(0).GetViewerPath(), "");
    EXPECT_EQ(d.Record(1).GetTitle(), "New");
    EXPECT_TRUE(d.Record(1).GetInstallViewer());
    EXPECT_EQ(d.Record(1).GetViewerName(), "Viewer");
}

TEST_F(DataStoreTest, CountLargerThanRecordsFails)
{
    DataStore d;
    EXPECT_FALSE(load(d, header("5.04", 3) + record("5.03", "A") + record("5.03", "B") + trailer()));
    EXPECT_EQ(d.Count(), 2); // the records read so far stay
    EXPECT_NE(d.Error()->Text(), "");
}

TEST_F(DataStoreTest, CountSmallerThanRecordsIgnoresTheRest)
{
    DataStore d;
    // Only record A is read, and the search for ICF then has to pass over record B to reach the
    // trailer.
    ASSERT_TRUE(load(d, header("5.04", 1) + record("5.03", "A") + record("5.03", "B") + trailer()));
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.Record(0).GetTitle(), "A");
    EXPECT_EQ(d.GetIconFile(), "C:\\disc.ico");
}

TEST_F(DataStoreTest, DescriptionEndingInTagNamesReadsBack)
{
    // Every element is looked up after the one before it, so these values
    // no longer look like the opening of a later element.
    DataStore d;
    // The category AP and the viewer name AIVAP are tags too. A search from the start of the
    // record for IM would stop inside the description; by the time IM is wanted, the reader must
    // be past that description's closing tag.
    d.AddRecord("C:\\a.exe", "..\\a.exe", "T", "ends in IM\r\nIM\r\nAPP\r\nICF\r\nRS\r\nBD\r\nAIVA", "AP", true, "", true,
                "AIVAP", "");
    ASSERT_TRUE(d.Save(dir / "tags.cdc"));
    DataStore back;
    ASSERT_TRUE(back.Load(dir / "tags.cdc")) << back.Error()->Text();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Record(0), d.Record(0));
}

struct BadValueCase {
    // Becomes the end of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    // Without the CRLF that Text() puts at the end; the test adds it.
    std::string error;
};

class DataStoreBadValueTest : public DataStoreTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(DataStoreBadValueTest, FailsWithTheConversionError)
{
    DataStore d;
    EXPECT_FALSE(load(d, GetParam().bytes));
    EXPECT_EQ(d.Error()->Text(), GetParam().error + "\r\n");
}

// The AC case has no BR, HS or ZS and still expects the count's own error, so missing flags must
// not end the load first. The IM case has a sound header, which places its error inside a record.
INSTANTIATE_TEST_SUITE_P(
    Values, DataStoreBadValueTest,
    ::testing::Values(
        BadValueCase{"BR", element("VS", "5.04") + element("BR", "x") + element("AC", "0"), "'x' is not a valid integer value"},
        BadValueCase{"AC", element("VS", "5.04") + element("AC", "many"), "'many' is not a valid integer value"},
        BadValueCase{"IM", header("5.04", 1) + record("5.03", "A", "", "yes") + trailer(),
                     "'yes' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataStoreTest, LoadFailures)
{
    DataStore d;
    EXPECT_FALSE(d.Load(dir / "missing.cdc"));
    EXPECT_EQ(d.Error()->Text(), "Unable to open DataStore file.\r\n");
    DataStore e;
    EXPECT_FALSE(e.Load(""));
}

TEST_F(DataStoreTest, FailedWriteKeepsTheOldFile)
{
    DataStore d;
    d.AddRecord("a", "b", "c", "", "", true, "", false, "", "");
    ASSERT_TRUE(d.Save(dir / "k.cdc"));
    std::string before = readFile(dir / "k.cdc");
    d.AddRecord("x", "y", "z", "", "", true, "", false, "", "");
    // AddRecord does not set the mark, so it is set by hand. The failed save must then leave it
    // set, because the second record is still unsaved.
    d.SetModified();
    EXPECT_FALSE(d.Save(dir / "k.cdc", nullptr, test::FullDisk(10)));
    EXPECT_EQ(d.Error()->Text(), "Unable to create the new File List File\r\n");
    EXPECT_TRUE(d.IsModified());
    // The file on disk has one record and the store two, so even a partly written replacement
    // would change these bytes.
    EXPECT_EQ(readFile(dir / "k.cdc"), before);
}

TEST_F(DataStoreTest, ProgressReportsCaptionRangeAndPositions)
{
    DataStore d;
    for (int i = 0; i < 3; ++i)
        d.AddRecord("a", "b", "t" + std::to_string(i), "", "", true, "", false, "", "");
    RecordingProgress save;
    ASSERT_TRUE(d.Save(dir / "p.cdc", &save));
    EXPECT_EQ(save.captions, std::vector<std::string>{"Saving"});
    EXPECT_EQ(save.maximum, 3);
    EXPECT_EQ(save.positions, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(save.closed, 1);
    RecordingProgress load;
    DataStore back;
    ASSERT_TRUE(back.Load(dir / "p.cdc", &load));
    EXPECT_EQ(load.captions, std::vector<std::string>{"Loading"});
    // Loading three records reports 1 to 3, without the leading 0 that saving reports.
    EXPECT_EQ(load.positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(load.closed, 1);
}

TEST(DataStoreSort, CaseInsensitiveByLowerCasedTitle)
{
    DataStore d;
    for (const char* t : {"beta", "Alpha", "gamma", "Delta"})
        d.AddRecord("", "", t, "", "", true, "", false, "", "");
    d.SortAscending();
    std::vector<std::string> titles;
    for (const auto& r : d.Records())
        titles.push_back(r->GetTitle());
    // Comparing plain bytes would put Alpha and Delta before beta, since capitals have the lower
    // codes.
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    d.SortDescending();
    titles.clear();
    for (const auto& r : d.Records())
        titles.push_back(r->GetTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"gamma", "Delta", "beta", "Alpha"}));
    // Sorting changes the order of the records but does not count as an edit to be saved.
    EXPECT_FALSE(d.IsModified());
}

// Accented initials sort with their base letters, as Windows' own
// comparison does; the titles are Windows-1252 bytes.
struct TitleOrderCase {
    const char* name;
    std::vector<std::string> titles;
    std::vector<std::string> ascending;
};

class DataStoreTitleOrder : public ::testing::TestWithParam<TitleOrderCase> {};

TEST_P(DataStoreTitleOrder, AccentsBesideTheirBaseLetters)
{
    const TitleOrderCase& c = GetParam();
    DataStore d;
    for (const std::string& t : c.titles)
        d.AddRecord("", "", t, "", "", true, "", false, "", "");
    d.SortAscending();
    std::vector<std::string> titles;
    for (const auto& r : d.Records())
        titles.push_back(r->GetTitle());
    EXPECT_EQ(titles, c.ascending);
    d.SortDescending();
    titles.clear();
    for (const auto& r : d.Records())
        titles.push_back(r->GetTitle());
    // Descending must be the exact reverse, so Ol and \xF6l may not count as equal: a stable sort
    // would then leave such a pair in the same order both ways.
    EXPECT_EQ(titles, std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
}

// Accents decide only when the letters tie: \xD6k comes before Ol because k precedes l, while
// \xF6l follows Ol. \xC6on sorts like Aeon, after Ad, and \x8A" "eta like Seta, between Sa and Sz.
// That literal is split because the e is a hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Titles, DataStoreTitleOrder,
    ::testing::Values(
        TitleOrderCase{"AcuteBesideItsBase", {"viewer", "\xC9te", "Ete", "Zebra"}, {"Ete", "\xC9te", "viewer", "Zebra"}},
        TitleOrderCase{"AccentInsideAWord", {"Caf\xE9 \x96 na\xEFve", "Cafe bar", "Cafeteria"},
                       {"Cafe bar", "Caf\xE9 \x96 na\xEFve", "Cafeteria"}},
        TitleOrderCase{"CaseAndAccentsIgnoredFirst", {"\xF6l", "Ol", "Om", "\xD6k"}, {"\xD6k", "Ol", "\xF6l", "Om"}},
        TitleOrderCase{"LigaturesAndCaron", {"\x8A" "eta", "Sa", "Sz", "\xC6on", "Ad"}, {"Ad", "\xC6on", "Sa", "\x8A" "eta", "Sz"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataStoreEditing, ClearAndSettersAndAddRecord)
{
    DataStore d;
    d.AddRecord("f", "c", "t", "d", "g", true, "p", true, "vn", "vp");
    EXPECT_FALSE(d.IsModified());
    // A new record carries version 5.03, separate from the 5.04 that the catalogue's header gets.
    EXPECT_EQ(d.Record(0).GetVersion(), "5.03");
    EXPECT_EQ(d.Record(0).GetAIPPath(), "");
    d.SetIconFile("i");
    EXPECT_TRUE(d.IsModified());
    // SetIconFile has already set the mark, so the last check shows that Clear does not reset it.
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_TRUE(d.IsModified());
}
