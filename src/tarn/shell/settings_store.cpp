#include "shell/settings_store.h"

static QString& overrideFile()
{
    static QString file;
    return file;
}

void SettingsStore::UseFile(const QString& iniFile) { overrideFile() = iniFile; }

std::unique_ptr<QSettings> SettingsStore::Open(const QString& subKey)
{
    std::unique_ptr<QSettings> settings;
    QString group;
    if (!overrideFile().isEmpty()) {
        settings = std::make_unique<QSettings>(overrideFile(), QSettings::IniFormat);
        group = QStringLiteral("SOFTWARE/Halvern/Corvane/50");
    } else {
#ifdef _WIN32
        settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Halvern\\Corvane\\50"),
                                               QSettings::NativeFormat);
#else
        settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvern"),
                                               QStringLiteral("Corvane"));
        group = QStringLiteral("SOFTWARE/Halvern/Corvane/50");
#endif
    }
    if (!subKey.isEmpty())
        group = group.isEmpty() ? subKey : group + QLatin1Char('/') + subKey;
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}
