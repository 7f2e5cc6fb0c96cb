// corvane-cli catalogue show|write FILE
#include "cli/cli_support.h"
#include "cli/command.h"
#include "cli/json.h"

#include "core/project/data_store.h"

#include <istream>
#include <ostream>

namespace corvane::cli {

// One record as an element of "Records", in DumpJson's layout.
static void appendRecord(std::string& out, const ApplicationRecord& r, int codePage)
{
    // The key serves twice: as the JSON name and as the argument that tells CatalogueFieldKind how
    // the bytes are to be read. It is written without escaping, so it must be a plain literal.
    // Each call ends with a comma, so the lambda cannot write the last member of a record.
    auto text = [&out, codePage](const char* key, const std::string& bytes) {
        out += "      \"";
        out += key;
        out += "\": ";
        AppendJsonText(out, CatalogueFieldKind(key), bytes, codePage);
        out += ",\n";
    };
    // The caller supplies the ending, and the value text also closes the quote opened before the
    // key: true for "InstallViewer" gives "InstallViewer": true.
    auto flag = [&out](const char* key, bool value, const char* end) {
        out += "      \"";
        out += key;
        out += value ? "\": true" : "\": false";
        out += end;
    };
    // The indentation is typed by hand, four spaces for the braces and six for the members,
    // because the records are spliced into text that DumpJson has laid out. A change of its indent
    // has to be repeated here.
    out += "    {\n";
    out += "      \"Version\": "; // the record format's, not a text of the disc
    AppendJsonText(out, r.GetVersion());
    out += ",\n";
    text("Title", r.GetTitle());
    text("Category", r.GetCategory());
    text("Description", r.GetDescription());
    text("FilePath", r.GetFilePath());
    text("CDPath", r.GetCDPath());
    flag("IncludeInMenu", r.GetIncludeInMenu(), ",\n");
    text("Picture", r.GetPicture());
    text("AIPPath", r.GetAIPPath());
    flag("InstallViewer", r.GetInstallViewer(), ",\n");
    text("ViewerName", r.GetViewerName());
    // Written out by hand instead of through text(), since the last member must not be followed by
    // a comma.
    out += "      \"ViewerPath\": ";
    AppendJsonText(out, CatalogueFieldKind("ViewerPath"), r.GetViewerPath(), codePage);
    out += "\n    }";
}

// The catalogue's own fields, then its records one at a time straight into
// the stream: the JSON text of a large catalogue never sits in memory whole.
static void writeCatalogue(const DataStore& d, std::ostream& out, int codePage)
{
    Json o = Json::object();
    o["Version"] = JsonText(d.GetVersion());
    o["BR"] = d.GetBR();
    o["HasCategories"] = d.GetHasCategories();
    o["HasZipSupport"] = d.GetHasZipSupport();
    o["HasRarSupport"] = d.GetHasRarSupport();
    o["IconFile"] = JsonText(CatalogueFieldKind("IconFile"), d.GetIconFile());
    o["BuildDate"] = JsonText(DateTimeToInternet(d.GetBuildDate()));
    // Must stay the last key, and Json must keep insertion order: the records are inserted by
    // cutting the end off the dumped head. Dropping its last three characters, the closing
    // bracket, the line break and the brace, leaves the text ending in an open bracket.
    o["Records"] = Json::array();
    std::string head = DumpJson(o);
    // With no records the dumped head is already complete JSON with an empty array, so it goes out
    // uncut.
    if (d.Records().empty()) {
        out << head << "\n";
        return;
    }
    // The head ends in "[]\n}": keep the opening bracket.
    head.resize(head.size() - 3);
    out << head;
    // The records go out in blocks of about 64 KiB.
    std::string block;
    // The size is checked only after a record has been appended, so a block can pass 64 KiB. The
    // extra 16 KiB lets the record that crosses the mark fit without a reallocation, unless it is
    // unusually long.
    block.reserve(80 * 1024);
    bool first = true;
    for (const auto& r : d.Records()) {
        // The separator goes in front of each record, so no comma follows the last one. The first
        // gets only a line break, as the head ended right after the bracket.
        block += first ? "\n" : ",\n";
        first = false;
        appendRecord(block, *r, codePage);
        if (block.size() >= 64 * 1024) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    // Puts back the bracket and brace cut from the head, then sends them with whatever records are
    // still in the block, which may be none if the last one just triggered a write.
    block += "\n  ]\n}\n";
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// Fills d from the parsed object. A key that is absent leaves the store's own default, and keys
// not asked for here are ignored, among them the "Version" that show prints. It throws on bad
// input, possibly with d half filled, so the caller must not save d after an exception.
static void catalogueFromJson(const Json& o, DataStore& d, int codePage)
{
    if (auto v = jsonBool(o, "BR")) d.SetBR(*v);
    if (auto v = jsonBool(o, "HasCategories")) d.SetHasCategories(*v);
    if (auto v = jsonBool(o, "HasZipSupport")) d.SetHasZipSupport(*v);
    if (auto v = jsonBool(o, "HasRarSupport")) d.SetHasRarSupport(*v);
    if (auto v = jsonString(o, "IconFile", CatalogueFieldKind("IconFile"))) d.SetIconFile(*v);
    if (auto v = jsonString(o, "BuildDate")) {
        DateTime dt = InternetToDateTime(*v);
        // A zero date is accepted only from an empty string. Any other text that converts to zero
        // is treated as unreadable and refused, so that a mistyped date does not silently become
        // no date.
        if (dt.IsZero() && !v->empty())
            throw std::runtime_error("\"BuildDate\" must be an Internet date such as \"Tue, 7 Jun 2005 14:03:09 +0200\"");
        d.SetBuildDate(dt);
    }
    // A missing "Records" gives a catalogue without records, but one that is present must be an
    // array; null is refused as well.
    if (auto records = o.find("Records"); records != o.end()) {
        if (!records->is_array())
            throw std::runtime_error("\"Records\" must be an array of objects");
        for (const auto& item : *records) {
            if (!item.is_object())
                throw std::runtime_error("\"Records\" must be an array of objects");
            // Each element starts from a default record, so an empty object still adds one. The
            // field kinds and the code page are the same as in appendRecord, and the two lists of
            // fields must be kept in step for show output to be usable as write input.
            auto r = std::make_unique<ApplicationRecord>();
            if (auto v = jsonString(item, "Title", CatalogueFieldKind("Title"), codePage))
                r->SetTitle(*v);
            if (auto v = jsonString(item, "Category", CatalogueFieldKind("Category"), codePage))
                r->SetCategory(*v);
            if (auto v = jsonString(item, "Description", CatalogueFieldKind("Description"), codePage))
                r->SetDescription(*v);
            if (auto v = jsonString(item, "FilePath", CatalogueFieldKind("FilePath"), codePage))
                r->SetFilePath(*v);
            if (auto v = jsonString(item, "CDPath", CatalogueFieldKind("CDPath"), codePage))
                r->SetCDPath(*v);
            if (auto v = jsonBool(item, "IncludeInMenu")) r->SetIncludeInMenu(*v);
            if (auto v = jsonString(item, "Picture", CatalogueFieldKind("Picture"), codePage))
                r->SetPicture(*v);
            if (auto v = jsonString(item, "AIPPath", CatalogueFieldKind("AIPPath"), codePage))
                r->SetAIPPath(*v);
            if (auto v = jsonBool(item, "InstallViewer")) r->SetInstallViewer(*v);
            if (auto v = jsonString(item, "ViewerName", CatalogueFieldKind("ViewerName"), codePage))
                r->SetViewerName(*v);
            if (auto v = jsonString(item, "ViewerPath", CatalogueFieldKind("ViewerPath"), codePage))
                r->SetViewerPath(*v);
            // Appended only once all its fields have been read, in the order of the array. The
            // store takes ownership and r is empty afterwards.
            d.AppendRecord(std::move(r));
        }
    }
}

static int runCatalogue(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, const RunContext&)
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
        // The code page comes from the folder of the file being shown, so the same catalogue
        // copied to another folder can be displayed with other characters.
        writeCatalogue(d, out, discCodePageBeside(args[1]));
        return ExitOk;
    }
    // readObject has already written the reason to err, so only the exit code is left to give.
    auto doc = readObject(in, err);
    if (!doc)
        return ExitUsage;
    // The existing FILE is not loaded first: write replaces the whole catalogue, and a field left
    // out of the JSON gets its default, not the value FILE had before.
    DataStore d;
    try {
        catalogueFromJson(*doc, d, discCodePageBeside(args[1]));
    } catch (const std::exception& e) {
        err << "corvane-cli: bad JSON: " << e.what() << "\n";
        return ExitUsage;
    }
    // The first step that touches FILE. All parsing and conversion is finished by now, so bad
    // input leaves the old catalogue as it was.
    if (!d.Save(args[1])) {
        err << errorText(d.Error()) << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

static Registrar reg{{"catalogue",
                      "  catalogue show FILE    print the catalogue as JSON\n"
                      "  catalogue write FILE   write a catalogue from JSON on stdin",
                      &runCatalogue,
                      "catalogue show FILE\n"
                      "  Writes the catalogue as one JSON object to stdout, record by record; changes no file.\n"
                      "catalogue write FILE\n"
                      "  Reads one JSON object from stdin and writes FILE as a catalogue (replacing it in one\n"
                      "  step); \"BuildDate\" is an Internet date such as \"Tue, 7 Jun 2005 14:03:09 +0200\".\n"
                      "  Titles, categories, descriptions, viewer names and CD paths are the disc's texts,\n"
                      "  shown and written in its code page (the one the menu window in FILE's folder names,\n"
                      "  Windows-1252 unless the disc's language is another); the file paths (FilePath,\n"
                      "  Picture, AIPPath, ViewerPath, IconFile) are the file system's names, in UTF-8.\n"
                      "Errors go to stderr.\n"
                      "Exit codes: 0 done; 1 FILE cannot be read (show) or written (write);\n"
                      "            2 bad usage, bad JSON, a value of the wrong type or a disc text the code page\n"
                      "              cannot hold (nothing is written)."}};

} // namespace corvane::cli
