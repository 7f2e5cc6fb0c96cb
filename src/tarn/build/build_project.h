#pragma once
// The build dialog: asks whether the catalogue's files are copied too.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TfrmBuildProject : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBuildProject(QWidget* parent = nullptr);

    // The copy-file-list option (CheckBox1).
    bool copyFileList() const;

    QCheckBox* CheckBox1 = nullptr;
    QPushButton* bttnOK = nullptr;
    QPushButton* bttnCancel = nullptr;
};
