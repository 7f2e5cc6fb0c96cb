/*
 * Edits the catalogue in a sortable table beside the current entry's fields. The store holds the
 * entries; the model keeps a copy of the shown columns, row for row in the store's order, so
 * additions, removals and edits must reach both. The view sits behind a sort proxy, and its rows
 * are mapped back before they index the store. Selecting a row loads the fields, and a changed
 * field is written back to the current entry. Updating is raised while code fills the fields, and
 * the text and tick handlers store nothing while it is set.
 */
#include "tarn/catalogue/application_grid.h"
#include "tarn/shell/documents_folder.h"
#include "core/catalogue/title_order.h"
#include "core/designer/entry_references.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/catalogue/file_search.h"
#include "tarn/catalogue/file_search_thread.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "core/designer/disc_code_page.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"
#include "core/exe/exe_version.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCursor>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace corvane::tarn {

namespace {

// More than a caption: txtFilePathChange takes an entry with exactly this title for one the user
// has not named yet, and replaces it by the file's name.
const QString kNewItem = QStringLiteral("New Item");

// Label and pattern pairs in the form DialogFilter splits. The closing bar yields an empty last
// part, which its loop leaves out.
const QString kPictureFilter = QStringLiteral(
    "All(*.gif;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf)|*.gif;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf|"
    "GIF Image File(*.gif)|*.gif|"
    "JPEG Image File(*.jpg)|*.jpg|"
    "JPEG Image File(*.jpeg)|*.jpeg|"
    "Bitmaps(*.bmp)|*.bmp|"
    "Enhanced Metafiles(*.emf)|*.emf|"
    "Metafiles(*.emf)|*.wmf|");
const QString kViewerFilter = QStringLiteral("All Files (*.*)|*.*|");

// The file name of a path with either separator.
QString FileNameOf(const QString& path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

// ------------------------------------------------------------------ model

QString TAppListModel::Text(int row, int column) const
{
    // The row counts in the model's order, not the screen's, and is not checked here. The tick
    // column has no text and yields an empty string.
    const Row& r = rows_[size_t(row)];
    switch (column) {
    case colTitle: return r.title;
    case colCategory: return r.category;
    case colCDPath: return r.cdPath;
    default: return QString();
    }
}

QVariant TAppListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row& row = rows_[size_t(index.row())];
    // The tick is given as a check state alone, so no text stands beside the box.
    if (index.column() == colInclude && role == Qt::CheckStateRole)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    // Both roles get the same text, so an editor opens with what the cell shows.
    if (index.column() != colInclude && (role == Qt::DisplayRole || role == Qt::EditRole))
        return Text(index.row(), index.column());
    return {};
}

QVariant TAppListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The tick column's caption stands on two lines, so the narrow column of
    // ticks leaves the room to the titles.
    if (role == Qt::ToolTipRole && section == colInclude)
        return QStringLiteral("Include In Menu");
    if (role == Qt::DisplayRole) {
        switch (section) {
        case colInclude: return QStringLiteral("Include\nIn Menu");
        case colTitle: return QStringLiteral("Title");
        case colCategory: return QStringLiteral("Category");
        case colCDPath: return QStringLiteral("CD Path");
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && section == colTitle)
        return int(Qt::AlignCenter);
    // A first click on a column sorts it A to Z; the next one reverses it.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags TAppListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == colInclude)
        f |= Qt::ItemIsUserCheckable;
    // A category is picked from the project's list, so without categories there is nothing to edit
    // and the cell stays closed.
    if (index.column() == colTitle || (index.column() == colCategory && categoriesEditable_))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TAppListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (index.column() == colInclude && role == Qt::CheckStateRole) {
        // The tick goes into the model before the signal, because lstAppsChange reads it back with
        // IsChecked.
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        emit RowTicked(index.row());
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // Texts are not stored here. The signals take them to the page, which checks them, writes the
    // store and then calls SetTitle or SetCategory; true means the edit was passed on, not that it
    // was kept as typed.
    if (index.column() == colTitle)
        emit TitleEdited(index.row(), value.toString());
    else if (index.column() == colCategory && categoriesEditable_)
        emit CategoryEdited(index.row(), value.toString());
    else
        return false;
    return true;
}

// Replaces the whole list. The tick count is taken afresh and the sort keys are dropped before
// endResetModel, since the proxy may sort again on that signal and would otherwise compare the old
// rows' keys.
void TAppListModel::Reset(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    checked_ = 0;
    for (const Row& r : rows_)
        checked_ += r.checked ? 1 : 0;
    for (auto& keys : keys_)
        keys.clear();
    endResetModel();
}

void TAppListModel::Append(const Row& row)
{
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    rows_.push_back(row);
    checked_ += row.checked ? 1 : 0;
    // A column's key list is either empty, as it has not been sorted yet, or has one key a row.
    // The blank key added here keeps the lengths equal and is filled when Less needs it.
    for (auto& keys : keys_)
        if (!keys.empty())
            keys.emplace_back();
    endInsertRows();
}

void TAppListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    // The count is corrected while the row can still be read; after the erase this index means the
    // next row.
    checked_ -= rows_[size_t(row)].checked ? 1 : 0;
    rows_.erase(rows_.begin() + row);
    // Keys are found by row number, so the same place must go from each list in use, or the rows
    // below would sort by their neighbours' keys.
    for (auto& keys : keys_)
        if (!keys.empty())
            keys.erase(keys.begin() + row);
    endRemoveRows();
}

void TAppListModel::Forget(int row, int column)
{
    // Drops one cached sort key after its text changed. It must go before dataChanged, because the
    // proxy may compare the row again while that signal is being handled.
    auto& keys = keys_[size_t(column)];
    if (!keys.empty())
        keys[size_t(row)].clear();
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void TAppListModel::SetTitle(int row, const QString& title)
{
    rows_[size_t(row)].title = title;
    Forget(row, colTitle);
}

void TAppListModel::SetCategory(int row, const QString& category)
{
    rows_[size_t(row)].category = category;
    Forget(row, colCategory);
}

void TAppListModel::SetCDPath(int row, const QString& cdPath)
{
    rows_[size_t(row)].cdPath = cdPath;
    Forget(row, colCDPath);
}

void TAppListModel::SetChecked(int row, bool checked)
{
    Row& r = rows_[size_t(row)];
    // An equal value leaves at once. Without this, setting a tick twice would count it twice, and
    // views would be told of a change that did not happen.
    if (r.checked == checked)
        return;
    r.checked = checked;
    checked_ += checked ? 1 : -1;
    const QModelIndex at = index(row, colInclude);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

bool TAppListModel::Less(int column, int left, int right) const
{
    // Unticked sorts before ticked, so an ascending sort puts the ticked rows last. Two equal
    // ticks give false both ways, as a strict order must.
    if (column == colInclude)
        return !rows_[size_t(left)].checked && rows_[size_t(right)].checked;
    // A key is never empty once made: it holds the ends of its levels.
    auto& keys = keys_[size_t(column)];
    // Keys are made on demand: the list gets its length at the first comparison in this column,
    // each key when its row is first compared. A sort compares a row many times but converts its
    // text once.
    if (keys.empty())
        keys.resize(rows_.size());
    auto key = [&](int row) -> const std::string& {
        std::string& k = keys[size_t(row)];
        if (k.empty())
            k = corvane::TitleSortKey(Text(row, column).toStdString());
        return k;
    };
    // Both references point into the same vector. That holds because the resize is done before and
    // filling a key does not move the others.
    return key(left) < key(right);
}

namespace {

// The list as the view shows it: sorted by a column when the user clicks its
// header, the catalogue's own order otherwise. Only the view's order changes.
class TAppListSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // The proxy passes indexes of the source model, so the rows fit Less as they are. The cast
        // relies on a TAppListModel having been set as the source.
        return static_cast<const TAppListModel*>(sourceModel())->Less(left.column(), left.row(), right.row());
    }
};

// Edits a title or a category in place: a title takes what the disc's code
// page can hold, at most 100 characters, as "Title:" does; a category is
// chosen from the project's categories.
class TAppListDelegate : public QStyledItemDelegate {
public:
    // The categories come as a function, not a list, so an editor opened later shows the
    // categories the project has by then.
    TAppListDelegate(TfrmApplicationGrid* page, std::function<QStringList()> categories)
        : QStyledItemDelegate(page), page_(page), categories_(std::move(categories))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == TAppListModel::colCategory) {
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cbCategoryInPlace"));
            box->setEditable(false);
            // The base class carries the value between cell and box through the box's current
            // text, so no further overrides are needed.
            box->addItems(categories_());
            return box;
        }
        // The base class chooses the editor, so the cast may give null; nothing is opened then.
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (editor) {
            editor->setObjectName(QStringLiteral("txtTitleInPlace"));
            editor->setMaxLength(100);
            // The handler holds a guarded pointer, which turns null if the page is destroyed while
            // an editor still exists.
            QPointer<TfrmApplicationGrid> page = page_;
            // textEdited comes from the user's typing and not from setText, so putting the cleaned
            // text back does not run this handler again.
            connect(editor, &QLineEdit::textEdited, editor, [editor, page](const QString& text) {
                if (!page)
                    return;
                int caret = editor->cursorPosition();
                const QString kept = page->RefuseMissing(text, &caret);
                if (kept != text) {
                    editor->setText(kept);
                    editor->setCursorPosition(caret);
                }
            });
        }
        return editor;
    }

private:
    TfrmApplicationGrid* page_;
    std::function<QStringList()> categories_;
};

} // namespace

