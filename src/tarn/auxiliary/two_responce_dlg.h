#pragma once
// A question with two named answers and Cancel. The caller shows it modally
// and reads Response: the caption of the clicked button, "&" included.
#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane::tarn {

class TfrmTwoResponceDlg : public QDialog {
    Q_OBJECT
public:
    TfrmTwoResponceDlg(QWidget* owner, const QString& caption, const QString& question, const QString& first,
                       const QString& second);

    QString Response() const { return Response_; }
    // The answer Enter gives (1 or 2; the first unless set), which also
    // takes the focus: a question whose first answer destroys something
    // makes the other one the default.
    void SetDefaultResponse(int which);

public slots:
    void bttn1Click();
    void bttn2Click();
    void bttnCancelClick();
    // Escape ends the dialog as Cancel does.
    void reject() override;

private:
    QString Response_;
    QLabel* lblText_;
    QPushButton* bttn1_;
    QPushButton* bttn2_;
    QPushButton* bttnCancel_;
};

} // namespace corvane::tarn
