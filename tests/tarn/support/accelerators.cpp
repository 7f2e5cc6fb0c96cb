/*
 * Groups captions by accelerator letter and reports the letters claimed more than once. Of finds
 * the letter, Add files the caption under it, and Report turns lists of two or more into lines in
 * letter order. Clashes fills one map from a whole widget tree, while MenuClashes uses a new map
 * for each menu and calls itself for submenus.
 */
#include "accelerators.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QTabBar>
#include <QWidget>

namespace accelerators {

QString Of(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        // Steps over both halves of "&&". Otherwise the second half in "Q&&A" would be read as
        // marking "a".
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QString();
}

namespace {

QStringList Report(const QMap<QString, QStringList>& byLetter)
{
    QStringList out;
    for (auto it = byLetter.begin(); it != byLetter.end(); ++it)
        if (it.value().size() > 1)
            out << it.key() + QStringLiteral(": \"") + it.value().join(QStringLiteral("\" / \"")) + QLatin1Char('"');
    return out;
}

void Add(QMap<QString, QStringList>& byLetter, const QString& caption)
{
    const QString letter = Of(caption);
    if (!letter.isEmpty())
        byLetter[letter] << caption;
}

} // namespace

QStringList Clashes(QWidget* window)
{
    QMap<QString, QStringList> byLetter;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // isVisibleTo asks whether the widget would show if the window did, so a window can be
        // checked before it is shown.
        if (!w->isVisibleTo(window) && w != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            Add(byLetter, button->text());
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            Add(byLetter, label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w); group && group->isCheckable())
            Add(byLetter, group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                Add(byLetter, tabs->tabText(i));
    }
    return Report(byLetter);
}

QStringList MenuClashes(QMenu* menu, const QString& name)
{
    QMap<QString, QStringList> byLetter;
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        Add(byLetter, action->text());
        if (QMenu* sub = action->menu())
            out << MenuClashes(sub, name + QStringLiteral(" > ") + QString(action->text()).remove(QLatin1Char('&')));
    }
    // Prepending puts this menu's lines before those of its submenus. Its own come out reversed:
    // clashes on "a" and "b" are listed as "b", then "a".
    for (const QString& clash : Report(byLetter))
        out.prepend(name + QStringLiteral(": ") + clash);
    return out;
}

} // namespace accelerators
