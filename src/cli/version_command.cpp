// corvane-cli version FILE
#include "cli/command.h"
#include "cli/json.h"

#include "core/disc/authenticode_info.h"
#include "core/exe/exe_version.h"
#include "core/util/file_util.h"

#include <ostream>

namespace corvane::cli {

// Looks at the file three times: a probe for readability, the version texts by file name, and the
// whole content for the signature. The JSON is printed in one go at the end, so an unreadable file
// leaves stdout empty.
static int runVersion(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext&)
{
    if (args.size() != 1) {
        err << "usage: corvane-cli version FILE\n";
        return ExitUsage;
    }
    const std::string& file = args[0];
    // A file without version information is fine; one that cannot be read is not.
    InputFile probe(ToPath(file));
    char first;
    size_t got = 0;
    // Reads a byte because opening alone proves too little: on Linux a directory can be opened for
    // reading, but reading from it fails. The count in got is not examined; the return value
    // decides.
    if (!probe.IsOpen() || !probe.Read(&first, 1, got)) {
        err << "corvane-cli: cannot read " << file << "\n";
        return ExitFailed;
    }
    TPemExeVersion v;
    // The name has to be set before the getters below are asked, since it tells v which file they
    // are about.
    v.SetExeName(file);
    Json o = Json::object();
    o["CompanyName"] = JsonText(v.GetCompanyName());
    o["FileDescription"] = JsonText(v.GetFileDescription());
    o["FileVersion"] = JsonText(v.GetFileVersion());
    o["InternalName"] = JsonText(v.GetInternalName());
    o["LegalCopyright"] = JsonText(v.GetLegalCopyright());
    o["LegalTrademarks"] = JsonText(v.GetLegalTrademarks());
    o["OriginalFilename"] = JsonText(v.GetOriginalFilename());
    o["ProductName"] = JsonText(v.GetProductName());
    o["ProductVersion"] = JsonText(v.GetProductVersion());
    o["Comments"] = JsonText(v.GetComments());
    o["MajorVersion"] = JsonText(v.GetMajorVersion());
    o["MinorVersion"] = JsonText(v.GetMinorVersion());
    o["Release"] = JsonText(v.GetRelease());
    o["Build"] = JsonText(v.GetBuild());
    // The Authenticode signature: whether there is one, the signer's subject
    // and the time a time-stamping server vouched for ("" when none).
    std::string bytes;
    // If this second read fails, a default AuthenticodeInfo is used and the version texts are
    // still printed.
    const AuthenticodeInfo signature =
        ReadFileBytes(ToPath(file), bytes) ? ReadAuthenticode(bytes) : AuthenticodeInfo{};
    // A text and not a JSON boolean, unlike the flags of "project show", so scripts must compare
    // it with "yes".
    o["Signed"] = signature.isSigned ? "yes" : "no";
    o["SignedBy"] = JsonText(signature.subject);
    o["SignedAt"] = JsonText(signature.timestamp);
    out << DumpJson(o) << "\n";
    return ExitOk;
}

// The exit codes listed here are the returns of runVersion; a file without version texts or
// signature still counts as done.
static Registrar reg{{"version", "  version FILE           print the version information of an executable as JSON",
                      &runVersion,
                      "version FILE\n"
                      "  Writes the version texts of an executable as one JSON object to stdout (empty texts\n"
                      "  when it carries none), then Signed (\"yes\" or \"no\"), SignedBy (the signer\n"
                      "  certificate's subject) and SignedAt (the signature's timestamp, \"\" without one)\n"
                      "  for a Windows program's Authenticode signature, read but not judged; changes no file.\n"
                      "Exit codes: 0 done; 1 FILE cannot be read; 2 bad usage."}};

} // namespace corvane::cli
