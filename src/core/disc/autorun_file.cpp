#include "disc/autorun_file.h"

#include "text/code_page.h"
#include "util/file_util.h"

#include <algorithm>
#include <system_error>

namespace corvane {

std::string ComposeAutorunFile(const std::string& iconFile, const AutoPlayTexts& texts)
{
    std::string text = "[autorun]\r\nopen=Menu.exe\r\n";
    // A line break inside a text would start a line of its own.
    auto oneLine = [](std::string value) {
        for (char& ch : value)
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        return value;
    };
    if (!texts.label.empty())
        text += "label=" + oneLine(texts.label) + "\r\n";
    if (!texts.action.empty())
        text += "action=" + oneLine(texts.action) + "\r\n";
    if (!iconFile.empty())
        text += "ICON=data\\" + ExtractFileName(iconFile);
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    // Windows reads an Autorun.inf that starts with a UTF-16 LE byte-order
    // mark as Unicode, whatever its own code page: the label and the action
    // read in the disc's language, the icon keeps the name the build gave it
    // in the Data folder.
    std::string utf8 = "[autorun]\r\nopen=Menu.exe\r\n", part;
    if (!texts.label.empty()) {
        if (!DiscTextToUtf8(oneLine(texts.label), texts.codePage, part))
            return text;
        utf8 += "label=" + part + "\r\n";
    }
    if (!texts.action.empty()) {
        if (!DiscTextToUtf8(oneLine(texts.action), texts.codePage, part))
            return text;
        utf8 += "action=" + part + "\r\n";
    }
    if (!iconFile.empty()) {
        if (!HostNameToUtf8(ExtractFileName(iconFile), part))
            return text;
        utf8 += "ICON=data\\" + part;
    }
    return "\xFF\xFE" + Utf8ToUtf16Le(utf8);
}

bool WriteAutorunFile(const std::string& buildFolder, const std::string& iconFile, BuildMessages& messages,
                      const AutoPlayTexts& texts)
{
    try {
        const fs::path path = ToPath(buildFolder + "Autorun.inf");
        std::error_code ec;
        if (fs::exists(fs::symlink_status(path, ec))) {
            if (!fs::remove(path, ec) || ec)
                messages.ShowMessage(MessageKind::Error, "Unable to remove the old Autorun.inf File");
        }
        if (!WriteFileReplacing(path, ComposeAutorunFile(iconFile, texts))) {
            messages.ShowMessage(MessageKind::Error, "Unable to create the Autorun.inf File");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        messages.ShowMessage(MessageKind::Error, e.what());
        return false;
    }
}

} // namespace corvane
