/*
 * Does the file work of a build: empties the Build folder, adapts the copied menu file and copies
 * what the catalogue names onto the future disc. The steps are free functions that keep no state
 * between calls; settings, catalogue and message targets arrive in a BuildContext or as arguments.
 * BuildEngine calls EntriesOffTheDisc before anything is touched, then clears, runs
 * PrepareMenuConfig on the copy in the Data folder, then CopyCatalogueFiles and, if asked for,
 * CopyFileListToBuild. A cancelled copy step returns false without a message, so its caller has to
 * ask the status window why it ended.
 */
#include "core/disc/build_steps.h"

#include "core/designer/form_text.h"
#include "core/text/code_page.h"
#include "core/text/disc_path.h"
#include "core/text/form_string.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/case_fold.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace corvane {

namespace {

bool Contains(const std::string& line, std::string_view what) { return line.find(what) != std::string::npos; }

// The pump may be null: BuildEngine passes none when it empties the folder of a cancelled build.
void Pump(MessagePump* pump)
{
    if (pump)
        pump->ProcessMessages();
}

// Without a pump nobody can cancel, so null answers false.
bool Cancelled(const MessagePump* pump) { return pump && pump->Cancelled(); }

void Status(BuildStatus* status, const std::string& text)
{
    if (status)
        status->SetStatus(text);
}

bool CopyOver(const std::string& from, const std::string& to) { return CopyFileOverwrite(ToPath(from), ToPath(to)); }

// The path with its links resolved as far as it exists, without a trailing
// empty component.
fs::path Resolved(const fs::path& p)
{
    // The error-code overload keeps an unreadable path from throwing. Where resolving fails, the
    // path is only tidied as text, with its links left unresolved.
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    if (ec)
        r = p.lexically_normal();
    // A path ending in a separator has an empty last component, which would match nothing in
    // InsideFolder. The root has no file name either and is its own parent, so without the root
    // test this loop would not end.
    while (!r.has_filename() && r.has_parent_path() && r != r.root_path())
        r = r.parent_path();
    return r;
}

// base must already be resolved.
bool InsideFolder(const fs::path& candidate, const fs::path& b)
{
    // Compares whole components, not characters: "/p/Build2" is not inside "/p/Build", though its
    // text starts the same. The base itself counts as inside.
    fs::path c = Resolved(candidate);
    auto ci = c.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ci) {
        if (ci == c.end() || *ci != *bi)
            return false;
    }
    // Below the base a remaining ".." could climb out again, so one is enough to refuse the path.
    for (; ci != c.end(); ++ci) {
        if (*ci == "..")
            return false;
    }
    return true;
}

} // namespace

bool BuildFileSystem::RemoveEntry(const fs::path& path)
{
    std::error_code ec;
    // fs::remove also returns false when nothing was there, so a missing entry is reported like
    // one that could not be removed.
    return fs::remove(path, ec) && !ec;
}

bool BuildFileSystem::RemoveFolder(const fs::path& path)
{
    std::error_code ec;
    // fs::remove refuses a folder that still holds something, so a folder keeps standing when an
    // entry inside it could not be removed.
    return fs::remove(path, ec) && !ec;
}

BuildFileSystem& BuildFileSystem::Host()
{
    // Created at the first call and alive until the program ends, so an engine can hold a
    // reference to it as its default.
    static BuildFileSystem host;
    return host;
}

