#pragma once
// The search folder with its browse button and the seven search and archive
// switches, shared by the "Search Folder" page and the last wizard step.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane {
class ProjectConfig;
} // namespace corvane

namespace corvane::tarn {

class SearchFolderOptions : public QWidget {
    Q_OBJECT
public:
    explicit SearchFolderOptions(QWidget* parent);

    // Shows the folder and the project's switches.
    void Show(const corvane::ProjectConfig& project, const QString& folder);
    // Stores the folder and the switches into the project, in the order
    // the project file lists them.
    void Store(corvane::ProjectConfig& project) const;

    void bttnProjectDirBrowseClick();

    QLineEdit* txtSearchDir = nullptr;
    QPushButton* bttnProjectDirBrowse = nullptr;
    QCheckBox* chkBoxPicture = nullptr;
    QCheckBox* chkBoxIncludeDirName = nullptr;
    QCheckBox* chkBoxUseAbouttxt = nullptr;
    QCheckBox* chkBoxDontShowAbouttxt = nullptr;
    QCheckBox* chkbxSub = nullptr;
    QCheckBox* chkBoxZipSupport = nullptr;
    QCheckBox* chkBoxRARSupport = nullptr;
};

} // namespace corvane::tarn
