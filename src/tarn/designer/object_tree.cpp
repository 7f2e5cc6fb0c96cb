/*
 * Mirrors the design document as a tree and keeps the two selections in step. A change signal
 * rebuilds the items, each carrying the address of its component, and then marks the document's
 * selection again. Both directions share Syncing_: while one side is being updated, the signals
 * that come back are ignored, so a selection does not echo between tree and document.
 */
#include "tarn/designer/object_tree.h"

#include "tarn/designer/design_document.h"
#include "core/designer/menu_controls.h"
#include "tarn/shell/qt_text.h"

#include <QHeaderView>
#include <QScrollBar>

namespace corvane::tarn {

namespace {
constexpr int ComponentRole = Qt::UserRole + 1;
} // namespace

TObjectTree::TObjectTree(DesignDocument& design, QWidget* parent) : QTreeWidget(parent), Design_(design)
{
    setObjectName(QStringLiteral("tvObjects"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Class")});
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    connect(&Design_, &DesignDocument::structureChanged, this, [this] { Rebuild(); });
    // A rename shows at once; values do not show in the tree.
    connect(&Design_, &DesignDocument::changed, this, [this] { Rebuild(); });
    connect(&Design_, &DesignDocument::selectionChanged, this, [this] { ShowSelection(); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { TakeSelection(); });
    Rebuild();
}

// A linear walk over the tree, which ShowSelection runs once per selected control.
QTreeWidgetItem* TObjectTree::ItemOf(const FormComponent* component) const
{
    for (QTreeWidgetItemIterator it(const_cast<TObjectTree*>(this)); *it; ++it)
        if (ComponentOf(*it) == component)
            return *it;
    return nullptr;
}

FormComponent* TObjectTree::ComponentOf(const QTreeWidgetItem* item) const
{
    // To Qt the address is a plain number that keeps nothing alive, so an item is good only as
    // long as its component; Rebuild replaces the items when the document changes.
    return item ? reinterpret_cast<FormComponent*>(item->data(0, ComponentRole).value<quintptr>()) : nullptr;
}

void TObjectTree::Rebuild()
{
    // clear() drops the tree's selection and reports that as a change. Without the flag
    // TakeSelection would pass it on and empty the document's selection.
    Syncing_ = true;
    clear();
    FormComponent& window = Design_.Window();
    auto* root = new QTreeWidgetItem(this, {DiscText::ToQString(window.Name()), DiscText::ToQString(window.ClassName())});
    root->setData(0, ComponentRole, QVariant::fromValue(quintptr(&window)));
    AddItems(root, window);
    expandAll();
    // The dock is never narrower than its names and classes: a cut name
    // is no name.
    const int name = qMax(sizeHintForColumn(0), header()->sectionSizeHint(0));
    const int cls = qMax(sizeHintForColumn(1), header()->sectionSizeHint(1));
    setColumnWidth(0, name);
    setMinimumWidth(name + cls + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
    Syncing_ = false;
    // The flag must be down by now, as ShowSelection returns at once while it is set.
    ShowSelection();
}

void TObjectTree::AddItems(QTreeWidgetItem* parent, const FormComponent& container)
{
    for (FormComponent* c : container.Controls()) {
        auto* item = new QTreeWidgetItem(parent, {DiscText::ToQString(c->Name()), DiscText::ToQString(c->ClassName())});
        item->setData(0, ComponentRole, QVariant::fromValue(quintptr(c)));
        // The palette's word for the kind, for those who know it by that.
        if (const ControlKind* kind = ControlKindOfClass(c->ClassName()))
            item->setToolTip(1, QString::fromLatin1(kind->paletteHint));
        if (c->IsContainer())
            AddItems(item, *c);
    }
}

void TObjectTree::ShowSelection()
{
    if (Syncing_)
        return;
    Syncing_ = true;
    clearSelection();
    const QList<FormComponent*>& selection = Design_.Selection();
    QTreeWidgetItem* current = nullptr;
    for (FormComponent* c : selection)
        if (QTreeWidgetItem* item = ItemOf(c)) {
            item->setSelected(true);
            current = current ? current : item;
        }
    if (selection.isEmpty() && topLevelItemCount() > 0)
        current = topLevelItem(0);
    // NoUpdate moves the current row without touching the marks; the plain call could reduce a
    // selection of several items to this one.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    Syncing_ = false;
}

void TObjectTree::TakeSelection()
{
    if (Syncing_)
        return;
    // In the tree's order; the window's own item stands for no control.
    QList<FormComponent*> controls;
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it)
        if (FormComponent* c = ComponentOf(*it); c && c->IsControl())
            controls << c;
    // The document's answering signal is ignored here, so a click on the window's row leaves that
    // row marked although the document's selection is then empty.
    Syncing_ = true;
    Design_.SetSelection(controls);
    Syncing_ = false;
}

} // namespace corvane::tarn