// ------------------------------------------------------------------- page

TfrmApplicationGrid::TfrmApplicationGrid(TfrmMain& main, corvane::ProjectConfig& project, corvane::DataStore& store,
                                         QWidget* parent)
    : ProjectPage(parent), main_(main), project_(project), store_(store),
      codePage_(corvane::ProjectDiscCodePage(project.GetProjectFolder()))
{
    setObjectName(QStringLiteral("frmApplicationGrid"));
    // Has to come before the menu is filled below, as it makes actSetCategory_.
    BuildControls();

    // While a file search fills the catalogue nothing here may touch it.
    connect(&FileSearchThread::Monitor(), &FileSearchMonitor::RunningChanged, this,
            [this](bool running) { setEnabled(!running); });
    // The signal tells of changes alone; a search already under way when the page opens has to be
    // asked for.
    setEnabled(!FileSearchThread::IsRunning());

    // While the page shows, the Edit menu holds its command.
    editMenu_ = main_.EditMenu();
    if (editMenu_) {
        editMenu_->clear();
        editMenu_->addAction(actSetCategory_);
        editMenu_->menuAction()->setEnabled(true);
    }
}

TfrmApplicationGrid::~TfrmApplicationGrid()
{
    // A repeat is harmless: after an earlier ClosePage editMenu_ is null and the call returns.
    ClosePage();
    const auto* split = findChild<QSplitter*>(QStringLiteral("splApps"));
    // Stored after a drag alone, so a division the layout worked out by itself does not become the
    // user's setting.
    if (split && split->property("dragged").toBool())
        SettingsStore::open(QStringLiteral("FileList"))->setValue(QStringLiteral("Splitter"), split->saveState());
}

void TfrmApplicationGrid::ClosePage()
{
    if (!editMenu_)
        return;
    editMenu_->removeAction(actSetCategory_);
    // The menu is switched off when nothing is left in it; actions that others have put there keep
    // it in use.
    if (editMenu_->actions().isEmpty())
        editMenu_->menuAction()->setEnabled(false);
    editMenu_ = nullptr;
}

