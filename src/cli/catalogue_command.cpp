// corvane-cli catalogue show|write FILE
#include "cli_support.h"
#include "command.h"
#include "json.h"

#include "project/data_store.h"

#include <istream>
#include <ostream>

namespace corvane::cli {

static Json recordToJson(const ApplicationRecord& r)
{
    Json o = Json::object();
    o["Version"] = JsonText(r.GetVersion());
    o["Title"] = JsonText(r.GetTitle());
    o["Category"] = JsonText(r.GetCategory());
    o["Description"] = JsonText(r.GetDescription());
    o["FilePath"] = JsonText(r.GetFilePath());
    o["CDPath"] = JsonText(r.GetCDPath());
    o["IncludeInMenu"] = r.GetIncludeInMenu();
    o["Picture"] = JsonText(r.GetPicture());
    o["AIPPath"] = JsonText(r.GetAIPPath());
    o["InstallViewer"] = r.GetInstallViewer();
    o["ViewerName"] = JsonText(r.GetViewerName());
    o["ViewerPath"] = JsonText(r.GetViewerPath());
    return o;
}

// The catalogue's own fields, then its records one at a time straight into
// the stream: the JSON text of a large catalogue never sits in memory whole.
static void writeCatalogue(const DataStore& d, std::ostream& out)
{
    Json o = Json::object();
    o["Version"] = JsonText(d.GetVersion());
    o["BR"] = d.GetBR();
    o["HasCategories"] = d.GetHasCategories();
    o["HasZipSupport"] = d.GetHasZipSupport();
    o["HasRarSupport"] = d.GetHasRarSupport();
    o["IconFile"] = JsonText(d.GetIconFile());
    o["BuildDate"] = JsonText(DateTimeToInternet(d.GetBuildDate()));
    o["Records"] = Json::array();
    std::string head = DumpJson(o);
    if (d.Records().empty()) {
        out << head << "\n";
        return;
    }
    // The head ends in "[]\n}": keep the opening bracket.
    head.resize(head.size() - 3);
    out << head;
    JsonStreamer stream(out);
    bool first = true;
    for (const auto& r : d.Records()) {
        out << (first ? "\n    " : ",\n    ");
        first = false;
        stream.Write(recordToJson(*r), 4);
    }
    out << "\n  ]\n}\n";
}

static void catalogueFromJson(const Json& o, DataStore& d)
{
    if (auto v = jsonBool(o, "BR")) d.SetBR(*v);
    if (auto v = jsonBool(o, "HasCategories")) d.SetHasCategories(*v);
    if (auto v = jsonBool(o, "HasZipSupport")) d.SetHasZipSupport(*v);
    if (auto v = jsonBool(o, "HasRarSupport")) d.SetHasRarSupport(*v);
    if (auto v = jsonString(o, "IconFile")) d.SetIconFile(*v);
    if (auto v = jsonString(o, "BuildDate")) {
        DateTime dt = InternetToDateTime(*v);
        if (dt.IsZero() && !v->empty())
            throw std::runtime_error("\"BuildDate\" must be an Internet date such as \"Tue, 7 Jun 2005 14:03:09 +0200\"");
        d.SetBuildDate(dt);
    }
    if (auto records = o.find("Records"); records != o.end()) {
        if (!records->is_array())
            throw std::runtime_error("\"Records\" must be an array of objects");
        for (const auto& item : *records) {
            if (!item.is_object())
                throw std::runtime_error("\"Records\" must be an array of objects");
            auto r = std::make_unique<ApplicationRecord>();
            if (auto v = jsonString(item, "Title")) r->SetTitle(*v);
            if (auto v = jsonString(item, "Category")) r->SetCategory(*v);
            if (auto v = jsonString(item, "Description")) r->SetDescription(*v);
            if (auto v = jsonString(item, "FilePath")) r->SetFilePath(*v);
            if (auto v = jsonString(item, "CDPath")) r->SetCDPath(*v);
            if (auto v = jsonBool(item, "IncludeInMenu")) r->SetIncludeInMenu(*v);
            if (auto v = jsonString(item, "Picture")) r->SetPicture(*v);
            if (auto v = jsonString(item, "AIPPath")) r->SetAIPPath(*v);
            if (auto v = jsonBool(item, "InstallViewer")) r->SetInstallViewer(*v);
            if (auto v = jsonString(item, "ViewerName")) r->SetViewerName(*v);
            if (auto v = jsonString(item, "ViewerPath")) r->SetViewerPath(*v);
            d.AppendRecord(std::move(r));
        }
    }
}

static int runCatalogue(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2 || (args[0] != "show" && args[0] != "write")) {
        err << "usage: corvane-cli catalogue show FILE | catalogue write FILE\n";
        return ExitUsage;
    }
    if (args[0] == "show") {
        DataStore d;
        if (!d.Load(args[1])) {
            err << errorText(d.Error()) << "\n";
            return ExitFailed;
        }
        writeCatalogue(d, out);
        return ExitOk;
    }
    auto doc = readObject(in, err);
    if (!doc)
        return ExitUsage;
    DataStore d;
    try {
        catalogueFromJson(*doc, d);
    } catch (const std::exception& e) {
        err << "corvane-cli: bad JSON: " << e.what() << "\n";
        return ExitUsage;
    }
    if (!d.Save(args[1])) {
        err << errorText(d.Error()) << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

static Registrar reg{{"catalogue",
                      "  catalogue show FILE    print the catalogue as JSON\n"
                      "  catalogue write FILE   write a catalogue from JSON on stdin",
                      &runCatalogue}};

} // namespace corvane::cli
