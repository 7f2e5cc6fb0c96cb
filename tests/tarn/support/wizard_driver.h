#pragma once
// Drives the New Project wizard: every showing of a step runs the next queued
// action on it, once the step has filled its controls. A step shown with
// nothing queued is cancelled so a test never blocks on it (with a warning
// unless the driver is told that unscripted wizards are expected).
#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace corvane::tarn {
class WizardStep;
}

class WizardDriver : public QObject {
public:
    enum Mode { Scripted, CancelQuietly };
    explicit WizardDriver(Mode mode = Scripted);
    ~WizardDriver() override;

    using Action = std::function<void(corvane::tarn::WizardStep*)>;
    QQueue<Action> actions;
    // The object names of the steps, in the order they were shown.
    QStringList shown;

    // Helpers for actions.
    static void Click(corvane::tarn::WizardStep* step, const char* button);
    static void Type(corvane::tarn::WizardStep* step, const char* edit, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode mode_;
};
