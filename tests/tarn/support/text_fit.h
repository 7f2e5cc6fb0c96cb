#pragma once
// Finds texts a window cuts off: a label, button, check box, radio button,
// group box title or header section whose text needs more room than the
// widget gives it, measured with the widget's own font metrics against the
// rectangle its style draws the text in.
#include <QString>
#include <QStringList>

class QWidget;

namespace textfit {

// One line per cut text: "<window>/<widget> <class> \"text\": needs N px, has M px".
// Only shown widgets count; texts inside a scroll area's viewport may run
// past the viewport, since the user can scroll to them.
QStringList CutTexts(QWidget* window);

// CutTexts of every visible top-level widget.
QStringList CutTextsOfAllWindows();

} // namespace textfit
