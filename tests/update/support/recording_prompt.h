#pragma once
// Records the updater's messages instead of showing them.
#include "update/update_prompt.h"

#include <QStringList>

class RecordingPrompt : public corvane::updater::UpdatePrompt {
public:
    RecordingPrompt() { UpdatePrompt::install(this); }
    ~RecordingPrompt() override { UpdatePrompt::install(nullptr); }
    void message(QWidget*, const QString& text) override { messages << text; }
    QStringList messages;
};
