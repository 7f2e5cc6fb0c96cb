#include "core/burn/disc_burner.h"

#include "core/util/progress.h"

#include <libburn/libburn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace corvane {

// libburn declares its C interface inside a namespace of its own in C++.
using namespace burn;

namespace {

using Clock = std::chrono::steady_clock;

// libburn keeps process-wide state and allows no scan while a drive is held
// by another call: every use goes through one lock, and the library is
// started once and left running for the life of the process.
std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool StartLibrary()
{
    static const bool ready = [] {
        if (burn_initialize() != 1)
            return false;
        // Nothing is printed; failures are collected for the message.
        burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("libburn : "));
        // Drives are opened exclusively, and a busy one is reported at once
        // rather than waited for.
        burn_preset_device_open(1, 0, 1);
        return true;
    }();
    return ready;
}

// The image as libburn's data source. libburn asks for one 2 KiB block per
// call: a buffered file turns those into reads of 1 MiB (libburn's own file
// source reads each block from the system, and its fifo in front of that
// halved the speed of a write to a file in measurements).
//
// It also stops a write from the data side. libburn's burn_drive_cancel()
// lets the drive report "idle" while its writing thread still works on the
// job's data; a source that fails instead ends the job through the ordinary
// failure path, after which everything may be freed and the drive taken
// again.
struct ImageSource {
    std::FILE* file = nullptr;
    off_t size = 0;
    std::vector<char> buffer;
    // Set once the host asked to stop; the host is asked before each block.
    std::atomic<bool>* stop = nullptr;
    ProgressSink* progress = nullptr;

    static int Read(burn_source* source, unsigned char* out, int size)
    {
        auto* self = static_cast<ImageSource*>(source->data);
        if (self->stop->load() || (self->progress && self->progress->Cancelled())) {
            self->stop->store(true);
            return -1;
        }
        const size_t got = std::fread(out, 1, static_cast<size_t>(size), self->file);
        if (got == 0 && std::ferror(self->file))
            return -1;
        return static_cast<int>(got);
    }
    static off_t GetSize(burn_source* source) { return static_cast<ImageSource*>(source->data)->size; }
    static int SetSize(burn_source* source, off_t size)
    {
        static_cast<ImageSource*>(source->data)->size = size;
        return 1;
    }
    static void FreeData(burn_source* source)
    {
        auto* self = static_cast<ImageSource*>(source->data);
        std::fclose(self->file);
        delete self;
    }

    static burn_source* Open(const std::string& path, std::atomic<bool>* stop, ProgressSink* progress)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return nullptr;
        auto* self = new ImageSource;
        self->file = file;
        self->stop = stop;
        self->progress = progress;
        self->buffer.resize(1 << 20);
        std::setvbuf(file, self->buffer.data(), _IOFBF, self->buffer.size());
        std::fseek(file, 0, SEEK_END);
        self->size = static_cast<off_t>(std::ftell(file));
        std::fseek(file, 0, SEEK_SET);
        // libburn frees the object with free(): it is made with calloc().
        auto* source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
        if (!source) {
            std::fclose(file);
            delete self;
            return nullptr;
        }
        source->refcount = 1;
        source->read = Read;
        source->get_size = GetSize;
        source->set_size = SetSize;
        source->free_data = FreeData;
        source->data = self;
        return source;
    }
};

// The most recent queued failure's text ("" when there is none); empties
// the queue.
std::string LastMessage()
{
    std::string last;
    int code = 0;
    int osErrno = 0;
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    while (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, text, &osErrno, severity) == 1)
        last = text;
    return last;
}

