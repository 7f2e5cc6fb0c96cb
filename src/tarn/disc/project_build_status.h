#pragma once
// The small window that names the build's current step while it runs.
#include "core/disc/build_host.h"

#include <QDialog>

class QLineEdit;

class TfrmProjectBuildStatus : public QDialog, public corvane::BuildStatus {
    Q_OBJECT
public:
    explicit TfrmProjectBuildStatus(QWidget* parent = nullptr);

    // Shows the step's text and lets the window repaint.
    void SetStatus(const std::string& text) override;
    void ProcessMessages() override;

    QLineEdit* Edit1 = nullptr;

signals:
    void statusChanged(const QString& text);
};
