// corvane-cli build PROJECT.cdprj [--copy-files] [--iso FILE] [--volume-id TEXT]
//                   [--sign FILE.p12 [--sign-password-env NAME] [--timestamp URL]]
#include "cli/build_command.h"
#include "cli/cli_support.h"
#include "cli/command.h"
#include "cli/progress_line.h"

#include "core/disc/build_engine.h"
#include "core/disc/code_signer.h"
#include "core/disc/disc_signing.h"
#include "core/image/disc_image.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/project/project_save.h"
#include "core/util/file_util.h"
#include "core/util/program_folder.h"
#include "core/util/progress.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <system_error>

namespace corvane::cli {

// Takes the first folder that is known: the one set in the context, then the running program's,
// then the current folder. The context's folder and the current one get their trailing separator
// here; the running program's is returned as it comes.
std::string BuildProgramFolder(const RunContext& context)
{
    if (!context.programFolder.empty())
        return IncludeTrailingSeparator(context.programFolder);
    std::string folder = RunningProgramFolder();
    if (!folder.empty())
        return folder;
    // With an error code, current_path returns an empty path on failure instead of throwing.
    std::error_code ec;
    return IncludeTrailingSeparator(FromPath(fs::current_path(ec)));
}

// A box's text on one line: its line breaks become blanks.
static std::string oneLine(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is dropped and its LF becomes the blank, so "a\r\nb" gives
        // "a b" with one blank. A lone CR or a lone LF gives one blank as well.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return out;
}

namespace {

// Drops the status texts. OpenStatus has to return a reference, so there must be an object even
// when nothing is shown.
class NoStatus : public BuildStatus {
public:
    void SetStatus(const std::string&) override {}
};

// The build as after the build dialog closed with OK: boxes go to stderr,
// the summary to stdout.
class StreamHost : public BuildHost {
public:
    // The project, the catalogue and both streams are held by reference and must outlive the host;
    // the signing settings are the host's own copy.
    StreamHost(ProjectConfig& config, DataStore& store, bool copyFiles, std::optional<SigningSettings> signing,
               std::ostream& out, std::ostream& err)
        : config_(config), store_(store), copyFiles_(copyFiles), signing_(std::move(signing)), out_(out), err_(err)
    {
    }
    void ShowMessage(MessageKind, const std::string& text) override { err_ << oneLine(text) << "\n"; }
    // Saves the same two objects that runBuild also hands to the engine, so the files on disk
    // match what is being built.
    bool SaveProject() override { return SaveProjectFiles(config_, store_); }
    // Nothing is asked here: the answer was settled by --copy-files on the command line.
    std::optional<BuildOptions> AskBuildOptions() override { return BuildOptions{copyFiles_}; }
    // The one member is handed out at every call, so the reference stays valid as long as the host
    // does.
    BuildStatus& OpenStatus() override { return status_; }
    void CloseStatus() override {}
    void ShowSummary(const std::string& text) override { out_ << oneLine(text) << "\n"; }
    // Signs the Build folder's copies of the disc's programs (the program
    // folder's originals stay as they are).
    bool SignPrograms(const std::string& buildFolder, BuildStatus& status) override
    {
        // No settings means that neither the command line nor the project asked for signing, which
        // counts as success.
        if (!signing_)
            return true;
        CodeSigner signer;
        if (!SignDiscPrograms(buildFolder, *signing_, signer, &status)) {
            err_ << "The disc's programs could not be signed: " << oneLine(errorText(signer.Error())) << "\n";
            return false;
        }
        out_ << "The disc's programs were signed by: " << signer.Subject() << "\n";
        return true;
    }

private:
    ProjectConfig& config_;
    DataStore& store_;
    bool copyFiles_;
    std::optional<SigningSettings> signing_;
    std::ostream& out_;
    std::ostream& err_;
    NoStatus status_;
};

} // namespace

// The image's progress as one line that counts up on a terminal.
class ImageProgress : public ProgressSink {
public:
    ImageProgress(std::ostream& err, std::optional<bool> terminal) : line_(err, false, terminal) {}
    void SetCaption(const std::string&) override {}
    // Only the upper end is kept, since the line shows a position out of a total and no starting
    // point.
    void SetRange(int, int maximum) override { maximum_ = maximum; }
    void SetPosition(int position) override
    {
        // Positions count sectors of 2048 bytes, so position 51200 is shown as 100 MiB; the
        // division rounds down. The product is taken in long long because the byte count of a
        // DVD-sized image does not fit in a 32-bit int.
        const long long mib = static_cast<long long>(position) * 2048 / (1024 * 1024);
        const long long of = static_cast<long long>(maximum_) * 2048 / (1024 * 1024);
        line_.Show("Writing the disc image: " + std::to_string(mib) + " of " + std::to_string(of) + " MiB",
                   position == maximum_);
    }
    void Close() override { line_.Break(); }
    void Break() { line_.Break(); }

private:
    ProgressLine line_;
    // Stays 0 until SetRange is called, so the range has to be set before the first position for
    // the total to be right.
    int maximum_ = 0;
};

// Writes the image of folder to imageFile; the outcome to out or err.
static int WriteImage(const std::string& folder, const std::string& imageFile, const std::string& volumeId,
                      std::ostream& out, std::ostream& err, const RunContext& context)
{
    std::error_code ec;
    // Made absolute so that the summary names the full path, whatever the current folder is. A
    // file system error goes to ec and is not thrown.
    const std::string image = FromPath(fs::absolute(ToPath(imageFile), ec));
    ImageProgress progress(err, context.terminal);
    DiscImage writer;
    if (!writer.Write(folder, image, volumeId, &progress)) {
        // The progress line goes to the same stream and may still be unfinished, so it is ended
        // before the error text is written.
        progress.Break();
        err << "The disc image could not be written: " << oneLine(errorText(writer.Error())) << "\n";
        return ExitFailed;
    }
    out << "The disc image was written to: " << image << "\n";
    return ExitOk;
}

// The options are repeated in the short and the long help of the "build" command below; a change
// to the argument loop has to reach all of these texts.
static const char* BuildUsage =
    "usage: corvane-cli build PROJECT.cdprj [--copy-files] [--iso FILE] [--volume-id TEXT]\n"
    "                         [--sign FILE.p12 [--sign-password-env NAME] [--timestamp URL]]\n";

// Works in stages, each of which can end the command: arguments, loading, signing settings and
// password, certificate check, build, image. Failures up to and including a missing password
// variable return ExitUsage; from the certificate check on they return ExitFailed.
static int runBuild(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, const RunContext& context)
{
    SigningSettings signing;
    std::string passwordVariable;
    bool wantSign = false;
    bool wantPasswordVariable = false;
    bool wantTimestamp = false;
    std::string projectFile;
    std::string imageFile;
    std::string volumeId;
    bool copyFiles = false;
    bool wantImage = false;
    bool wantVolumeId = false;
    bool usage = args.empty();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option is taken once. When its flag is already set, the option matches none of the
        // branches that handle it, and as it begins with '-' it is no project file either, so a
        // repeated "--iso" ends in the last branch as a usage error.
        if (a == "--copy-files" && !copyFiles) {
            copyFiles = true;
        } else if ((a == "--iso" && !wantImage) || (a == "--volume-id" && !wantVolumeId)) {
            // The value must be there and must not be empty. It may begin with '-': in "--iso
            // --sign" the file is named "--sign".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                usage = true;
                break;
            }
            (a == "--iso" ? imageFile : volumeId) = args[++i];
            (a == "--iso" ? wantImage : wantVolumeId) = true;
        } else if ((a == "--sign" && !wantSign) || (a == "--sign-password-env" && !wantPasswordVariable) ||
                   (a == "--timestamp" && !wantTimestamp)) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                usage = true;
                break;
            }
            // The reference a is bound to the option's element and not to the index, so it still
            // names the option after ++i has moved on to the value.
            const std::string& value = args[++i];
            if (a == "--sign") {
                signing.certificateFile = value;
                wantSign = true;
            } else if (a == "--sign-password-env") {
                passwordVariable = value;
                wantPasswordVariable = true;
            } else {
                signing.timestampUrl = value;
                wantTimestamp = true;
            }
        } else if (projectFile.empty() && !a.empty() && a[0] != '-') {
            // Only the first word without a leading '-' becomes the project; a second one, or an
            // empty argument, is a usage error.
            projectFile = a;
        } else {
            usage = true;
        }
    }
    // A volume id needs --iso, and the password variable and the timestamp need --sign. That holds
    // even when the project has signing settings of its own: --timestamp cannot be used to add to
    // them.
    if (usage || projectFile.empty() || (wantVolumeId && !wantImage) ||
        ((wantPasswordVariable || wantTimestamp) && !wantSign)) {
        err << BuildUsage;
        return ExitUsage;
    }
    // The build needs a folder it can make folders in from the root.
    std::error_code ec;
    fs::path path = fs::absolute(ToPath(projectFile), ec);
    // The catalogue's path is cut from this text: "/work/shop.cdprj" loses the six characters
    // ".cdprj" and gives "/work/shop.cdc".
    std::string full = FromPath(path);
    // The catalogue is the project file's path with ".cdc" for its last six characters.
    std::string catalogue = (full.size() >= 6 ? full.substr(0, full.size() - 6) : std::string()) + ".cdc";
    ProjectConfig config;
    DataStore store;
    // The project is loaded first, and the catalogue is not read at all when that fails.
    if (!config.Load(path) || !store.Load(ToPath(catalogue))) {
        err << "There was an error loading the project.\n";
        // The project's error comes first if it has a text; with an empty one the catalogue's
        // error is taken.
        std::string reason = errorText(config.Error()->Text().empty() ? store.Error() : config.Error());
        if (!reason.empty())
            err << reason << "\n";
        return ExitUsage;
    }
    // The project's own signing unless --sign names a certificate; the
    // signature's description and web address are the project's either way.
    std::optional<SigningSettings> projectSigning = ProjectSigning(config);
    if (!wantSign && projectSigning) {
        // Replacing the settings as a whole loses nothing from the command line, because the check
        // above lets no other signing option through without --sign.
        signing = *projectSigning;
        passwordVariable = config.GetSigningPasswordVariable();
        // When the project names no variable, the password is read from stdin, as with --sign
        // alone.
        wantPasswordVariable = !passwordVariable.empty();
        wantSign = true;
    } else if (wantSign) {
        // The certificate, the password's source and the timestamp stay as the command line gave
        // them; a left-out --timestamp is not filled in from the project.
        signing.description = config.GetSigningDescription();
        signing.webAddress = config.GetSigningWebAddress();
    }
    if (wantSign) {
        // The password is never an argument (every user can read those): it
        // comes from the variable named, or else the first line of stdin.
        if (wantPasswordVariable) {
            // A variable that was named but is not set ends the command; stdin is not tried in its
            // place.
            const std::optional<std::string> value = PasswordFromEnvironment(passwordVariable);
            if (!value) {
                err << "corvane-cli: the environment variable " << passwordVariable
                    << " holding the certificate's password is not set\n";
                return ExitUsage;
            }
            signing.password = *value;
        } else if (std::getline(in, signing.password) && !signing.password.empty() &&
                   signing.password.back() == '\r') {
            // getline takes off the LF but leaves the CR of a line that ends in CR LF, and the CR
            // would otherwise count as part of the password.
            signing.password.pop_back();
        }
        // A certificate that cannot sign is refused before anything is built.
        CodeSigner check;
        // This signer serves the check alone; SignPrograms creates another one when the build gets
        // to the signing.
        if (!check.CheckCertificate(signing)) {
            err << "The disc's programs cannot be signed: " << oneLine(errorText(check.Error())) << "\n";
            return ExitFailed;
        }
    }
    // Signed in the build, before the image, so that the image holds the
    // signed programs.
    StreamHost host(config, store, copyFiles, wantSign ? std::optional<SigningSettings>(signing) : std::nullopt,
                    out, err);
    // The engine works through the host declared before it, which is therefore destroyed after it.
    // Both refer to the same config and store.
    BuildEngine engine(config, store, BuildProgramFolder(context), host);
    // Any outcome other than Built stops here, so no image is made of a folder whose build did not
    // finish.
    if (engine.Run() != BuildOutcome::Built)
        return ExitFailed;
    if (!wantImage)
        return ExitOk;

    // The image is of the Build folder as just built.
    return WriteImage(engine.BuildFolder(), imageFile, wantVolumeId ? volumeId : config.GetName(), out, err, context);
}

