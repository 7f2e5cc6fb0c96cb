#pragma once
// The dialog that appends the catalogue to a Garnet for Windows data file.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace corvane {
class DataStore;
class ProjectConfig;
}

namespace corvane::tarn {

class TfrmGarnetsExport : public QDialog {
    Q_OBJECT
public:
    // The project objects stay the caller's.
    TfrmGarnetsExport(QWidget* owner, corvane::ProjectConfig& project, corvane::DataStore& store);

private slots:
    void bttnGarnetBrowseClick();
    void bttnExportClick();
    void bttnCancelClick();

private:
    corvane::ProjectConfig& Project_;
    corvane::DataStore& Store_;
    QLineEdit* txtGarnetFile;
    QPushButton* bttnGarnetBrowse;
    QPushButton* bttnExport;
    QPushButton* bttnCancel;
};

// The archive export command of the main window (mnuGarnetsExportClick): the
// export reads the project's files, so a modified project is saved first
// (saveProject: the save command without its "saved" announcement); then
// the dialog is shown modally.
void RunGarnetsExport(QWidget* mainWindow, corvane::ProjectConfig& project, corvane::DataStore& store,
                      const std::function<void()>& saveProject);

} // namespace corvane::tarn
