/*
 * Reads the cipher settings and uses them to load "App.dll", from which one address is picked and
 * given to the desktop. The file is loaded anew for each link, so a replaced file or changed
 * cipher counts from the next call.
 */
#include "tarn/update/links_settings.h"
#include "tarn/shell/qt_text.h"

#include "core/update/app_config.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

namespace corvane::tarn {

LinksCipher ReadLinksCipher(const QSettings& settings)
{
    LinksCipher cipher;
    // The struct's own value serves as the default, and only for a missing entry: one stored as
    // empty text is returned empty.
    cipher.Key = settings.value("Links/Key", QString::fromStdString(cipher.Key)).toString().toStdString();
    cipher.IV = settings.value("Links/IV", QString::fromStdString(cipher.IV)).toString().toStdString();
    return cipher;
}

bool OpenWebLink(const QString& programFolder, WebLink link, const LinksCipher& cipher)
{
    corvane::AppConfig config(cipher.Key, cipher.IV);
    if (!config.Load(QFile::encodeName(QDir(programFolder).filePath("App.dll")).toStdString()))
        return false;
    // Points into config, which must stay alive until the address is used. A new WebLink value
    // needs a case here, or the pointer stays null.
    const std::string* address = nullptr;
    switch (link) {
    case WebLink::News: address = &config.GetNews(); break;
    case WebLink::Software: address = &config.GetSoftware(); break;
    case WebLink::Forums: address = &config.GetForums(); break;
    case WebLink::SupportOnLine: address = &config.GetSupportOnLine(); break;
    case WebLink::BetaSupportOnLine: address = &config.GetBetaSupportOnLine(); break;
    case WebLink::Homepage: address = &config.GetHomepage(); break;
    }
    QDesktopServices::openUrl(QUrl(HostPath::ToQString(*address)));
    return true;
}

} // namespace corvane::tarn
