/*
 * Runs the build and image commands in-process: a test hands runCommandLine its arguments, then
 * checks the exit code, the text on both streams and the files left on disk. The CliBuild fixture
 * gives each test a fresh temporary folder with a small program folder and a saved project, so a
 * test changes just the file or option it is about. The fixture's streams keep gathering text
 * across runs, so one must be cleared before a later run's text is compared exactly. Images and
 * signatures are checked with osirrox, openssl and osslsigncode, which must be on the path.
 */
#include "cli/build_command.h"
#include "cli/command.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace corvane;

namespace {

// Replaces an existing file. Binary mode keeps "\r\n" as given, and the temporary stream closes
// within its statement, so the bytes are written out before the next step reads them.
void Write(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A failed read gives "<missing>", so it cannot pass for an empty file. Two failed reads do
// compare equal, so comparing two files needs separate proof that one of them is there.
std::string Read(const fs::path& p)
{
    std::string bytes;
    return ReadFileBytes(p, bytes) ? bytes : "<missing>";
}

// Under root, Program holds the files a build copies, Demo the project and Files the source of its
// one catalogue record. Each file has its own short content, which shows what was copied where.
struct CliBuild : ::testing::Test {
    fs::path root;
    std::ostringstream out, err;
    // Runs in-process with the test's own program folder.
    cli::RunContext context;

    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X characters, so the pattern must be
        // a writable string, and root is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "corvane-cli-build-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Write(root / "Program/Menu.exe", "PLAYER");
        Write(root / "Program/UnzDll.dll", "ZIP");
        Write(root / "Program/UNRAR.dll", "RAR");
        context.programFolder = (root / "Program").string();

        ProjectConfig config;
        config.SetName("Demo");
        config.SetProjectFolder(IncludeTrailingSeparator((root / "Demo").string()));
        config.SetHasZipSupport(true);
        // UNRAR.dll is in the program folder all the same, so its absence from the Build folder
        // shows that this setting was followed.
        config.SetHasRarSupport(false);
        ASSERT_TRUE(config.Save(root / "Demo/Demo.cdprj"));
        Write(root / "Files/setup.exe", "SETUP");
        DataStore store;
        // Taken from Build/Data, the target "..\\Tools\\setup.exe" is Build/Tools/setup.exe, where
        // the --copy-files tests look for it.
        store.AddRecord((root / "Files/setup.exe").string(), "..\\Tools\\setup.exe", "Setup", "", "", true, "", false,
                        "", "");
        ASSERT_TRUE(store.Save(root / "Demo/Demo.cdc"));
        // The OnActivate line is there to be removed: the built Menu.cfg is expected without it.
        Write(root / "Demo/Menutemp.cfg", "object F: TfrmDesignClassic\r\n  OnActivate = FormActivate\r\nend\r\n");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        fs::remove_all(root, ec);
    }
    // Puts "build" in front, so tests pass only what follows the command. The input serves as
    // stdin, from which a certificate's password can be read.
    int Run(std::vector<std::string> args, const std::string& input = "")
    {
        std::istringstream in(input);
        args.insert(args.begin(), "build");
        return cli::runCommandLine(args, in, out, err, context);
    }
    // Ends with the separator because the command prints the folder that way.
    std::string BuildFolder() const { return IncludeTrailingSeparator((root / "Demo/Build").string()); }
};

} // namespace

TEST_F(CliBuild, BuildsAfterSavingAndReportsTheFolder)
{
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 0);
    EXPECT_EQ(out.str(), "The project was built at: " + BuildFolder() + "\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Read(root / "Demo/Build/Menu.exe"), "PLAYER");
    EXPECT_EQ(Read(root / "Demo/Build/UnzDll.dll"), "ZIP");
    EXPECT_FALSE(fs::exists(root / "Demo/Build/UNRAR.dll"));
    EXPECT_EQ(Read(root / "Demo/Build/Data/Menu.cfg"), "object F: TfrmDesignClassic\r\nend\r\n");
    // The build takes Menutemp.cfg away once its content is in Data/Menu.cfg.
    EXPECT_FALSE(fs::exists(root / "Demo/Menutemp.cfg"));
    // Without --copy-files the catalogue's own files stay off the disc.
    EXPECT_FALSE(fs::exists(root / "Demo/Build/Tools"));
    DataStore saved;
    ASSERT_TRUE(saved.Load(root / "Demo/Demo.cdc"));
    EXPECT_FALSE(saved.GetBuildDate().IsZero());
    // The build date is saved into the project's catalogue, and the disc gets the same bytes. The
    // Load above has already proved that Demo.cdc exists, so two missing files cannot match here.
    EXPECT_EQ(Read(root / "Demo/Build/Data/data.cdc"), Read(root / "Demo/Demo.cdc"));
}

