/*
 * Runs the version command in process on sample programs and reads the JSON object it prints. The
 * helper version returns the exit code with both texts, and the tests parse the output to check
 * the order of keys, the version texts and the signature. The signature test also makes a
 * certificate and a signed program of its own with outside tools. An absent version or signature
 * still gives exit code 0, while an unreadable file gives 1 and a wrong number of arguments 2.
 */
#include "cli/command.h"
#include "cli/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

using namespace corvane::cli;

namespace {

struct CliRun {
    int code;
    std::string out, err;
};

CliRun version(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    std::vector<std::string> line{"version"};
    line.insert(line.end(), args.begin(), args.end());
    int code = runCommandLine(line, in, out, err);
    return {code, out.str(), err.str()};
}

const std::string ExeDir = std::string(CORVANE_TEST_DATA) + "/exe/";

// The order counts: PrintsEveryKeyInOrder compares by position, so a new key must be added here at
// the place where the command prints it.
const char* const Keys[] = {"CompanyName",    "FileDescription", "FileVersion",   "InternalName", "LegalCopyright",
                            "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments",
                            "MajorVersion",   "MinorVersion",    "Release",       "Build"};
// After the version texts: the Authenticode signature.
const char* const SignatureKeys[] = {"Signed", "SignedBy", "SignedAt"};

} // namespace

TEST(VersionCommand, PrintsEveryKeyInOrder)
{
    CliRun r = version({ExeDir + "german64.exe"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string error;
    auto doc = ParseJson(r.out, error);
    ASSERT_TRUE(doc && doc->is_object()) << error;
    // This must stop the test on a mismatch, because an eighteenth member would make the loop read
    // past the end of SignatureKeys.
    ASSERT_EQ(doc->size(), std::size(Keys) + std::size(SignatureKeys));
    size_t i = 0;
    for (const auto& member : doc->items()) {
        // Positions 0 to 13 fall in Keys and 14 to 16 in SignatureKeys; position 14, for instance,
        // is Signed.
        const char* key = i < std::size(Keys) ? Keys[i] : SignatureKeys[i - std::size(Keys)];
        EXPECT_EQ(member.key(), key);
        EXPECT_TRUE(member.value().is_string()) << key;
        ++i;
    }
    EXPECT_EQ(doc->at("ProductName").get<std::string>(), "Werkzeug");
    EXPECT_EQ(doc->at("FileVersion").get<std::string>(), "1.2");
    EXPECT_EQ(doc->at("MinorVersion").get<std::string>(), "2");
    // The file version 1.2 has two parts, and the missing one is reported as an empty text, not as
    // 0.
    EXPECT_EQ(doc->at("Release").get<std::string>(), "");
}

TEST(VersionCommand, FileWithoutVersionGivesEmptyTexts)
{
    CliRun r = version({ExeDir + "noversion.exe"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string error;
    auto doc = ParseJson(r.out, error);
    ASSERT_TRUE(doc) << error;
    // The keys have to be present even without a version; at() throws for a key that is missing.
    for (const char* key : Keys)
        EXPECT_EQ(doc->at(key).get<std::string>(), "") << key;
    EXPECT_EQ(doc->at("Signed").get<std::string>(), "no");
    EXPECT_EQ(doc->at("SignedBy").get<std::string>(), "");
    EXPECT_EQ(doc->at("SignedAt").get<std::string>(), "");
}

// A program signed here with a certificate made here names its signer; the
// same program unsigned, and a signature table that is cut short, do not.
TEST(VersionCommand, ReportsTheSignatureAndItsSigner)
{
    const fs::path dir = fs::temp_directory_path() / "corvane_cli_version_signed";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string d = dir.string();
    // The first program makes a key and a self-signed certificate for code signing, the second
    // signs a copy of english32.exe with them. Joined by &&, they give a nonzero status if either
    // fails. Both tools must be installed, and the quoting and /dev/null need a POSIX shell. The
    // sample itself is not changed.
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + d + "/key.pem' -out '" + d +
        "/cert.pem' -subj '/O=Corvane Tests/CN=Corvane Version Signer' -days 30 -addext extendedKeyUsage=codeSigning "
        ">/dev/null 2>&1 && osslsigncode sign -certs '" + d + "/cert.pem' -key '" + d + "/key.pem' -h sha256 -in '" +
        ExeDir + "english32.exe' -out '" + d + "/signed.exe' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    struct Case {
        std::string file;
        const char* isSigned;
        const char* by;
    };
    const Case cases[] = {
        {d + "/signed.exe", "yes", "O = Corvane Tests, CN = Corvane Version Signer"},
        {ExeDir + "english32.exe", "no", ""},
        {ExeDir + "german64.exe", "no", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CliRun r = version({c.file});
        ASSERT_EQ(r.code, 0) << r.err;
        std::string error;
        auto doc = ParseJson(r.out, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(doc->at("Signed").get<std::string>(), c.isSigned);
        EXPECT_EQ(doc->at("SignedBy").get<std::string>(), c.by);
        // No time-stamping server is reachable here.
        EXPECT_EQ(doc->at("SignedAt").get<std::string>(), "");
    }
    // The signature table cut short: no signature.
    std::ifstream in(dir / "signed.exe", std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Signing puts the certificate table at the end of the file, so dropping the last 100 bytes
    // damages the table and leaves the program before it whole. The temporary stream closes at the
    // end of the statement, before the command reads the file.
    std::ofstream(dir / "cut.exe", std::ios::binary) << bytes.substr(0, bytes.size() - 100);
    CliRun cut = version({(dir / "cut.exe").string()});
    ASSERT_EQ(cut.code, 0) << cut.err;
    EXPECT_NE(cut.out.find("\"Signed\": \"no\""), std::string::npos) << cut.out;
    fs::remove_all(dir);
}

TEST(VersionCommand, UnreadableFileAndBadUsage)
{
    // The second path is a folder: it exists, yet it must be reported in the same way as a missing
    // file.
    for (const std::string& path : {ExeDir + "missing.exe", ExeDir}) {
        CliRun r = version({path});
        EXPECT_EQ(r.code, 1) << path;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot read"), std::string::npos);
    }
    EXPECT_EQ(version({}).code, 2);
    // Neither name exists, yet the code is 2 and not 1: the arguments are counted before a file is
    // opened.
    EXPECT_EQ(version({"a", "b"}).code, 2);
}