void TfrmApplicationGrid::BuildControls()
{
    // The helpers make their widgets as children of the page; the layouts later move them into the
    // group or the pane they are placed in.
    auto lineEdit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    // The page's background panel.
    auto* CoolPanel1 = new QFrame(this);
    CoolPanel1->setObjectName(QStringLiteral("CoolPanel1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(CoolPanel1);

    model_ = new TAppListModel(this);
    sorted_ = new TAppListSortModel(this);
    sorted_->setSourceModel(model_);
    lstApps_ = new QTableView(CoolPanel1);
    lstApps_->setObjectName(QStringLiteral("lstApps"));
    lstApps_->setModel(sorted_);
    lstApps_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows take a category at once.
    lstApps_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Title and category are edited in place by F2 or a double click.
    lstApps_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lstApps_->setItemDelegate(new TAppListDelegate(this, [this] { return CategoryNames(); }));
    // A click on a header sorts the view by that column, a second click the
    // other way; the catalogue keeps its order (Sort List changes that).
    lstApps_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's marked section. The -1 set before it
    // means no section, so the list opens in the catalogue's order.
    lstApps_->setSortingEnabled(true);
    lstApps_->setShowGrid(true);
    lstApps_->setWordWrap(false);
    lstApps_->verticalHeader()->hide();
    // Fixed row heights keep a list of 100,000 rows as quick as a short one.
    lstApps_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lstApps_->verticalHeader()->setDefaultSectionSize(lstApps_->fontMetrics().height() + 6);
    lstApps_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lstApps_->horizontalHeader()->setSectionsClickable(true);
    lstApps_->horizontalHeader()->setStretchLastSection(true);
    // Every column is as wide as its caption and the sort arrow need, at
    // least its usual width.
    const int usual[TAppListModel::colCount] = {90, 155, 100, 120};
    const int arrow = lstApps_->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, lstApps_) +
                      2 * lstApps_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lstApps_);
    // With a caption hint of 80 and 24 for the arrow, the first column gets 104 instead of its
    // usual 90; a hint of 50 leaves it at 90.
    for (int column = 0; column < TAppListModel::colCount; ++column)
        lstApps_->setColumnWidth(column,
                                 qMax(usual[column], lstApps_->horizontalHeader()->sectionSizeHint(column) + arrow));
    lstApps_->setMinimumWidth(260);

    actSetCategory_ = new QAction(QStringLiteral("Set &Category..."), this);
    actSetCategory_->setObjectName(QStringLiteral("actSetCategory"));
    actSetCategory_->setStatusTip(QStringLiteral("Give the selected entries one category"));
    lstApps_->addAction(actSetCategory_);
    lstApps_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The selection stays visible when the list loses the focus.
    QPalette pal = lstApps_->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    lstApps_->setPalette(pal);

    txtFileCount_ = lineEdit("txtFileCount", true);
    txtIncludeFileCount_ = lineEdit("txtIncludeFileCount", true);
    for (QLineEdit* e : {txtFileCount_, txtIncludeFileCount_})
        e->setMaximumWidth(70);

    auto* group = new QGroupBox(QStringLiteral("File Properties:"), CoolPanel1);
    group->setObjectName(QStringLiteral("dxfGroupBox1"));
    chkInclude_ = new QCheckBox(group);
    chkInclude_->setObjectName(QStringLiteral("chkInclude"));
    txtTitle_ = lineEdit("txtTitle", false);
    // The same limit stands in the in-place editor and in lstAppsTitleEdited; change the three
    // together.
    txtTitle_->setMaxLength(100);
    lblCatagory_ = new QLabel(QStringLiteral("Category:"), group);
    lblCatagory_->setObjectName(QStringLiteral("lblCatagory"));
    cbCategoryList_ = new QComboBox(group);
    cbCategoryList_->setObjectName(QStringLiteral("cbCategoryList"));
    cbCategoryList_->setEditable(false);
    txtFilePath_ = lineEdit("txtFilePath", true);
    bttnBrowse_ = button("bttnBrowse", QStringLiteral("&Browse..."));
    txtCDPath_ = lineEdit("txtCDPath", false);
    txtDescription_ = new QPlainTextEdit(group);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    txtDescription_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDescription_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtPicture_ = lineEdit("txtPicture", true);
    bttnPictureBrowse_ = button("bttnPictureBrowse", QStringLiteral("B&rowse..."));
    bttnClear_ = button("bttnClear", QStringLiteral("&Clear"));
    chkbxInstallViewer_ = new QCheckBox(group);
    chkbxInstallViewer_->setObjectName(QStringLiteral("chkbxInstallViewer"));
    txtViewerName_ = lineEdit("txtViewerName", false);
    txtViewerPath_ = lineEdit("txtViewerPath", true);
    bttnViewerBrowse_ = button("bttnViewerBrowse", QStringLiteral("Bro&wse..."));

    bttnAdd_ = button("bttnAdd", QStringLiteral("&Add Item"));
    bttnDelete_ = button("bttnDelete", QStringLiteral("&Delete Item"));
    bttnSearch_ = button("bttnSearch", QStringLiteral("&Search for files"));
    bttnSort_ = button("bttnSort", QStringLiteral("Sort &List"));

    // The entry's fields: caption on the left, control (and its buttons) on
    // the right.
    auto* fields = new QGridLayout(group);
    int row = 0;
    // Adds one captioned line and moves row on, so the calls below decide the order from top to
    // bottom. A label passed in is used in place of a new one.
    auto addRow = [&](const QString& caption, QWidget* control, QWidget* b1 = nullptr, QWidget* b2 = nullptr,
                      QLabel* label = nullptr) {
        if (!label)
            label = new QLabel(caption, group);
        label->setBuddy(control);
        fields->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        auto* line = new QHBoxLayout;
        line->addWidget(control, 1);
        if (b1)
            line->addWidget(b1);
        if (b2)
            line->addWidget(b2);
        fields->addLayout(line, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Include in Menu:"), chkInclude_);
    addRow(QStringLiteral("Title:"), txtTitle_);
    // The category's label is passed in because LoadCurrentEntry switches it on and off together
    // with the box.
    addRow(QString(), cbCategoryList_, nullptr, nullptr, lblCatagory_);
    addRow(QStringLiteral("File Path:"), txtFilePath_, bttnBrowse_);
    addRow(QStringLiteral("File Path on CD-ROM:"), txtCDPath_);
    addRow(QStringLiteral("Description:"), txtDescription_);
    fields->setRowStretch(row - 1, 1);
    // As wide as the other paths: Clear goes under its Browse button.
    addRow(QStringLiteral("Picture:"), txtPicture_, bttnPictureBrowse_);
    {
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(bttnClear_);
        // Takes a line of its own and counts it, so that the viewer's fields go below it and not
        // onto it.
        fields->addLayout(line, row++, 1);
    }
    addRow(QStringLiteral("Install Viewer:"), chkbxInstallViewer_);
    addRow(QStringLiteral("Viewer Name:"), txtViewerName_);
    addRow(QStringLiteral("Viewer Installer:"), txtViewerPath_, bttnViewerBrowse_);
    fields->setColumnStretch(1, 1);

    // One count under the other: side by side they would make the list's
    // side wider than a large font leaves room for.
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("File Count:"), CoolPanel1), 0, 0);
    counts->addWidget(txtFileCount_, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Include File Count:"), CoolPanel1), 1, 0);
    counts->addWidget(txtIncludeFileCount_, 1, 1);
    counts->setColumnStretch(2, 1);

    // The list and the fields share the page by a splitter: the list's
    // columns may want more room than the fields, or less.
    auto* split = new QSplitter(Qt::Horizontal, CoolPanel1);
    split->setObjectName(QStringLiteral("splApps"));
    split->setChildrenCollapsible(false);
    auto* leftPane = new QWidget(split);
    auto* rightPane = new QWidget(split);
    auto* left = new QVBoxLayout(leftPane);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(lstApps_, 1);
    left->addLayout(counts);
    auto* right = new QVBoxLayout(rightPane);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(group, 1);
    // Two rows of two, so that a large font still finds room for all four
    // at the window's smallest size.
    auto* buttons = new QGridLayout;
    buttons->addWidget(bttnAdd_, 0, 0);
    buttons->addWidget(bttnDelete_, 0, 1);
    buttons->addWidget(bttnSearch_, 1, 0);
    buttons->addWidget(bttnSort_, 1, 1);
    right->addLayout(buttons);

    split->addWidget(leftPane);
    split->addWidget(rightPane);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // Where the author last dragged the splitter is where it stays, for every
    // project; the page stores it when it closes.
    split->restoreState(SettingsStore::open(QStringLiteral("FileList"))->value(QStringLiteral("Splitter")).toByteArray());
    // The mark lives on the splitter itself, where the destructor looks for it.
    connect(split, &QSplitter::splitterMoved, this, [split] { split->setProperty("dragged", true); });
    auto* panel = new QHBoxLayout(CoolPanel1);
    panel->addWidget(split);

    // The current entry follows the view's current row within the selection.
    auto rowChanged = [this] {
        UpdateCommands();
        const int current = CurrentRow();
        if (current >= 0)
            lstAppsChange(current);
    };
    // Both signals are needed: the current row can move within a selection that stays the same,
    // and the selection can change around a current row that stays. A click that raises both loads
    // the entry twice with the same result.
    connect(lstApps_->selectionModel(), &QItemSelectionModel::selectionChanged, this, rowChanged);
    connect(lstApps_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, rowChanged);
    connect(model_, &TAppListModel::RowTicked, this, &TfrmApplicationGrid::lstAppsChange);
    connect(model_, &TAppListModel::TitleEdited, this, &TfrmApplicationGrid::lstAppsTitleEdited);
    connect(model_, &TAppListModel::CategoryEdited, this, &TfrmApplicationGrid::lstAppsCategoryEdited);
    connect(actSetCategory_, &QAction::triggered, this, &TfrmApplicationGrid::mnuSetCategoryClick);
    connect(chkInclude_, &QCheckBox::toggled, this, &TfrmApplicationGrid::chkIncludeClick);
    // textChanged also answers to setText. Browse, Clear and txtFilePathChange use this to store a
    // value by just setting the field, and code that must not store raises Updating first.
    connect(txtTitle_, &QLineEdit::textChanged, this, &TfrmApplicationGrid::txtTitleChange);
    // activated comes from the user's choice alone, so filling or clearing the box in
    // LoadCurrentEntry stores no category.
    connect(cbCategoryList_, &QComboBox::activated, this, &TfrmApplicationGrid::cbCategoryListChange);
    connect(txtFilePath_, &QLineEdit::textChanged, this, &TfrmApplicationGrid::txtFilePathChange);
    connect(txtCDPath_, &QLineEdit::textChanged, this, &TfrmApplicationGrid::txtCDPathChange);
    connect(bttnBrowse_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnBrowseClick);
    connect(txtDescription_, &QPlainTextEdit::textChanged, this, &TfrmApplicationGrid::txtDescriptionChange);
    connect(txtPicture_, &QLineEdit::textChanged, this, &TfrmApplicationGrid::txtPictureChange);
    connect(bttnPictureBrowse_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnPictureBrowseClick);
    connect(bttnClear_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnClearClick);
    connect(chkbxInstallViewer_, &QCheckBox::toggled, this, &TfrmApplicationGrid::chkbxInstallViewerClick);
    connect(txtViewerName_, &QLineEdit::textChanged, this, &TfrmApplicationGrid::txtViewerNameChange);
    connect(txtViewerPath_, &QLineEdit::textChanged, this, &TfrmApplicationGrid::txtViewerPathChange);
    connect(bttnViewerBrowse_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnViewerBrowseClick);
    connect(bttnAdd_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnAddClick);
    connect(bttnDelete_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnDeleteClick);
    connect(bttnSearch_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnSearchClick);
    connect(bttnSort_, &QPushButton::clicked, this, &TfrmApplicationGrid::bttnSortClick);
}

void TfrmApplicationGrid::showEvent(QShowEvent* event)
{
    ProjectPage::showEvent(event);
    // The list is filled at the first showing; later ones keep the selection, the sorting and the
    // scroll position.
    if (!shown_) {
        shown_ = true;
        RefreshList();
    }
}

// ---------------------------------------------------------------- helpers

int TfrmApplicationGrid::CurrentRow() const
{
    const QItemSelectionModel* selection = lstApps_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The view can have a current row that is not selected, for instance after clearSelection. It
    // counts only while selected; otherwise the first selected row stands in, and -1 means there
    // is none.
    if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
        return sorted_->mapToSource(current).row();
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : sorted_->mapToSource(rows.first()).row();
}

std::vector<int> TfrmApplicationGrid::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : lstApps_->selectionModel()->selectedRows())
        rows.push_back(sorted_->mapToSource(index).row());
    // The selection comes in no fixed order, and a sorted view shows rows in another order than
    // the catalogue's. Mapped and sorted, the numbers run in the catalogue's order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QModelIndex TfrmApplicationGrid::ViewIndex(int row) const { return sorted_->mapFromSource(model_->index(row, 0)); }

