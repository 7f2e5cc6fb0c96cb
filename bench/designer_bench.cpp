// The design window with 500 controls: a full repaint, one drag step (the
// mouse move, the model update and the repaint of the two touched areas) and
// placing one more control. A drag stays smooth while a step takes well under
// a frame (16 ms); undo and redo of a 500-control paste stay under 50 ms.
// Runs offscreen.
#include "tarn/designer/design_window.h"
#include "core/designer/menu_document.h"

#include <QApplication>
#include <QUndoStack>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace corvane::tarn;

using namespace corvane;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "designer_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

const char* const Kinds[] = {"Label", "HyperLink", "Button", "List", "Edit", "Memo", "Image", "FileImage", "TreeView"};

// 500 controls over a 1000 x 700 window: every tenth a panel holding the next ones.
std::unique_ptr<TfrmDesignClassic> BigWindow()
{
    App();
    auto w = std::make_unique<TfrmDesignClassic>(nullptr, nullptr, false);
    MenuDocument& doc = w->Document();
    FormComponent* panel = nullptr;
    for (int i = 0; i < 500; ++i) {
        const int x = (i * 37) % 900, y = (i * 53) % 600;
        if (i % 10 == 0) {
            panel = doc.CreateControl("Panel", doc.Window(), x, y);
            panel->SetBounds(x, y, 100, 90);
        } else {
            doc.CreateControl(Kinds[i % 9], i % 2 ? *panel : doc.Window(), (i * 7) % 60, (i * 11) % 50);
        }
    }
    doc.Window().SetBounds(10, 10, 1000, 700);
    w->RefreshDesign();
    w->show();
    QCoreApplication::processEvents();
    return w;
}

void BM_FullRepaint500(benchmark::State& state)
{
    auto w = BigWindow();
    for (auto _ : state) {
        w->repaint();
    }
}

void BM_DragStep500(benchmark::State& state)
{
    auto w = BigWindow();
    FormComponent* target = w->Document().Window().Controls().back();
    const QPoint start = w->ControlRect(*target).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, w->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &press);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 200 pixels, so every step moves the control.
        const int dx = (step++ % 50) * 4;
        const QPoint pt = start + QPoint(dx, dx / 2);
        QMouseEvent move(QEvent::MouseMove, pt, w->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &move);
        QCoreApplication::processEvents(); // paints the two touched areas
    }
}

void BM_PlaceControl500(benchmark::State& state)
{
    auto w = BigWindow();
    const QPoint at = w->ClientOrigin() + QPoint(950, 20);
    for (auto _ : state) {
        w->SetPendingControlKind(QStringLiteral("Button"));
        w->FormDesigner1Message(at);
        QCoreApplication::processEvents();
        state.PauseTiming();
        w->Document().RemoveComponent(*w->Design().LastControl);
        w->Design().LastControl = nullptr;
        w->UndoStack()->clear();
        state.ResumeTiming();
    }
}

// The 500 controls copied and pasted beside themselves: the window then
// holds 1000. Undo gives back the 500, redo the 1000, each with its repaint.
std::unique_ptr<TfrmDesignClassic> PastedWindow()
{
    auto w = BigWindow();
    w->mnuSelectAllClick();
    w->mnuCopyClick();
    w->mnuPasteClick();
    QCoreApplication::processEvents();
    return w;
}

void BM_UndoPaste500(benchmark::State& state)
{
    auto w = PastedWindow();
    for (auto _ : state) {
        w->mnuUndoClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        w->mnuRedoClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_RedoPaste500(benchmark::State& state)
{
    auto w = PastedWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->mnuUndoClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w->mnuRedoClick();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_UndoPaste500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoPaste500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceControl500)->Unit(benchmark::kMillisecond);
