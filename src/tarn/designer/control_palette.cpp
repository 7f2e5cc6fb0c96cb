/*
 * Fills the main window's control bar with one checkable action per control kind and a Delete
 * action, and finds them again later. Nothing is stored here: the actions belong to the bar and
 * are looked up by object name, and each carries its kind word as data. A click checks the item
 * alone through SelectPaletteItem and then passes its kind word to the main window as the pending
 * control. Install has to run first; before it the lookups return an empty list or null.
 */
#include "tarn/designer/control_palette.h"

#include "tarn/designer/design_page.h"
#include "tarn/designer/design_document.h"
#include "core/designer/menu_controls.h"
#include "tarn/shell/main_window.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

namespace corvane::tarn {

namespace {

// Small drawn glyphs, one per image index of the palette.
QIcon PaletteIcon(int image)
{
    // Starts transparent, so an index without a case below yields an empty icon instead of an
    // error.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    const QColor ink(0x20, 0x30, 0x60);
    p.setPen(ink);
    const QRect box(2, 4, 20, 16);
    switch (image) {
    case 0: p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Aa")); break;
    case 1:
        p.setPen(Qt::blue);
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("www"));
        p.drawLine(3, 17, 21, 17);
        break;
    case 2:
        p.setBrush(QColor(0xD8, 0xD8, 0xD8));
        p.drawRoundedRect(box.adjusted(0, 2, 0, -2), 3, 3);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("OK"));
        break;
    case 3:
    case 4:
        p.setBrush(Qt::white);
        p.drawRect(box);
        // Three lines at y 8, 12 and 16. Image 3 starts them all at x 5; image 4 moves the second
        // and third to x 9, so they look nested under the first.
        for (int i = 0; i < 3; ++i)
            p.drawLine(box.left() + 3 + (image == 4 && i > 0 ? 4 : 0), box.top() + 4 + i * 4, box.right() - 3,
                       box.top() + 4 + i * 4);
        break;
    case 5:
    case 9:
        // Both indexes share the same hill drawing and differ only in the colour behind it.
        p.setBrush(image == 5 ? QColor(0xA0, 0xD0, 0xF0) : QColor(0xF0, 0xE0, 0xA0));
        p.drawRect(box);
        p.setBrush(QColor(0x40, 0x90, 0x40));
        p.drawPolygon(QPolygon({QPoint(4, 19), QPoint(11, 10), QPoint(20, 19)}));
        break;
    case 6:
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(0, 4, 0, -4));
        p.drawLine(6, 12, 16, 12);
        break;
    case 7:
        p.setBrush(Qt::white);
        p.drawRect(box);
        for (int i = 0; i < 3; ++i)
            p.drawLine(5, 8 + i * 4, 19, 8 + i * 4);
        break;
    case 8:
        p.drawRect(box.adjusted(0, 3, 0, 0));
        // The frame's top edge runs at y 7; the white patch covers part of it so that the letter
        // sits in a gap, as on a group box. It has to be drawn after the frame and before the
        // letter.
        p.fillRect(QRect(5, 4, 10, 6), Qt::white);
        p.drawText(QRect(5, 1, 12, 10), Qt::AlignCenter, QStringLiteral("P"));
        break;
    case 10:
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(6, 6, 18, 18);
        p.drawLine(18, 6, 6, 18);
        break;
    case 11:
        p.setBrush(Qt::black);
        p.drawRect(box);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(9, 8), QPoint(9, 16), QPoint(16, 12)}));
        break;
    default: break;
    }
    return QIcon(pm);
}

// The handler names of the palette items, in palette order.
const char* const ItemNames[] = {"TBItemLabel",          "TBXItemHyperLink",        "TBItemImage",
                                 "TBItemButton",         "TBXItemPanel",            "TBItemList",
                                 "TBItemCatagory",       "TBItemShortDescription",  "TBItemLongDescription",
                                 "TBXItemFilePicture",   "TBXItemAVIPlayer"};

} // namespace

void ControlPalette::Install(TfrmMain& main)
{
    // Delete is added last, so finding it means that the bar is already filled, and a second call
    // adds nothing.
    QToolBar* bar = main.ControlBar();
    if (!bar || bar->findChild<QAction*>(QStringLiteral("ToolBttnDelete")))
        return;
    const auto& kinds = ControlKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const ControlKind& kind = kinds[i];
        QAction* item = bar->addAction(PaletteIcon(kind.imageIndex), QString::fromLatin1(kind.paletteCaption));
        // ItemNames is read with the index of the kind, so it needs a name for each entry of
        // ControlKinds(), in the same order. A kind added there needs one here too.
        item->setObjectName(QLatin1String(ItemNames[i]));
        item->setToolTip(QString::fromLatin1(kind.paletteHint));
        item->setStatusTip(QString::fromLatin1(kind.paletteHint));
        item->setCheckable(true);
        // The kind word travels with the action: the click handler reads it back, and Item()
        // searches by it.
        item->setData(QString::fromLatin1(kind.kindWord));
        QObject::connect(item, &QAction::triggered, &main, [&main, item] {
            // A click toggles a checkable action before triggered is sent, so a second click on
            // the same item would leave it unchecked while its kind is pending. Checking it again
            // here prevents that. setChecked does not send triggered, so the handler is not
            // entered again.
            SelectPaletteItem(main, item);
            main.SetPendingControlKind(item->data().toString());
        });
    }
    bar->addSeparator();
    QAction* del = bar->addAction(PaletteIcon(DeletePaletteImage), QString::fromLatin1(DeletePaletteCaption));
    del->setObjectName(QStringLiteral("ToolBttnDelete"));
    del->setToolTip(QString::fromLatin1(DeletePaletteCaption));
    // Delete starts disabled, and its handler still tests for an open design and a selection, so
    // triggering it without either does nothing.
    del->setEnabled(false);
    QObject::connect(del, &QAction::triggered, &main, [&main] {
        if (DesignDocument* design = DesignDocumentOf(main); design && !design->Selection().isEmpty())
            design->DeleteSelection();
    });
}

QList<QAction*> ControlPalette::ControlItems(TfrmMain& main)
{
    // Goes by ItemNames and not by the bar's own actions, which keeps palette order and leaves out
    // Delete and the separator.
    QList<QAction*> items;
    if (QToolBar* bar = main.ControlBar())
        for (const char* name : ItemNames)
            if (QAction* a = bar->findChild<QAction*>(QLatin1String(name)))
                items << a;
    return items;
}

QAction* ControlPalette::Item(TfrmMain& main, const char* kindWord)
{
    // The kind word must match exactly, including case; without a match the result is null.
    for (QAction* a : ControlItems(main))
        if (a->data().toString() == QLatin1String(kindWord))
            return a;
    return nullptr;
}

QAction* ControlPalette::DeleteItem(TfrmMain& main)
{
    return main.ControlBar() ? main.ControlBar()->findChild<QAction*>(QStringLiteral("ToolBttnDelete")) : nullptr;
}

void ControlPalette::SelectPaletteItem(TfrmMain& main, QAction* item)
{
    // The pending control (the main window's) locks the designer until it
    // is placed, however many items are chosen.
    for (QAction* a : ControlItems(main))
        a->setChecked(a == item);
}

// Clears the check marks only; the pending kind in the main window is not touched.
void ControlPalette::Uncheck(TfrmMain& main)
{
    for (QAction* a : ControlItems(main))
        a->setChecked(false);
}

} // namespace corvane::tarn
