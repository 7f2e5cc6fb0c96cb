#pragma once
// The pages that change the settings of the open project: its name, its CD
// icon, its categories, the file types searched for and the search folder.
// The name and icon pages write each change at once; the list and option
// pages write everything back when they close.
#include "tarn/shell/project_page.h"

class QComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane {
class ProjectConfig;
class DataStore;
} // namespace corvane

namespace corvane::tarn {

class CdIconGroup;
class SearchFolderOptions;
class SortedListEditor;

// The explorer's root node: the project at a glance (name, folders, counts,
// template, last build); only the name is edited here.
class TfrmProject : public ProjectPage {
    Q_OBJECT
public:
    TfrmProject(TfrmMain& owner, corvane::ProjectConfig& project, const corvane::DataStore& store, QWidget* parent);

    void FormShow();
    void txtProjectNameChange();

private:
    TfrmMain& Owner_;
    corvane::ProjectConfig& Project_;
    const corvane::DataStore& Store_;
    bool Updating_ = true;
    QLineEdit* txtProjectName_ = nullptr;
    QLineEdit* txtFolder_ = nullptr;
    QLineEdit* txtSearchFolder_ = nullptr;
    QLabel* lblEntries_ = nullptr;
    QLabel* lblInMenu_ = nullptr;
    QLabel* lblTemplate_ = nullptr;
    QLabel* lblBuildDate_ = nullptr;
    QLineEdit* txtBuildFolder_ = nullptr;
};

// "Appearance": the CD icon, and the disc's label and AutoPlay text.
class TfrmAppearance : public ProjectPage {
    Q_OBJECT
public:
    TfrmAppearance(TfrmMain& owner, corvane::ProjectConfig& project, corvane::DataStore& store, QWidget* parent);

    void FormShow();
    void optHasIconClick();
    void optNoIconClick();
    void txtIconFileChange();
    void bttnIconFileClick();
    void bttnIconFileExit();
    void cbDiscLanguageChange();
    void txtDiscLabelChange();
    void txtAutoPlayTextChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmMain& Owner_;
    corvane::ProjectConfig& Project_;
    corvane::DataStore& Store_;
    bool Updating_ = true;
    CdIconGroup* IconGroup_ = nullptr;
    QRadioButton* optHasIcon_ = nullptr;
    QRadioButton* optNoIcon_ = nullptr;
    QLineEdit* txtIconFile_ = nullptr;
    QPushButton* bttnIconFile_ = nullptr;
    QComboBox* cbDiscLanguage_ = nullptr;
    QLineEdit* txtDiscLabel_ = nullptr;
    QLineEdit* txtAutoPlayText_ = nullptr;
    // The text of a field for the disc, without the characters its code page
    // cannot hold (named in the status line).
    QString DiscTextOf(QLineEdit* edit);
};

// "Categories" and "File Types": a sorted list each, written back on close.
class TfrmCategoriesForm : public ProjectPage {
    Q_OBJECT
public:
    TfrmCategoriesForm(corvane::ProjectConfig& project, QWidget* parent);
    void FormShow();
    void FormClose();
    void ClosePage() override { FormClose(); }

private:
    corvane::ProjectConfig& Project_;
    SortedListEditor* Editor_ = nullptr;
};

class TfrmFileTypesForm : public ProjectPage {
    Q_OBJECT
public:
    TfrmFileTypesForm(corvane::ProjectConfig& project, QWidget* parent);
    void FormShow();
    void FormClose();
    void ClosePage() override { FormClose(); }

private:
    corvane::ProjectConfig& Project_;
    SortedListEditor* Editor_ = nullptr;
};

// "Search Folder": the folder and the search switches, written back on close.
class TfrmRootDirForm : public ProjectPage {
    Q_OBJECT
public:
    TfrmRootDirForm(corvane::ProjectConfig& project, QWidget* parent);
    void FormShow();
    void FormClose();
    void ClosePage() override { FormClose(); }

private:
    corvane::ProjectConfig& Project_;
    SearchFolderOptions* Options_ = nullptr;
};

// "Build": how the build signs the disc's programs ("Menu.exe",
// "UnzDll.dll"). Written back when the page closes; the project is marked
// modified only when something changed. No password is kept here: the
// build asks for it, or reads the environment variable named.
class TfrmBuildSettings : public ProjectPage {
    Q_OBJECT
public:
    TfrmBuildSettings(corvane::ProjectConfig& project, QWidget* parent);
    void FormShow();
    void FormClose();
    void ClosePage() override { FormClose(); }
    void bttnCertificateClick();
    void UpdateControls();

    static const QString CertificateFilter;

private:
    corvane::ProjectConfig& Project_;
    QCheckBox* chkSign_ = nullptr;
    QGroupBox* grpSigning_ = nullptr;
    QLineEdit* txtCertificate_ = nullptr;
    QPushButton* bttnCertificate_ = nullptr;
    QLineEdit* txtTimestampServer_ = nullptr;
    QLineEdit* txtSignDescription_ = nullptr;
    QLineEdit* txtSignWebAddress_ = nullptr;
    QRadioButton* optPasswordAsk_ = nullptr;
    QRadioButton* optPasswordVariable_ = nullptr;
    QLineEdit* txtPasswordVariable_ = nullptr;
};

// Registers the six pages for their explorer nodes.
void RegisterSettingsPages();

} // namespace corvane::tarn
