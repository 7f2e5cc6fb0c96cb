#pragma once
// Where the authoring program keeps its settings: the current user's key
// "SOFTWARE\Halvern\Corvane\50" (the registry on Windows, the platform's
// settings file elsewhere). Tests redirect it to a file of their own so the
// user's settings are never touched.
#include <QSettings>
#include <QString>

#include <memory>

namespace corvane::tarn {

class SettingsStore {
public:
    static constexpr const char* KeyPath = "SOFTWARE\\Halvern\\Corvane\\50";

    // Opens the key, or one of its subkeys ("ToolBars"). Opening does not
    // create anything; the first write does.
    static std::unique_ptr<QSettings> open(const QString& subkey = QString());
    // From now on every key lives in this INI file; an empty name goes back
    // to the user's own settings.
    static void redirect(const QString& iniFile);
    // The file given to redirect, or empty.
    static QString redirected();
    // Whether values keep their type (the registry) or are all text (a file).
    static bool keepsTypes(const QSettings& settings);
};

} // namespace corvane::tarn
