/*
 * Offers a case-insensitively ordered list of texts beside an edit with add and delete buttons.
 * The list box itself is the only store: Fill loads it from a project list, the two click handlers
 * change it, and Items and ToList read it back. Texts are decoded, ordered and encoded with one
 * code page, so that number has to be right before the list is filled. A successful add or delete
 * ends with ItemsChanged, while Fill emits nothing, so an owner that depends on the count must
 * look at it again after filling.
 */
#include "tarn/catalogue/list_editor.h"

#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "core/util/sorted_text_list.h"
#include "core/util/text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace corvane::tarn {

SortedListEditor::SortedListEditor(const Names& names, QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* listLabel = new QLabel(names.listCaption, this);
    List_ = new QListWidget(this);
    List_->setObjectName(QLatin1String(names.list));
    List_->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel->setBuddy(List_);

    auto* editLabel = new QLabel(names.editCaption, this);
    Edit_ = new QLineEdit(this);
    Edit_->setObjectName(QLatin1String(names.edit));
    editLabel->setBuddy(Edit_);

    bttnAdd_ = new QPushButton(QStringLiteral("&Add"), this);
    bttnAdd_->setObjectName(QStringLiteral("bttnAdd"));
    bttnDelete_ = new QPushButton(QStringLiteral("&Delete"), this);
    bttnDelete_->setObjectName(QStringLiteral("bttnDelete"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the edit would
    // then press one of them.
    for (QPushButton* b : {bttnAdd_, bttnDelete_})
        b->setAutoDefault(false);

    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(List_, 1, 0, 4, 1);
    grid->addWidget(editLabel, 0, 1);
    grid->addWidget(Edit_, 1, 1);
    grid->addWidget(bttnAdd_, 2, 1, Qt::AlignLeft);
    grid->addWidget(bttnDelete_, 3, 1, Qt::AlignLeft);
    // The list spans rows 1 to 4 beside the edit and the buttons; row 4 takes the spare height,
    // which keeps those controls at the top.
    grid->setRowStretch(4, 1);

    connect(bttnAdd_, &QPushButton::clicked, this, &SortedListEditor::bttnAddClick);
    connect(bttnDelete_, &QPushButton::clicked, this, &SortedListEditor::bttnDeleteClick);
    connect(Edit_, &QLineEdit::textChanged, this, &SortedListEditor::UpdateButtons);
    connect(List_, &QListWidget::itemSelectionChanged, this, &SortedListEditor::UpdateButtons);
    UpdateButtons();
}

void SortedListEditor::Fill(const corvane::SortedTextList& list)
{
    List_->clear();
    for (const std::string& item : list.Items())
        Insert(DiscText::ToQString(item, CodePage_));
    UpdateButtons();
}

QStringList SortedListEditor::Items() const
{
    QStringList items;
    for (int i = 0; i < List_->count(); ++i)
        items << List_->item(i)->text();
    return items;
}

int SortedListEditor::Count() const { return List_->count(); }

corvane::SortedTextList SortedListEditor::ToList() const
{
    corvane::SortedTextList list;
    for (const QString& item : Items())
        list.Add(DiscText::FromQString(item, CodePage_));
    return list;
}

void SortedListEditor::Insert(const QString& text)
{
    // The list box keeps itself sorted without regard to case; an item goes
    // after those that compare equal to it.
    const std::string bytes = DiscText::FromQString(text, CodePage_);
    int row = 0;
    // With "Alpha", "beta" and "Gamma" in the box, "Beta" passes "Alpha", passes "beta" as equal
    // and stops at "Gamma", so it goes in at row 2.
    while (row < List_->count() &&
           corvane::CompareText(DiscText::FromQString(List_->item(row)->text(), CodePage_), bytes) <= 0)
        ++row;
    List_->insertItem(row, text);
}

void SortedListEditor::UpdateButtons()
{
    bttnAdd_->setEnabled(!Edit_->text().isEmpty());
    bttnDelete_->setEnabled(!List_->selectedItems().isEmpty());
}

void SortedListEditor::bttnAddClick()
{
    const QString text = Edit_->text();
    if (text.isEmpty())
        return;
    // Only an exactly equal item is refused; one differing in case is added.
    if (Items().contains(text, Qt::CaseSensitive))
        return;
    // The disc shows the item in its code page: what it cannot hold is
    // named, never stored as "?".
    const QString missing = DiscText::Missing(text, CodePage_);
    if (!missing.isEmpty()) {
        Prompt::instance().message(window(), Prompt::Kind::Error,
                                   QStringLiteral("The disc's code page (Windows-%1) cannot hold \"%2\"")
                                       .arg(CodePage_)
                                       .arg(missing));
        return;
    }
    Insert(text);
    // Only an added text is cleared; a refused one stays in the edit to be corrected.
    Edit_->clear();
    UpdateButtons();
    emit ItemsChanged();
}

void SortedListEditor::bttnDeleteClick()
{
    const QList<QListWidgetItem*> selected = List_->selectedItems();
    if (selected.isEmpty())
        return;
    // Asked while the item is still in place, so a refusal leaves both the list and its selection
    // as they were.
    if (CanDelete && !CanDelete())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete List_->takeItem(List_->row(selected.first()));
    // Nothing is selected after a delete, so "&Delete" waits for a new choice.
    List_->clearSelection();
    List_->setCurrentRow(-1);
    UpdateButtons();
    emit ItemsChanged();
}

} // namespace corvane::tarn
