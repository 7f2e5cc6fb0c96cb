/*
 * Writes and reads the small text that carries a name, a URL and a silent flag, and judges the
 * file names of downloads. Composing and reading depend on one section order: the reader searches
 * forward only, so a new order on one side must be followed on the other.
 */
#include "core/update/update_cfg.h"

#include "core/update/tagged_text.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

namespace corvane {

// The values go in unescaped, so each must be a single line: the reader takes just the line after
// the tag.
std::string ComposeUpdateCfg(const UpdateCfg& cfg)
{
    std::string text;
    text += "[APP Name]\r\n";
    text += cfg.AppName + "\r\n";
    text += "\r\n";
    text += "[URL]\r\n";
    text += cfg.Url + "\r\n";
    text += "\r\n";
    text += "[SILENT]\r\n";
    text += cfg.Silent ? "1\r\n" : "0\r\n";
    return text;
}

bool WriteUpdateCfg(const std::filesystem::path& path, const UpdateCfg& cfg, CustomError& error)
{
    if (!WriteFileReplacing(path, ComposeUpdateCfg(cfg))) {
        error.SetError("Unable to write the update file.");
        return false;
    }
    return true;
}

bool ReadUpdateCfg(std::string_view text, UpdateCfg& cfg, CustomError& error)
{
    // Clears what an earlier read left in cfg, so that old values cannot pass for new ones.
    cfg = UpdateCfg();
    TaggedTextReader reader(text);
    if (auto v = reader.Next("[APP Name]"))
        cfg.AppName = *v;
    if (auto v = reader.Next("[URL]"))
        cfg.Url = *v;
    if (auto v = reader.Next("[SILENT]")) {
        auto silent = TryStrToInt(*v);
        if (!silent) {
            error.SetError(ConvertError(*v).what());
            return false;
        }
        cfg.Silent = *silent != 0;
    }
    return true;
}

bool LoadUpdateCfg(const std::filesystem::path& path, UpdateCfg& cfg, CustomError& error)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        error.SetError("Unable to read the update file.");
        return false;
    }
    return ReadUpdateCfg(bytes, cfg, error);
}

std::string DownloadFileName(std::string_view url)
{
    // The last separator of either kind counts: "a/b\setup.exe" gives "setup.exe", and a text
    // without one is the name as a whole.
    size_t at = url.find_last_of("/\\");
    std::string name(at == std::string_view::npos ? url : url.substr(at + 1));
    if (name.empty() || name == "." || name == "..")
        return std::string();
    return name;
}

bool IsProgramFolderFile(std::string_view name)
{
    static const char* const Names[] = {"Menu.exe", "UnzDll.dll", "UNRAR.dll", "App.dll", "Update", "Update.exe",
                                        "tarn", "tarn.exe", "corvane-cli", "corvane-cli.exe", "update.cfg",
                                        "publisher.pem", "Examples", DownloadFolderName};
    // Dots and blanks go in any mix, so "Update.exe. ." is compared as "Update.exe".
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.remove_suffix(1);
    for (const char* n : Names)
        if (SameText(name, n))
            return true;
    return false;
}

} // namespace corvane
