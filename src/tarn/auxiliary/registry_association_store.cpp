/*
 * Registers the program for its project files. The store turns key paths into QSettings paths and
 * reports failure through WriteDefaultValue and Flush, while RegisterFileAssociation chooses the
 * platform's way: the classes root on Windows, files under the user's data folder elsewhere. The
 * settings object is borrowed, so it must outlive the store.
 */
#include "tarn/auxiliary/registry_association_store.h"
#include "tarn/shell/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace corvane::tarn {

// QSettings separates levels with a slash: a\b\c becomes a/b/c.
static QString keyPath(const std::string& key)
{
    return HostPath::ToQString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Removes the keys below this one as well. An empty key would clear the whole root, so callers
// must pass a real path.
void RegistryAssociationStore::DeleteKey(const std::string& key) { Settings_.remove(keyPath(key)); }

bool RegistryAssociationStore::WriteDefaultValue(const std::string& key, const std::string& value)
{
    if (!Settings_.isWritable())
        return false;
    // "Default" names a registry key's unnamed value.
    Settings_.setValue(keyPath(key) + QStringLiteral("/Default"),
                       HostPath::ToQString(value));
    return true;
}

bool RegistryAssociationStore::Flush()
{
    // Write errors can show up as late as the sync, so the status is read after it.
    Settings_.sync();
    return Settings_.status() == QSettings::NoError;
}

bool RegisterFileAssociation(bool refreshCaches)
{
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    corvane::FileAssociation association;
#ifdef Q_OS_WIN
    Q_UNUSED(refreshCaches);
    QSettings root(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    RegistryAssociationStore store(root);
    return association.Register(store, HostPath::FromQString(program));
#else
    // Relative values are to be ignored, as for every XDG variable.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    bool changed = false;
    const bool ok = association.RegisterFreedesktop(QFile::encodeName(dataHome).toStdString(),
                                                    QFile::encodeName(program).toStdString(), &changed);
    // With changed left false, as on a start that altered nothing, no tool runs.
    if (changed && refreshCaches) {
        // The desktop reads its caches, not the files; refresh them when the
        // tools are there, without waiting.
        QProcess::startDetached(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")});
        QProcess::startDetached(QStringLiteral("update-desktop-database"),
                                {dataHome + QStringLiteral("/applications")});
    }
    return ok;
#endif
}

} // namespace corvane::tarn