TEST_F(CliBuild, CopyFilesTicksTheOption)
{
    // The option stands before the project here and after it in other tests; both orders are
    // accepted.
    EXPECT_EQ(Run({"--copy-files", (root / "Demo/Demo.cdprj").string()}), 0);
    EXPECT_EQ(Read(root / "Demo/Build/Tools/setup.exe"), "SETUP");
}

TEST_F(CliBuild, AMissingPlayerEndsWithTheSummaryError)
{
    fs::remove(root / "Program/Menu.exe");
    // Code 1 means the work itself failed; code 2 is for arguments or a project that cannot be
    // used.
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 1);
    EXPECT_EQ(out.str(), "There was an error in creating the built files\n");
}

TEST_F(CliBuild, BoxMessagesGoToStderrOnePerLine)
{
    // Two files are missing at once to show that the build goes on after the first failed copy and
    // reports both, the program's file before the catalogue's.
    fs::remove(root / "Program/UnzDll.dll");
    fs::remove(root / "Files/setup.exe");
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--copy-files"}), 1);
    std::string zip = (root / "Program/UnzDll.dll").string();
    std::string setup = (root / "Files/setup.exe").string();
    EXPECT_EQ(err.str(), "Unable to Copy File: " + zip + "\nUnable to Copy File: " + setup + "\n");
    EXPECT_EQ(out.str(), "There was an error in creating the built files\n");
}

TEST_F(CliBuild, ARelativeProjectPathIsTakenFromTheCurrentFolder)
{
    fs::path before = fs::current_path();
    fs::current_path(root / "Demo");
    int code = Run({"Demo.cdprj"});
    // The current folder belongs to the whole process, so it is put back before any check and
    // before TearDown removes the folder.
    fs::current_path(before);
    EXPECT_EQ(code, 0) << err.str();
    // The path is printed in full although the project was given by its bare name.
    EXPECT_EQ(out.str(), "The project was built at: " + BuildFolder() + "\n");
}

TEST_F(CliBuild, AProjectThatCannotBeLoadedOrBadUsageExitsTwo)
{
    EXPECT_EQ(Run({(root / "Demo/None.cdprj").string()}), 2);
    EXPECT_NE(err.str().find("There was an error loading the project."), std::string::npos);
    // Demo.cdprj is still there, but a project without its catalogue does not load either.
    fs::remove(root / "Demo/Demo.cdc");
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 2);
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"a.cdprj", "b.cdprj"}), 2);
    // Options are not completed from a prefix: --copy is not taken for --copy-files.
    EXPECT_EQ(Run({"a.cdprj", "--copy"}), 2);
    // Checked after all five runs, so none of them may have begun a build.
    EXPECT_FALSE(fs::exists(root / "Demo/Build"));
    EXPECT_EQ(out.str(), "");
}

