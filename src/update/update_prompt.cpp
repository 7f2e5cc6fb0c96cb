/*
 * Shows the updater's messages in a Qt information box unless another prompt is installed.
 */
#include "update/update_prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace corvane::updater {

namespace {

class QtUpdatePrompt : public UpdatePrompt {
public:
    void message(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
    }
};

// Not owned: an installed prompt must stay alive until install(nullptr) brings the Qt box back.
UpdatePrompt* installed = nullptr;

} // namespace

UpdatePrompt& UpdatePrompt::instance()
{
    static QtUpdatePrompt real;
    return installed ? *installed : real;
}

void UpdatePrompt::install(UpdatePrompt* prompt) { installed = prompt; }

} // namespace corvane::updater
