/*
 * Checks how the program registers itself for project files, once through a registry-like store
 * and once through the files a freedesktop system reads. The registry tests run Register against a
 * store in memory that logs each delete and write and can refuse a key, throw or fail to flush.
 * The freedesktop tests let RegisterFreedesktop write below a temporary data folder, compare the
 * files and watch the flag that reports a change. A last table checks how a program path is quoted
 * for the Exec line.
 */
#include "core/auxiliary/file_association.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

using corvane::AssociationStore;
using corvane::FileAssociation;
using corvane::test::TempFolder;

namespace fs = std::filesystem;

namespace {

// The classes root in memory: key -> default value, and every call in order.
class MemoryStore : public AssociationStore {
public:
    // Removes the key with everything below it. The backslash added for the prefix test keeps a
    // neighbour whose name merely begins the same: deleting "a\b" takes "a\b\c" but leaves "a\bc".
    // Deleting a key that does not exist does nothing except appear in the log.
    void DeleteKey(const std::string& key) override
    {
        calls.push_back("delete " + key);
        for (auto it = keys.begin(); it != keys.end();) {
            if (it->first == key || it->first.rfind(key + "\\", 0) == 0)
                it = keys.erase(it);
            else
                ++it;
        }
    }
    // The call is logged before the outcome is decided, so refused and failing writes show up in
    // the list as well. A refused key returns false and a raising key throws; in both cases no
    // value is stored.
    bool WriteDefaultValue(const std::string& key, const std::string& value) override
    {
        calls.push_back("write " + key);
        if (key == refuse)
            return false;
        if (key == raise)
            throw std::runtime_error("access denied");
        keys[key] = value;
        return true;
    }
    bool Flush() override { return flushes; }

    std::map<std::string, std::string> keys;
    std::vector<std::string> calls;
    std::string refuse;
    std::string raise;
    bool flushes = true;
};

} // namespace

TEST(FileAssociationTest, WritesTheThreeKeysAfterRemovingTheOldOnes)
{
    MemoryStore store;
    store.keys["Applications\\CDCorvane.exe"] = "";
    store.keys["Applications\\CDCorvane.exe\\shell\\open\\command"] = "\"C:\\Old\\CDCorvane.exe\" \"%1\"";
    // Another program's key under the same parent, which the removal has to leave alone.
    store.keys["Applications\\Other.exe"] = "kept";

    EXPECT_TRUE(FileAssociation().Register(store, "C:\\Tools\\tarn.exe"));
    // The whole map is compared, so a leftover old key or an unexpected extra one fails the test
    // too.
    EXPECT_EQ(store.keys, (std::map<std::string, std::string>{
                              {".cdprj", "Corvane file"},
                              {"Applications\\Other.exe", "kept"},
                              {"Corvane file\\DefaultIcon", "C:\\Tools\\tarn.exe,3"},
                              {"Corvane file\\shell\\open\\command", "\"C:\\Tools\\tarn.exe\" \"%1\""},
                          }));
    // The old keys go from the deepest upwards, because the Windows call RegDeleteKey refuses a
    // key that still has subkeys. All deletes come before the first write.
    EXPECT_EQ(store.calls, (std::vector<std::string>{
                               "delete Applications\\CDCorvane.exe\\shell\\open\\command",
                               "delete Applications\\CDCorvane.exe\\shell\\open",
                               "delete Applications\\CDCorvane.exe\\shell",
                               "delete Applications\\CDCorvane.exe",
                               "write .cdprj",
                               "write Corvane file\\DefaultIcon",
                               "write Corvane file\\shell\\open\\command",
                           }));
}

TEST(FileAssociationTest, MovedProgramRewritesEveryValue)
{
    MemoryStore store;
    FileAssociation().Register(store, "C:\\Tools\\tarn.exe");
    // The second registration runs on the keys of the first, and no value may keep the old folder.
    FileAssociation().Register(store, "D:\\Moved Here\\tarn.exe");
    EXPECT_EQ(store.keys["Corvane file\\DefaultIcon"], "D:\\Moved Here\\tarn.exe,3");
    EXPECT_EQ(store.keys["Corvane file\\shell\\open\\command"], "\"D:\\Moved Here\\tarn.exe\" \"%1\"");
}