// libburn pads texts with blanks.
std::string Trimmed(const char* text, size_t size)
{
    std::string s(text, strnlen(text, size));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// Room is rounded down and need up, so that a refusal never reads "room
// for 701 MB, needs 701 MB".
std::string MegabytesDown(std::uint64_t bytes)
{
    return std::to_string(bytes / 1000000) + " MB";
}
std::string MegabytesUp(std::uint64_t bytes)
{
    return std::to_string((bytes + 999999) / 1000000) + " MB";
}

// One drive held for the life of the object: released (and opened, when
// asked) however the work ends.
class GrabbedDrive {
public:
    ~GrabbedDrive() { Release(); }

    bool Grab(const std::string& address)
    {
        std::string adr = address;
        // Real drives may be named through a link ("/dev/cdrom").
        char converted[BURN_DRIVE_ADR_LEN] = {};
        if (address.rfind("stdio:", 0) != 0 && burn_drive_convert_fs_adr(adr.data(), converted) == 1)
            adr = converted;
        if (burn_drive_scan_and_grab(&info_, adr.data(), 1) != 1) {
            info_ = nullptr;
            return false;
        }
        return true;
    }
    void Release()
    {
        if (!info_)
            return;
        burn_drive_release(info_[0].drive, eject_ ? 1 : 0);
        burn_drive_info_free(info_);
        info_ = nullptr;
    }
    void EjectOnRelease(bool eject) { eject_ = eject; }
    burn_drive* drive() const { return info_[0].drive; }
    const burn_drive_info& info() const { return info_[0]; }

private:
    burn_drive_info* info_ = nullptr;
    bool eject_ = false;
};

// Waits for the drive to settle on a medium state (a tray that has just
// closed reports "unready" for a moment).
burn_disc_status SettledStatus(burn_drive* drive)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    burn_disc_status status = burn_disc_get_status(drive);
    while (status == BURN_DISC_UNREADY && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = burn_disc_get_status(drive);
    }
    return status;
}

void Describe(const GrabbedDrive& grabbed, const std::string& address, BurnDrive& out)
{
    burn_drive* drive = grabbed.drive();
    out = BurnDrive{};
    out.address = address;
    out.vendor = Trimmed(grabbed.info().vendor, sizeof grabbed.info().vendor);
    out.model = Trimmed(grabbed.info().product, sizeof grabbed.info().product);
    switch (SettledStatus(drive)) {
    case BURN_DISC_BLANK: out.state = MediumState::Blank; break;
    case BURN_DISC_APPENDABLE: out.state = MediumState::Appendable; break;
    case BURN_DISC_FULL: out.state = MediumState::Closed; break;
    case BURN_DISC_UNSUITABLE: out.state = MediumState::Unsuitable; break;
    default: out.state = MediumState::None; break;
    }
    int profile = 0;
    char name[80] = {};
    if (out.state != MediumState::None && burn_disc_get_profile(drive, &profile, name) == 1)
        out.medium = Trimmed(name, sizeof name);
    if (out.state == MediumState::Blank || out.state == MediumState::Appendable) {
        burn_write_opts* opts = burn_write_opts_new(drive);
        const off_t space = burn_disc_available_space(drive, opts);
        burn_write_opts_free(opts);
        out.freeBytes = space > 0 ? static_cast<std::uint64_t>(space) : 0;
    }
    // Pseudo-drives on a file simulate by writing nothing.
    const int role = burn_drive_get_drive_role(drive);
    out.canSimulate = grabbed.info().write_simulate != 0 || role == 2 || role == 3;
    burn_speed_descriptor* list = nullptr;
    if (burn_drive_get_speedlist(drive, &list) == 1) {
        for (burn_speed_descriptor* s = list; s; s = s->next)
            if (s->write_speed > 0 && std::find(out.speeds.begin(), out.speeds.end(), s->write_speed) == out.speeds.end())
                out.speeds.push_back(s->write_speed);
        burn_drive_free_speedlist(&list);
    }
    std::sort(out.speeds.rbegin(), out.speeds.rend());
}

// Starts the library and takes the drive: "" when the drive is ours, else
// the sentence for the user. Called with the library's lock held.
std::string OpenDrive(const std::string& address, GrabbedDrive& grabbed)
{
    if (!StartLibrary())
        return "The disc burning library could not be started.";
    LastMessage(); // what an earlier call left is not this one's reason
    if (grabbed.Grab(address))
        return {};
    const std::string why = LastMessage();
    return "Corvane cannot open the drive " + address + (why.empty() ? "." : ": " + why);
}

