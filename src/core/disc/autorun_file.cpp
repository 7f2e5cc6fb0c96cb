#include "disc/autorun_file.h"

#include "util/file_util.h"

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
    return text;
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