// corvane-cli image FOLDER FILE [--volume-id TEXT]: the image of a folder
// built earlier.
static int runImage(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext& context)
{
    std::vector<std::string> names;
    std::string volumeId;
    bool wantVolumeId = false;
    bool usage = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Without a value after it, the option fails this test and, beginning with '-', becomes a
        // usage error. An empty value is accepted here, unlike in build, and then replaces the
        // default name.
        if (args[i] == "--volume-id" && !wantVolumeId && i + 1 < args.size()) {
            volumeId = args[++i];
            wantVolumeId = true;
        } else if (!args[i].empty() && args[i][0] != '-') {
            // Order matters: the first name is the folder and the second the image file. The count
            // is tested after the loop.
            names.push_back(args[i]);
        } else {
            usage = true;
        }
    }
    if (usage || names.size() != 2) {
        err << "usage: corvane-cli image FOLDER FILE [--volume-id TEXT]\n";
        return ExitUsage;
    }
    std::error_code ec;
    // Normalising works on the text of the path and keeps a trailing separator, which leaves
    // filename() empty; the name is then taken from the parent path. So "/work/shop/Build/" gives
    // "Build", just as "/work/shop/Build" does.
    const fs::path folder = fs::absolute(ToPath(names[0]), ec).lexically_normal();
    // The volume id defaults to the folder's name, or the project folder's
    // for a Build folder.
    std::string name = FromPath(folder.filename().empty() ? folder.parent_path().filename() : folder.filename());
    // For "/work/shop/Build" the volume id becomes "shop". The comparison is exact, so a folder
    // named "build" keeps its own name.
    if (name == "Build" && folder.has_parent_path())
        name = FromPath((folder.filename().empty() ? folder.parent_path() : folder).parent_path().filename());
    return WriteImage(FromPath(folder), names[1], wantVolumeId ? volumeId : name, out, err, context);
}