ApplicationRecord* TfrmApplicationGrid::Current()
{
    const int row = CurrentRow();
    // Null without a selection or when the row has no record in the store. Handlers ask for it
    // after EnsureOneEntry, which may have added the record.
    return row >= 0 && row < store_.Count() ? &store_.Record(row) : nullptr;
}

void TfrmApplicationGrid::SelectRow(int row)
{
    const QModelIndex at = ViewIndex(row);
    // The selection goes first. While its signal is handled the current index may still be the old
    // row, which is no longer selected, so CurrentRow falls back to the new one. NoUpdate then
    // moves the current index without touching the selection.
    lstApps_->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lstApps_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

QString TfrmApplicationGrid::DialogFilter(const QString& pairs)
{
    // "label|patterns|" pairs become "label (patterns)" entries; the label's
    // own bracketed patterns give way to the ones the entry really applies.
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList entries;
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Steps through whole pairs; a label without patterns after it is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        // The pair Metafiles(*.emf) and *.wmf first loses its bracket and then becomes Metafiles
        // (*.wmf).
        label.remove(bracketed);
        QString patterns = parts[i + 1];
        // Qt wants the patterns of one entry parted by spaces and the entries by two semicolons.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void TfrmApplicationGrid::SetDescriptionText(const QString& text)
{
    // The catalogue keeps Windows line ends; the editor works with its own.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtDescription_->setPlainText(shown);
}

QString TfrmApplicationGrid::DescriptionText() const
{
    QString text = txtDescription_->toPlainText();
    // The editor hands out plain newlines, so none gets a second carriage return. This undoes what
    // SetDescriptionText did, and an untouched text goes back as it came.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

// ------------------------------------------------------------ refreshing

void TfrmApplicationGrid::RefreshList()
{
    Updating = true;
    // Sorting is dropped before the new rows arrive, so the list starts in the catalogue's order
    // and row 0 is also the top one on the screen.
    lstApps_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    const int count = store_.Count();
    std::vector<TAppListModel::Row> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const ApplicationRecord& r = store_.Record(i);
        const std::string_view title = r.TitleView();
        rows.push_back({DiscText::ToQString(std::string(title), codePage_), r.GetIncludeInMenu(),
                        DiscText::ToQString(r.GetCategory(), codePage_), DiscText::ToQString(r.GetCDPath(), codePage_)});
    }
    // Set before the reset, so the flags are right when the view reads the new rows.
    model_->SetCategoriesEditable(project_.Categories().Count() > 0);
    model_->Reset(std::move(rows));

    // Must follow the reset, because the entry it may add is appended to the model as well; done
    // earlier, the reset would meet a row it did not expect.
    EnsureOneEntry();
    SelectRow(0);
    lstApps_->scrollToTop();
    // Called directly, since the row change handler returns while Updating is set.
    LoadCurrentEntry();
    Updating = false;
    UpdateCounts();
}

void TfrmApplicationGrid::LoadCurrentEntry()
{
    const ApplicationRecord* r = Current();
    // Without a current entry the fields keep what they show.
    if (!r)
        return;
    Updating = true;
    txtCDPath_->setText(DiscText::ToQString(r->GetCDPath(), codePage_));
    SetDescriptionText(DiscText::ToQString(r->GetDescription(), codePage_));
    txtFilePath_->setText(HostPath::ToQString(r->GetFilePath()));
    chkInclude_->setChecked(r->GetIncludeInMenu());
    txtTitle_->setText(DiscText::ToQString(r->GetTitle(), codePage_));
    txtPicture_->setText(HostPath::ToQString(r->GetPicture()));
    chkbxInstallViewer_->setChecked(r->GetInstallViewer());
    txtViewerName_->setText(DiscText::ToQString(r->GetViewerName(), codePage_));
    txtViewerPath_->setText(HostPath::ToQString(r->GetViewerPath()));

    cbCategoryList_->setCurrentIndex(-1);
    const corvane::SortedTextList& categories = project_.Categories();
    cbCategoryList_->clear();
    if (categories.Count() == 0) {
        cbCategoryList_->setEnabled(false);
        lblCatagory_->setEnabled(false);
    } else {
        cbCategoryList_->setEnabled(true);
        lblCatagory_->setEnabled(true);
        for (const std::string& c : categories.Items())
            cbCategoryList_->addItem(DiscText::ToQString(c, codePage_));
        const std::string category = r->GetCategory();
        int found = -1;
        // Compares the stored bytes, not the shown text. A category the project no longer has
        // leaves the box without a choice, and the entry keeps it until the user picks another.
        if (!category.empty())
            for (int i = 0; i < categories.Count() && found < 0; ++i)
                if (categories[i] == category)
                    found = i;
        cbCategoryList_->setCurrentIndex(found);
    }
    // Cleared outright, not put back to its former value: a caller that needs the flag afterwards
    // must raise it again.
    Updating = false;
}

QVariant TfrmApplicationGrid::ViewState() const
{
    const QHeaderView* header = lstApps_->horizontalHeader();
    // The row is the catalogue's, so it still finds its entry when the sorting differs.
    // RestoreViewState expects these three in this order.
    return QVariantList{CurrentRow(), header->sortIndicatorSection(), int(header->sortIndicatorOrder())};
}

void TfrmApplicationGrid::RestoreViewState(const QVariant& state)
{
    const QVariantList kept = state.toList();
    // The sorting comes first, because it decides where the row stands when it is scrolled to
    // below.
    if (kept.size() == 3)
        lstApps_->horizontalHeader()->setSortIndicator(kept[1].toInt(), Qt::SortOrder(kept[2].toInt()));
    // A state that is not a list is read as a bare row number: 7 means row 7, and an empty state
    // gives 0.
    const int row = kept.isEmpty() ? state.toInt() : kept[0].toInt();
    // A row beyond a list that has since become shorter is passed over, and the current row is not
    // loaded again.
    if (row < 0 || row >= model_->rowCount() || row == CurrentRow())
        return;
    SelectRow(row);
    lstApps_->scrollTo(ViewIndex(row));
}

void TfrmApplicationGrid::UpdateCounts()
{
    txtFileCount_->setText(QString::number(model_->rowCount()));
    txtIncludeFileCount_->setText(QString::number(model_->CheckedCount()));
}

void TfrmApplicationGrid::EnsureOneEntry()
{
    // Lets the user type into an empty catalogue: the first edit makes the entry it belongs to.
    // The add loads that entry into the fields, so callers save the typed value before and put it
    // back after.
    if (store_.Count() == 0)
        bttnAddClick();
}

// ------------------------------------------------------------- row change

void TfrmApplicationGrid::lstAppsChange(int row)
{
    // The row is the model's. While Updating is set the call comes from code that is filling the
    // page, and that code loads the entry itself.
    if (Updating || row < 0 || row >= model_->rowCount())
        return;
    Updating = true;
    // A row ticked outside the selection becomes the one selected row; a row
    // chosen within a selection keeps the others selected.
    if (!lstApps_->selectionModel()->isRowSelected(ViewIndex(row).row(), {}))
        SelectRow(row);
    else if (CurrentRow() != row)
        lstApps_->selectionModel()->setCurrentIndex(ViewIndex(row), QItemSelectionModel::NoUpdate);
    LoadCurrentEntry();
    if (ApplicationRecord* r = Current()) {
        const bool ticked = model_->IsChecked(row);
        // LoadCurrentEntry has left Updating false, so if this changes the box, chkIncludeClick
        // runs at once: it stores the tick, marks the store modified and refreshes the counts.
        chkInclude_->setChecked(ticked);
        // Choosing a row changes nothing; a tick that differs does.
        if (r->GetIncludeInMenu() != ticked) {
            const auto before = corvane::IncludedEntries(store_);
            r->SetIncludeInMenu(ticked);
            store_.SetModified();
            main_.FollowIncludedEntries(corvane::FollowEntries(before, corvane::IncludedEntries(store_)));
        }
    }
    Updating = false;
}

// -------------------------------------------------------------- write-back

bool TfrmApplicationGrid::BeginWriteBack(QLineEdit* edit)
{
    // Readies a field for storing. Text and caret are taken first, because an entry added below
    // loads its own values over them. False means that code is filling the fields or that there is
    // no entry; after true, Current is not null.
    const QString value = edit->text();
    const int caret = edit->cursorPosition();
    if (Updating)
        return false;
    EnsureOneEntry();
    // An entry added just now has refilled the fields: the typed text and
    // the caret go back as they were.
    const bool was = Updating;
    Updating = true;
    // setText would drop the field's undo history, so it is left out when the text is still there.
    if (edit->text() != value)
        edit->setText(value);
    edit->setCursorPosition(caret);
    Updating = was;
    return Current() != nullptr;
}

void TfrmApplicationGrid::FinishWriteBack() { store_.SetModified(); }

// The disc shows these fields in its code page: a character it cannot hold
// is refused at the field and named in the status line, never stored as "?".
QString TfrmApplicationGrid::RefuseMissing(const QString& text, int* caret)
{
    const QString missing = DiscText::Missing(text, codePage_);
    if (missing.isEmpty())
        return text;
    QString kept;
    int keptCaret = 0;
    int at = 0; // UTF-16 position in text
    // Goes by whole characters, so one made of two UTF-16 units is kept or dropped as a unit,
    // while at still counts units as the caret does.
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!missing.contains(one))
            kept += one;
        at += int(one.size());
        // The caret lands behind the last kept character before it. With caret 2 in a text of
        // three whose second is refused, the kept length at that point is 1, so the caret becomes
        // 1.
        if (caret && at <= *caret)
            keptCaret = int(kept.size());
    }
    if (caret)
        *caret = keptCaret;
    main_.SetStatusText(
        QStringLiteral("The disc's code page (Windows-%1) cannot hold \"%2\"").arg(codePage_).arg(missing));
    return kept;
}

