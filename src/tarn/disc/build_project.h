#pragma once
// The build dialog: asks whether the catalogue's files are copied too and
// whether a disc image of the Build folder is written afterwards and
// whether it is burned to a disc.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane::tarn {

class TfrmBuildProject : public QDialog {
    Q_OBJECT
public:
    // imagePath is the file the disc image option writes (shown beside it).
    explicit TfrmBuildProject(QWidget* parent = nullptr, const QString& imagePath = QString());

    // The copy-file-list option (CheckBox1).
    bool copyFileList() const;
    // The disc image option (chkDiscImage).
    bool writeDiscImage() const;
    // The burn option (chkBurnDisc).
    bool burnDisc() const;

    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* chkDiscImage = nullptr;
    QCheckBox* chkBurnDisc = nullptr;
    QLineEdit* txtImageFile = nullptr;
    QPushButton* bttnOK = nullptr;
    QPushButton* bttnCancel = nullptr;
};

} // namespace corvane::tarn
