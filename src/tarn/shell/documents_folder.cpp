/*
 * Builds the folder paths on one another, each passed through WithSeparator so that a name can be
 * appended directly; only CreatedProjectsFolder touches the disk.
 */
#include "tarn/shell/documents_folder.h"

#include "tarn/shell/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane::tarn {

namespace {

QString WithSeparator(const QString& folder)
{
    QString native = QDir::toNativeSeparators(folder);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

} // namespace

QString DocumentsFolder()
{
    const QString redirected = SettingsStore::redirected();
    // A redirected "/tmp/t/settings.ini" gives "/tmp/t/Documents/".
    if (!redirected.isEmpty())
        return WithSeparator(QFileInfo(redirected).absolutePath() + QStringLiteral("/Documents"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the location; without the home folder
    // the result would be a bare separator.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return WithSeparator(folder);
}

QString ProjectsFolder() { return WithSeparator(DocumentsFolder() + QStringLiteral("Corvane Projects")); }

QString CreatedProjectsFolder()
{
    const QString folder = ProjectsFolder();
    QDir().mkpath(folder);
    return folder;
}

} // namespace corvane::tarn
