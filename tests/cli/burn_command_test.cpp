// "drives" and "burn" on libburn's stdio: pseudo-drives, files of our own.
#include "cli_run.h"
#include "cli/progress_line.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <chrono>
#include <csignal>
#include <thread>

namespace fs = std::filesystem;
using corvane::test::RunCli;

namespace {

// Each test gets its own folder holding a random image, disc.iso, and the path of medium.bin,
// which libburn treats as a drive through its "stdio:" address. The tests run commands in-process
// through RunCli, then compare the exit code, the two output texts and the bytes left in
// medium.bin. SetUp does not create medium.bin, so a test that needs old content on the medium
// writes it first.
class BurnCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart. It is the same on the next
        // run, so what an aborted run left is removed before the folder is made.
        root_ = fs::temp_directory_path() /
                ("corvane_cli_burn_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // A fixed seed gives the same image on every run, so a failure can be repeated.
        std::mt19937 gen(5);
        // 300 whole sectors of 2048 bytes and 100 bytes more, 614,500 in all, so the last sector
        // is only partly filled and the burn has to pad it.
        image_.resize(300 * 2048 + 100);
        for (char& c : image_)
            c = static_cast<char>(gen());
        Write(root_ / "disc.iso", image_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload does not throw, so a failed clean-up cannot fail the test.
        fs::remove_all(root_, ec);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a command opens it.
    static void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Image() const { return (root_ / "disc.iso").string(); }
    std::string Drive() const { return "stdio:" + (root_ / "medium.bin").string(); }

    fs::path root_;
    std::string image_;
};

} // namespace

TEST_F(BurnCommand, DrivesDescribesAPseudoDrive)
{
    const auto r = RunCli({"drives", "--drive", Drive()});
    ASSERT_EQ(r.code, 0) << r.err;
    // ordered_json keeps the keys in the order of the text, so the comparison below checks their
    // order too; plain json would sort them.
    const auto list = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(list.size(), 1u);
    const auto& d = list[0];
    std::vector<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Address", "Vendor", "Model", "Medium", "State", "FreeBytes",
                                              "CanSimulate", "WriteSpeeds"}));
    EXPECT_EQ(d["Address"], Drive());
    EXPECT_EQ(d["Medium"], "stdio file");
    EXPECT_EQ(d["State"], "blank");
    EXPECT_EQ(d["CanSimulate"], true);
    EXPECT_GT(d["FreeBytes"].get<std::uint64_t>(), 0u);
}