TEST(FileAssociationTest, KeyThatCannotBeOpenedIsSkipped)
{
    MemoryStore store;
    // A write that returns false costs just that key: the command key, written later, must still
    // arrive and the result stays true.
    store.refuse = "Corvane file\\DefaultIcon";
    EXPECT_TRUE(FileAssociation().Register(store, "C:\\tarn.exe"));
    EXPECT_EQ(store.keys.count("Corvane file\\DefaultIcon"), 0u);
    EXPECT_EQ(store.keys["Corvane file\\shell\\open\\command"], "\"C:\\tarn.exe\" \"%1\"");
}

TEST(FileAssociationTest, StoreErrorEndsTheWorkWithFalse)
{
    MemoryStore store;
    // An exception, unlike a refusal, ends the work. It must not leave Register, and the command
    // key after the icon is not reached.
    store.raise = "Corvane file\\DefaultIcon";
    EXPECT_FALSE(FileAssociation().Register(store, "C:\\tarn.exe"));
    EXPECT_EQ(store.keys.count("Corvane file\\shell\\open\\command"), 0u);

    MemoryStore unflushed;
    // Every write succeeds here; the failed flush alone has to turn the result into false.
    unflushed.flushes = false;
    EXPECT_FALSE(FileAssociation().Register(unflushed, "C:\\tarn.exe"));
}

TEST(FreedesktopAssociationTest, WritesMimeTypeAndDesktopEntry)
{
    TempFolder data;
    bool changed = false;
    ASSERT_TRUE(FileAssociation().RegisterFreedesktop(data.path(), "/opt/corvane/tarn", &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(data.read("mime/packages/corvane-project.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-corvane-project\">\n"
              "    <comment>Corvane file</comment>\n"
              "    <glob pattern=\"*.cdprj\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    // The program path is quoted, but the field code %f stands outside the quotes, since the
    // desktop entry format does not allow field codes inside a quoted argument.
    EXPECT_EQ(data.read("applications/corvane-tarn.desktop"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Corvane\n"
              "Comment=Corvane file\n"
              "Exec=\"/opt/corvane/tarn\" %f\n"
              "MimeType=application/x-corvane-project;\n"
              "NoDisplay=true\n"
              "Terminal=false\n");
}

TEST(FreedesktopAssociationTest, RewritesOnlyWhenTheProgramMoved)
{
    TempFolder data;
    bool changed = false;
    ASSERT_TRUE(FileAssociation().RegisterFreedesktop(data.path(), "/opt/corvane/tarn", &changed));
    // The flag is true from the first call, so the false checked next proves that the second call
    // set it.
    ASSERT_TRUE(FileAssociation().RegisterFreedesktop(data.path(), "/opt/corvane/tarn", &changed));
    EXPECT_FALSE(changed);
    ASSERT_TRUE(FileAssociation().RegisterFreedesktop(data.path(), "/home/me/new place/tarn", &changed));
    EXPECT_TRUE(changed);
    EXPECT_NE(data.read("applications/corvane-tarn.desktop").find("Exec=\"/home/me/new place/tarn\" %f\n"),
              std::string::npos);
}

TEST(FreedesktopAssociationTest, UnwritableDataFolderFails)
{
    TempFolder data;
    // A regular file stands where a folder is needed, so nothing can be created below it. Unlike
    // removed write permission, this also fails for root.
    data.write("blocker", "a file where a folder should be");
    EXPECT_FALSE(FileAssociation().RegisterFreedesktop(data.path() / "blocker", "/opt/corvane/tarn"));
}

struct QuoteCase {
    const char* path;
    const char* quoted;
};

class ExecQuotingTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuotingTest, ReservedCharactersAreEscaped)
{
    EXPECT_EQ(FileAssociation::QuoteExecArgument(GetParam().path), GetParam().quoted);
}

// The path is escaped twice, once for the quoted argument and once for the string value of the
// desktop entry. A dollar sign becomes \$ and then \\$, and a single backslash ends as four. A
// percent sign is doubled because it would otherwise begin a field code.
INSTANTIATE_TEST_SUITE_P(Cases, ExecQuotingTest,
                         ::testing::Values(QuoteCase{"/usr/bin/tarn", "\"/usr/bin/tarn\""},
                                           QuoteCase{"/a b/tarn", "\"/a b/tarn\""},
                                           QuoteCase{"/x$y/tarn", "\"/x\\\\$y/tarn\""},
                                           QuoteCase{"/x\"y/tarn", "\"/x\\\\\"y/tarn\""},
                                           QuoteCase{"/x`y/tarn", "\"/x\\\\`y/tarn\""},
                                           QuoteCase{"/x\\y/tarn", "\"/x\\\\\\\\y/tarn\""},
                                           QuoteCase{"/100%/tarn", "\"/100%%/tarn\""}));
