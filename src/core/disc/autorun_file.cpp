#include "core/disc/autorun_file.h"

#include "core/text/code_page.h"
#include "core/util/file_util.h"

#include <algorithm>
#include <system_error>

namespace corvane {

std::string ComposeAutorunFile(const std::string& iconFile, const AutoPlayTexts& texts)
{
    // A line break inside a text would start a line of its own.
    auto oneLine = [](std::string value) {
        for (char& ch : value)
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        return value;
    };
    // The lines as their bytes, and as Unicode while every part converts:
    // the label and the action in the disc's language, the icon's name as
    // the host gives it.
    std::string bytes = "[autorun]\r\nopen=Menu.exe\r\n", utf8 = bytes, part;
    bool unicode = true;
    auto add = [&](const char* key, const std::string& value, bool converted, const char* end) {
        bytes += key + value + end;
        unicode = unicode && converted;
        if (unicode)
            utf8 += key + part + end;
    };
    if (!texts.label.empty()) {
        const std::string label = oneLine(texts.label);
        add("label=", label, DiscTextToUtf8(label, texts.codePage, part), "\r\n");
    }
    if (!texts.action.empty()) {
        const std::string action = oneLine(texts.action);
        add("action=", action, DiscTextToUtf8(action, texts.codePage, part), "\r\n");
    }
    if (!iconFile.empty()) {
        const std::string name = ExtractFileName(iconFile);
        add("ICON=data\\", name, HostNameToUtf8(name, part), "");
    }
    if (!unicode || std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    // Windows reads an Autorun.inf that starts with a UTF-16 LE byte-order
    // mark as Unicode, whatever its own code page.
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
