// corvane-cli drives [--drive ADDRESS]...
#include "cli/cli_support.h"
#include "cli/command.h"
#include "cli/json.h"

#include "core/burn/disc_burner.h"

#include <ostream>

namespace corvane::cli {

namespace {

// Builds one element of the printed array. The speeds keep the order they have in the BurnDrive,
// and a drive without any gives an empty array, not a missing key.
Json DriveJson(const BurnDrive& d)
{
    Json o = Json::object();
    o["Address"] = JsonText(d.address);
    o["Vendor"] = JsonText(d.vendor);
    o["Model"] = JsonText(d.model);
    o["Medium"] = JsonText(d.medium);
    o["State"] = MediumStateName(d.state);
    o["FreeBytes"] = d.freeBytes;
    o["CanSimulate"] = d.canSimulate;
    Json speeds = Json::array();
    for (int s : d.speeds)
        speeds.push_back(s);
    o["WriteSpeeds"] = speeds;
    return o;
}

int runDrives(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext&)
{
    std::vector<std::string> addresses;
    for (size_t i = 0; i < args.size(); ++i) {
        // --drive may be repeated, and the addresses keep their order and any duplicates. A
        // --drive with no word after it, like any other word, is bad usage.
        if (args[i] == "--drive" && i + 1 < args.size()) {
            addresses.push_back(args[++i]);
        } else {
            err << "usage: corvane-cli drives [--drive ADDRESS]...\n";
            return ExitUsage;
        }
    }
    DiscBurner burner;
    std::vector<BurnDrive> drives;
    // Without addresses the burner searches for drives itself; with them no scan is made and only
    // the named drives are opened.
    if (addresses.empty()) {
        if (!burner.ScanDrives(drives)) {
            err << "corvane-cli: " << errorText(burner.Error()) << "\n";
            return ExitFailed;
        }
    } else {
        for (const std::string& address : addresses) {
            // A new BurnDrive for each address, so no speeds or medium of the previous drive can
            // carry over.
            BurnDrive d;
            // One address that fails ends the whole run, even if earlier ones succeeded.
            if (!burner.InspectDrive(address, d)) {
                err << "corvane-cli: " << errorText(burner.Error()) << "\n";
                return ExitFailed;
            }
            drives.push_back(d);
        }
    }
    // The JSON is built and printed only after every drive has been read, so a failed run leaves
    // stdout empty instead of holding a partial array.
    Json list = Json::array();
    for (const BurnDrive& d : drives)
        list.push_back(DriveJson(d));
    out << DumpJson(list) << "\n";
    return ExitOk;
}

} // namespace

// The usage text appears in the general command list, the longer help text only for "drives
// --help".
static Registrar reg{{"drives", "  drives [--drive ADDRESS]...  list the disc burners and their media as JSON",
                      &runDrives,
                      "drives [--drive ADDRESS]...\n"
                      "  Writes a JSON array to stdout, one object per drive: Address, Vendor, Model, Medium\n"
                      "  (the kind of disc loaded, \"\" without one), State (none, blank, appendable, closed or\n"
                      "  unsuitable), FreeBytes, CanSimulate and WriteSpeeds (kB/s, fastest first). Without\n"
                      "  --drive it lists the optical drives found; with it, the drives named, which may be\n"
                      "  \"stdio:\" pseudo-drives writing to a file. Changes no file.\n"
                      "Exit codes: 0 done; 1 a drive named cannot be opened; 2 bad usage."}};

} // namespace corvane::cli
