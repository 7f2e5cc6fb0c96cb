#pragma once
// The sorted list with its "add" edit and the "&Add" and "&Delete" buttons,
// shared by the category and file type pages and the matching wizard steps.
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane {
class SortedTextList;
} // namespace corvane

namespace corvane::tarn {

class SortedListEditor : public QWidget {
    Q_OBJECT
public:
    struct Names {
        const char* list;     // object name of the list box
        QString listCaption;  // its label
        const char* edit;     // object name of the edit
        QString editCaption;  // its label
    };

    SortedListEditor(const Names& names, QWidget* parent);

    // Replaces the items with the list's and updates the buttons.
    void Fill(const corvane::SortedTextList& list);
    // The code page the items are disc texts of (before Fill); an item
    // holding a character it cannot hold is not added.
    void SetCodePage(int codePage) { CodePage_ = codePage; }
    // The items in the order the list box shows them.
    QStringList Items() const;
    int Count() const;
    // A project list of the items: of two items that differ only in case
    // only the first survives, as the project's lists never hold both.
    corvane::SortedTextList ToList() const;

    // Asked before the selected item goes; false keeps it. Unset: always go.
    std::function<bool()> CanDelete;

    QListWidget* List() const { return List_; }
    QLineEdit* Edit() const { return Edit_; }

    void bttnAddClick();
    void bttnDeleteClick();
    void UpdateButtons();

signals:
    // An item was added or deleted.
    void ItemsChanged();

private:
    void Insert(const QString& text);

    QListWidget* List_ = nullptr;
    QLineEdit* Edit_ = nullptr;
    QPushButton* bttnAdd_ = nullptr;
    QPushButton* bttnDelete_ = nullptr;
    int CodePage_ = 1252;
};

} // namespace corvane::tarn
