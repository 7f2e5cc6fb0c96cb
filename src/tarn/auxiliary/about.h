#pragma once
// The about box: the program's name, version and copyright.
#include "shell/program_identity.h"

#include <QDialog>

class QLabel;
class QPushButton;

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
    void paintEvent(QPaintEvent* event) override;
    // The window has no caption: it is moved by dragging its body.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void FormShow();

    ProgramIdentity Identity_;
    QLabel* Image_;
    QLabel* Image1_;
    QLabel* lblProductandVersionInfo_;
    QLabel* lblCopyright_;
    QPushButton* mnuClose_;
    QPoint DragOffset_;
};