bool TfrmApplicationGrid::BeginDiscTextWriteBack(QLineEdit* edit)
{
    int caret = edit->cursorPosition();
    const QString kept = RefuseMissing(edit->text(), &caret);
    // Updating is raised so that setText does not start the field's handler a second time inside
    // this one. BeginWriteBack then works on the cleaned text, and that is what the caller stores.
    if (kept != edit->text()) {
        const bool was = Updating;
        Updating = true;
        edit->setText(kept);
        edit->setCursorPosition(caret);
        Updating = was;
    }
    return BeginWriteBack(edit);
}

void TfrmApplicationGrid::txtTitleChange()
{
    if (!BeginDiscTextWriteBack(txtTitle_))
        return;
    Current()->SetTitle(DiscText::FromQString(txtTitle_->text(), codePage_));
    // The table follows the store. In a list sorted by title the row may jump on the screen, but
    // CurrentRow maps it back and still means the same entry.
    model_->SetTitle(CurrentRow(), txtTitle_->text());
    FinishWriteBack();
}

void TfrmApplicationGrid::txtCDPathChange()
{
    if (!BeginDiscTextWriteBack(txtCDPath_))
        return;
    Current()->SetCDPath(DiscText::FromQString(txtCDPath_->text(), codePage_));
    model_->SetCDPath(CurrentRow(), txtCDPath_->text());
    FinishWriteBack();
}

