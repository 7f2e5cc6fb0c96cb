/*
 * Picks the backend for a settings key and returns a QSettings already placed at that key: the
 * redirect file if one is set, otherwise the registry on Windows or the user's native settings
 * file elsewhere. The redirect is one process-wide string read at each open, so it affects only
 * settings opened after it was set.
 */
#include "tarn/shell/settings_store.h"

namespace corvane::tarn {

static QString& redirectedFile()
{
    static QString file;
    return file;
}

void SettingsStore::redirect(const QString& iniFile) { redirectedFile() = iniFile; }

QString SettingsStore::redirected() { return redirectedFile(); }

std::unique_ptr<QSettings> SettingsStore::open(const QString& subkey)
{
    QString key = QString::fromLatin1(KeyPath);
    if (!subkey.isEmpty())
        key += QLatin1Char('\\') + subkey;
    std::unique_ptr<QSettings> settings;
    if (!redirectedFile().isEmpty()) {
        settings = std::make_unique<QSettings>(redirectedFile(), QSettings::IniFormat);
    } else {
#ifdef Q_OS_WIN
        return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
#else
        // ~/.config/Halvern/Corvane.conf: the maker and product name the
        // file, the version is the group.
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("Halvern"), QStringLiteral("Corvane"));
        key = subkey.isEmpty() ? QStringLiteral("50") : QStringLiteral("50\\") + subkey;
#endif
    }
    // QSettings separates groups by slashes, so in a redirect file the subkey "ToolBars" gives the
    // group SOFTWARE/Halvern/Corvane/50/ToolBars. The registry branch has returned already, its
    // key being part of the path.
    settings->beginGroup(QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return settings;
}

bool SettingsStore::keepsTypes(const QSettings& settings)
{
#ifdef Q_OS_WIN
    return settings.format() == QSettings::NativeFormat;
#else
    Q_UNUSED(settings);
    return false;
#endif
}

} // namespace corvane::tarn