// --iso writes the image of the Build folder as just built; osirrox reads it
// back (from its Joliet tree) file by file.
TEST_F(CliBuild, IsoWritesTheImageOfTheBuildFolder)
{
    const std::string image = (root / "Demo/Demo.iso").string();
    ASSERT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--copy-files", "--iso", image}), 0) << err.str();
    EXPECT_EQ(out.str(), "The project was built at: " + BuildFolder() + "\nThe disc image was written to: " + image +
                             "\n");
    EXPECT_EQ(err.str(), "");
    const fs::path extracted = root / "Extracted";
    // The single quotes keep the shell from splitting a path that holds spaces.
    const std::string command = "osirrox -indev '" + image + "' -extract / '" + extracted.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root / "Demo/Build")) {
        const fs::path rel = fs::relative(e.path(), root / "Demo/Build");
        files.push_back(rel.string());
        if (e.is_regular_file())
            EXPECT_EQ(Read(extracted / rel), Read(e.path())) << rel;
        else
            EXPECT_TRUE(fs::is_directory(extracted / rel)) << rel;
    }
    // The loop proves that every built entry is in the image; equal counts then prove that the
    // image holds nothing more.
    EXPECT_EQ(files.size(), static_cast<size_t>(std::distance(fs::recursive_directory_iterator(extracted),
                                                              fs::recursive_directory_iterator())));
    EXPECT_EQ(Read(extracted / "Tools/setup.exe"), "SETUP");
    // The volume identifier: the project's name, or the one given.
    EXPECT_EQ(Read(image).substr(16 * 2048 + 40, 32), "DEMO" + std::string(28, ' '));
    // The first build removed Menutemp.cfg, so this run also shows that a project builds again
    // without it, over the existing Build folder and image.
    ASSERT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--volume-id", "Holiday 2026", "--iso", image}), 0)
        << err.str();
    // ISO 9660 keeps its primary volume descriptor in sector 16 of 2048 bytes, with the 32-byte
    // volume identifier at byte 40, so it starts at 16 * 2048 + 40 = 32808. Letters become
    // capitals, the space an underscore, and the 12 characters are padded with 20 spaces.
    EXPECT_EQ(Read(image).substr(16 * 2048 + 40, 32), "HOLIDAY_2026" + std::string(20, ' '));
}

TEST_F(CliBuild, AnImageThatCannotBeWrittenFailsAfterTheBuild)
{
    // Inside the folder it would hold.
    const std::string image = (root / "Demo/Build/Demo.iso").string();
    // The build itself succeeds and its summary is printed; the code is 1 for the image alone.
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--iso", image}), 1);
    EXPECT_EQ(out.str(), "The project was built at: " + BuildFolder() + "\n");
    EXPECT_EQ(err.str(), "The disc image could not be written: The disc image " + image +
                             " cannot be written inside the folder it holds.\n");
    EXPECT_FALSE(fs::exists(image));
    // A failed build writes no image.
    fs::remove(root / "Program/Menu.exe");
    // This image would lie outside the Build folder, so only the failed build can be the reason it
    // is missing.
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--iso", (root / "Demo.iso").string()}), 1);
    EXPECT_FALSE(fs::exists(root / "Demo.iso"));
    // The image's options need their values, and a volume id needs an image.
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--iso"}), 2);
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--volume-id", "X"}), 2);
    // A repeated --iso is refused; neither the first nor the last one wins.
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--iso", "a.iso", "--iso", "b.iso"}), 2);
}

TEST_F(CliBuild, ImageWritesTheImageOfAFolderBuiltEarlier)
{
    ASSERT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 0) << err.str();
    const std::string image = (root / "Again.iso").string();
    // Separate streams keep the build's text out of these checks. No context is passed below, as
    // the image command works from a finished folder.
    std::istringstream in;
    std::ostringstream o, e;
    ASSERT_EQ(cli::runCommandLine({"image", (root / "Demo/Build/").string(), image}, in, o, e), 0) << e.str();
    EXPECT_EQ(o.str(), "The disc image was written to: " + image + "\n");
    // A project's Build folder takes the project folder's name.
    EXPECT_EQ(Read(image).substr(16 * 2048 + 40, 32), "DEMO" + std::string(28, ' '));
    // Any folder can be imaged, not just a whole Build folder, and the image written above is
    // replaced. The identifier "x y" becomes X_Y, padded with 29 spaces to 32.
    ASSERT_EQ(cli::runCommandLine({"image", (root / "Demo/Build/Data").string(), image, "--volume-id", "x y"}, in, o,
                                  e),
              0);
    EXPECT_EQ(Read(image).substr(16 * 2048 + 40, 32), "X_Y" + std::string(29, ' '));
    // A folder that is not there is a failure of the work, code 1; the missing arguments below are
    // bad usage, code 2.
    EXPECT_EQ(cli::runCommandLine({"image", (root / "Missing").string(), image}, in, o, e), 1);
    EXPECT_NE(e.str().find("does not exist"), std::string::npos) << e.str();
    EXPECT_EQ(cli::runCommandLine({"image", (root / "Demo/Build").string()}, in, o, e), 2);
    EXPECT_EQ(cli::runCommandLine({"image", "a", "b", "--volume-id"}, in, o, e), 2);
}

