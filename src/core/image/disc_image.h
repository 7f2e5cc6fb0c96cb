#pragma once
// The disc image: an ISO 9660 image with Joliet names of a built folder, for
// a disc burner, a virtual machine or a system that mounts images.
//
// The image holds exactly the folder's tree at its root. Joliet carries the
// names as they are (up to 103 characters); the primary ISO 9660 tree is of
// level 2 (names of up to 31 characters, upper-cased) and so keeps every
// file below 4 GiB; there is no Rock Ridge. A file of 4 GiB or more, a name
// Joliet cannot hold, a link that leaves the folder, a link to a folder, a
// pipe or a device refuses the whole image with a message naming it.
//
// Lives outside corvane_core because libisofs exists only where the core's
// Windows build does not go.
#include "core/project/custom_error.h"

#include <cstdint>
#include <string>

namespace corvane {

class ProgressSink;

class DiscImage {
public:
    // The largest file ISO 9660 can hold in one extent: 4 GiB less one byte.
    static constexpr std::uint64_t LargestFile = 0xFFFFFFFFull;
    // Joliet names longer than 64 UTF-16 units break the standard but are
    // read by Windows and Linux; longer ones are refused.
    static constexpr std::size_t LongestName = 103;
    static constexpr std::size_t VolumeIdLength = 32;

    // The text cut to 32 characters, ASCII letters upper-cased and every
    // character outside A-Z, 0-9 and "_" replaced by "_"; "CDROM" for an
    // empty text.
    static std::string VolumeIdFor(const std::string& text);

    // Writes the image of folder (with or without a trailing separator) to
    // imagePath, replacing it. progress, when given, gets the caption
    // "Writing Disc Image", a range in 2 KiB sectors and the sectors written,
    // and is asked whether to stop between pieces. False on failure or when
    // stopped (Cancelled() then tells); the reason is in Error(). Once the
    // folder and the file name are accepted, the file at imagePath is
    // replaced: a failure leaves no image there, neither a partial one nor
    // one from before.
    bool Write(const std::string& folder, const std::string& imagePath, const std::string& volumeId,
               ProgressSink* progress = nullptr);

    const CustomError* Error() const { return &Error_; }
    bool Cancelled() const { return Cancelled_; }

private:
    CustomError Error_;
    bool Cancelled_ = false;
};

} // namespace corvane