// Whatever drives the machine has (none on a build machine), each is listed
// with every key.
TEST_F(BurnCommand, DrivesListsTheMachinesDrives)
{
    const auto r = RunCli({"drives"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto list = nlohmann::ordered_json::parse(r.out);
    ASSERT_TRUE(list.is_array());
    for (const auto& d : list) {
        for (const char* key : {"Address", "Vendor", "Model", "Medium", "State", "FreeBytes", "CanSimulate",
                                "WriteSpeeds"})
            EXPECT_TRUE(d.contains(key)) << key;
    }
}

TEST_F(BurnCommand, BadUsage)
{
    // x.iso does not exist here, yet the code expected is 2 and not the 1 of an unreadable image:
    // the arguments are judged before the image is opened.
    const std::vector<std::vector<std::string>> lines = {
        {"drives", "--drive"},
        {"drives", "extra"},
        {"burn", "x.iso"},
        {"burn", "--drive", "stdio:/tmp/x"},
        {"burn", "x.iso", "--drive", "a", "--drive", "b"},
        {"burn", "x.iso", "--drive", "a", "--speed", "0"},
        {"burn", "x.iso", "--drive", "a", "--speed", "fast"},
        {"burn", "x.iso", "--drive", "a", "--verify", "--verify"},
        {"burn", "x.iso", "y.iso", "--drive", "a"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        const auto r = RunCli(line);
        EXPECT_EQ(r.code, 2);
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.err.rfind("usage: corvane-cli " + line[0], 0), 0u) << r.err;
    }
}

TEST_F(BurnCommand, BurnsAndVerifies)
{
    const auto r = RunCli({"burn", Image(), "--drive", Drive(), "--verify"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Burned and verified " + Image() + " on " + Drive() + "\n");
    const std::string written = Read(root_ / "medium.bin");
    // 614,500 bytes round up to 301 sectors, 616,448 bytes, which leaves 1,948 bytes of padding.
    ASSERT_EQ(written.size(), 301u * 2048);
    // EXPECT_TRUE on the comparison keeps a failure from printing the binary image.
    EXPECT_TRUE(written.substr(0, image_.size()) == image_);
    // The search starts just behind the image, so npos means that the padding is all zeros.
    EXPECT_EQ(written.find_first_not_of('\0', image_.size()), std::string::npos);
}

TEST_F(BurnCommand, SimulationWritesNothing)
{
    // Old content makes a stray write visible: a medium that was missing or empty would prove
    // less.
    Write(root_ / "medium.bin", "old");
    const auto r = RunCli({"burn", Image(), "--drive", Drive(), "--simulate", "--speed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "Simulated burning " + Image() + " on " + Drive() + "\n");
    EXPECT_EQ(Read(root_ / "medium.bin"), "old");
}

TEST_F(BurnCommand, ProgressOnATerminalEndsWithOneClosingLine)
{
    corvane::cli::RunContext terminal;
    terminal.terminal = true;
    const auto r = RunCli({"burn", Image(), "--drive", Drive(), "--verify"}, "", terminal);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("\rWriting: "), std::string::npos) << r.err;
    // The image is 0.6 MB after rounding, whether a MB is counted as 1,000,000 bytes (0.61) or
    // 1,048,576 (0.59).
    EXPECT_NE(r.err.find("\rVerifying: 0.6 of 0.6 MB"), std::string::npos) << r.err;
    const std::string closing = "Burned and verified " + Image() + " on " + Drive();
    // With an empty text, both sides of the newline check below would be npos and it would pass.
    ASSERT_GE(r.err.size(), closing.size());
    // The first newline is also the last character: progress redraws one line with carriage
    // returns and only the closing line ends it.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.rfind("\r" + closing), std::string::npos) << r.err;

    // The context still says terminal, so this shows that --quiet silences both the progress and
    // the closing line.
    const auto quiet = RunCli({"burn", Image(), "--drive", Drive(), "--quiet"}, "", terminal);
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

TEST_F(BurnCommand, RefusesADiscTooSmallBeforeWriting)
{
    // Sparse: larger than the 4 TB libburn counts on any pseudo-drive.
    Write(root_ / "huge.iso", "x");
    // Growing the file this way writes no data; the suffix is needed because 5 << 40 does not fit
    // an int.
    fs::resize_file(root_ / "huge.iso", 5ull << 40);
    Write(root_ / "medium.bin", "old");
    const auto r = RunCli({"burn", (root_ / "huge.iso").string(), "--drive", Drive()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("corvane-cli: The disc in the drive " + Drive() + " has room for ", 0), 0u) << r.err;
    // 5 << 40 is 5,497,558,138,880 bytes, which is rounded up to 5497559 MB so that a disc of the
    // size named is large enough.
    EXPECT_NE(r.err.find("Insert a blank BD-R or larger disc of at least 5497559 MB.\n"), std::string::npos) << r.err;
    EXPECT_EQ(Read(root_ / "medium.bin"), "old");

    const auto missing = RunCli({"burn", (root_ / "none.iso").string(), "--drive", Drive()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "corvane-cli: Corvane cannot read the disc image " + (root_ / "none.iso").string() + ".\n");
}

// Ctrl+C during a burn stops it: the command fails with the burner's reason
// and the drive is released, so the next command takes it at once.
TEST_F(BurnCommand, InterruptStopsTheBurnAndReleasesTheDrive)
{
    // Sparse, and far larger than what is written before the stop.
    Write(root_ / "large.iso", "x");
    fs::resize_file(root_ / "large.iso", 4ull << 30);
    const fs::path medium = root_ / "medium.bin";
    // RunCli blocks this thread until the burn ends, so the signal has to come from another one.
    std::thread interrupter([&] {
        // The burn has begun writing (so its handler is in place) once the
        // medium grows.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::error_code ec;
        // exists comes first because file_size gives the largest value for a missing file, which
        // would pass as growth.
        while (std::chrono::steady_clock::now() < deadline && !(fs::exists(medium, ec) && fs::file_size(medium, ec) > 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Raised before the burn's handler is in place, SIGINT would end the whole test process.
        std::raise(SIGINT);
    });
    const auto r = RunCli({"burn", (root_ / "large.iso").string(), "--drive", Drive()});
    // The thread must be joined before the test can return, since destroying a joinable thread
    // terminates the program.
    interrupter.join();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "corvane-cli: Burning was cancelled; the disc in the drive " + Drive() + " may be unusable.\n");
    // A medium shorter than the image shows that the burn stopped midway.
    EXPECT_LT(fs::file_size(medium), 4ull << 30);
    const auto after = RunCli({"drives", "--drive", Drive()});
    EXPECT_EQ(after.code, 0) << after.err;
    // Outside a burn Ctrl+C is the shell's again.
    struct sigaction now {};
    // With a null new action, sigaction only reads the current one.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
