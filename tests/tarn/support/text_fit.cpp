/*
 * Walks the visible widgets of a window and lists the texts that do not fit. CutTexts picks a
 * checker by widget class; each checker measures the text with the widget's font, compares it with
 * the room the label or its style leaves, and appends a line built by Report to one shared list. A
 * widget that has a text, and whose own check added nothing, then goes to CheckClippedByParents,
 * so a text is not reported for both reasons. Everything is read from the current geometry, so the
 * window must be shown and laid out first.
 */
#include "text_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

namespace textfit {
namespace {

// The text as drawn: a mnemonic "&" takes no room, "&&" shows one "&".
QString Shown(QString text)
{
    // The doubled ampersands are parked as U+0001 so that removing the single ones leaves them
    // alone: "Save && E&xit" passes through "Save \x01 Exit" and ends as "Save & Exit".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

QString NameOf(const QWidget* w)
{
    // A window without an object name goes by its class name, and a widget without one reads
    // "(unnamed)", so the line still says where to look.
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    const QWidget* win = w->window();
    const QString where = win->objectName().isEmpty() ? QString::fromLatin1(win->metaObject()->className())
                                                      : win->objectName();
    return where + QLatin1Char('/') + name + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
}

QString Report(const QWidget* w, const QString& text, const char* what, int needs, int has)
{
    return QStringLiteral("%1 \"%2\": %3 needs %4 px, has %5 px")
        .arg(NameOf(w), text.left(60), QLatin1String(what))
        .arg(needs)
        .arg(has);
}

// The widest line of a plain text, and how many lines it has.
int WidestLine(const QFontMetrics& fm, const QString& text, int* lines = nullptr)
{
    // CR LF becomes one break first, otherwise the CR would be measured as part of its line. An
    // empty text still splits into one part, which gives width 0 and one line.
    const QStringList parts = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : parts)
        widest = qMax(widest, fm.horizontalAdvance(line));
    if (lines)
        *lines = int(parts.size());
    return widest;
}

// True when a scroll area's viewport stands between w and its window: the
// user reaches what runs past the viewport by scrolling.
bool InsideScrolledArea(const QWidget* w)
{
    // Looks at each ancestor together with its own parent, because only the viewport's descendants
    // scroll. Scroll bars and headers sit beside the viewport, so they are not exempt.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    }
    return false;
}

// A widget cut by the edge of a parent shows only part of its text.
void CheckClippedByParents(QWidget* w, const QString& text, QStringList& out)
{
    if (InsideScrolledArea(w))
        return;
    QRect visible = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        // The offset grows into w's position inside the ancestor, and moving the ancestor's
        // rectangle back by it puts that rectangle in w's coordinates. With w 50 px wide at x = 80
        // in a parent 100 px wide, the parent spans -80 to 19 and 20 px stay visible.
        offset += p->pos();
        const QRect parentRect = p->parentWidget()->rect().translated(-offset);
        visible &= parentRect;
    }
    // A widget wholly outside an ancestor leaves an empty rectangle and is reported as having 0
    // px. When both directions are cut, only the width is reported.
    if (visible.width() < w->width())
        out << Report(w, text, "width inside its window", w->width(), visible.width());
    else if (visible.height() < w->height())
        out << Report(w, text, "height inside its window", w->height(), visible.height());
}

// Measures in one of three ways: rich text through a QTextDocument, wrapped plain text by its
// height at the given width, and other plain text by its widest line and then its height.
void CheckLabel(QLabel* label, QStringList& out)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull())
        return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // A negative indent means automatic. QLabel then uses half the width of an "x" if the label
    // has a frame and nothing if it has none, and the same rule is applied here.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The indent moves text away from the edge it is aligned to, so a horizontally centred label
    // keeps the full width.
    const int width = room.width() - (label->alignment() & Qt::AlignHCenter ? 0 : indent);
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QFontMetrics fm = label->fontMetrics();
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // The default document margin would otherwise be added to the size the text needs.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap()) {
            // With the width fixed the text can only grow downwards, so height is what decides;
            // without wrapping it is the ideal width. Fractions are rounded up in both cases.
            doc.setTextWidth(width);
            const int needs = qCeil(doc.size().height());
            if (needs > room.height())
                out << Report(label, doc.toPlainText(), "height", needs, room.height());
        } else {
            const int needs = qCeil(doc.idealWidth());
            if (needs > width)
                out << Report(label, doc.toPlainText(), "width", needs, width);
        }
        return;
    }
    // Only with a buddy does "&" mark a mnemonic; without one it is measured as a drawn character.
    const QString shown = label->buddy() ? Shown(text) : text;
    if (label->wordWrap()) {
        // The 100000 px tall box leaves the height practically open, so the result is the full
        // wrapped height.
        const int needs =
            fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown).height();
        if (needs > room.height())
            out << Report(label, shown, "height", needs, room.height());
        return;
    }
    int lines = 1;
    const int needs = WidestLine(fm, shown, &lines);
    // The height may exceed the room by one pixel: in a room of 16 px a text of 17 px passes and
    // one of 18 px is reported.
    if (needs > width)
        out << Report(label, shown, "width", needs, width);
    else if (const int high = fm.size(0, shown).height(); high > room.height() + 1)
        out << Report(label, shown, "height", high, room.height());
}