void TfrmApplicationGrid::txtPictureChange()
{
    // The field is read-only, so changes come from Browse and Clear. A picture is a path on this
    // computer, not text on the disc, and is not held to the disc's code page.
    const QString value = txtPicture_->text();
    if (Updating)
        return;
    EnsureOneEntry();
    Updating = true;
    txtPicture_->setText(value);
    Updating = false;
    if (ApplicationRecord* r = Current()) {
        r->SetPicture(HostPath::FromQString(value));
        FinishWriteBack();
    }
}

void TfrmApplicationGrid::txtViewerNameChange()
{
    if (!BeginDiscTextWriteBack(txtViewerName_))
        return;
    Current()->SetViewerName(DiscText::FromQString(txtViewerName_->text(), codePage_));
    FinishWriteBack();
}

void TfrmApplicationGrid::txtViewerPathChange()
{
    // A host path like the picture's, so it skips the code page check that the viewer's name gets.
    if (!BeginWriteBack(txtViewerPath_))
        return;
    Current()->SetViewerPath(HostPath::FromQString(txtViewerPath_->text()));
    FinishWriteBack();
}

void TfrmApplicationGrid::txtDescriptionChange()
{
    int caret = txtDescription_->textCursor().position();
    // The value is taken before EnsureOneEntry, which may load a new entry's empty description
    // over it.
    const QString value = RefuseMissing(txtDescription_->toPlainText(), &caret);
    if (Updating)
        return;
    EnsureOneEntry();
    Updating = true;
    // Replaced only when different: setPlainText sends the caret to the start and clears the undo
    // history, which would disturb each keystroke.
    if (txtDescription_->toPlainText() != value)
        txtDescription_->setPlainText(value);
    QTextCursor cursor = txtDescription_->textCursor();
    // A cursor position past the end would be refused, hence the limit to the text's length.
    cursor.setPosition(qMin(caret, int(value.size())));
    txtDescription_->setTextCursor(cursor);
    Updating = false;
    if (ApplicationRecord* r = Current()) {
        r->SetDescription(DiscText::FromQString(DescriptionText(), codePage_));
        FinishWriteBack();
    }
}

