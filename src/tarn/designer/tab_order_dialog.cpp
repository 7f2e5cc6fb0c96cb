/*
 * Lets the user reorder the direct children of one parent control and writes the result back as
 * their tab order. The constructor fills the list in the order the document gives, each row
 * carrying its control's pointer. Exchange moves rows within the list alone, and bttnOKClick then
 * turns row positions into tab orders. The controls must outlive the dialog's use of them, since
 * rows hold plain pointers.
 */
#include "tarn/designer/tab_order_dialog.h"

#include "core/designer/menu_document.h"
#include "tarn/shell/qt_text.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>
#include <QPushButton>
#include <QStyle>

// Lets a QVariant carry the control pointer that each row keeps under Qt::UserRole.
Q_DECLARE_METATYPE(corvane::FormComponent*)

namespace corvane::tarn {

TfrmTabOrder::TfrmTabOrder(QWidget* owner, corvane::MenuDocument& doc, FormComponent* selected, FormComponent& parent)
    : QDialog(owner), Doc_(doc)
{
    setObjectName(QStringLiteral("frmTabOrder"));
    setWindowTitle(QStringLiteral("Tab Order"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lstControls = new QListWidget(this);
    lstControls->setObjectName(QStringLiteral("lstControls"));
    // QIcon derives the disabled image from the normal one.
    bttnUp = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
    bttnUp->setObjectName(QStringLiteral("bttnUp"));
    bttnDown = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    bttnDown->setObjectName(QStringLiteral("bttnDown"));
    bttnOK = new QPushButton(QStringLiteral("&Close"), this);
    bttnOK->setObjectName(QStringLiteral("bttnOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bttnUp);
    buttons->addWidget(bttnDown);
    buttons->addStretch(1);
    buttons->addWidget(bttnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lstControls, 1);
    layout->addLayout(buttons);
    // 202 x 242 is the smallest; a larger font grows it.
    setMinimumSize(202, 242);
    setTabOrder(lstControls, bttnUp);
    setTabOrder(bttnUp, bttnDown);
    setTabOrder(bttnDown, bttnOK);

    connect(lstControls, &QListWidget::itemSelectionChanged, this, &TfrmTabOrder::lstControlsClick);
    connect(bttnUp, &QPushButton::clicked, this, &TfrmTabOrder::bttnUpClick);
    connect(bttnDown, &QPushButton::clicked, this, &TfrmTabOrder::bttnDownClick);
    connect(bttnOK, &QPushButton::clicked, this, &TfrmTabOrder::bttnOKClick);

    lstControls->clear();
    for (FormComponent* c : Doc_.TabOrderList(parent)) {
        if (c->Parent() != &parent)
            continue;
        const QString text = ItemText(*c);
        if (text.isEmpty())
            continue;
        auto* item = new QListWidgetItem(text, lstControls);
        item->setData(Qt::UserRole, QVariant::fromValue(c));
        if (c == selected)
            lstControls->setCurrentItem(item);
    }
    // Needed even when no row was made current above: both buttons must then start disabled.
    UpdateMoveButtons();
    adjustSize();
    // Comes after adjustSize because centring needs the final size in rect().
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

// Builds the row text from the class, the digits in the name and, for some classes, the caption
// stripped to ASCII letters, digits and spaces: a TKyButton named "Button12" with caption
// "&Save..." gives "Button12:Save". An unlisted class gives an empty string, on which the
// constructor leaves the control out.
QString TfrmTabOrder::ItemText(const FormComponent& c)
{
    QString digits;
    for (char ch : c.Name())
        if (ch >= '0' && ch <= '9')
            digits += QLatin1Char(ch);
    std::string kept;
    for (char ch : c.Caption())
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ' ')
            kept += ch;
    const QString caption = FormText::ToQString(kept);
    const std::string& cls = c.ClassName();
    if (cls == "TKyLink")
        return "HyperLink" + digits + ":" + caption;
    if (cls == "TKyButton")
        return "Button" + digits + ":" + caption;
    if (cls == "TKyListBox")
        return "File List" + digits;
    if (cls == "TdxfGroupBox")
        return "Panel" + digits + ":" + caption;
    if (cls == "TKyTreeView")
        return "Category File List" + digits;
    if (cls == "TKyEdit")
        return "Short Description" + digits;
    if (cls == "TKyMemo")
        return "Long Description" + digits;
    if (cls == "TActiveMovie")
        return "AVI Player" + digits;
    return QString();
}

FormComponent* TfrmTabOrder::ItemControl(int row) const
{
    QListWidgetItem* item = lstControls->item(row);
    return item ? item->data(Qt::UserRole).value<FormComponent*>() : nullptr;
}

void TfrmTabOrder::UpdateMoveButtons()
{
    bttnUp->setEnabled(false);
    bttnDown->setEnabled(false);
    // A current item can exist without being selected; that counts as no row, so both buttons stay
    // disabled.
    const int row = lstControls->currentItem() && lstControls->currentItem()->isSelected() ? lstControls->currentRow() : -1;
    if (row < 0)
        return;
    bttnUp->setEnabled(row > 0);
    bttnDown->setEnabled(row < lstControls->count() - 1);
}

void TfrmTabOrder::Exchange(int step)
{
    const int row = lstControls->currentRow();
    const int other = row + step;
    // With no current row, row is -1 and a step of 1 would give 0, so row needs its own check.
    if (row < 0 || other < 0 || other >= lstControls->count())
        return;
    // takeItem hands the item over without deleting it and closes the gap, so inserting at other
    // works in both directions: from row 2, a step of 1 lands at row 3.
    QListWidgetItem* item = lstControls->takeItem(row);
    lstControls->insertItem(other, item);
    lstControls->setCurrentItem(item);
    UpdateMoveButtons();
}

void TfrmTabOrder::bttnOKClick()
{
    // The top row gets tab order 0, the next 1, and so on.
    for (int i = 0; i < lstControls->count(); ++i)
        if (FormComponent* c = ItemControl(i))
            Doc_.SetTabOrder(*c, i);
    accept();
}

} // namespace corvane::tarn
