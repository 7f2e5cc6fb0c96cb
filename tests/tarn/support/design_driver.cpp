#include "design_driver.h"

#include "tarn/designer/control_palette.h"
#include "tarn/designer/design_window.h"

#include <QAction>
#include <QtTest>

namespace design_driver {

QPoint At(TfrmDesignClassic* window, int x, int y) { return window->ClientOrigin() + QPoint(x, y); }

QPoint Inside(TfrmDesignClassic* window, const corvane::FormComponent& c, int dx, int dy)
{
    return window->ControlRect(c).topLeft() + QPoint(dx, dy);
}

corvane::FormComponent* Place(TfrmMain& main, TfrmDesignClassic* window, const char* kind, QPoint windowPoint)
{
    QAction* item = ControlPalette::Item(main, kind);
    if (!item)
        return nullptr;
    item->trigger();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint);
    return window->Design().LastControl;
}

void Drag(TfrmDesignClassic* window, QPoint from, QPoint to, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(window, Qt::LeftButton, mods, from);
    QTest::mouseMove(window, from + (to - from) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, mods, to);
}

} // namespace design_driver