void TfrmApplicationGrid::chkIncludeClick()
{
    // A new entry starts ticked, and loading it sets the box again; without the saved value,
    // unticking in an empty catalogue would be lost.
    const bool value = chkInclude_->isChecked();
    if (Updating)
        return;
    EnsureOneEntry();
    Updating = true;
    chkInclude_->setChecked(value);
    Updating = false;
    if (ApplicationRecord* r = Current()) {
        // Must be read before the record changes: FollowEntries works from the included entries
        // before and after.
        const auto before = corvane::IncludedEntries(store_);
        r->SetIncludeInMenu(value);
        // SetChecked does not send RowTicked, so the change does not come back through
        // lstAppsChange. The counts below are read from the model and therefore follow it.
        model_->SetChecked(CurrentRow(), value);
        FinishWriteBack();
        UpdateCounts();
        main_.FollowIncludedEntries(corvane::FollowEntries(before, corvane::IncludedEntries(store_)));
    }
}

void TfrmApplicationGrid::chkbxInstallViewerClick()
{
    const bool value = chkbxInstallViewer_->isChecked();
    if (Updating)
        return;
    // May load a fresh entry over the box, so the clicked value is set again before it is stored.
    EnsureOneEntry();
    Updating = true;
    chkbxInstallViewer_->setChecked(value);
    Updating = false;
    if (ApplicationRecord* r = Current()) {
        r->SetInstallViewer(value);
        FinishWriteBack();
    }
}

void TfrmApplicationGrid::cbCategoryListChange(int)
{
    // A choice of the user's own: it is stored even while the page fills.
    const int index = cbCategoryList_->currentIndex();
    EnsureOneEntry();
    if (index >= 0) {
        const bool was = Updating;
        Updating = true;
        // If an entry was just added, loading it has emptied the choice; the saved index brings it
        // back.
        cbCategoryList_->setCurrentIndex(index);
        Updating = was;
        if (ApplicationRecord* r = Current()) {
            r->SetCategory(DiscText::FromQString(cbCategoryList_->itemText(index), codePage_));
            model_->SetCategory(CurrentRow(), cbCategoryList_->itemText(index));
        }
    }
    store_.SetModified();
}

// --------------------------------------------------------------- file path

void TfrmApplicationGrid::txtFilePathChange()
{
    // Takes a new path into the entry and derives the rest from it: the path on the disc and, for
    // an entry without a title of its own, title and description.
    const QString path = txtFilePath_->text();
    if (!BeginWriteBack(txtFilePath_))
        return;
    ApplicationRecord* r = Current();
    r->SetFilePath(HostPath::FromQString(path));

    // Updating is false here, so setting the field runs txtCDPathChange, which stores the path and
    // updates the table.
    txtCDPath_->setText(HostPath::ToQString(corvane::FileSearch::CDPathBelowRoot(HostPath::FromQString(path))));
    store_.SetModified();

    const QString title = DiscText::ToQString(r->GetTitle(), codePage_);
    if (!title.isEmpty() && title != kNewItem)
        return; // the user's own title stays
    const QString name = FileNameOf(path);
    // Splits at the last dot: setup.exe gives setup and .exe, notes.old.txt gives notes.old and
    // .txt. A name without a dot is kept whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    const QString bare = dot >= 0 ? name.left(dot) : name;

    if (extension == QLatin1String(".exe")) {
        corvane::TPemExeVersion version;
        version.SetExeName(HostPath::FromQString(path));
        const QString product = DiscText::ToQString(version.GetProductName());
        const QString fileDescription = DiscText::ToQString(version.GetFileDescription());
        // Title and description are stored by the fields' own handlers. The bare name goes in
        // first and stays where the program carries no version texts; with a product name the
        // title becomes setup - Product, cut at the field's 100 characters.
        txtTitle_->setText(bare);
        SetDescriptionText(bare);
        if (!product.isEmpty())
            txtTitle_->setText(bare + QStringLiteral(" - ") + product);
        if (!fileDescription.isEmpty() && !DescriptionText().isEmpty())
            SetDescriptionText(fileDescription);
    } else {
        txtTitle_->setText(bare);
        SetDescriptionText(bare);
    }
}

void TfrmApplicationGrid::AddFileEntry(const QString& path)
{
    // A running search is filling the catalogue, so the file is left out rather than added beside
    // it.
    if (FileSearchThread::IsRunning())
        return;
    bttnAddClick();
    // The new entry is selected by now, so setting the path sends it, and what follows from it,
    // into that entry.
    txtFilePath_->setText(path);
}

// ------------------------------------------------------------------ browse

void TfrmApplicationGrid::Browse(QLineEdit* target, const QString& pairs)
{
    // An empty field starts in the documents folder.
    const QString start = target->text().isEmpty() ? DocumentsFolder() : target->text();
    const QString file = Prompt::instance().openFileName(this, QString(), start, DialogFilter(pairs));
    if (file.isEmpty())
        return;
    // Done before the field is set: an entry added afterwards would load its empty path over the
    // chosen one.
    EnsureOneEntry();
    // The field's handler does the storing. Choosing the file already shown changes no text and so
    // stores nothing.
    target->setText(QDir::toNativeSeparators(file));
}

void TfrmApplicationGrid::bttnBrowseClick()
{
    QString pairs = QStringLiteral("all files (*.*)|*.*|");
    for (const std::string& type : project_.FileTypes().Items()) {
        const QString t = DiscText::ToQString(type);
        // The type txt adds txt files (*.txt)|*.txt| to the pairs.
        pairs += t + QStringLiteral(" files (*.") + t + QStringLiteral(")|*.") + t + QLatin1Char('|');
    }
    Browse(txtFilePath_, pairs);
}

void TfrmApplicationGrid::bttnPictureBrowseClick() { Browse(txtPicture_, kPictureFilter); }

