#pragma once
// The New Project wizard: five modal steps that fill the ProjectConfig the
// main window hands over. Each "&Next >" stores its step's values, hides the
// step and runs the next one; coming back shows the step again, and any other
// end closes every step with that same result. The wizard writes no file.
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane {
class ProjectConfig;
} // namespace corvane

namespace corvane::tarn {

class CdIconGroup;
class SearchFolderOptions;
class SortedListEditor;

// The results the steps close with.
enum ModalResult { mrOk = 1, mrCancel = 2, mrNo = 7 };

// What the steps need from the program around them.
struct WizardContext {
    QString programFolder;              // with a trailing separator
    std::function<void()> requestHelp;  // F1 on any step
};

// Shows a template in a preview window owned by owner. The menu designer
// installs it; until then "&Preview" shows nothing.
using TemplatePreview = std::function<void(QWidget* owner, const QString& cfgPath)>;

class WizardStep : public QDialog {
    Q_OBJECT
public:
    WizardStep(const WizardContext& context, corvane::ProjectConfig& project, QWidget* parent, int number);

    // Shows the step modally until it closes; mrOk, mrCancel or mrNo.
    int Execute();

    void done(int result) override;
    void reject() override { done(mrCancel); }

    static void SetTemplatePreview(TemplatePreview preview);
    static const TemplatePreview& GetTemplatePreview();

protected:
    // Fills the controls; runs on every showing of the step.
    virtual void FormShow() = 0;
    void showEvent(QShowEvent* event) override;

    // Hides this step, runs the next one and acts on how it ended.
    void RunNext(WizardStep& next);

    // The button row: "< &Back" (unless the first step), the forward button
    // and "&Cancel".
    QWidget* Buttons(bool withBack, const char* forwardName, const QString& forwardCaption);

    const WizardContext& Context_;
    corvane::ProjectConfig& Project_;
    QPushButton* bttnBack_ = nullptr;
    QPushButton* bttnForward_ = nullptr;
    QPushButton* bttnCancel_ = nullptr;

private:
    bool Ended_ = false;
};

// Step 1: the project's name and folder. While it is open the project's
// folder holds the parent folder; txtLocation shows the project's own.
class TfrmNewProject : public WizardStep {
    Q_OBJECT
public:
    TfrmNewProject(QWidget* owner, const WizardContext& context, corvane::ProjectConfig& project);

    void txtProjectNameChange();
    void bttnProjectDirBrowseClick();
    void bttnNextClick();

protected:
    void FormShow() override;

private:
    void ShowLocation();
    bool Updating_ = false;
    QLineEdit* txtProjectName_ = nullptr;
    QLineEdit* txtLocation_ = nullptr;
};

// Step 2: the menu template and the CD icon.
class TfrmMenuInfo : public WizardStep {
    Q_OBJECT
public:
    TfrmMenuInfo(QWidget* owner, const WizardContext& context, corvane::ProjectConfig& project);

    void UpdateButtons();
    void bttnIconFileClick();
    void bttnPreviewClick();
    void bttnNextClick();

protected:
    void FormShow() override;

private:
    QComboBox* cboMenuType_ = nullptr;
    CdIconGroup* IconGroup_ = nullptr;
    QRadioButton* optHasIcon_ = nullptr;
    QRadioButton* optNoIcon_ = nullptr;
    QLineEdit* txtIconFile_ = nullptr;
    QPushButton* bttnIconFile_ = nullptr;
};

// Step 3: the categories.
class TfrmCategories : public WizardStep {
    Q_OBJECT
public:
    TfrmCategories(QWidget* owner, const WizardContext& context, corvane::ProjectConfig& project);
    void bttnNextClick();

protected:
    void FormShow() override;

private:
    SortedListEditor* Editor_ = nullptr;
};

// Step 4: the file types; at least one is needed to go on.
class TfrmFileTypes : public WizardStep {
    Q_OBJECT
public:
    TfrmFileTypes(QWidget* owner, const WizardContext& context, corvane::ProjectConfig& project);
    void bttnNextClick();

protected:
    void FormShow() override;

private:
    void UpdateNext();
    SortedListEditor* Editor_ = nullptr;
};

// Step 5: the search folder and the search switches.
class TfrmRootDir : public WizardStep {
    Q_OBJECT
public:
    TfrmRootDir(QWidget* owner, const WizardContext& context, corvane::ProjectConfig& project);
    void bttnFinnishClick();

protected:
    void FormShow() override;

private:
    SearchFolderOptions* Options_ = nullptr;
};

} // namespace corvane::tarn
