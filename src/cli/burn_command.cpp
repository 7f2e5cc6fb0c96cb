// corvane-cli burn IMAGE --drive DRIVE [--speed N] [--simulate] [--verify] [--eject] [--quiet]
#include "cli/cli_support.h"
#include "cli/command.h"
#include "cli/progress_line.h"

#include "core/burn/burn_meter.h"
#include "core/burn/disc_burner.h"
#include "core/util/progress.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>

namespace corvane::cli {

namespace {

// Ctrl+C while a disc is burned: the handler only notes it; the burner asks
// the progress between blocks, stops libburn's work and releases the drive,
// so that the drive is free for the next command instead of held by a
// killed process.
std::atomic<bool> interrupted{false};

// A signal can arrive while the program holds a lock or is allocating memory, so the handler does
// nothing but this atomic store. Printing or cleaning up is left to the normal flow, which sees
// the flag through BurnProgress::Cancelled.
void NoteInterrupt(int) { interrupted.store(true); }

// Catches SIGINT (and SIGTERM) for its lifetime and puts back what was there.
class InterruptCatcher {
public:
    InterruptCatcher()
    {
        // The flag is cleared before the handlers go in. A value left by an earlier run in the
        // same process would cancel this burn at once, and clearing it after installation could
        // lose a Ctrl+C that had just arrived.
        interrupted = false;
        struct sigaction action {};
        action.sa_handler = NoteInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~InterruptCatcher()
    {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// The burner's stages as one line on stderr: the stage, how far, the speed
// and the time left.
class BurnProgress : public ProgressSink {
public:
    // The stream, the quiet flag and the optional terminal override all go to the ProgressLine;
    // this class keeps only the stage name and the meter.
    BurnProgress(std::ostream& err, bool quiet, std::optional<bool> terminal) : line_(err, quiet, terminal) {}

    // A new stage restarts the meter from the position and maximum it already has, so the range
    // carries over; SetRange is what goes back to 0.
    void SetCaption(const std::string& caption) override
    {
        stage_ = caption;
        meter_.Start(meter_.Position(), meter_.Maximum());
    }
    void SetRange(int, int maximum) override { meter_.Start(0, maximum); }
    void SetPosition(int position) override
    {
        meter_.Update(position);
        // The second argument is true only when the position equals the maximum, for example 500
        // of 500, which marks the final update of a range.
        line_.Show(stage_ + ": " + meter_.Text(), position == meter_.Maximum());
    }
    void Finish(const std::string& text) { line_.Finish(text); }
    void Break() { line_.Break(); }
    bool Cancelled() const override { return interrupted.load(); }

private:
    ProgressLine line_;
    std::string stage_;
    BurnMeter meter_;
};

// Accepts one to three digits with a value above 0: "8" gives 8, while "", "-4", "2.5" and "1000"
// are refused. The length limit also keeps std::stoi from throwing on overflow. "000" passes the
// first test and fails the last one.
bool ParseSpeed(const std::string& text, int& speed)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    speed = std::stoi(text);
    return speed > 0;
}

int runBurn(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext& context)
{
    std::string image;
    std::string address;
    int speed = 0;
    BurnOptions options;
    bool quiet = false;
    bool bad = false;
    // Each option is matched only while its variable still has its initial value, so a repeated
    // option falls through to the last branch and counts as bad usage. So does a second image
    // name, an unknown option, or --drive or --speed as the last word with no value after it.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--drive" && i + 1 < args.size() && address.empty())
            address = args[++i];
        else if (a == "--speed" && i + 1 < args.size() && speed == 0)
            bad = bad || !ParseSpeed(args[++i], speed);
        else if (a == "--simulate" && !options.simulate)
            options.simulate = true;
        else if (a == "--verify" && !options.verify)
            options.verify = true;
        else if (a == "--eject" && !options.eject)
            options.eject = true;
        else if (a == "--quiet" && !quiet)
            quiet = true;
        else if (image.empty() && !a.empty() && a[0] != '-')
            image = a;
        else
            bad = true;
    }
    if (bad || image.empty() || address.empty()) {
        err << "usage: corvane-cli burn IMAGE --drive DRIVE [--speed N] [--simulate] [--verify] [--eject] [--quiet]\n";
        return ExitUsage;
    }
    DiscBurner burner;
    // Without --speed the drive is not inspected here and options.speed keeps the default from
    // BurnOptions.
    if (speed > 0) {
        // "--speed 8" is eight times the nominal speed of the disc loaded.
        BurnDrive drive;
        if (!burner.InspectDrive(address, drive)) {
            err << "corvane-cli: " << errorText(burner.Error()) << "\n";
            return ExitFailed;
        }
        options.speed = speed * DiscBurner::BaseSpeedOf(drive);
    }
    BurnProgress progress(err, quiet, context.terminal);
    // Created only now, so Ctrl+C during the inspection above keeps its previous effect. The
    // catcher lives until the function returns, and its destructor restores the old handlers on
    // the failure path too.
    InterruptCatcher catcher;
    if (!burner.Burn(image, address, options, &progress)) {
        // The progress line and the error message share err, so the line is broken off before the
        // message is written.
        progress.Break();
        err << "corvane-cli: " << errorText(burner.Error()) << "\n";
        return ExitFailed;
    }
    // Simulation takes precedence in the wording: with both --simulate and --verify the text is
    // "Simulated burning ...", and only a real burn with --verify says "Burned and verified ...".
    progress.Finish(options.simulate ? "Simulated burning " + image + " on " + address
                                     : std::string(options.verify ? "Burned and verified " : "Burned ") + image +
                                           " on " + address);
    (void)out;
    return ExitOk;
}

} // namespace

// The constructor of this static object puts the command in the registry during static
// initialization. Nothing else refers to this file by name, so it has to be linked in as an
// object; a linker may drop it from a static library.
static Registrar reg{{"burn", "  burn IMAGE --drive DRIVE [--speed N] [--simulate] [--verify] [--eject] [--quiet]\n"
                              "                         burn a disc image to the disc in a drive",
                      &runBurn,
                      "burn IMAGE --drive DRIVE [--speed N] [--simulate] [--verify] [--eject] [--quiet]\n"
                      "  Writes the disc image to the blank or overwritable disc in DRIVE (a device such as\n"
                      "  /dev/sr0, or \"stdio:\" and a file for a pseudo-drive) and closes the disc. --speed N\n"
                      "  writes at N times the disc's nominal speed (the drive's fastest without it);\n"
                      "  --simulate writes with the laser off; --verify reads the disc back and compares it\n"
                      "  with the image; --eject opens the tray when done. A disc that cannot take the image\n"
                      "  is refused before anything is written. Shows one progress line on a terminal and a\n"
                      "  closing line on stderr; --quiet shows only errors. Ctrl+C stops the burn: the\n"
                      "  drive's work is cancelled and the drive released (the disc may be unusable).\n"
                      "Exit codes: 0 done; 1 the image cannot be read, the disc is refused, writing or\n"
                      "  verifying failed or was stopped; 2 bad usage."}};

} // namespace corvane::cli
