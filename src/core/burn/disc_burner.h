#pragma once
// Burning a disc image to a CD, DVD or BD through libburn: the drives and
// their media, the write itself (speed, simulation, closing the disc), the
// read-back check and the eject.
//
// A drive is named by its address: a device file ("/dev/sr0") for an optical
// drive, or "stdio:" followed by a path for a pseudo-drive that writes to a
// regular file or a block device (a regular file acts as an overwritable
// medium). Pseudo-drives are never listed by a scan; they are inspected by
// address.
//
// The image is written from its first block at the start of the medium, so
// only a medium that can take a disc from its beginning is accepted: a blank
// or overwritable one. A disc that already holds a session is refused, since
// an image made for block 0 would not read as a further session.
//
// Lives outside corvane_core because libburn exists only on Linux.
#include "core/project/custom_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProgressSink;

enum class MediumState {
    None,        // no disc in the drive
    Blank,       // blank or overwritable: takes an image
    Appendable,  // holds sessions and is open for more
    Closed,      // holds data and takes no more
    Unsuitable,  // the drive can neither read nor write it
};

// "none", "blank", "appendable", "closed", "unsuitable".
const char* MediumStateName(MediumState state);

struct BurnDrive {
    std::string address;
    std::string vendor;
    std::string model;
    // The medium's profile as the drive names it ("CD-R", "DVD+RW", "BD-R
    // sequential recording", "stdio file"); "" without a medium.
    std::string medium;
    MediumState state = MediumState::None;
    // Bytes the medium can still take (0 when it takes none).
    std::uint64_t freeBytes = 0;
    // Whether a write can be simulated (the laser stays off).
    bool canSimulate = false;
    // Write speeds the drive offers for the medium, in kB/s, fastest first.
    std::vector<int> speeds;
};

struct BurnOptions {
    // Write speed in kB/s (1000 bytes a second); 0 for the drive's fastest.
    int speed = 0;
    // Go through the motions with the laser off; nothing is written and
    // there is nothing to verify afterwards.
    bool simulate = false;
    // Close the disc so that no further session can be added.
    bool close = true;
    // Give the drive up, take it again (so that it reports the new medium),
    // read the written blocks back and compare them with the image.
    bool verify = false;
    // Open the tray once the disc is written (and read back, when asked
    // for); after a failure the disc stays in.
    bool eject = false;
};

class DiscBurner {
public:
    static constexpr int BlockSize = 2048;
    // One times the nominal speed of each kind of medium, in kB/s, for
    // turning "8x" into a speed.
    static constexpr int CdSpeed = 176;
    static constexpr int DvdSpeed = 1385;
    static constexpr int BdSpeed = 4496;

    // The optical drives of the machine, each with its medium. Drives that
    // are in use elsewhere are listed without a medium. False only when
    // libburn cannot start.
    bool ScanDrives(std::vector<BurnDrive>& drives);
    // One drive by its address, including "stdio:" pseudo-drives.
    bool InspectDrive(const std::string& address, BurnDrive& drive);

    // Why a medium cannot take an image of imageBytes bytes, as a sentence
    // that says what to insert; "" when it can.
    static std::string RefusalFor(const BurnDrive& drive, std::uint64_t imageBytes);
    // The 1x speed of the medium's kind in kB/s (CD's for pseudo-drives).
    static int BaseSpeedOf(const BurnDrive& drive);

    // Writes the image to the medium in the drive. progress, when given, gets
    // the captions "Writing", "Closing" and "Verifying" in that order, a range
    // in 2 KiB blocks and the blocks done, and is asked whether to stop
    // before each block is read from the image (from libburn's writing
    // thread) and between polls; a stop ends the drive's work and releases
    // it. The medium is checked before anything is written. False on failure
    // or when stopped (Cancelled() then tells); the reason is in Error().
    bool Burn(const std::string& imagePath, const std::string& address, const BurnOptions& options,
              ProgressSink* progress = nullptr);
    // Reads the first blocks of the medium back and compares them with the
    // image; a difference fails with the block number (FirstDifference()).
    bool Verify(const std::string& imagePath, const std::string& address, ProgressSink* progress = nullptr);

    const CustomError* Error() const { return &Error_; }
    bool Cancelled() const { return Cancelled_; }
    // The first block whose bytes differ from the image after a failed verify.
    std::optional<std::uint64_t> FirstDifference() const { return FirstDifference_; }

private:
    bool Fail(const std::string& text);

    CustomError Error_;
    bool Cancelled_ = false;
    std::optional<std::uint64_t> FirstDifference_;
};

} // namespace corvane