TEST_F(CliBuild, ANameThatLeavesTheProjectFolderFailsAndWritesNothing)
{
    std::string text = Read(root / "Demo/Demo.cdprj");
    // The 12 characters replaced are "[Name]" (6), the line break (2) and "Demo" (4).
    text.replace(text.find("[Name]\r\nDemo"), 12, "[Name]\r\n../../escaped");
    // Two levels up from Deep/Er/Demo, the name leads to Deep/escaped. That is still inside Deep,
    // so the loop below would find any file written there.
    Write(root / "Deep/Er/Demo/Demo.cdprj", text);
    Write(root / "Deep/Er/Demo/Menutemp.cfg", "object F: TfrmDesignClassic\r\nend\r\n");
    EXPECT_EQ(Run({(root / "Deep/Er/Demo/Demo.cdprj").string()}), 2);
    EXPECT_EQ(err.str(), "There was an error loading the project.\nInvalid Project Name: ../../escaped\n");
    // Folders are let through; a file must be one of the two written above.
    for (const auto& e : fs::recursive_directory_iterator(root / "Deep"))
        EXPECT_TRUE(e.path().filename() == "Demo.cdprj" || e.path().filename() == "Menutemp.cfg" || e.is_directory())
            << e.path();
    EXPECT_EQ(Read(root / "Deep/Er/Demo/Demo.cdprj"), text);
}

namespace {

// A self-signed code-signing certificate made with the openssl tool, and its
// PKCS#12 file with the password given.
bool MakeSigner(const fs::path& folder, const std::string& password)
{
    // Folder and password go into single quotes for the shell, so spaces work but a single quote
    // in either would break the command.
    const std::string f = folder.string();
    // The key file is left unencrypted, so the password protects only signer.p12. The && makes the
    // result true only when both steps succeeded.
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + f + "/key.pem' -out '" + f +
        "/cert.pem' -subj '/CN=Corvane Cli Signer' -days 30 -addext extendedKeyUsage=codeSigning >/dev/null 2>&1 && "
        "openssl pkcs12 -export -inkey '" + f + "/key.pem' -in '" + f + "/cert.pem' -out '" + f +
        "/signer.p12' -passout 'pass:" + password + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The signer is self-signed and therefore its own root, so tests pass its cert.pem as ca. A file
// without a signature gives false.
bool Verifies(const fs::path& file, const fs::path& ca)
{
    const std::string command =
        "osslsigncode verify -CAfile '" + ca.string() + "' -in '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace

// The Build folder's copies are signed, before the image; the program
// folder's originals stay as they were.
TEST_F(CliBuild, SignSignsTheBuildFoldersProgramsBeforeTheImage)
{
    // Real executables are needed here, because signing fails on the short texts that SetUp
    // writes.
    const std::string menu = Read(fs::path(CORVANE_TEST_DATA) / "exe/english32.exe");
    const std::string zip = Read(fs::path(CORVANE_TEST_DATA) / "exe/german64.exe");
    Write(root / "Program/Menu.exe", menu);
    Write(root / "Program/UnzDll.dll", zip);
    // The space in the password shows that it arrives whole, from the variable and from stdin.
    ASSERT_TRUE(MakeSigner(root, "pw 1"));
    ::setenv("CORVANE_TEST_SIGN_PASSWORD", "pw 1", 1);
    const std::string image = (root / "Demo/Demo.iso").string();
    // The command line carries the variable's name, not the password.
    ASSERT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--sign", (root / "signer.p12").string(),
                   "--sign-password-env", "CORVANE_TEST_SIGN_PASSWORD", "--iso", image}),
              0)
        << err.str();
    ::unsetenv("CORVANE_TEST_SIGN_PASSWORD");
    // Signed within the build: the summary comes after the signature.
    EXPECT_EQ(out.str(), "The disc's programs were signed by: CN = Corvane Cli Signer\nThe project was built at: " +
                             BuildFolder() + "\nThe disc image was written to: " + image + "\n");
    EXPECT_TRUE(Verifies(root / "Demo/Build/Menu.exe", root / "cert.pem"));
    EXPECT_TRUE(Verifies(root / "Demo/Build/UnzDll.dll", root / "cert.pem"));
    EXPECT_FALSE(Verifies(root / "Program/Menu.exe", root / "cert.pem"));
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole executables.
    EXPECT_TRUE(Read(root / "Program/Menu.exe") == menu);
    EXPECT_TRUE(Read(root / "Program/UnzDll.dll") == zip);
    // The image holds the signed copies.
    const fs::path extracted = root / "Extracted";
    const std::string command = "osirrox -indev '" + image + "' -extract / '" + extracted.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Equal bytes show that the image was written after the signing.
    EXPECT_TRUE(Read(extracted / "Menu.exe") == Read(root / "Demo/Build/Menu.exe"));
    EXPECT_TRUE(Verifies(extracted / "UnzDll.dll", root / "cert.pem"));

