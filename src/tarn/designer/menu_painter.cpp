/*
 * Draws a menu document's window by building a scene from it on each call and handing that to the
 * scene painter, with the grid dots drawn from a callback. The static helpers work in the same
 * window coordinates: they start at the client origin, which comes from the window frame, and add
 * the offsets of the containers around a control.
 */
#include "tarn/designer/menu_painter.h"

#include "core/designer/form_classes.h"
#include "core/designer/menu_document.h"
#include "core/player/menu_scene.h"

#include <QPainter>
#include <QVector>

namespace corvane::tarn {

MenuWindowMetrics MenuWindowMetrics::Of(const MenuDocument& doc)
{
    const MenuFrame frame = MenuFrame::Of(doc);
    MenuWindowMetrics m;
    m.border = frame.border;
    m.caption = frame.caption;
    m.rounded = frame.rounded;
    return m;
}

QColor ToQColor(int32_t color) { return QColor::fromRgb(ColorToRgb(color) | 0xFF000000u); }

QFont ToQFont(const FormComponent& component) { return ToQFont(SceneFontOf(component.EffectiveFont())); }

QPoint MenuPainter::ContainerOrigin(const MenuDocument& doc, const FormComponent& container)
{
    if (container.IsWindow() || !container.Parent())
        return MenuWindowMetrics::Of(doc).ClientOrigin();
    // Left and Top count from the parent, so the offsets add up level by level: a panel at (20,
    // 10) in a client area starting at (4, 30) begins at (24, 40).
    return ContainerOrigin(doc, *container.Parent()) + QPoint(container.Left(), container.Top());
}

QRect MenuPainter::ControlRect(const MenuDocument& doc, const FormComponent& control)
{
    const QPoint origin = control.Parent() ? ContainerOrigin(doc, *control.Parent()) : QPoint();
    return QRect(origin + QPoint(control.Left(), control.Top()), QSize(control.Width(), control.Height()));
}

void MenuPainter::PaintWindow(QPainter& p, const MenuDocument& doc, const QRect& dirty, bool showGrid, int gridStep)
{
    const MenuScene scene = MenuScene::Build(doc, Measure_);
    const QRect client = ToQRect(scene.window.client);
    const QColor background = ToQColor(doc.Window().GetColor("Color"));
    Scene_.Paint(p, scene, dirty, [&](QPainter& p) {
        if (!showGrid || gridStep <= 1)
            return;
        // One dot per grid point, as the designer draws it, dark on a light
        // window and light on a dark one.
        p.setPen(background.lightness() < 100 ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::black));
        const QRect area = client & dirty;
        const QPoint o = client.topLeft();
        // Rounds up to the first grid column inside the area: with the client at 4, a dirty edge
        // at 13 and a step of 8, (9 + 7) / 8 is 2 and the first dot is at 20.
        const int x0 = o.x() + ((area.left() - o.x() + gridStep - 1) / gridStep) * gridStep;
        const int y0 = o.y() + ((area.top() - o.y() + gridStep - 1) / gridStep) * gridStep;
        QVector<QPoint> dots;
        for (int y = y0; y <= area.bottom(); y += gridStep)
            for (int x = x0; x <= area.right(); x += gridStep)
                dots.append(QPoint(x, y));
        p.drawPoints(dots.constData(), int(dots.size()));
    });
}

} // namespace corvane::tarn
