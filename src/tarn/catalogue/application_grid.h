#pragma once
// The catalogue page: every entry in a list on the left, the fields of the
// current entry on the right. Every change goes into the entry as it is
// typed; row i of the list's model always stands for entry i of the
// catalogue, while the view may show the rows sorted by a column.
#include "tarn/shell/project_page.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <array>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace corvane {
class ApplicationRecord;
} // namespace corvane

namespace corvane::tarn {

// The rows of the list: a tick, the title, the category and the CD path of
// each entry, row i for entry i. The list keeps its own copy, so a catalogue
// being filled by a file search is never read while the page shows the rows
// it had.
class TAppListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colInclude = 0, colTitle, colCategory, colCDPath, colCount };
    struct Row {
        QString title;
        bool checked = true;
        QString category;
        QString cdPath;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : colCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The tick reports RowTicked; a title or category edited in place reports
    // TitleEdited or CategoryEdited, and the page stores it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void Reset(std::vector<Row> rows);
    void Append(const Row& row);
    void Remove(int row);
    void SetTitle(int row, const QString& title);
    void SetCategory(int row, const QString& category);
    void SetCDPath(int row, const QString& cdPath);
    void SetChecked(int row, bool checked);
    bool IsChecked(int row) const { return rows_[size_t(row)].checked; }
    QString Title(int row) const { return rows_[size_t(row)].title; }
    QString Category(int row) const { return rows_[size_t(row)].category; }
    int CheckedCount() const { return checked_; }
    // Categories can be chosen in place only when the project has some.
    void SetCategoriesEditable(bool editable) { categoriesEditable_ = editable; }

    // The column sort's order (core/catalogue/title_order.h for the texts).
    bool Less(int column, int left, int right) const;

signals:
    void RowTicked(int row);
    void TitleEdited(int row, const QString& title);
    void CategoryEdited(int row, const QString& category);

private:
    QString Text(int row, int column) const;
    void Forget(int row, int column);

    std::vector<Row> rows_;
    int checked_ = 0;
    bool categoriesEditable_ = false;
    // Sort keys, made when a column is first sorted and dropped when a text changes.
    mutable std::array<std::vector<std::string>, colCount> keys_;
};

class TfrmApplicationGrid : public ProjectPage {
    Q_OBJECT
public:
    TfrmApplicationGrid(TfrmMain& main, corvane::ProjectConfig& project, corvane::DataStore& store,
                        QWidget* parent = nullptr);
    ~TfrmApplicationGrid() override;

    // Shows the catalogue in its stored order (a column sort is undone).
    void RefreshList();
    void LoadCurrentEntry();
    void AddFileEntry(const QString& path) override;
    // The current entry's row and the column sort.
    QVariant ViewState() const override;
    void RestoreViewState(const QVariant& state) override;
    // The Edit menu's command leaves with the page.
    void ClosePage() override;
    void EnsureOneEntry();
    void UpdateCounts();

    // The current entry (a row of the model, which is its place in the
    // catalogue), or -1. The view's current row when it is selected, else the
    // first selected one.
    int CurrentRow() const;
    // Every selected entry, in catalogue order.
    std::vector<int> SelectedRows() const;
    bool IsUpdating() const { return Updating; }
    TAppListModel* Model() const { return model_; }

    // "all files (*.*)|*.*|..." as the browse dialogs get them: a file
    // dialog filter list.
    static QString DialogFilter(const QString& pairs);

    // Refuses the characters the disc's code page cannot hold, naming them in
    // the status line; caret (when given) follows the kept text.
    QString RefuseMissing(const QString& text, int* caret);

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
    // "Set Category...": one category for every selected entry.
    void mnuSetCategoryClick();
    void lstAppsTitleEdited(int row, const QString& title);
    void lstAppsCategoryEdited(int row, const QString& category);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void SelectRow(int row);
    // The view's index of a model row (the view may be sorted by a column).
    QModelIndex ViewIndex(int row) const;
    void UpdateCommands();
    corvane::ApplicationRecord* Current();
    // Steps 1-4 of every field write-back: false when nothing is to be
    // stored (the page is filling its own controls).
    bool BeginWriteBack(QLineEdit* edit);
    bool BeginDiscTextWriteBack(QLineEdit* edit);
    void FinishWriteBack();
    void Browse(QLineEdit* target, const QString& pairs);
    void SetDescriptionText(const QString& text);
    QString DescriptionText() const;
    QStringList CategoryNames() const;


    TfrmMain& main_;
    corvane::ProjectConfig& project_;
    corvane::DataStore& store_;
    // The code page of the disc texts, as the project's menu window names it.
    int codePage_;
    bool Updating = true;
    bool shown_ = false;

    TAppListModel* model_;
    QSortFilterProxyModel* sorted_;
    QTableView* lstApps_;
    QAction* actSetCategory_;
    QPointer<QMenu> editMenu_;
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

} // namespace corvane::tarn