    // Without a variable the password is the first line of stdin.
    out.str("");
    // The line break ends the password and is not part of it.
    ASSERT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--sign", (root / "signer.p12").string()}, "pw 1\n"), 0)
        << err.str();
    EXPECT_TRUE(Verifies(root / "Demo/Build/Menu.exe", root / "cert.pem"));
}

// Without --sign the project's own setting signs: its certificate, its
// description, and the password from the variable it names (or stdin).
TEST_F(CliBuild, TheProjectsSigningSettingSignsWithoutSign)
{
    Write(root / "Program/Menu.exe", Read(fs::path(CORVANE_TEST_DATA) / "exe/english32.exe"));
    Write(root / "Program/UnzDll.dll", Read(fs::path(CORVANE_TEST_DATA) / "exe/german64.exe"));
    ASSERT_TRUE(MakeSigner(root, "pw 2"));
    const fs::path project = root / "Demo/Demo.cdprj";
    // The settings are saved into the project file, so the runs below need no signing option at
    // all.
    ProjectConfig config;
    ASSERT_TRUE(config.Load(project));
    config.SetSigningCertificate((root / "signer.p12").string());
    config.SetSigningDescription("Demo Disc");
    config.SetSigningPasswordVariable("CORVANE_TEST_PROJECT_PASSWORD");
    ASSERT_TRUE(config.Save(project));

    ::setenv("CORVANE_TEST_PROJECT_PASSWORD", "pw 2", 1);
    ASSERT_EQ(Run({project.string()}), 0) << err.str();
    ::unsetenv("CORVANE_TEST_PROJECT_PASSWORD");
    EXPECT_EQ(out.str(), "The disc's programs were signed by: CN = Corvane Cli Signer\nThe project was built at: " +
                             BuildFolder() + "\n");
    EXPECT_TRUE(Verifies(root / "Demo/Build/Menu.exe", root / "cert.pem"));
    EXPECT_TRUE(Verifies(root / "Demo/Build/UnzDll.dll", root / "cert.pem"));
    // The description is the signature's program name.
    EXPECT_NE(Read(root / "Demo/Build/Menu.exe").find("Demo Disc"), std::string::npos);

    // The variable the project names is not set.
    out.str("");
    // The next error text is compared whole, so nothing may be left from before.
    err.str("");
    // The right password waits on stdin, yet the run is refused: a variable that is named but not
    // set does not fall back to stdin.
    EXPECT_EQ(Run({project.string()}, "pw 2\n"), 2);
    EXPECT_EQ(err.str(), "corvane-cli: the environment variable CORVANE_TEST_PROJECT_PASSWORD holding the "
                         "certificate's password is not set\n");
    // Without a variable the first line of stdin is the password.
    ASSERT_TRUE(config.Load(project));
    // An empty name stands for no variable, which is what makes stdin the source.
    config.SetSigningPasswordVariable("");
    ASSERT_TRUE(config.Save(project));
    // Removed so that the last check can only pass on a newly built and signed Menu.exe.
    fs::remove_all(root / "Demo/Build");
    err.str("");
    ASSERT_EQ(Run({project.string()}, "pw 2\n"), 0) << err.str();
    EXPECT_TRUE(Verifies(root / "Demo/Build/Menu.exe", root / "cert.pem"));
}