std::uint64_t BlocksOf(std::uint64_t bytes)
{
    return (bytes + DiscBurner::BlockSize - 1) / DiscBurner::BlockSize;
}

bool StopAsked(ProgressSink* progress)
{
    return progress && progress->Cancelled();
}

} // namespace

const char* MediumStateName(MediumState state)
{
    switch (state) {
    case MediumState::Blank: return "blank";
    case MediumState::Appendable: return "appendable";
    case MediumState::Closed: return "closed";
    case MediumState::Unsuitable: return "unsuitable";
    case MediumState::None: break;
    }
    return "none";
}

bool DiscBurner::Fail(const std::string& text)
{
    Error_.SetError(text);
    return false;
}

bool DiscBurner::ScanDrives(std::vector<BurnDrive>& drives)
{
    drives.clear();
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (!StartLibrary())
        return Fail("The disc burning library could not be started.");
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan runs in the background and is asked until it is over.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int scanned = 0;
    while ((scanned = burn_drive_scan(&infos, &count)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (scanned <= 0) {
        LastMessage();
        return true; // no drive at all
    }
    std::vector<std::string> addresses;
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {};
        if (burn_drive_get_adr(&infos[i], adr) == 1)
            addresses.emplace_back(adr);
        // A scanned drive is given up (and its lock dropped) before it is
        // grabbed on its own.
        burn_drive_info_forget(&infos[i], 0);
    }
    burn_drive_info_free(infos);
    for (const std::string& address : addresses) {
        BurnDrive drive;
        GrabbedDrive grabbed;
        if (grabbed.Grab(address)) {
            Describe(grabbed, address, drive);
        } else {
            drive.address = address; // busy elsewhere: shown without a medium
        }
        drives.push_back(drive);
    }
    LastMessage();
    return true;
}

bool DiscBurner::InspectDrive(const std::string& address, BurnDrive& drive)
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    GrabbedDrive grabbed;
    if (const std::string failure = OpenDrive(address, grabbed); !failure.empty())
        return Fail(failure);
    Describe(grabbed, address, drive);
    LastMessage();
    return true;
}

int DiscBurner::BaseSpeedOf(const BurnDrive& drive)
{
    const std::string& m = drive.medium;
    if (m.rfind("DVD", 0) == 0)
        return DvdSpeed;
    if (m.rfind("BD", 0) == 0)
        return BdSpeed;
    return CdSpeed;
}

std::string DiscBurner::RefusalFor(const BurnDrive& drive, std::uint64_t imageBytes)
{
    const std::uint64_t needed = BlocksOf(imageBytes) * BlockSize;
    // The smallest kind of disc that holds the image.
    std::string kind = "CD-R";
    if (needed > 4700000000ull * 2)
        kind = "BD-R";
    else if (needed > 4700000000ull)
        kind = "DVD+R DL";
    else if (needed > 737280000ull)
        kind = "DVD±R";
    const std::string insert = "Insert a blank " + kind + " or larger disc of at least " + MegabytesUp(needed) + ".";
    switch (drive.state) {
    case MediumState::None:
        return "There is no disc in the drive " + drive.address + ". " + insert;
    case MediumState::Closed:
        return "The disc in the drive " + drive.address + " is closed and takes no more data. " + insert;
    case MediumState::Appendable:
        return "The disc in the drive " + drive.address +
               " already holds data; the image can only be written to an empty disc. " + insert;
    case MediumState::Unsuitable:
        return "The drive " + drive.address + " cannot write the disc it holds. " + insert;
    case MediumState::Blank:
        break;
    }
    if (drive.freeBytes < needed)
        return "The disc in the drive " + drive.address + " has room for " + MegabytesDown(drive.freeBytes) +
               " but the image needs " + MegabytesUp(needed) + ". " + insert;
    return "";
}

