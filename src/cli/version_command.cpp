// corvane-cli version FILE
#include "command.h"
#include "json.h"

#include "update/exe_version.h"
#include "util/file_util.h"

#include <ostream>

namespace corvane::cli {

static int runVersion(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err)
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
    if (!probe.IsOpen() || !probe.Read(&first, 1, got)) {
        err << "corvane-cli: cannot read " << file << "\n";
        return ExitFailed;
    }
    TPemExeVersion v;
    v.SetExeName(file);
    Json o = Json::object();
    o.set("CompanyName", v.GetCompanyName());
    o.set("FileDescription", v.GetFileDescription());
    o.set("FileVersion", v.GetFileVersion());
    o.set("InternalName", v.GetInternalName());
    o.set("LegalCopyright", v.GetLegalCopyright());
    o.set("LegalTrademarks", v.GetLegalTrademarks());
    o.set("OriginalFilename", v.GetOriginalFilename());
    o.set("ProductName", v.GetProductName());
    o.set("ProductVersion", v.GetProductVersion());
    o.set("Comments", v.GetComments());
    o.set("MajorVersion", v.GetMajorVersion());
    o.set("MinorVersion", v.GetMinorVersion());
    o.set("Release", v.GetRelease());
    o.set("Build", v.GetBuild());
    out << o.dump() << "\n";
    return ExitOk;
}

static Registrar reg{{"version", "  version FILE           print the version information of an executable as JSON",
                      &runVersion}};

} // namespace corvane::cli
