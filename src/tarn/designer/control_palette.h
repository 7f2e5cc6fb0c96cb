#pragma once
// The Controls palette of the main window (ControlBar): one item per kind of
// menu control and "Delete" (ToolBttnDelete). A click on an item makes its
// kind the pending control; the next left click on the design window places it.
#include "tarn/shell/main_window_fwd.h"
#include <QList>

class QAction;

namespace corvane::tarn {

namespace ControlPalette {
// Fills the main window's ControlBar once.
void Install(TfrmMain& main);
// The eleven control items, in palette order (empty before Install).
QList<QAction*> ControlItems(TfrmMain& main);
QAction* Item(TfrmMain& main, const char* kindWord);
QAction* DeleteItem(TfrmMain& main);
// Checks the item alone and locks the open design window's designer.
void SelectPaletteItem(TfrmMain& main, QAction* item);
void Uncheck(TfrmMain& main);
} // namespace ControlPalette

} // namespace corvane::tarn