// Nothing in the code above calls runBuild directly: this static object hands over its address
// with the command's name and help texts. The exit codes listed in the help must stay in step with
// what runBuild returns.
static Registrar reg{{"build",
                      "  build PROJECT.cdprj [--copy-files] [--iso FILE] [--volume-id TEXT]\n"
                      "        [--sign FILE.p12 [--sign-password-env NAME] [--timestamp URL]]\n"
                      "                         build the CD files into the project's Build folder\n"
                      "                         (program folder: the folder of corvane-cli); --iso then writes\n"
                      "                         an ISO 9660 + Joliet image of it (volume id: the project name,\n"
                      "                         or TEXT, upper-cased, A-Z 0-9 _ only, at most 32 characters)",
                      &runBuild,
                      "build PROJECT.cdprj [--copy-files] [--iso FILE] [--volume-id TEXT]\n"
                      "      [--sign FILE.p12 [--sign-password-env NAME] [--timestamp URL]]\n"
                      "  Saves the project first (project file, catalogue, the menu window's working copy\n"
                      "  becomes Menu.cfg), then writes the project's Build folder anew (Menu.exe,\n"
                      "  Autorun.inf, the archive libraries, Data\\ with data.cdc, Menu.cfg and every file\n"
                      "  they name; --copy-files copies the catalogue's own files too); with --iso it then\n"
                      "  writes the disc image FILE (an old one is removed first, never left half-written).\n"
                      "  --sign signs the Build folder's Menu.exe and UnzDll.dll (Authenticode, SHA-256,\n"
                      "  through osslsigncode) with the certificate in FILE.p12 before the image is written;\n"
                      "  its password comes from the environment variable NAME, or else from the first line\n"
                      "  of stdin; --timestamp has the signature timestamped by the server at URL. Without\n"
                      "  --sign the project's own signing setting is used when it names a certificate (its\n"
                      "  password from the environment variable the project names, or else stdin); the\n"
                      "  signature's description and web address are always the project's. A certificate\n"
                      "  that is expired, not for code signing or whose password is wrong is refused before\n"
                      "  the build; a program that cannot be signed fails the build.\n"
                      "  The summaries (\"The project was built at: ...\", \"The disc image was written to:\n"
                      "  ...\") go to stdout, messages and progress to stderr.\n"
                      "Exit codes: 0 built (and signed, imaged); 1 a step of the build, the signing or the image\n"
                      "            failed, or the certificate was refused;\n"
                      "            2 bad usage or the project cannot be loaded."}};

// The second command is registered in the same way, and its image goes through the same WriteImage
// as build --iso, so a change there affects both.
static Registrar imageReg{{"image",
                           "  image FOLDER FILE [--volume-id TEXT]\n"
                           "                         write an ISO 9660 + Joliet image of a built folder (volume id:\n"
                           "                         the folder's name, or its project folder's for a Build folder)",
                           &runImage,
                           "image FOLDER FILE [--volume-id TEXT]\n"
                           "  Writes the ISO 9660 + Joliet image FILE of FOLDER (an old FILE is removed first; a\n"
                           "  failure leaves none). The summary goes to stdout, progress and errors to stderr.\n"
                           "Exit codes: 0 written; 1 the image cannot be written (a file refused, no room, ...);\n"
                           "            2 bad usage."}};

} // namespace corvane::cli