void CheckButton(QAbstractButton* button, QStringList& out)
{
    const QString shown = Shown(button->text());
    if (shown.isEmpty())
        return;
    // The style works out the contents rectangle from this option, so it has to carry the button's
    // state, text and icon before subElementRect is called.
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QStyle::SubElement element;
    int iconRoom = 0;
    if (qobject_cast<QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QPushButton*>(button))
        element = QStyle::SE_PushButtonContents;
    else
        return; // tool buttons show their text as a tip
    // The icon shares the contents rectangle with the text: a 16 px icon adds 20 px to the need.
    if (!button->icon().isNull())
        iconRoom = button->iconSize().width() + 4;
    const QRect room = button->style()->subElementRect(element, &opt, button);
    const QFontMetrics fm = button->fontMetrics();
    int lines = 1;
    const int needs = WidestLine(fm, shown, &lines) + iconRoom;
    // Width is held against the contents rectangle, but height against the whole button.
    if (needs > room.width())
        out << Report(button, shown, "width", needs, room.width());
    else if (const int high = fm.size(0, shown).height(); high > button->height())
        out << Report(button, shown, "height", high, button->height());
}

void CheckGroupBox(QGroupBox* box, QStringList& out)
{
    const QString shown = Shown(box->title());
    if (shown.isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    // The style places the title according to the parts named here; a check box pushes it to the
    // right.
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    // The left edge of the label already includes what stands before the title: a title starting
    // at 25 px and 90 px long needs 115 px.
    const int needs = label.left() + box->fontMetrics().horizontalAdvance(shown);
    if (needs > box->width())
        out << Report(box, shown, "title width", needs, box->width());
    // Nothing inside may sit over the title or outside the frame.
    const QRect contents = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, box);
    // Only direct children, because their geometry is in the box's coordinates, like the label's
    // rectangle.
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow())
            continue;
        // The two numbers in this report are positions, not sizes: the child's top edge and the
        // top of the contents area.
        if (child->geometry().intersects(label) || !box->rect().contains(child->geometry()))
            out << Report(child, QStringLiteral("inside \"%1\"").arg(shown), "place clear of the group's title",
                          child->geometry().top(), contents.top());
    }
}

void CheckHeader(QHeaderView* header, QStringList& out)
{
    if (!header->isVisible() || !header->model())
        return;
    const QFontMetrics fm = header->fontMetrics();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const int has = header->sectionSize(i);
        // The margin counts on both sides, so a 40 px text with a margin of 4 needs 48. In a
        // vertical header the section size is a row's height, so the font height replaces this.
        int needs = fm.horizontalAdvance(text) + 2 * margin;
        if (header->orientation() == Qt::Vertical)
            needs = fm.height();
        // The last stretched section may be as wide as the view allows.
        if (needs > has)
            out << Report(header, text, "section", needs, has);
    }
}

} // namespace

QStringList CutTexts(QWidget* window)
{
    QStringList out;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren does not return the window itself, which may be a label or button too.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Dialogs owned by this window are found as descendants too, but they are windows of their
        // own. CutTextsOfAllWindows reaches them separately, so their texts are not listed twice.
        if (!w->isVisible() || (w != window && w->window() != window))
            continue;
        QString text;
        const int before = int(out.size());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            CheckLabel(label, out);
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            CheckButton(button, out);
            text = button->text();
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            CheckGroupBox(box, out);
            text = box->title();
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            CheckHeader(header, out);
        }
        // Headers leave the text empty and so skip this check. Tool buttons do get it, although
        // CheckButton does not measure them.
        if (!text.isEmpty() && int(out.size()) == before && w != window)
            CheckClippedByParents(w, Shown(text), out);
    }
    return out;
}

QStringList CutTextsOfAllWindows()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << CutTexts(w);
    return out;
}

} // namespace textfit