void TfrmApplicationGrid::bttnViewerBrowseClick() { Browse(txtViewerPath_, kViewerFilter); }

void TfrmApplicationGrid::bttnClearClick() { txtPicture_->clear(); }

// ------------------------------------------------------------- add, delete

void TfrmApplicationGrid::bttnAddClick()
{
    lstApps_->clearSelection();
    // Store and model both append at the end, so the new entry has the same number in each. The
    // values must agree with the row appended below: the same title, ticked, no category and no
    // path.
    store_.AddRecord("", "", DiscText::FromQString(kNewItem), "", "", true, "", false, "", "");
    store_.SetModified();
    Updating = true;
    model_->Append({kNewItem, true, QString(), QString()});
    // Cleared before SelectRow, because the row change handler, which loads the new entry, returns
    // while it is set. Callers of EnsureOneEntry can therefore find the flag false afterwards.
    Updating = false;
    const int last = model_->rowCount() - 1;
    SelectRow(last);
    // In a sorted list the new entry may stand in the middle, so the view is asked where it is.
    lstApps_->scrollTo(ViewIndex(last));
    UpdateCounts();
}

void TfrmApplicationGrid::bttnDeleteClick()
{
    // Deletes the current entry alone, even when several rows are selected.
    const int row = CurrentRow();
    if (row < 0) {
        Prompt::instance().message(this, Prompt::Kind::Error,
                                   QStringLiteral("Please select an item in the grid to delete."));
        return;
    }
    // Row and entry go together, so no handler sees one without the other.
    const bool was = Updating;
    Updating = true;
    const auto before = corvane::IncludedEntries(store_);
    // The neighbour is the one on the screen, in the order the list shows.
    const int shownAt = ViewIndex(row).row();
    model_->Remove(row);
    store_.DeleteRecord(row);
    store_.SetModified();
    // The list may have moved its selection on by itself; the neighbour is
    // chosen below, and its selection must reach the row change handler.
    lstApps_->clearSelection();
    Updating = was;

    // With no entry left nothing loads the fields, so they are emptied by hand. Updating keeps
    // that from being taken for typing, which would at once add a new entry.
    if (model_->rowCount() == 0) {
        Updating = true;
        txtCDPath_->clear();
        txtDescription_->clear();
        txtFilePath_->clear();
        txtTitle_->clear();
        txtPicture_->clear();
        chkInclude_->setChecked(true);
        Updating = false;
    } else {
        // The row above takes over: after deleting the fourth shown row, 3, it is 2, and after the
        // top one the new top row, 0.
        const int shownNext = shownAt <= 0 ? 0 : shownAt - 1;
        const int next = sorted_->mapToSource(sorted_->index(shownNext, 0)).row();
        SelectRow(next);
        lstApps_->scrollTo(ViewIndex(next));
    }
    UpdateCounts();
    // Comes last, when store and list have both lost the entry, with the state saved before the
    // removal.
    main_.FollowIncludedEntries(corvane::FollowEntries(before, corvane::IncludedEntries(store_)));
}

void TfrmApplicationGrid::bttnSearchClick() { main_.mnuSearchForFilesClick(); }

void TfrmApplicationGrid::bttnSortClick() { main_.mnuSortFilesClick(); }

// ---------------------------------------------------------- in-place edits

void TfrmApplicationGrid::lstAppsTitleEdited(int row, const QString& title)
{
    if (row < 0 || row >= store_.Count())
        return;
    // The same rules as the Title field: unfit characters are dropped and the length is limited.
    // An edit that ends as it began does not mark the project modified.
    const QString kept = RefuseMissing(title, nullptr).left(100);
    if (kept == model_->Title(row))
        return;
    store_.Record(row).SetTitle(DiscText::FromQString(kept, codePage_));
    model_->SetTitle(row, kept);
    store_.SetModified();
    // The field on the right shows the same entry and has to follow. Updating stops txtTitleChange
    // from storing the title once more.
    if (row == CurrentRow()) {
        const bool was = Updating;
        Updating = true;
        txtTitle_->setText(kept);
        Updating = was;
    }
}

void TfrmApplicationGrid::lstAppsCategoryEdited(int row, const QString& category)
{
    // An empty choice comes from an editor closed without a category, and does not wipe the one
    // the entry has.
    if (row < 0 || row >= store_.Count() || category.isEmpty() || category == model_->Category(row))
        return;
    store_.Record(row).SetCategory(DiscText::FromQString(category, codePage_));
    model_->SetCategory(row, category);
    store_.SetModified();
    // Loads the fields again so that the category box shows the new choice.
    if (row == CurrentRow())
        LoadCurrentEntry();
}

QStringList TfrmApplicationGrid::CategoryNames() const
{
    QStringList names;
    for (const std::string& c : project_.Categories().Items())
        names << DiscText::ToQString(c, codePage_);
    return names;
}

void TfrmApplicationGrid::UpdateCommands()
{
    // Runs on selection changes, which is also when a change in the project's categories takes
    // effect on the command.
    actSetCategory_->setEnabled(project_.Categories().Count() > 0 && lstApps_->selectionModel()->hasSelection());
}

void TfrmApplicationGrid::mnuSetCategoryClick()
{
    const std::vector<int> rows = SelectedRows();
    const QStringList categories = CategoryNames();
    if (rows.empty() || categories.isEmpty())
        return;
    const int current = CurrentRow();
    // The box opens on the current entry's category. An unknown or empty one gives -1 from
    // indexOf, which becomes 0, the first category.
    const int preset = current >= 0 ? qMax(0, int(categories.indexOf(model_->Category(current)))) : 0;
    const QString chosen = Prompt::instance().item(this, QStringLiteral("Set Category"),
                                                   QStringLiteral("Category of the selected entries:"), categories,
                                                   preset);
    // An empty answer is a cancel; the entries keep their categories.
    if (chosen.isEmpty())
        return;
    const std::string bytes = DiscText::FromQString(chosen, codePage_);
    for (const int row : rows) {
        store_.Record(row).SetCategory(bytes);
        // In a list sorted by category rows may move after each call. The numbers in rows are the
        // catalogue's, which sorting leaves alone, so the loop still reaches the right entries.
        model_->SetCategory(row, chosen);
    }
    store_.SetModified();
    // The current entry is one of those changed, so its fields are loaded again.
    LoadCurrentEntry();
}

} // namespace corvane::tarn
