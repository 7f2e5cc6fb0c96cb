#pragma once
// Where the help for a window is: the program's manual is a folder of HTML
// pages ("Help/index.html" in the program folder), one page per subject.
#include <QString>

class QWidget;

namespace corvane::tarn {

enum class PageKind;

namespace Help {

// The manual's page (and anchor) for a window, by its object name; for the
// main window, the page of the explorer node that is open (pageOpen false:
// none is). Windows without a page of their own get the contents.
QString PageFor(const QWidget* window, PageKind openPage, bool pageOpen);

} // namespace Help

} // namespace corvane::tarn
