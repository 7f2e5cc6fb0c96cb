#pragma once
// Drives the design window as a person does: places palette controls with a
// click and drags with the left button. Points are in the design window's
// coordinates.
#include "tarn/shell/main_window_fwd.h"
#include <QPoint>
#include <QString>

#include <memory>

namespace corvane {
class FormComponent;
}
namespace corvane::tarn {
class TfrmDesignClassic;
}

namespace design_driver {

using corvane::tarn::TfrmDesignClassic;
using corvane::tarn::TfrmMain;

// A point of the window's client area.
QPoint At(TfrmDesignClassic* window, int x, int y);
// A point at an offset from the control's top-left corner.
QPoint Inside(TfrmDesignClassic* window, const corvane::FormComponent& c, int dx, int dy);
// Chooses the palette item of the kind and clicks where the control goes;
// returns the control placed (null when none was).
corvane::FormComponent* Place(TfrmMain& main, TfrmDesignClassic* window, const char* kind, QPoint windowPoint);
// Press, two moves and release of the left button.
void Drag(TfrmDesignClassic* window, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier);

// The settings the designer's tests start from: the settings file in
// folder, and no New Project wizard at start (the tests open their projects
// themselves). False when the settings could not be written.
bool StartWithoutWizard(const QString& folder);
// A new project "Demo" made in projectFolder (with menuTemplate as its
// Menu.cfg when one is named), dropped on a new, shown main window whose
// program folder is programFolder. The designer is not open yet.
std::unique_ptr<TfrmMain> OpenDemoProject(const QString& programFolder, const QString& projectFolder,
                                          const QString& menuTemplate = {});
// Closes the window's pages, then the window.
void Close(std::unique_ptr<TfrmMain>& main);

} // namespace design_driver
