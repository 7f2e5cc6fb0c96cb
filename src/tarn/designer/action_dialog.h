#pragma once
// The Action dialog: what a menu button or hyperlink does when it is clicked
// on the CD. It changes nothing itself; the caller stores the choice on OK.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmAction : public QDialog {
    Q_OBJECT
public:
    // fileTitles fill the specific-file list in their order.
    TfrmAction(QWidget* owner, const QStringList& fileTitles);

    // Called in this order before the dialog is shown.
    void SetActionCode(int code);
    void SelectSpecificFile(int index);
    void SetUrlText(const QString& address);
    // Called in this order after the dialog closed with OK.
    int ChosenActionCode();
    int ChosenSpecificFile() const;
    QString ChosenUrl() const;

    int ActionCode = 0;

    QRadioButton* optNothing = nullptr;
    QRadioButton* optExecuteFile = nullptr;
    QRadioButton* optBrowse = nullptr;
    QRadioButton* optExit = nullptr;
    QRadioButton* optSpecificFile = nullptr;
    QRadioButton* optURL = nullptr;
    QComboBox* cboFile = nullptr;
    QLineEdit* txtURL = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* bttnOK = nullptr;
    QPushButton* bttnCancel = nullptr;

    void optNothingClick() { ResetActionInputs(); }
    void optExecuteFileClick() { ResetActionInputs(); }
    void optBrowseClick() { ResetActionInputs(); }
    void optExitClick() { ResetActionInputs(); }
    void optSpecificFileClick();
    void optURLClick();

private:
    void ResetActionInputs();
    QRadioButton* RadioOf(int code) const;
};
