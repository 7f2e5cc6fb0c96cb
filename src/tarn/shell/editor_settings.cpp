#include "tarn/shell/editor_settings.h"

#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace corvane::tarn {

EditorSettings::EditorSettings(const QString& defaultProjectFolder) : DefaultProjectPath_(defaultProjectFolder) {}

namespace {

// Whether the path names the folder the program runs from.
bool IsProgramFolder(const QString& path)
{
    const auto clean = [](const QString& p) { return QDir::cleanPath(QDir::fromNativeSeparators(p)); };
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return clean(path).compare(clean(QCoreApplication::applicationDirPath()), cs) == 0;
}

// A registry keeps a value's type; a settings file keeps only text, where a
// whole number written as text counts as one.
std::optional<int> readInteger(const QSettings& key, const QString& name, bool typed)
{
    const QVariant v = key.value(name);
    bool ok = false;
    int value = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        value = v.toInt(&ok);
        break;
    case QMetaType::QString:
        if (!typed)
            value = v.toString().trimmed().toInt(&ok);
        break;
    default:
        break;
    }
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A missing string reads as empty; one of another type is an error.
std::optional<QString> readString(const QSettings& key, const QString& name)
{
    const QVariant v = key.value(name);
    if (!v.isValid())
        return QString();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

} // namespace

bool EditorSettings::Load()
{
    auto key = SettingsStore::open();
    if (key->status() != QSettings::NoError || (key->childKeys().isEmpty() && key->childGroups().isEmpty()))
        return false;
    const bool typed = SettingsStore::keepsTypes(*key);

    // The placement: the first value missing or not a number ends the load.
    const struct {
        const char* name;
        int* field;
    } placement[] = {{"Left", &Left_}, {"Top", &Top_}, {"Width", &Width_}, {"Height", &Height_}};
    for (const auto& p : placement) {
        auto v = readInteger(*key, QLatin1String(p.name), typed);
        if (!v)
            return false;
        *p.field = *v;
    }
    auto maximized = readInteger(*key, QStringLiteral("Maximized"), typed);
    if (!maximized)
        return false;
    Maximized_ = *maximized != 0;

    auto path = readString(*key, QStringLiteral("DefaultProjectPath"));
    if (!path)
        return false;
    // Earlier versions kept projects in the program's own folder, which a
    // packaged install cannot write: such a path gives way to the default.
    if (!path->isEmpty() && !IsProgramFolder(*path))
        DefaultProjectPath_ = *path;

    // Stored entries are taken as they are; empty ones leave no gap.
    for (int n = 0; n < MaxRecentFiles; ++n) {
        auto entry = readString(*key, QStringLiteral("RecentFile%1").arg(n));
        if (!entry)
            return false;
        if (!entry->isEmpty())
            RecentFiles_.append(*entry);
    }

    auto language = readString(*key, QStringLiteral("DefaultLanguage"));
    if (!language)
        return false;
    if (!language->isEmpty())
        DefaultLanguage_ = *language;

    // Keys written by earlier versions lack the two switches.
    for (const auto& [name, field] : {std::pair{"LockToolbars", &LockToolbars_}, {"ShowNewProject", &ShowNewProject_}}) {
        if (!key->contains(QLatin1String(name)))
            continue;
        auto v = readInteger(*key, QLatin1String(name), typed);
        if (!v)
            return false;
        *field = *v != 0;
    }
    return true;
}

bool EditorSettings::Save()
{
    auto key = SettingsStore::open();
    if (key->status() != QSettings::NoError || !key->isWritable())
        return false;
    key->setValue(QStringLiteral("Left"), Left_);
    key->setValue(QStringLiteral("Top"), Top_);
    key->setValue(QStringLiteral("Width"), Width_);
    key->setValue(QStringLiteral("Height"), Height_);
    key->setValue(QStringLiteral("Maximized"), Maximized_ ? 1 : 0);
    key->setValue(QStringLiteral("DefaultProjectPath"), DefaultProjectPath_);
    // Entries beyond the list's length keep whatever they held.
    for (int n = 0; n < RecentFiles_.size(); ++n)
        key->setValue(QStringLiteral("RecentFile%1").arg(n), RecentFiles_[n]);
    key->setValue(QStringLiteral("ShowNewProject"), ShowNewProject_ ? 1 : 0);
    key->setValue(QStringLiteral("DefaultLanguage"), DefaultLanguage_);
    key->setValue(QStringLiteral("LockToolbars"), LockToolbars_ ? 1 : 0);
    key->sync();
    return key->status() == QSettings::NoError;
}

void EditorSettings::AddRecentFile(const QString& entry)
{
    QStringList list{entry};
    for (const QString& old : RecentFiles_)
        if (old.compare(entry, Qt::CaseInsensitive) != 0)
            list.append(old);
    RecentFiles_ = list.mid(0, MaxRecentFiles);
}

void EditorSettings::GetRecentFiles(QStringList& list) const { list = RecentFiles_; }

static QAction* recentItem(QMenu* menu, int i)
{
    const QString name = QStringLiteral("mnuRecentFile%1").arg(i);
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void CreateRecentFileItems(QMenu* mnuRecentProjects, const std::function<void(const QString&)>& onChosen)
{
    for (int i = 0; i < EditorSettings::MaxRecentFiles; ++i) {
        auto* item = mnuRecentProjects->addAction(QStringLiteral("&%1 RecentFile%1").arg(i + 1));
        item->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i));
        QObject::connect(item, &QAction::triggered, item, [item, onChosen] {
            // The entry travels as the item's data once filled (see
            // RefreshRecentMenu); the caption serves before that.
            if (onChosen)
                onChosen(item->data().isValid() ? item->data().toString() : item->text().mid(3));
        });
    }
}

