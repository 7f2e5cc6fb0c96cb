#pragma once
// The Action dialog: what a menu button or hyperlink does when it is clicked
// on the CD. It changes nothing itself; the caller stores the choice on OK.
#include <QDialog>
#include <QStringList>

namespace corvane {
class DataStore;
class FormComponent;
} // namespace corvane

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane::tarn {

// Whether the player can open the address: http, https or ftp with a host,
// or mailto with an address.
bool IsValidWebAddress(const QString& address);

inline constexpr const char* UrlPrefill = "http://www.";
inline constexpr const char* InvalidWebAddress =
    "Enter a valid web address: one that starts with http://, https://, ftp:// or mailto:.";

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
    // An address typed or pasted with its own scheme replaces the prefill.
    void txtURLChange(const QString& text);
    // Closes with OK unless the web address is not one the player can open.
    void bttnOKClick();

private:
    void ResetActionInputs();
    QRadioButton* RadioOf(int code) const;
};

// The titles the dialog offers: the catalogue's entries shown in the menu,
// in catalogue order (none without a catalogue), read in the disc's code page.
QStringList ActionFileTitles(const corvane::DataStore* store, int codePage);
// Shows the dialog for a control (its action when it has one) and, on OK,
// stores the choice on every button and hyperlink among the targets. True
// when it stored the choice.
bool EditControlAction(QWidget* owner, const QStringList& titles, const corvane::FormComponent& shown,
                       const QList<corvane::FormComponent*>& targets);

} // namespace corvane::tarn