bool DiscBurner::Burn(const std::string& imagePath, const std::string& address, const BurnOptions& options,
                      ProgressSink* progress)
{
    Cancelled_ = false;
    FirstDifference_.reset();
    std::error_code ec;
    std::ifstream probe(imagePath, std::ios::binary | std::ios::ate);
    if (!probe)
        return Fail("Corvane cannot read the disc image " + imagePath + ".");
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(probe.tellg());
    probe.close();
    if (imageBytes == 0)
        return Fail("The disc image " + imagePath + " is empty.");

    {
        std::unique_lock<std::mutex> lock(LibraryMutex());
        GrabbedDrive grabbed;
        if (const std::string failure = OpenDrive(address, grabbed); !failure.empty())
            return Fail(failure);
        BurnDrive described;
        Describe(grabbed, address, described);
        const std::string refusal = RefusalFor(described, imageBytes);
        if (!refusal.empty())
            return Fail(refusal);
        if (options.simulate && !described.canSimulate)
            return Fail("The drive " + address + " cannot simulate writing; clear \"Simulate\" to write the disc.");
        if (StopAsked(progress)) {
            Cancelled_ = true;
            return Fail("Burning was cancelled before anything was written.");
        }

        burn_drive* drive = grabbed.drive();
        burn_write_opts* opts = burn_write_opts_new(drive);
        burn_disc* disc = burn_disc_create();
        burn_session* session = burn_session_create();
        burn_track* track = burn_track_create();
        std::atomic<bool> stop{false};
        burn_source* source = ImageSource::Open(imagePath, &stop, progress);
        auto freeAll = [&] {
            if (source)
                burn_source_free(source);
            burn_track_free(track);
            burn_session_free(session);
            burn_disc_free(disc);
            burn_write_opts_free(opts);
        };
        if (!source) {
            freeAll();
            return Fail("Corvane cannot read the disc image " + imagePath + ".");
        }
        burn_disc_add_session(disc, session, BURN_POS_END);
        burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
        burn_track_set_source(track, source);
        burn_session_add_track(session, track, BURN_POS_END);

        burn_drive_set_speed(drive, 0, options.speed);
        burn_write_opts_set_simulate(opts, options.simulate ? 1 : 0);
        burn_write_opts_set_underrun_proof(opts, 1);
        burn_write_opts_set_perform_opc(opts, 1);
        burn_write_opts_set_multi(opts, options.close ? 0 : 1);
        char reasons[BURN_REASONS_LEN] = {};
        if (burn_write_opts_auto_write_type(opts, disc, reasons, 0) == BURN_WRITE_NONE ||
            burn_precheck_write(opts, disc, reasons, 1) != 1) {
            freeAll();
            const std::string why = Trimmed(reasons, sizeof reasons);
            return Fail("The drive " + address + " cannot write this image to the disc it holds" +
                        (why.empty() ? "." : ": " + why));
        }

        const std::uint64_t blocks = BlocksOf(imageBytes);
        if (progress) {
            progress->SetCaption("Writing");
            progress->SetRange(0, static_cast<int>(blocks));
            progress->SetPosition(0);
        }
        burn_disc_write(opts, disc);
        // The write runs on libburn's own thread; its state is polled here.
        burn_progress state{};
        while (burn_drive_get_status(drive, nullptr) == BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool closing = false;
        burn_drive_status status;
        while ((status = burn_drive_get_status(drive, &state)) != BURN_DRIVE_IDLE) {
            // The source asks at each block; this asks while no block is
            // read (the drive closing the disc).
            if (!Cancelled_ && (stop.load() || StopAsked(progress))) {
                Cancelled_ = true;
                stop = true;
            }
            if (progress && !Cancelled_) {
                const bool nowClosing = status == BURN_DRIVE_WRITING_LEADOUT || status == BURN_DRIVE_CLOSING_TRACK ||
                                        status == BURN_DRIVE_CLOSING_SESSION;
                if (nowClosing && !closing) {
                    closing = true;
                    progress->SetPosition(static_cast<int>(blocks));
                    progress->SetCaption("Closing");
                } else if (!closing && state.sectors > 0) {
                    progress->SetPosition(std::min<int>(state.sector, static_cast<int>(blocks)));
                }
            }
            // Short enough that the end of a fast write is seen at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const bool wroteWell = burn_drive_wrote_well(drive) == 1;
        Cancelled_ = Cancelled_ || stop.load();
        freeAll();
        if (Cancelled_) {
            LastMessage();
            return Fail("Burning was cancelled; the disc in the drive " + address + " may be unusable.");
        }
        if (!wroteWell) {
            const std::string why = LastMessage();
            return Fail("Writing the disc in the drive " + address + " failed" + (why.empty() ? "." : ": " + why));
        }
        if (progress) {
            if (!closing)
                progress->SetCaption("Closing");
            progress->SetPosition(static_cast<int>(blocks));
        }
        LastMessage();
        grabbed.EjectOnRelease(options.eject && (!options.verify || options.simulate));
        // libburn advises giving the drive up after writing and grabbing it
        // again to read the new state of the medium.
    }
    if (!options.verify || options.simulate)
        return true;
    if (!Verify(imagePath, address, progress))
        return false;
    if (options.eject) {
        std::lock_guard<std::mutex> lock(LibraryMutex());
        GrabbedDrive grabbed;
        if (grabbed.Grab(address))
            grabbed.EjectOnRelease(true);
        LastMessage();
    }
    return true;
}

bool DiscBurner::Verify(const std::string& imagePath, const std::string& address, ProgressSink* progress)
{
    Cancelled_ = false;
    FirstDifference_.reset();
    std::ifstream image(imagePath, std::ios::binary | std::ios::ate);
    if (!image)
        return Fail("Corvane cannot read the disc image " + imagePath + ".");
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(image.tellg());
    image.seekg(0);

    std::lock_guard<std::mutex> lock(LibraryMutex());
    GrabbedDrive grabbed;
    if (const std::string failure = OpenDrive(address, grabbed); !failure.empty())
        return Fail(failure);
    const std::uint64_t blocks = BlocksOf(imageBytes);
    if (progress) {
        progress->SetCaption("Verifying");
        progress->SetRange(0, static_cast<int>(blocks));
        progress->SetPosition(0);
    }
    // 32 blocks at a time: few calls, and a read error still names a
    // narrow range.
    constexpr std::uint64_t ChunkBlocks = 32;
    std::vector<char> expected(ChunkBlocks * BlockSize);
    std::vector<char> actual(ChunkBlocks * BlockSize);
    for (std::uint64_t block = 0; block < blocks; block += ChunkBlocks) {
        if (StopAsked(progress)) {
            Cancelled_ = true;
            return Fail("Verifying was cancelled after " + std::to_string(block) + " of " + std::to_string(blocks) +
                        " blocks; the blocks read so far match the image.");
        }
        const std::uint64_t count = std::min(ChunkBlocks, blocks - block);
        const std::uint64_t bytes = count * BlockSize;
        // The image's last block is padded with zeros on the disc.
        std::fill(expected.begin(), expected.end(), '\0');
        image.read(expected.data(), static_cast<std::streamsize>(bytes));
        image.clear();
        off_t got = 0;
        if (burn_read_data(grabbed.drive(), static_cast<off_t>(block * BlockSize), actual.data(),
                           static_cast<off_t>(bytes), &got, 2) != 1) {
            const std::uint64_t bad = block + static_cast<std::uint64_t>(got) / BlockSize;
            FirstDifference_ = bad;
            const std::string why = LastMessage();
            return Fail("The disc in the drive " + address + " could not be read back at block " +
                        std::to_string(bad) + (why.empty() ? "." : ": " + why));
        }
        if (std::memcmp(expected.data(), actual.data(), bytes) != 0) {
            std::uint64_t i = 0;
            while (expected[i] == actual[i])
                ++i;
            FirstDifference_ = block + i / BlockSize;
            return Fail("The disc in the drive " + address + " differs from the image from block " +
                        std::to_string(*FirstDifference_) + " on.");
        }
        if (progress)
            progress->SetPosition(static_cast<int>(block + count));
    }
    LastMessage();
    return true;
}

} // namespace corvane