// Empties the folder but leaves the folder itself. It is best effort: refused removals are not
// counted, so true only means that no exception was thrown. A caller that must know whether an
// entry went has to check that itself, as BuildEngine does for the Data folder's files.
bool ClearFolder(const std::string& folder, MessagePump* pump, BuildFileSystem& files)
{
    try {
        std::error_code ec;
        // The entries are listed before the first removal, because a directory iterator gives no
        // promise about entries removed while it runs. A folder that cannot be opened gives an
        // empty list and still returns true.
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(ToPath(folder), ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        for (const auto& entry : entries) {
            // Asks about the entry itself, not about what a link leads to; the choice between
            // descending and removing depends on it.
            fs::file_status st = entry.symlink_status(ec);
            const fs::path& p = entry.path();
            // A link (or a junction, which is neither a plain folder nor a
            // file here) goes itself; its target is not ours to empty.
            bool realFolder = !ec && st.type() == fs::file_type::directory;
            bool link = !ec && (st.type() == fs::file_type::symlink ||
                                (st.type() != fs::file_type::directory && st.type() != fs::file_type::regular &&
                                 fs::is_directory(p, ec)));
            // Changing permissions follows a link and would alter its target, so links are left
            // out.
            if (!link) {
                // The equivalent of resetting the attributes to normal, so
                // that what is inside can be removed.
                fs::permissions(p, realFolder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::add, ec);
            }
            Pump(pump);
            // Contents go first, since RemoveFolder takes only an empty folder. Everything that is
            // not a real folder, links included, is removed as a single entry.
            if (realFolder) {
                ClearFolder(IncludeTrailingSeparator(FromPath(p)), pump, files);
                Pump(pump);
                files.RemoveFolder(p);
                Pump(pump);
            } else {
                files.RemoveEntry(p);
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Makes each missing level of an absolute path and returns true once the whole path exists. Empty
// and relative paths are refused.
bool ForceFolders(const std::string& path)
{
    const char sep = PathSeparator();
    if (path.empty())
        return false;
    // The loop below acts at separators, so without one at the end the last folder would not be
    // made.
    std::string p = path;
    if (p.back() != sep)
        p += sep;
    std::error_code ec;
    size_t pos = 0;
#ifdef _WIN32
    // Only paths on an existing drive pass: the third character must be the backslash after "C:".
    // A network path such as "\\server\share" has a letter there and is refused.
    if (p.size() < 3 || p[2] != '\\' || !fs::is_directory(ToPath(p.substr(0, 3)), ec))
        return false;
    pos = 3;
#else
    // The file system root stands for the drive root.
    if (p[0] != '/')
        return false;
    pos = 1;
#endif
    // For "C:\a\b\" the search starts at 3, finds the separators at 4 and 6, and so handles
    // "C:\a\" and then "C:\a\b\".
    for (size_t next = p.find(sep, pos); next != std::string::npos; next = p.find(sep, pos)) {
        fs::path prefix = ToPath(p.substr(0, next + 1));
        if (!fs::is_directory(prefix, ec)) {
            fs::create_directory(prefix, ec);
            // The folder's existence decides, not the result of creating it: another process may
            // have made it in between.
            if (!fs::is_directory(prefix, ec))
                return false;
        }
        pos = next + 1;
    }
    return true;
}

// Walks the lines once and edits them in place. onFile is called for each file the remaining lines
// name; when it answers false the walk stops with the lines half rewritten, so the caller must
// then discard them.
bool RewriteMenuLines(std::vector<std::string>& lines, const std::function<bool(const std::string& path)>& onFile)
{
    // Holds the latest "Shaped" line's value. It has to come before the skin object's lines to
    // affect them; without one the form counts as not shaped.
    bool shaped = false;
    bool fixActive = false;
    bool fixOptions = false;
    bool skipBlock = false;
    size_t i = 0;
    auto erase = [&] { lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i)); };
    while (i < lines.size()) {
        // Erasing moves the next line into position i, where the checks below handle it in the
        // same round. The erased line may have been the last, hence the bounds test before
        // lines[i] is read again.
        if (Contains(lines[i], "OnActivate =")) {
            erase();
            if (i >= lines.size())
                break;
        }
        if (Contains(lines[i], "OnResize =")) {
            erase();
            if (i >= lines.size())
                break;
        }
        if (Contains(lines[i], "Shaped"))
            shaped = Contains(lines[i], "True");
        // Arms one replacement each for "Active" and "Options =". Each flag drops after its first
        // match, so the same properties of later objects keep their values.
        if (Contains(lines[i], "object BitmapFormSkin")) {
            fixActive = true;
            fixOptions = true;
        }
        if (fixActive && Contains(lines[i], "Active")) {
            lines[i] = shaped ? "    Active = True" : "    Active = False";
            fixActive = false;
        }
        if (fixOptions && Contains(lines[i], "Options =")) {
            lines[i] = shaped ? "    Options = [soSkin, soAutoSize, soClientDrag]" : "    Options = [soAutoSize, soClientDrag]";
            fixOptions = false;
        }
        // The block ends at a line that is exactly "  end", two spaces deep. A deeper "    end" is
        // dropped with the rest and does not stop the skipping. i stays put, because the next line
        // has moved into its place.
        if (skipBlock) {
            bool blockEnd = lines[i] == "  end";
            erase();
            if (blockEnd)
                skipBlock = false;
            continue;
        }
        // For "  object X: TTBXSwitcher", "    Left = 8", "  end", the first line goes here and
        // the other two go through the skipping above.
        if (Contains(lines[i], "PopupMenu =") || Contains(lines[i], "TTBXSwitcher")) {
            erase();
            skipBlock = true;
            continue;
        }
        // The space before "FileName" keeps longer property names that merely end in it from
        // matching.
        for (std::string_view key : {std::string_view("SoundFile ="), std::string_view(" FileName =")}) {
            size_t at = lines[i].find(key);
            if (at == std::string::npos)
                continue;
            // Only a string value names a file: "RepeatSoundFile = True" does
            // not, and an empty string names nothing.
            auto path = ReadFormStringValue(lines, i, at + key.size());
            if (path && !path->empty() && !onFile(*path))
                return false;
        }
        ++i;
    }
    return true;
}

// menuFile must already be the disc's copy, because it is rewritten in place and the files it
// names are copied beside it. An empty name is a success with nothing done.
bool PrepareMenuConfig(const std::string& menuFile, BuildStatus* status, BuildMessages& messages)
{
    if (menuFile.empty())
        return true;
    try {
        std::string text;
        if (!ReadFileBytes(ToPath(menuFile), text)) {
            messages.ShowMessage(MessageKind::Notice, "Error Modifing Menu Config");
            return false;
        }
        std::vector<std::string> lines = SplitLines(text);
        const std::string folder = ExtractFilePath(menuFile);
        bool ok = RewriteMenuLines(lines, [&](const std::string& formPath) {
            // The menu file holds the author's file names as Unicode; the
            // copy keeps the name, which "Menu.exe" reads from the same file.
            std::string path;
            // A name the host cannot express is kept in its raw form for the message only; the
            // test below then fails before any copy is tried.
            const bool named = FormTextToHostPath(formPath, path);
            if (!named)
                path = formPath;
            std::string name = ExtractFileName(path);
            Status(status, "Copying " + name);
            if (!named || !CopyOver(path, folder + name)) {
                messages.ShowMessage(MessageKind::Notice, "Unable to Copy File:" + path);
                return false;
            }
            return true;
        });
        // The reason was already shown by the callback. The edits exist only in memory, so the
        // menu file on disk is still as it was copied.
        if (!ok)
            return false;
        // Every line gets CR LF, the last one too.
        std::string out;
        for (const auto& line : lines) {
            out += line;
            out += "\r\n";
        }
        if (!WriteFileReplacing(ToPath(menuFile), out)) {
            messages.ShowMessage(MessageKind::Notice, "Error Modifing Menu Config");
            return false;
        }
        return true;
    } catch (const std::exception&) {
        messages.ShowMessage(MessageKind::Notice, "Error Modifing Menu Config");
        return false;
    }
}

// Copies pictures, AIP files, viewers, archive libraries and the icon, in that order, and stops at
// the first failure. Once ok is false the later stages are skipped and the closing message names
// the file in hand.
bool CopyCatalogueFiles(const BuildContext& ctx, const std::string& dataFolder, const std::string& buildFolder)
{
    bool ok = true;
    // Declared outside the try so that the message after it can name the file being handled when
    // an exception came.
    std::string source;
    try {
        for (const auto& record : ctx.Store.Records()) {
            source = record->GetPicture();
            Status(ctx.Status, "Copying " + ExtractFileName(source));
            if (!source.empty())
                ok = CopyOver(source, dataFolder + ExtractFileName(source));
            if (ok) {
                source = record->GetAIPPath();
                Status(ctx.Status, "Copying " + ExtractFileName(source));
                if (!source.empty())
                    ok = CopyOver(source, dataFolder + ExtractFileName(source));
            }
            if (ok && record->GetInstallViewer()) {
                source = record->GetViewerPath();
                std::string viewers = dataFolder + "Viewers";
                // When the folder cannot be made two boxes follow: this one, and the closing one
                // with the viewer's path.
                if (!ForceFolders(viewers)) {
                    ctx.Messages.ShowMessage(MessageKind::Notice, "Unable to create folder: " + viewers);
                    ok = false;
                } else {
                    Status(ctx.Status, "Copying " + ExtractFileName(source));
                    ok = CopyOver(source, IncludeTrailingSeparator(viewers) + ExtractFileName(source));
                }
            }
            Pump(ctx.Status);
            // Asked before ok is looked at, so a cancel during a failed copy ends quietly. The
            // stages after the loop do not ask; BuildEngine does once this returns.
            if (Cancelled(ctx.Status))
                return false;
            if (!ok)
                break;
        }
        if (ok) {
            Status(ctx.Status, "Copying Zip File");
            if (ctx.Config.GetHasZipSupport()) {
                source = ctx.ProgramFolder + "UnzDll.dll";
                ok = CopyOver(source, buildFolder + "UnzDll.dll");
            }
        }
        if (ok) {
            Status(ctx.Status, "Copying UnRAR File");
            if (ctx.Config.GetHasRarSupport()) {
                // Three outcomes: a real library is copied; without one, a catalogue holding RAR
                // archives fails the build; with no such archive the build goes on and only a
                // notice says that the support was left out.
                source = ctx.ProgramFolder + "UNRAR.dll";
                // Only the RAR maker's library itself goes onto the disc,
                // never the stand-in that carries its name.
                if (IsWindowsLibrary(source)) {
                    ok = CopyOver(source, buildFolder + "UNRAR.dll");
                } else if (AnyRarArchive(ctx.Store)) {
                    ctx.Messages.ShowMessage(MessageKind::Error, RarLibraryMissingText + ctx.ProgramFolder);
                    source.clear();
                    // Returning here passes over the general copy message, as the missing library
                    // was just explained.
                    return false;
                } else {
                    ctx.Messages.ShowMessage(MessageKind::Notice, RarSupportLeftOutText + ctx.ProgramFolder);
                }
            }
        }
        if (ok) {
            Status(ctx.Status, "Copying CD Icon");
            // Autorun.inf names the icon as "data\" plus its file name, cut from the same setting
            // in the same way, so the copy must keep that name and folder.
            source = ctx.Config.GetIconFile();
            if (!source.empty())
                ok = CopyOver(source, dataFolder + ExtractFileName(source));
        }
    } catch (const std::exception& e) {
        ctx.Messages.ShowMessage(MessageKind::Error, e.what());
        ok = false;
    }
    if (!ok)
        ctx.Messages.ShowMessage(MessageKind::Error, "Unable to Copy File:\r\n" + source);
    return ok;
}

namespace {

// Where a record's file goes: the Build folder's form of its CD path's
// folder (the CD path is disc text; the folder is named by the same
// characters on the host, so the disc image and Windows show them), under the
// source's own name (name: the CD path's last part, for the status line).
// Empty folder for a record without a CD path.
struct FileListEntry {
    std::string source;
    // Has to end in a separator, because the copy appends the file name directly.
    std::string folder;
    std::string name;
};

// Checks every record before anything is copied; each fault goes into the
// list (folders that cannot be made or lead out, sources that cannot be
// read).
bool PlanFileList(const BuildContext& ctx, const std::string& buildFolder, std::vector<FileListEntry>& plan,
                  std::vector<std::string>& badFolders, std::vector<std::string>& badSources)
{
    const char sep = PathSeparator();
    const fs::path base = Resolved(ToPath(buildFolder));
    // Records often share a folder: its test runs once and a bad folder is listed once.
    std::set<std::string> checked;
    for (const auto& record : ctx.Store.Records()) {
        const std::string& cdPath = record->GetCDPath();
        if (cdPath.empty()) {
            // The empty entry still gives the copying loop a round in which it can notice a
            // cancel.
            plan.push_back({}); // shown in the status, copied nowhere
            continue;
        }
        // The CD path is "..\" followed by the path below the CD root.
        const std::string belowText(CDPathBelowRoot(cdPath));
        std::string below;
        FileListEntry entry{record->GetFilePath(), {}, {}};
        // Without a host name there is no folder to test, so the record is listed by its raw disc
        // text and left out of the plan; its source is not looked at.
        if (!DiscTextToHostName(belowText, ctx.CodePage, below)) {
            badFolders.push_back(buildFolder + belowText);
            continue;
        }
        // Must follow the conversion: in a double-byte code page the backslash's byte can be the
        // second half of a character. With "/" as separator, "..\Apps\setup.exe" becomes
        // "Apps/setup.exe", giving folder "Build/Apps/" under the project and name "setup.exe".
        std::replace(below.begin(), below.end(), '\\', sep);
        entry.folder = ExtractFilePath(buildFolder + below);
        entry.name = ExtractFileName(below);
        if (checked.insert(entry.folder).second && !InsideFolder(ToPath(entry.folder), base))
            badFolders.push_back(entry.folder);
        std::error_code ec;
        if (!fs::is_regular_file(ToPath(entry.source), ec))
            badSources.push_back(entry.source);
        // Entries with a bad folder or source are planned too, which does no harm because the
        // caller copies nothing once either list has an item.
        plan.push_back(std::move(entry));
    }
    return badFolders.empty() && badSources.empty();
}

// Joins with CR LF between the items and none at the end: "a" and "b" give "a\r\nb".
std::string Lines(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : "\r\n") + item;
    return text;
}

// Shows at most one box per kind of fault, so the author sees every bad folder and source at once.
// True means both lists were empty and copying may begin.
bool ReportFileListFaults(const BuildContext& ctx, const std::vector<std::string>& badFolders,
                          const std::vector<std::string>& badSources)
{
    if (!badFolders.empty())
        ctx.Messages.ShowMessage(MessageKind::Notice, "Unable to create folder: " + Lines(badFolders));
    if (!badSources.empty())
        ctx.Messages.ShowMessage(MessageKind::Error, "Unable to Copy File:\r\n" + Lines(badSources));
    return badFolders.empty() && badSources.empty();
}

} // namespace

bool IsWindowsLibrary(const std::string& path)
{
    // "MZ", the offset of the PE header at 0x3C, "PE\0\0" there, and the
    // file header's characteristics with IMAGE_FILE_DLL.
    std::ifstream in(ToPath(path), std::ios::binary);
    char dos[0x40] = {};
    // A file that cannot be opened, or is shorter than 64 bytes, fails the read and is no library.
    if (!in.read(dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return false;
    // The offset is stored lowest byte first. Each char goes through uint8_t because char may be
    // signed: F0 00 00 00 must give 240, not a huge number from a negative char.
    const uint32_t offset = uint32_t(uint8_t(dos[0x3C])) | uint32_t(uint8_t(dos[0x3D])) << 8 |
                            uint32_t(uint8_t(dos[0x3E])) << 16 | uint32_t(uint8_t(dos[0x3F])) << 24;
    // The PE header has to lie behind the 64 bytes already read and start no further than 1 MiB
    // in, so a nonsense offset ends here.
    if (offset < sizeof dos || offset > (1u << 20))
        return false;
    // Four bytes of signature and the 20-byte file header, whose last two bytes are the
    // characteristics.
    char header[24] = {};
    if (!in.seekg(offset) || !in.read(header, sizeof header))
        return false;
    if (std::memcmp(header, "PE\0\0", 4) != 0)
        return false;
    const unsigned characteristics = unsigned(uint8_t(header[22])) | unsigned(uint8_t(header[23])) << 8;
    // Bytes 22 21 give 0x2122, which has the DLL bit 0x2000; a plain program's 22 00 gives 0x0022
    // and is refused.
    return (characteristics & 0x2000) != 0;
}

bool CDPathIsOnDisc(const std::string& cdPath, int codePage) { return CDPathParts(cdPath, codePage).has_value(); }

// Gives one "title: CD path" line per bad entry, and an empty string when the build may go on.
// Entries without a CD path are passed over, since the file list copies nothing for them.
std::string EntriesOffTheDisc(const DataStore& store, int codePage)
{
    // The message names them in the host's text, as it names files.
    const auto shown = [codePage](const std::string& discText) {
        std::string host;
        // Text that does not convert is shown as it is rather than dropped, so the entry still
        // appears in the message.
        return DiscTextToHostName(discText, codePage, host) ? host : discText;
    };
    std::string lines;
    for (const auto& record : store.Records()) {
        const std::string& cdPath = record->GetCDPath();
        if (!cdPath.empty() && !CDPathIsOnDisc(cdPath, codePage))
            lines += shown(record->GetTitle()) + ": " + shown(cdPath) + "\r\n";
    }
    return lines;
}

// Works in three rounds over the records: names that collide, then folders and sources, then the
// copying. Only the last one writes, so a list refused by the first two leaves the Build folder
// unchanged.
bool CopyFileListToBuild(const BuildContext& ctx, const std::string& buildFolder)
{
    std::string source;
    try {
        // Windows opens one file for names that differ only in case: such
        // names are refused, all of them listed, before anything is copied.
        // The file goes into its CD path's folder (disc text) under its own
        // name (the host's): both are compared as Unicode, and listed in the
        // host's text.
        std::vector<std::pair<std::string, std::string>> onDisc;
        for (const auto& record : ctx.Store.Records()) {
            const std::string& cdPath = record->GetCDPath();
            if (cdPath.empty())
                continue;
            const std::string_view below = CDPathBelowRoot(cdPath);
            // Needs the code page to tell a separator from the same byte inside a double-byte
            // character.
            const size_t slash = LastDiscPathSeparator(below, ctx.CodePage);
            // Keeps the separator so the name can follow directly; a file in the disc's root gets
            // an empty folder. "..\Docs\a.txt" with the source "README.TXT" is compared as
            // "Docs\README.TXT" and so meets "docs\readme.txt" from another record.
            const std::string folder(slash == std::string_view::npos ? std::string_view() : below.substr(0, slash + 1));
            const std::string fileName = ExtractFileName(record->GetFilePath());
            std::string compared, listed, part;
            compared = DiscTextToUtf8(folder, ctx.CodePage, part) ? part : Cp1252ToUtf8(folder);
            // Both slashes separate folders, so they must compare equal. In UTF-8 neither byte
            // occurs inside another character, which makes the plain replacement correct here.
            std::replace(compared.begin(), compared.end(), '/', '\\');
            // The file's own name by the disc image's rule: UTF-8 when it is
            // valid UTF-8, else Windows-1252.
            compared += IsValidUtf8(fileName) ? fileName : Cp1252ToUtf8(fileName);
            listed = (DiscTextToHostName(folder, ctx.CodePage, part) ? part : folder) + fileName;
            onDisc.emplace_back(std::move(compared), std::move(listed));
        }
        const std::string colliding = CaseCollisions(onDisc);
        if (!colliding.empty()) {
            ctx.Messages.ShowMessage(MessageKind::Error,
                                     "These files would differ only in the case of their names, which Windows does "
                                     "not tell apart:\r\n" + colliding);
            return false;
        }
        std::vector<FileListEntry> plan;
        std::vector<std::string> badFolders, badSources;
        // The result is not needed: the report below draws the same verdict from the two lists and
        // shows them.
        PlanFileList(ctx, buildFolder, plan, badFolders, badSources);
        if (!ReportFileListFaults(ctx, badFolders, badSources))
            return false;
        const fs::path base = Resolved(ToPath(buildFolder));
        // Many files share a folder: each is checked again and made once.
        std::set<std::string> ready;
        for (const auto& entry : plan) {
            Status(ctx.Status, "Copying " + entry.name);
            Pump(ctx.Status);
            if (Cancelled(ctx.Status))
                return false;
            if (entry.folder.empty())
                continue;
            if (!ready.count(entry.folder)) {
                // Planning may have seen this folder before it existed, so its links are resolved
                // again now. The test has to come first, because ForceFolders would follow a link
                // and make folders outside the Build folder.
                if (!InsideFolder(ToPath(entry.folder), base) || !ForceFolders(entry.folder)) {
                    ctx.Messages.ShowMessage(MessageKind::Notice, "Unable to create folder: " + entry.folder);
                    return false;
                }
                ready.insert(entry.folder);
            }
            source = entry.source;
            // Uses the source's own name, the one the collision check compared, not the CD path's
            // last part. Files copied before a failure stay in the Build folder.
            if (!CopyOver(source, entry.folder + ExtractFileName(source))) {
                ctx.Messages.ShowMessage(MessageKind::Error, "Unable to Copy File:\r\n" + source);
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        ctx.Messages.ShowMessage(MessageKind::Error, e.what());
        // source is still empty if the exception came before the copying began.
        ctx.Messages.ShowMessage(MessageKind::Error, "Unable to Copy File:\r\n" + source);
        return false;
    }
}

} // namespace corvane
