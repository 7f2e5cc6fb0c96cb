#pragma once
// The program's own glyphs, drawn at run time so they stay sharp at every
// size and need no image files.
#include <QIcon>
#include <QPixmap>

namespace corvane::tarn {

namespace Glyphs {

enum class Glyph {
    Disc,           // the program and the project root
    NewProject,
    OpenProject,
    SaveProject,
    ProjectExplorer,
    BuildProject,
    Appearance,
    Categories,
    FileTypes,
    SearchFolder,
    FileList,
    MenuDesigner,
    Help,
    Settings,
};

QIcon Icon(Glyph glyph);
// One size only (used by the about box).
QPixmap Pixmap(Glyph glyph, int size);

} // namespace Glyphs

} // namespace corvane::tarn
