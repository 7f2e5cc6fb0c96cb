#pragma once
// The about box: the program's name, version and copyright, in the quiet
// colours of the main window.
#include "tarn/shell/program_identity.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane::tarn {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(QWidget* owner, const ProgramIdentity& identity);

    // The version line: a beta build names its build number too.
    static QString ProductAndVersionText(const ProgramIdentity& identity);

public slots:
    void mnuCloseClick() { accept(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    ProgramIdentity Identity_;
    QLabel* Image_;
    QLabel* lblProductName_;
    QLabel* lblProductandVersionInfo_;
    QLabel* lblCopyright_;
    QPushButton* mnuClose_;
};

} // namespace corvane::tarn
