#pragma once
// Finds accelerator letters ("&x" in a caption) used twice in one window or
// one menu, where Alt+x could only ever reach the first.
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace accelerators {

// The accelerator letter of a caption, lower case; empty when it has none
// ("&&" is a plain ampersand).
QString Of(const QString& caption);

// One line per clash: "x: \"&Xyz\" / \"A&xe\"". Counted: shown buttons,
// check boxes and radio buttons, labels with a buddy, checkable group titles
// and tab captions of the window and everything inside it.
QStringList Clashes(QWidget* window);

// The same over a menu's visible items, and (recursively) its submenus,
// each on its own; `name` prefixes the lines.
QStringList MenuClashes(QMenu* menu, const QString& name);

} // namespace accelerators
