#pragma once
// The updater's message boxes go through one prompt so tests can record them.
#include <QString>

class QWidget;

namespace corvane::updater {

class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;
    // A plain message box with OK.
    virtual void message(QWidget* parent, const QString& text) = 0;

    // Never null: the installed prompt or the real one.
    static UpdatePrompt& instance();
    static void install(UpdatePrompt* prompt);
};

} // namespace corvane::updater
