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
    o.set("Version", r.GetVersion());
    o.set("Title", r.GetTitle());
    o.set("Category", r.GetCategory());
    o.set("Description", r.GetDescription());
    o.set("FilePath", r.GetFilePath());
    o.set("CDPath", r.GetCDPath());
    o.set("IncludeInMenu", r.GetIncludeInMenu());
    o.set("Picture", r.GetPicture());
    o.set("AIPPath", r.GetAIPPath());
    o.set("InstallViewer", r.GetInstallViewer());
    o.set("ViewerName", r.GetViewerName());
    o.set("ViewerPath", r.GetViewerPath());
    return o;
}

static Json catalogueToJson(const DataStore& d)
{
    Json o = Json::object();
    o.set("Version", d.GetVersion());
    o.set("BR", d.GetBR());
    o.set("HasCategories", d.GetHasCategories());
    o.set("HasZipSupport", d.GetHasZipSupport());
    o.set("HasRarSupport", d.GetHasRarSupport());
    o.set("IconFile", d.GetIconFile());
    o.set("BuildDate", DateTimeToInternet(d.GetBuildDate()));
    Json records = Json::array();
    for (const auto& r : d.Records())
        records.push(recordToJson(*r));
    o.set("Records", records);
    return o;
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
    if (const Json* records = o.find("Records")) {
        if (!records->isArray())
            throw std::runtime_error("\"Records\" must be an array of objects");
        for (const auto& item : records->items()) {
            if (!item.isObject())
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
        out << catalogueToJson(d).dump() << "\n";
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
