// Burning through libburn's "stdio:" pseudo-drives: a regular file of our own
// acts as an overwritable medium, so the written bytes, the read-back check,
// the refusals and Cancel run without an optical drive.
#include "core/burn/burn_meter.h"
#include "core/burn/disc_burner.h"
#include "core/util/progress.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

using corvane::BurnDrive;
using corvane::BurnOptions;
using corvane::DiscBurner;
using corvane::MediumState;
using corvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string Random(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    return bytes;
}

std::string Stdio(const fs::path& file) { return "stdio:" + file.string(); }

// Records the stages and positions; runs an action when a stage begins and
// can ask the burner to stop after it has been asked a number of times (the
// burner asks once for each block it reads from the image).
class Recorder : public corvane::ProgressSink {
public:
    void SetCaption(const std::string& text) override
    {
        captions.push_back(text);
        if (onCaption)
            onCaption(text);
    }
    void SetRange(int, int maximum) override { range = maximum; }
    void SetPosition(int position) override { last = position; }
    bool Cancelled() const override { return stopAfter > 0 && ++asked > stopAfter; }

    std::vector<std::string> captions;
    std::function<void(const std::string&)> onCaption;
    int stopAfter = 0;
    mutable std::atomic<int> asked{0};
    int range = 0;
    int last = -1;
};

} // namespace

