#pragma once
// The Objects tree: the menu window, its panels and their controls by name
// and class, a view of the design document. Selecting in the tree selects in
// the designer and the other way round, several controls at once too.
#include <QTreeWidget>

namespace corvane {
class FormComponent;
} // namespace corvane

namespace corvane::tarn {

class DesignDocument;

class TObjectTree : public QTreeWidget {
    Q_OBJECT
public:
    TObjectTree(DesignDocument& design, QWidget* parent = nullptr);

    // The item of a component (the window's item for the window), or null.
    QTreeWidgetItem* ItemOf(const corvane::FormComponent* component) const;
    corvane::FormComponent* ComponentOf(const QTreeWidgetItem* item) const;

private:
    // Fills the tree from the document anew.
    void Rebuild();
    void AddItems(QTreeWidgetItem* parent, const corvane::FormComponent& container);
    // Marks the document's selection in the tree.
    void ShowSelection();
    // Makes the tree's marked items the document's selection.
    void TakeSelection();

    DesignDocument& Design_;
    bool Syncing_ = false;
};

} // namespace corvane::tarn
