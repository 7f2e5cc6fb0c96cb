#pragma once
// Where the program keeps its user settings: the registry key
// "SOFTWARE\Halvern\Corvane\50" under the current user on Windows, and a
// settings file with a group of the same path elsewhere.
#include <QSettings>
#include <QString>

#include <memory>

namespace SettingsStore {

// The settings opened at the program's key, or at its subkey (e.g.
// "ToolBars") when one is given. Values are read and written relative to it.
std::unique_ptr<QSettings> Open(const QString& subKey = QString());

// Tests point the store at a file of their own; an empty path restores the
// user's store.
void UseFile(const QString& iniFile);

} // namespace SettingsStore
