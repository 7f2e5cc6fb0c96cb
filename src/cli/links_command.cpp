// corvane-cli links FILE | links encode PLAIN OUT | check-update [options]
#include "cli/command.h"
#include "cli/cli_support.h"
#include "cli/json.h"

#include "core/update/app_config.h"
#include "core/update/version_document.h"
#include "core/util/file_util.h"
#include "core/util/program_folder.h"

#include "net/http_client.h"

#include <QCoreApplication>

#include <filesystem>
#include <ostream>

#ifndef CORVANE_VERSION
// Applies when the build sets no value of its own. It has to be a string literal, as Options
// stores it as text.
#define CORVANE_VERSION "5.0.3"
#endif
#ifndef CORVANE_VERSION_MAJOR
#define CORVANE_VERSION_MAJOR "5"
#endif

namespace corvane::cli {

namespace {

// The shipped cipher settings of "App.dll"; --key and --iv replace them for
// files enciphered with other ones.
const char* const DefaultKey = "kwr3tmubz";
const char* const DefaultIV = "pqm839w";

// The initial values are the defaults for options not given. An empty links makes runCheckUpdate
// use "App.dll" in the program folder.
struct Options {
    std::vector<std::string> positional;
    std::string key = DefaultKey;
    std::string iv = DefaultIV;
    std::string links;
    std::string productName = "Corvane";
    std::string productVersion = CORVANE_VERSION;
    std::string build = "0";
    std::string major = CORVANE_VERSION_MAJOR;
};

// False on an option without its value or an unknown option.
bool parseOptions(const std::vector<std::string>& args, bool identity, Options& o)
{
    // Options and positional arguments may be mixed in any order. An option takes the next
    // argument whatever it looks like, so "--key --iv" makes "--iv" the key; a repeated option
    // keeps its last value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            o.positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const std::string& v = args[++i];
        // With identity false, as runLinks passes it, the options that describe the product or
        // name a links file fall through to the last else and are refused.
        if (a == "--key")
            o.key = v;
        else if (a == "--iv")
            o.iv = v;
        else if (identity && a == "--links")
            o.links = v;
        else if (identity && a == "--product-name")
            o.productName = v;
        else if (identity && a == "--product-version")
            o.productVersion = v;
        else if (identity && a == "--build")
            o.build = v;
        else if (identity && a == "--major")
            o.major = v;
        else
            return false;
    }
    return true;
}

// The folder of corvane-cli itself, where "App.dll" ships.
std::filesystem::path programFolder()
{
    // An empty answer falls back to the current folder, and the error_code form keeps a failed
    // lookup of that folder from throwing.
    std::string folder = RunningProgramFolder();
    std::error_code ec;
    return folder.empty() ? std::filesystem::current_path(ec) : ToPath(folder);
}

// Fetches the version document through the programs' HTTP client, which
// needs an application object for its event loop; a headless run has none
// until this makes one.
bool fetchDocument(const std::string& address, std::string& document, std::string& reason)
{
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static along with it. A later call finds the instance and skips this block.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "corvane-cli";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
    net::HttpClient client;
    // 30000 ms are the 30 seconds that the help of check-update states.
    client.TimeoutMs = 30000;
    QByteArray body;
    // The address and the error text are converted with the local 8-bit encoding; the body's bytes
    // are copied unconverted.
    if (client.Get(QString::fromLocal8Bit(address.c_str()), body) != net::HttpClient::Outcome::Done) {
        reason = client.ErrorText().toLocal8Bit().toStdString();
        return false;
    }
    document = body.toStdString();
    return true;
}

// The first positional argument selects the action: "encode" writes a links file, anything else is
// the file to read. A file that is itself called encode has to be given with a folder, as in
// "./encode".
int runLinks(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext&)
{
    Options o;
    // The test for an empty list must come before positional[0] is read. The word "encode" is
    // itself counted, hence 3 for encoding and 1 for reading.
    if (!parseOptions(args, false, o) || o.positional.empty() ||
        (o.positional[0] == "encode" ? o.positional.size() != 3 : o.positional.size() != 1)) {
        err << "usage: corvane-cli links FILE | links encode PLAIN OUT  [--key KEY] [--iv IV]\n";
        return ExitUsage;
    }
    AppConfig config(o.key, o.iv);
    if (o.positional[0] == "encode") {
        std::string plain, text;
        if (!ReadFileBytes(ToPath(o.positional[1]), plain)) {
            err << "corvane-cli: cannot read " << o.positional[1] << "\n";
            return ExitFailed;
        }
        // The enciphered text is complete in memory before OUT is opened, so a failed read or
        // encipherment leaves an existing OUT as it was.
        if (!config.Encipher(plain, text)) {
            err << errorText(config.Error()) << "\n";
            return ExitFailed;
        }
        if (!WriteFileReplacing(ToPath(o.positional[2]), text)) {
            err << "corvane-cli: cannot write " << o.positional[2] << "\n";
            return ExitFailed;
        }
        return ExitOk;
    }
    if (!config.Load(ToPath(o.positional[0]))) {
        err << errorText(config.Error()) << "\n";
        return ExitFailed;
    }
    // Json keeps the order in which keys are set, so these lines fix the order of the output.
    // JsonText makes valid UTF-8 of each address, which DumpJson needs.
    Json j = Json::object();
    j["News"] = JsonText(config.GetNews());
    j["Software"] = JsonText(config.GetSoftware());
    j["Forums"] = JsonText(config.GetForums());
    j["SupportOnLine"] = JsonText(config.GetSupportOnLine());
    j["BetaSupportOnLine"] = JsonText(config.GetBetaSupportOnLine());
    j["Homepage"] = JsonText(config.GetHomepage());
    j["UpdateFile"] = JsonText(config.GetUpdateFile());
    out << DumpJson(j) << "\n";
    return ExitOk;
}

// Each step feeds the next: the links file gives the address, the fetched document gives the
// release, and the release is weighed against the running version. A failure in loading, fetching
// or finding returns before anything is written to stdout.
int runCheckUpdate(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext&)
{
    Options o;
    if (!parseOptions(args, true, o) || !o.positional.empty()) {
        err << "usage: corvane-cli check-update [--links FILE] [--product-name NAME] [--product-version TEXT]"
               " [--build N] [--major N] [--key KEY] [--iv IV]\n";
        return ExitUsage;
    }
    std::filesystem::path links = o.links.empty() ? programFolder() / "App.dll" : ToPath(o.links);
    AppConfig config(o.key, o.iv);
    if (!config.Load(links)) {
        err << errorText(config.Error()) << "\n";
        return ExitFailed;
    }
    RunningVersion running = MakeRunningVersion(o.productVersion, o.build);
    std::string document, reason;
    AvailableRelease available;
    CustomError error;
    // A failure prints two lines, the particular reason first and then the general communication
    // error; the lookup below does the same.
    if (!fetchDocument(config.GetUpdateFile(), document, reason)) {
        err << reason << "\n" << UpdateCommunicationError << "\n";
        return ExitFailed;
    }
    // The name looked up joins product and major number with a blank: the defaults give "Corvane
    // 5", and --product-name and --major each replace one half.
    if (!FindAvailableRelease(document, o.productName + " " + o.major, available, error)) {
        err << errorText(&error) << "\n" << UpdateCommunicationError << "\n";
        return ExitFailed;
    }
    bool enabled = false;
    // A build number that cannot be read leaves the button disabled; say why.
    if (!DecideUpdateEnabled(running, available, enabled, error))
        err << errorText(&error) << "\n";
    Json j = Json::object();
    j["Installed"] = JsonText(running.Text);
    j["Available"] = JsonText(available.Version);
    j["Location"] = JsonText(available.Location);
    j["AvailableBeta"] = available.Beta;
    j["UpdateEnabled"] = enabled;
    out << DumpJson(j) << "\n";
    return ExitOk;
}

// The exit codes listed in this help are those runLinks returns, so a new way to fail there has to
// fit one of them.
Registrar linksReg{{"links",
                    "  links FILE [--key KEY] [--iv IV]\n"
                    "                         print the addresses of a links file (\"App.dll\") as JSON\n"
                    "  links encode PLAIN OUT [--key KEY] [--iv IV]\n"
                    "                         encipher a plain links text into a links file",
                    &runLinks,
                      "links FILE [--key KEY] [--iv IV]\n"
                      "  Writes the addresses of a links file as one JSON object to stdout; changes no file.\n"
                      "links encode PLAIN OUT [--key KEY] [--iv IV]\n"
                      "  Writes OUT: the plain links text PLAIN enciphered; nothing to stdout.\n"
                      "Errors go to stderr.\n"
                      "Exit codes: 0 done; 1 a file cannot be read, deciphered or written; 2 bad usage."}};
// The 30 seconds in this help come from TimeoutMs in fetchDocument, so a change there needs one
// here too. An unreadable build number is not among the failures, since the server has answered by
// then.
Registrar checkReg{{"check-update",
                    "  check-update [--links FILE] [--product-name NAME] [--product-version TEXT] [--build N] [--major N]\n"
                    "                         ask the update server as the update check does; print the result as JSON",
                    &runCheckUpdate,
                      "check-update [--links FILE] [--product-name NAME] [--product-version TEXT] [--build N]\n"
                     "             [--major N] [--key KEY] [--iv IV]\n"
                     "  Reads the links file (App.dll beside corvane-cli unless --links names one), fetches\n"
                     "  the version document it names over http or https (certificates checked, at most 5\n"
                     "  redirects, at most 1 MiB, 30 seconds in all) and writes the result as one JSON\n"
                     "  object to stdout. Writes no file and starts no updater.\n"
                     "Errors go to stderr.\n"
                     "Exit codes: 0 the server answered; 1 the links file cannot be read, or the server or\n"
                     "            its document failed; 2 bad usage."}};

} // namespace

} // namespace corvane::cli
