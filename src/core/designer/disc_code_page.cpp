/*
 * Finds the code page of a project's disc texts from the charset of its menu window's font, and
 * moves the project to another one. A change runs in two passes: PlanRecode converts each disc
 * text into a RecodePlan without touching the catalogue or project, and ApplyRecode then stores
 * the bytes that differ. Between the passes ChangeProjectDiscCodePage rewrites the menu file, the
 * step that can still fail, so a refusal or a failed write leaves the texts as they were.
 * RecodeDiscTexts runs the same two passes without the menu file.
 */
#include "core/designer/disc_code_page.h"

#include "core/text/code_page.h"
#include "core/text/disc_language.h"
#include "core/util/file_util.h"
#include "core/util/sorted_text_list.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <system_error>

namespace corvane {

int DiscCodePage(const MenuDocument& doc) { return CharsetCodePage(doc.Window().Font().charset); }

// The result of the read is not checked: a menu file damaged further on still yields the charset
// set before the damage. Only a file whose bytes cannot be read gives the default.
int MenuFileDiscCodePage(const std::filesystem::path& menuFile)
{
    std::string bytes;
    if (!ReadFileBytes(menuFile, bytes))
        return DefaultDiscCodePage;
    MenuDocument doc;
    CustomError ignored;
    // A read that stops early has applied the window's own properties
    // already: they come before its first object.
    ReadMenuForm(doc, bytes, ignored);
    return DiscCodePage(doc);
}

// The path returned need not exist: "Menu.cfg" is the answer whenever the working copy is not
// found, and callers learn of a missing file when they read it. Because of the error_code, a
// failed lookup counts as no working copy instead of throwing.
std::filesystem::path ProjectMenuFile(const std::string& projectFolder)
{
    const std::string folder = IncludeTrailingSeparator(projectFolder);
    const fs::path working = ToPath(folder + "Menutemp.cfg");
    std::error_code ec;
    return fs::is_regular_file(working, ec) ? working : ToPath(folder + "Menu.cfg");
}

int ProjectDiscCodePage(const std::string& projectFolder)
{
    // A project without a folder has no menu file, and the joined path would otherwise point at a
    // place unrelated to the project.
    if (projectFolder.empty())
        return DefaultDiscCodePage;
    return MenuFileDiscCodePage(ProjectMenuFile(projectFolder));
}

// Unlike MenuFileDiscCodePage this needs a complete read, because the whole document is composed
// again and whatever had not been read would be lost from the result.
bool SetProjectDiscCodePage(const std::string& projectFolder, int codePage, CustomError& error)
{
    int charset = 0;
    // Checked before any file is touched, as the window stores a charset and not a code page; a
    // page without a charset could not be recorded.
    if (!CodePageCharset(codePage, charset)) {
        error.SetError("no character set names code page " + std::to_string(codePage));
        return false;
    }
    const fs::path source = ProjectMenuFile(projectFolder);
    std::string bytes;
    if (!ReadFileBytes(source, bytes)) {
        error.SetError("cannot read " + FromPath(source));
        return false;
    }
    MenuDocument doc;
    if (!ReadMenuForm(doc, bytes, error))
        return false;
    // A window that names the code page already (DEFAULT_CHARSET for 1252)
    // keeps its bytes.
    if (DiscCodePage(doc) == codePage)
        return true;
    PropertyValue value;
    value.number = charset;
    doc.Window().SetValue("Font.Charset", value);
    // The target is the working copy even when the source was "Menu.cfg", which stays unchanged.
    // ProjectMenuFile prefers the working copy, so the next lookup already sees the new charset.
    const fs::path target = ToPath(IncludeTrailingSeparator(projectFolder) + "Menutemp.cfg");
    if (!WriteFileReplacing(target, ComposeMenuForm(doc))) {
        error.SetError("cannot write " + FromPath(target));
        return false;
    }
    return true;
}

namespace {

// "Cyrillic (1251)" for a disc language's code page, else "Windows-1251".
std::string LanguageName(int codePage)
{
    // Where several languages share a code page, the first in the list gives the caption.
    for (const auto& l : DiscLanguages())
        if (l.codePage == codePage)
            return DiscLanguageCaption(l);
    return CodePageName(codePage);
}

// One disc text re-encoded: its new bytes, and whether they differ.
struct Recoded {
    std::string bytes;
    // Compares bytes, not characters: "Setup" is the same in 1252 and 1251 and stays false, while
    // the euro sign goes from 0x80 to 0x88 and gives true.
    bool changed = false;
};

// Every disc text of a catalogue and its project in the new code page,
// before any of them changes.
struct RecodePlan {
    // One flat list: field f of entry i is at i * FieldCount + f, so the CD path (3) of the third
    // entry (2) is at 2 * 5 + 3 = 13.
    std::vector<Recoded> records; // FieldCount per entry
    std::vector<Recoded> categories, fileTypes;
    Recoded language, label, autoPlay;
};

// The disc texts of an entry ("Version" is the record format's, ASCII).
constexpr size_t FieldCount = 5;

// The field numbers must match those of SetRecordText, since a text read here as field f is
// written back there under the same number. A new field needs a case in both and a larger
// FieldCount.
std::string RecordText(const ApplicationRecord& r, size_t field)
{
    switch (field) {
    case 0: return r.GetTitle();
    case 1: return r.GetCategory();
    case 2: return r.GetDescription();
    case 3: return r.GetCDPath();
    default: return r.GetViewerName();
    }
}

void SetRecordText(ApplicationRecord& r, size_t field, const std::string& text)
{
    switch (field) {
    case 0: r.SetTitle(text); break;
    case 1: r.SetCategory(text); break;
    case 2: r.SetDescription(text); break;
    case 3: r.SetCDPath(text); break;
    default: r.SetViewerName(text); break;
    }
}

// The entries (and project fields) named in a refusal, and the characters;
// the rest are counted.
constexpr size_t ShownHolders = 5;
constexpr size_t ShownCharacters = 8;

std::string Quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

// Ten codes give the first eight, quoted and named, and then " and 2 more".
std::string CharacterList(const std::vector<uint32_t>& codes)
{
    std::string text;
    for (size_t i = 0; i < codes.size() && i < ShownCharacters; ++i) {
        std::string one;
        AppendUtf8(one, codes[i]);
        text += (i ? ", " : "") + Quoted(one) + " (" + CodeName(codes[i]) + ")";
    }
    if (codes.size() > ShownCharacters)
        text += " and " + std::to_string(codes.size() - ShownCharacters) + " more";
    return text;
}

// Goes through every text even after one has failed, so that a single refusal can name the missing
// characters together. The store and project are only read. After false the plan holds incomplete
// conversions and must not be applied.
bool PlanRecode(const DataStore& store, const ProjectConfig& project, int fromCodePage, int toCodePage,
                RecodePlan& plan, std::string* refusal)
{
    std::vector<uint32_t> missing;
    std::vector<std::string> holders; // UTF-8, each once
    size_t holderCount = 0;
    // Bytes that do not decode in the old code page are read as Windows-1252, so a damaged text
    // still takes part in the conversion and can be shown in the refusal.
    const auto utf8Of = [fromCodePage](std::string_view bytes) {
        std::string utf8;
        if (!DiscTextToUtf8(bytes, fromCodePage, utf8))
            utf8 = Cp1252ToUtf8(bytes);
        return utf8;
    };
    // Converts one text; the characters the new code page lacks are noted.
    const auto recode = [&](const std::string& bytes, Recoded& out) {
        const std::string utf8 = utf8Of(bytes);
        if (Utf8ToDiscText(utf8, toCodePage, out.bytes)) {
            out.changed = out.bytes != bytes;
            return true;
        }
        // Gathered over all texts, each character once and in the order first met.
        for (uint32_t code : MissingCharacters(utf8, toCodePage))
            if (std::find(missing.begin(), missing.end(), code) == missing.end())
                missing.push_back(code);
        return false;
    };
    // What holds such a text counts once however many of its texts do.
    const auto noteHolder = [&](const std::string& name) {
        if (std::find(holders.begin(), holders.end(), name) != holders.end())
            return;
        ++holderCount;
        if (holders.size() < ShownHolders)
            holders.push_back(name);
    };

    plan.records.assign(size_t(store.Count()) * FieldCount, {});
    for (int i = 0; i < store.Count(); ++i) {
        const ApplicationRecord& r = store.Record(i);
        bool whole = true;
        // recode stands before "&& whole" on purpose: the other way round, the first failure would
        // skip the entry's remaining fields, and their missing characters would go unreported.
        for (size_t f = 0; f < FieldCount; ++f)
            whole = recode(RecordText(r, f), plan.records[size_t(i) * FieldCount + f]) && whole;
        if (!whole) {
            const std::string title = r.GetTitle();
            // An entry without a title is named by its place counted from 1 and its CD path, as
            // quotes around nothing would not help to find it.
            noteHolder(title.empty() ? "entry " + std::to_string(i + 1) + " (" + utf8Of(r.GetCDPath()) + ")"
                                     : Quoted(utf8Of(title)));
        }
    }
    const auto recodeList = [&](const SortedTextList& list, std::vector<Recoded>& out, const char* name) {
        out.assign(list.Items().size(), {});
        bool whole = true;
        for (size_t k = 0; k < out.size(); ++k)
            whole = recode(list.Items()[k], out[k]) && whole;
        if (!whole)
            noteHolder(name);
    };
    recodeList(project.Categories(), plan.categories, "the project's categories");
    recodeList(project.FileTypes(), plan.fileTypes, "the project's file types");
    if (!recode(project.Language(), plan.language))
        noteHolder("the project's language name");
    if (!recode(project.GetDiscLabel(), plan.label))
        noteHolder("the disc label");
    if (!recode(project.GetAutoPlayText(), plan.autoPlay))
        noteHolder("the AutoPlay text");
    if (holderCount == 0)
        return true;
    // The caller may pass no refusal, as RecodeDiscTexts does by default; the result is the same
    // without the text.
    if (refusal) {
        std::string where;
        for (size_t k = 0; k < holders.size(); ++k)
            where += (k ? ", " : "") + holders[k];
        if (holderCount > holders.size())
            where += " and " + std::to_string(holderCount - holders.size()) + " more";
        *refusal = "The disc's texts cannot be written in " + LanguageName(toCodePage) + ": its code page has no " +
                   CharacterList(missing) + ". They are in " + where +
                   ". Nothing was changed: the disc's language is still " + LanguageName(fromCodePage) +
                   ". Change or remove those characters first (in the catalogue, or on the Appearance, Categories "
                   "and File Types pages), or choose a language whose code page has them.";
    }
    return false;
}

// The plan finds entries by position alone, so the store must have the same entries in the same
// order as when PlanRecode ran.
void ApplyRecode(const RecodePlan& plan, DataStore& store, ProjectConfig& project)
{
    bool storeChanged = false;
    for (int i = 0; i < store.Count(); ++i) {
        ApplicationRecord& r = store.Record(i);
        for (size_t f = 0; f < FieldCount; ++f) {
            const Recoded& t = plan.records[size_t(i) * FieldCount + f];
            if (t.changed) {
                SetRecordText(r, f, t.bytes);
                storeChanged = true;
            }
        }
    }
    // Marked once after the loop, and not at all when each entry kept its bytes, for instance in
    // an all-ASCII catalogue.
    if (storeChanged)
        store.SetModified();
    const auto listChanged = [](const std::vector<Recoded>& items) {
        return std::any_of(items.begin(), items.end(), [](const Recoded& t) { return t.changed; });
    };
    // Fills a new list through Add, leaving the placing of each text to the list; the plan's order
    // is that of the old bytes.
    const auto listOf = [](const std::vector<Recoded>& items) {
        SortedTextList list;
        for (const Recoded& t : items)
            list.Add(t.bytes);
        return list;
    };
    // One changed item replaces the whole list, so the plan keeps the bytes of unchanged items
    // too.
    if (listChanged(plan.categories))
        project.SetCategories(listOf(plan.categories));
    if (listChanged(plan.fileTypes))
        project.SetFileTypes(listOf(plan.fileTypes));
    if (plan.language.changed) {
        project.SetLanguage(plan.language.bytes);
        project.SetModified();
    }
    if (plan.label.changed)
        project.SetDiscLabel(plan.label.bytes);
    if (plan.autoPlay.changed)
        project.SetAutoPlayText(plan.autoPlay.bytes);
}

} // namespace

bool RecodeDiscTexts(DataStore& store, ProjectConfig& project, int fromCodePage, int toCodePage, std::string* refusal)
{
    // With equal pages nothing is decoded, so bytes invalid in that page stay as they are instead
    // of being read as Windows-1252.
    if (fromCodePage == toCodePage)
        return true;
    RecodePlan plan;
    if (!PlanRecode(store, project, fromCodePage, toCodePage, plan, refusal))
        return false;
    ApplyRecode(plan, store, project);
    return true;
}

// The message is written only on failure; choosing the current code page returns true at once and
// rewrites nothing.
bool ChangeProjectDiscCodePage(ProjectConfig& project, DataStore& store, int codePage, std::string& message)
{
    const std::string folder = project.GetProjectFolder();
    const int current = ProjectDiscCodePage(folder);
    if (current == codePage)
        return true;
    // Both converters are needed: the current page's to read the texts, the new one's to write
    // them. Without the first, PlanRecode would fall back to Windows-1252 and take the bytes for
    // other characters.
    if (!CodePageAvailable(codePage) || !CodePageAvailable(current)) {
        message = "The disc's texts cannot be converted to " + LanguageName(codePage) +
                  ": this system has no converter for its code page. Nothing was changed: the disc's language "
                  "is still " + LanguageName(current) + ".";
        return false;
    }
    // Every text is converted before anything changes; the menu file is
    // written only when all of them hold, and the texts change only when it
    // has been written.
    RecodePlan plan;
    if (!PlanRecode(store, project, current, codePage, plan, &message))
        return false;
    CustomError error;
    if (!SetProjectDiscCodePage(folder, codePage, error)) {
        std::string reason = error.Text();
        // The reason is placed in parentheses within a sentence, so line breaks at its end are
        // dropped.
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        message = "The disc's language could not be changed to " + LanguageName(codePage) +
                  ": the menu window file in the project folder could not be rewritten (" + reason +
                  "). Nothing was changed. Open the menu in the designer to see what is wrong with it, or save the "
                  "project and try again.";
        return false;
    }
    ApplyRecode(plan, store, project);
    return true;
}

} // namespace corvane
