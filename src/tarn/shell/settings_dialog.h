#pragma once
// The Settings dialog of the Tools menu: the default project folder and the
// start-up wizard switch. The language has no control; it is carried through.
#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane::tarn {

class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* owner);

    QString GetDefaultProjectDirectory() const { return DefaultProjectDirectory_; }
    void SetDefaultProjectDirectory(const QString& v) { DefaultProjectDirectory_ = v; }
    bool GetShowNewProject() const { return ShowNewProject_; }
    void SetShowNewProject(bool v) { ShowNewProject_ = v; }
    QString GetLanguage() const { return Language_; }
    void SetLanguage(const QString& v) { Language_ = v; }

signals:
    // F1 anywhere in the dialog; the main window opens the help.
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void bttnProjectDirBrowseClick();
    void bttnOKClick();
    void bttnCancelClick();

private:
    QLineEdit* txtDefaultProjectDirectory;
    QPushButton* bttnProjectDirBrowse;
    QCheckBox* chkShowNewProject;
    QPushButton* bttnOK;
    QPushButton* bttnCancel;

    QString DefaultProjectDirectory_;
    bool ShowNewProject_ = true;
    QString Language_;
};

// The Settings command of the main window (mnuSettingsClick): load the
// settings, show the dialog with them, and store the dialog's values when it
// closes with OK. requestHelp serves F1 in the dialog. True when the dialog
// was confirmed.
bool RunSettingsCommand(QWidget* mainWindow, const QString& defaultProjectFolder,
                        const std::function<void()>& requestHelp);

// The folder with one trailing separator of the platform's kind.
QString WithTrailingSeparator(const QString& folder);

} // namespace corvane::tarn
