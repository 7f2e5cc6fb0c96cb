#pragma once
// The catalogue page: every entry in a list on the left, the fields of the
// current entry on the right. Every change goes into the entry as it is
// typed; row i of the list always stands for entry i of the catalogue.
#include "tarn/shell/project_page.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace corvane {
class ApplicationRecord;
} // namespace corvane

// The rows of the list: a tick and a title each. The list keeps its own
// copy, so a catalogue being filled by a file search is never read while the
// page shows the rows it had.
class TAppListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString title;
        bool checked = true;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only the tick box is set through the view; it reports RowTicked.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void Reset(std::vector<Row> rows);
    void Append(const Row& row);
    void Remove(int row);
    void SetTitle(int row, const QString& title);
    void SetChecked(int row, bool checked);
    bool IsChecked(int row) const { return rows_[size_t(row)].checked; }
    QString Title(int row) const { return rows_[size_t(row)].title; }
    int CheckedCount() const { return checked_; }

signals:
    void RowTicked(int row);

private:
    std::vector<Row> rows_;
    int checked_ = 0;
};

class TfrmApplicationGrid : public ProjectPage {
    Q_OBJECT
public:
    TfrmApplicationGrid(TfrmMain& main, corvane::ProjectConfig& project, corvane::DataStore& store,
                        QWidget* parent = nullptr);

    void RefreshList();
    void LoadCurrentEntry();
    void AddFileEntry(const QString& path) override;
    // The current entry's row.
    QVariant ViewState() const override;
    void RestoreViewState(const QVariant& state) override;
    void EnsureOneEntry();
    void UpdateCounts();

    // The selected row, or -1.
    int CurrentRow() const;
    bool IsUpdating() const { return Updating; }
    TAppListModel* Model() const { return model_; }

    // "all files (*.*)|*.*|..." as the browse dialogs get them: a file
    // dialog filter list.
    static QString DialogFilter(const QString& pairs);

public slots:
    void lstAppsChange(int row);
    void chkIncludeClick();
    void txtTitleChange();
    void cbCategoryListChange(int index);
    void txtFilePathChange();
    void txtCDPathChange();
    void bttnBrowseClick();
    void txtDescriptionChange();
    void txtPictureChange();
    void bttnPictureBrowseClick();
    void bttnClearClick();
    void chkbxInstallViewerClick();
    void txtViewerNameChange();
    void txtViewerPathChange();
    void bttnViewerBrowseClick();
    void bttnAddClick();
    void bttnDeleteClick();
    void bttnSearchClick();
    void bttnSortClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void SelectRow(int row);
    corvane::ApplicationRecord* Current();
    // Steps 1-4 of every field write-back: false when nothing is to be
    // stored (the page is filling its own controls).
    bool BeginWriteBack(QLineEdit* edit);
    bool BeginDiscTextWriteBack(QLineEdit* edit);
    QString RefuseMissing(const QString& text, int* caret);
    void FinishWriteBack();
    void Browse(QLineEdit* target, const QString& pairs);
    void SetDescriptionText(const QString& text);
    QString DescriptionText() const;

    TfrmMain& main_;
    corvane::ProjectConfig& project_;
    corvane::DataStore& store_;
    // The code page of the disc texts, as the project's menu window names it.
    int codePage_;
    bool Updating = true;
    bool shown_ = false;

    TAppListModel* model_;
    QTableView* lstApps_;
    QLineEdit* txtFileCount_;
    QLineEdit* txtIncludeFileCount_;
    QCheckBox* chkInclude_;
    QLineEdit* txtTitle_;
    QLabel* lblCatagory_;
    QComboBox* cbCategoryList_;
    QLineEdit* txtFilePath_;
    QPushButton* bttnBrowse_;
    QLineEdit* txtCDPath_;
    QPlainTextEdit* txtDescription_;
    QLineEdit* txtPicture_;
    QPushButton* bttnPictureBrowse_;
    QPushButton* bttnClear_;
    QCheckBox* chkbxInstallViewer_;
    QLineEdit* txtViewerName_;
    QLineEdit* txtViewerPath_;
    QPushButton* bttnViewerBrowse_;
    QPushButton* bttnAdd_;
    QPushButton* bttnDelete_;
    QPushButton* bttnSearch_;
    QPushButton* bttnSort_;
};