// The tool's refusal (here: a Menu.exe that is no program) fails the build
// with the tool's reason, and no image is written.
TEST_F(CliBuild, AProgramThatCannotBeSignedFailsTheBuild)
{
    // Menu.exe stays the text "PLAYER" from SetUp, which can be copied but not signed.
    ASSERT_TRUE(MakeSigner(root, "pw"));
    const std::string image = (root / "Demo/Demo.iso").string();
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--sign", (root / "signer.p12").string(), "--iso", image},
                  "pw\n"),
              1);
    EXPECT_EQ(out.str(), "There was an error in creating the built files\n");
    const std::string prefix = "The disc's programs could not be signed: Signing " +
                               (root / "Demo/Build/Menu.exe").string() + " failed: ";
    // Searching backwards from position 0 can match only at the start, so this means "begins with
    // the prefix".
    EXPECT_EQ(err.str().rfind(prefix, 0), 0u) << err.str();
    // The reason's wording is the tool's own, so the test asks only for more than the prefix and
    // one further character, the line break.
    EXPECT_GT(err.str().size(), prefix.size() + 1) << err.str();
    EXPECT_FALSE(fs::exists(image));
    // The failed signing leaves the copy in the Build folder with its bytes unchanged.
    EXPECT_EQ(Read(root / "Demo/Build/Menu.exe"), "PLAYER");
}

TEST_F(CliBuild, ARefusedCertificateStopsBeforeTheBuild)
{
    ASSERT_TRUE(MakeSigner(root, "right"));
    const std::string p12 = (root / "signer.p12").string();
    // The arguments are well formed, so a wrong password gives code 1, not the usage code 2.
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--sign", p12}, "wrong\n"), 1);
    EXPECT_EQ(err.str(), "The disc's programs cannot be signed: The password of the certificate file " + p12 +
                             " is wrong.\n");
    EXPECT_EQ(out.str(), "");
    // No Build folder means that the certificate was opened with its password before the first
    // file was copied.
    EXPECT_FALSE(fs::exists(root / "Demo/Build"));
}

TEST_F(CliBuild, SigningOptionsNeedTheCertificateAndThePasswordVariable)
{
    const std::string project = (root / "Demo/Demo.cdprj").string();
    // The first two lines give signing options without a certificate, the third leaves out the
    // value of --sign, and the last names two certificates.
    const std::vector<std::vector<std::string>> lines = {
        {project, "--sign-password-env", "X"},
        {project, "--timestamp", "http://localhost/"},
        {project, "--sign"},
        {project, "--sign", "a.p12", "--sign", "b.p12"},
    };
    for (const auto& line : lines) {
        // Names the argument list in a failure's message, as all of them share the same checks.
        SCOPED_TRACE(testing::PrintToString(line));
        // The usage text must stand at the very start, so the previous round's text has to go.
        err.str("");
        EXPECT_EQ(Run(line), 2);
        EXPECT_EQ(err.str().rfind("usage: corvane-cli build PROJECT.cdprj", 0), 0u) << err.str();
    }
    ::unsetenv("CORVANE_TEST_NO_SUCH_VARIABLE");
    err.str("");
    // The test never creates a.p12, yet the message is about the variable: the password is looked
    // up before the certificate file is opened.
    EXPECT_EQ(Run({project, "--sign", "a.p12", "--sign-password-env", "CORVANE_TEST_NO_SUCH_VARIABLE"}), 2);
    EXPECT_EQ(err.str(), "corvane-cli: the environment variable CORVANE_TEST_NO_SUCH_VARIABLE holding the "
                         "certificate's password is not set\n");
    EXPECT_FALSE(fs::exists(root / "Demo/Build"));
}

// A catalogue file that cannot be copied leaves a disc without it: the build
// fails, and no disc image is written of it.
TEST_F(CliBuild, AFileThatCannotBeCopiedFailsTheBuildAndWritesNoImage)
{
    // Only the catalogue's source is gone; the program's files still copy, so exactly one message
    // is expected.
    fs::remove(root / "Files/setup.exe");
    const std::string image = (root / "Demo/Demo.iso").string();
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--copy-files", "--iso", image}), 1);
    EXPECT_EQ(err.str(), "Unable to Copy File: " + (root / "Files/setup.exe").string() + "\n");
    EXPECT_EQ(out.str(), "There was an error in creating the built files\n");
    // The image's path lies outside the Build folder and would be accepted, so its absence comes
    // from the failed copy.
    EXPECT_FALSE(fs::exists(image));
}