void RefreshRecentMenu(QMenu* mnuRecentProjects, const EditorSettings& settings)
{
    QStringList recent;
    settings.GetRecentFiles(recent);
    if (recent.isEmpty()) {
        mnuRecentProjects->menuAction()->setEnabled(false);
        return;
    }
    mnuRecentProjects->menuAction()->setEnabled(true);
    for (int i = 0; i < EditorSettings::MaxRecentFiles; ++i)
        if (QAction* item = recentItem(mnuRecentProjects, i))
            item->setVisible(false);
    for (int i = 0; i < recent.size() && i < EditorSettings::MaxRecentFiles; ++i) {
        if (QAction* item = recentItem(mnuRecentProjects, i)) {
            // A "&" in a path would otherwise become an accelerator mark.
            QString shown = recent[i];
            shown.replace(QLatin1Char('&'), QLatin1String("&&"));
            item->setText(QStringLiteral("&%1 ").arg(i + 1) + shown);
            item->setData(recent[i]);
            item->setVisible(true);
        }
    }
}

bool ApplyEditorSettingsAtShow(QWidget* window, QMenu* mnuRecentProjects, const QString& defaultProjectFolder,
                               const ShowSettingsHooks& hooks)
{
    EditorSettings settings(defaultProjectFolder);
    const bool loaded = settings.Load();
    if (loaded) {
        if (hooks.setNewProjectAtStart)
            hooks.setNewProjectAtStart(settings.GetShowNewProject());
        if (hooks.applyToolbarLock)
            hooks.applyToolbarLock(settings.GetLockToolbars());
    }
    window->move(settings.GetLeft(), settings.GetTop());
    window->resize(settings.GetWidth(), settings.GetHeight());
    // Maximised as it was left; the normal placement above is where it goes
    // when restored.
    if (settings.GetMaximized())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (mnuRecentProjects)
        RefreshRecentMenu(mnuRecentProjects, settings);
    return loaded;
}

bool StoreEditorSettingsAtHide(const QWidget* window, const QString& defaultProjectFolder, const QString& recentEntry,
                               bool toolbarsLocked)
{
    EditorSettings settings(defaultProjectFolder);
    settings.Load();
    if (window->isMaximized()) {
        // The last normal placement stays as stored.
        settings.SetMaximized(true);
    } else {
        // A window pushed off the left or bottom edge would open out of sight.
        if (window->x() > 0)
            settings.SetLeft(window->x());
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && window->y() + window->height() + 10 < screen->geometry().height())
            settings.SetTop(window->y());
        settings.SetWidth(window->width());
        settings.SetHeight(window->height());
        settings.SetMaximized(false);
    }
    if (!recentEntry.isEmpty())
        settings.AddRecentFile(recentEntry);
    settings.SetLockToolbars(toolbarsLocked);
    return settings.Save();
}

} // namespace corvane::tarn