TEST(DiscBurner, WritesTheImageBytesToAPseudoDrive)
{
    struct Case {
        const char* name;
        size_t size;
        bool verify;
    };
    const Case cases[] = {
        {"whole blocks", 64 * 2048, false},
        {"a part block at the end", 100 * 2048 + 517, true},
        {"more than one read-back chunk", 70 * 2048, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string image = Random(c.size, static_cast<unsigned>(c.size));
        corvane::test::writeFile(dir / "disc.iso", image);
        const fs::path target = dir / "medium.bin";

        DiscBurner burner;
        Recorder progress;
        BurnOptions options;
        options.verify = c.verify;
        ASSERT_TRUE(burner.Burn((dir / "disc.iso").string(), Stdio(target), options, &progress))
            << burner.Error()->Text();
        const std::string written = corvane::test::readFile(target);
        ASSERT_GE(written.size(), image.size());
        EXPECT_TRUE(written.substr(0, image.size()) == image);
        // The part block is padded with zeros.
        EXPECT_EQ(written.find_first_not_of('\0', image.size()), std::string::npos);
        std::vector<std::string> stages = {"Writing", "Closing"};
        if (c.verify)
            stages.push_back("Verifying");
        EXPECT_EQ(progress.captions, stages);
        EXPECT_EQ(progress.range, static_cast<int>((c.size + 2047) / 2048));
        EXPECT_EQ(progress.last, progress.range);
    }
}

TEST(DiscBurner, InspectsAPseudoDrive)
{
    TempDir dir;
    DiscBurner burner;
    BurnDrive drive;
    ASSERT_TRUE(burner.InspectDrive(Stdio(dir / "medium.bin"), drive)) << burner.Error()->Text();
    EXPECT_EQ(drive.address, Stdio(dir / "medium.bin"));
    EXPECT_EQ(drive.state, MediumState::Blank);
    EXPECT_EQ(drive.medium, "stdio file");
    EXPECT_GT(drive.freeBytes, 0u);
    EXPECT_STREQ(corvane::MediumStateName(drive.state), "blank");
}

TEST(DiscBurner, VerifyFindsTheFirstChangedBlock)
{
    TempDir dir;
    const std::string image = Random(80 * 2048, 7);
    corvane::test::writeFile(dir / "disc.iso", image);
    const fs::path target = dir / "medium.bin";
    for (const long changed : {0L, 2048L * 45 + 3, 2048L * 79 + 2047}) {
        SCOPED_TRACE(changed);
        DiscBurner burner;
        Recorder progress;
        // The medium changes after the write and before it is read back.
        progress.onCaption = [&](const std::string& stage) {
            if (stage != "Verifying")
                return;
            std::string bytes = corvane::test::readFile(target);
            bytes[static_cast<size_t>(changed)] ^= 0x20;
            corvane::test::writeFile(target, bytes);
        };
        BurnOptions options;
        options.verify = true;
        EXPECT_FALSE(burner.Burn((dir / "disc.iso").string(), Stdio(target), options, &progress));
        ASSERT_TRUE(burner.FirstDifference().has_value());
        EXPECT_EQ(*burner.FirstDifference(), static_cast<std::uint64_t>(changed / 2048));
        EXPECT_EQ(burner.Error()->Text(), "The disc in the drive " + Stdio(target) + " differs from the image from block " +
                                              std::to_string(changed / 2048) + " on.\r\n");
        EXPECT_FALSE(burner.Cancelled());
    }
    // Unchanged, the same medium passes.
    DiscBurner burner;
    ASSERT_TRUE(burner.Burn((dir / "disc.iso").string(), Stdio(target), BurnOptions{}, nullptr));
    EXPECT_TRUE(burner.Verify((dir / "disc.iso").string(), Stdio(target))) << burner.Error()->Text();
    EXPECT_FALSE(burner.FirstDifference().has_value());
}

TEST(DiscBurner, RefusesAMediumTooSmallBeforeWriting)
{
    TempDir dir;
    // A sparse image larger than any pseudo-drive can take: libburn counts
    // at most 4 TB on a file, whatever the file system has free.
    const fs::path image = dir / "huge.iso";
    corvane::test::writeFile(image, "x");
    fs::resize_file(image, 5ull << 40);
    const fs::path target = dir / "medium.bin";
    corvane::test::writeFile(target, "keep");

    DiscBurner burner;
    Recorder progress;
    EXPECT_FALSE(burner.Burn(image.string(), Stdio(target), BurnOptions{}, &progress));
    const std::string text = burner.Error()->Text();
    EXPECT_EQ(text.rfind("The disc in the drive " + Stdio(target) + " has room for ", 0), 0u) << text;
    EXPECT_NE(text.find(" but the image needs 5497559 MB. Insert a blank BD-R or larger disc of at least 5497559 MB.\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(progress.captions.empty());
    EXPECT_EQ(corvane::test::readFile(target), "keep");
}

TEST(DiscBurner, RefusalNamesWhatToInsert)
{
    struct Case {
        MediumState state;
        std::uint64_t free;
        std::uint64_t image;
        const char* sentence;
    };
    const Case cases[] = {
        {MediumState::Blank, 700000000, 650000000, ""},
        {MediumState::Blank, 700000000, 1, ""},
        // The last block is written whole.
        {MediumState::Blank, 700000256, 700000000, ""},
        {MediumState::Blank, 700000255, 700000000,
         "The disc in the drive /dev/sr0 has room for 700 MB but the image needs 701 MB. Insert a blank CD-R or larger "
         "disc of at least 701 MB."},
        {MediumState::None, 0, 1000, "There is no disc in the drive /dev/sr0. Insert a blank CD-R or larger disc of at least 1 MB."},
        {MediumState::Closed, 0, 800000000,
         "The disc in the drive /dev/sr0 is closed and takes no more data. Insert a blank DVD±R or larger disc of at least 800 MB."},
        {MediumState::Appendable, 300000000, 1000,
         "The disc in the drive /dev/sr0 already holds data; the image can only be written to an empty disc. Insert a "
         "blank CD-R or larger disc of at least 1 MB."},
        {MediumState::Unsuitable, 0, 5000000000,
         "The drive /dev/sr0 cannot write the disc it holds. Insert a blank DVD+R DL or larger disc of at least 5001 MB."},
        {MediumState::Blank, 734000000, 800000000,
         "The disc in the drive /dev/sr0 has room for 734 MB but the image needs 800 MB. Insert a blank DVD±R or larger "
         "disc of at least 800 MB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        BurnDrive drive;
        drive.address = "/dev/sr0";
        drive.state = c.state;
        drive.freeBytes = c.free;
        EXPECT_EQ(DiscBurner::RefusalFor(drive, c.image), c.sentence);
    }
}

TEST(DiscBurner, SimulationLeavesTheMediumAlone)
{
    TempDir dir;
    corvane::test::writeFile(dir / "disc.iso", Random(16 * 2048, 3));
    const fs::path target = dir / "medium.bin";
    corvane::test::writeFile(target, "before");
    DiscBurner burner;
    BurnOptions options;
    options.simulate = true;
    options.verify = true; // nothing to read back after a simulation
    ASSERT_TRUE(burner.Burn((dir / "disc.iso").string(), Stdio(target), options, nullptr)) << burner.Error()->Text();
    EXPECT_EQ(corvane::test::readFile(target), "before");
}

TEST(DiscBurner, CancelReleasesTheDrive)
{
    TempDir dir;
    const std::string image = Random(8 << 20, 11);
    corvane::test::writeFile(dir / "disc.iso", image);
    const fs::path target = dir / "medium.bin";
    const std::string address = Stdio(target);

    DiscBurner burner;
    Recorder progress;
    // About 1000 of the image's 4096 blocks are read before the stop.
    progress.stopAfter = 1000;
    BurnOptions options;
    options.verify = true;
    EXPECT_FALSE(burner.Burn((dir / "disc.iso").string(), address, options, &progress));
    EXPECT_TRUE(burner.Cancelled());
    EXPECT_EQ(burner.Error()->Text(),
              "Burning was cancelled; the disc in the drive " + address + " may be unusable.\r\n");
    EXPECT_EQ(progress.captions, std::vector<std::string>{"Writing"});
    // Stopped early: the medium does not hold the image (libburn may fill
    // the rest of the track with zeros).
    EXPECT_FALSE(corvane::test::readFile(target).substr(0, image.size()) == image);

    // Released: the same drive can be taken again at once, and written.
    DiscBurner again;
    BurnDrive drive;
    ASSERT_TRUE(again.InspectDrive(address, drive)) << again.Error()->Text();
    Recorder second;
    ASSERT_TRUE(again.Burn((dir / "disc.iso").string(), address, BurnOptions{}, &second)) << again.Error()->Text();
    EXPECT_TRUE(corvane::test::readFile(target).substr(0, image.size()) == image);
}

TEST(DiscBurner, ReportsWhatItCannotOpen)
{
    TempDir dir;
    corvane::test::writeFile(dir / "disc.iso", Random(2048, 1));
    DiscBurner burner;
    EXPECT_FALSE(burner.Burn((dir / "missing.iso").string(), Stdio(dir / "m.bin"), BurnOptions{}));
    EXPECT_EQ(burner.Error()->Text(), "Corvane cannot read the disc image " + (dir / "missing.iso").string() + ".\r\n");
    EXPECT_FALSE(fs::exists(dir / "m.bin"));
    // A pseudo-drive in a folder that does not exist.
    EXPECT_FALSE(burner.Burn((dir / "disc.iso").string(), Stdio(dir / "no" / "m.bin"), BurnOptions{}));
    EXPECT_FALSE(burner.Error()->Text().empty());
    EXPECT_FALSE(fs::exists(dir / "no"));
}

// The speed and the time left shown while a stage runs, from the blocks done
// over the time taken.
TEST(BurnMeter, SpeedAndTimeLeftOnceMeasured)
{
    using corvane::BurnMeter;
    const BurnMeter::Clock::time_point t0{};
    struct Case {
        int start, position, maximum;
        double seconds;
        std::string text;
    };
    const Case cases[] = {
        // Too early to tell: only how far.
        {0, 0, 1000, 0.0, "0.0 of 2.0 MB"},
        {0, 100, 1000, 0.4, "0.2 of 2.0 MB"},
        // 500 blocks (1.024 MB) in 2 s: 0.5 MB/s, 1.024 MB left: 2 s.
        {0, 500, 1000, 2.0, "1.0 of 2.0 MB, 0.5 MB/s, 0:02 left"},
        // A stage that starts where the last ended counts from there.
        {250, 750, 1000, 1.0, "1.5 of 2.0 MB, 1.0 MB/s, 0:01 left"},
        // Minutes.
        {0, 10000, 100000, 10.0, "20.5 of 204.8 MB, 2.0 MB/s, 1:30 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BurnMeter meter;
        meter.Start(c.start, c.maximum, t0);
        meter.Update(c.position,
                     t0 + std::chrono::duration_cast<BurnMeter::Clock::duration>(std::chrono::duration<double>(c.seconds)));
        EXPECT_EQ(meter.Text(), c.text);
    }
}
