// The scene of a menu window of 500 controls, as the design window and the
// player build it for every repaint (goal: under 2 ms), and the running
// menu's scene with a catalogue of 500 entries in its lists.
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

// Both benchmarks time building a scene from the same 500 controls, whose kinds are taken from
// this list in turn. The first builds from the document alone; the second also passes a session
// made from a filled store. Document, store and session are set up once, so only the scene is
// measured.
const char* const Kinds[] = {"Label", "HyperLink", "Button",    "List",     "Edit",     "Memo",
                             "Image", "FileImage", "TreeView", "AVIPlayer", "Panel"};

void Fill(MenuDocument& doc)
{
    doc.Window().SetBounds(0, 0, 1024, 768);
    FormComponent* panel = nullptr;
    for (int i = 0; i < 500; ++i) {
        const char* kind = Kinds[i % 11];
        // Until index 10 makes the first panel, everything goes onto the window. Later odd indexes
        // go onto the latest panel, panels included: the one made at 21 sits inside the one from
        // 10, while 32 is back on the window.
        FormComponent& parent = (panel && i % 2) ? *panel : doc.Window();
        FormComponent* c = doc.CreateControl(kind, parent, (i * 37) % 900, (i * 53) % 650);
        if (std::string_view(kind) == "Panel")
            panel = c;
    }
}

// Answers yes to everything, so these checks never touch the disk.
class Host : public PlayerHost {
public:
    bool FileExists(const std::string&) const override { return true; }
    bool HasProgramFor(const std::string&) const override { return true; }
};

void BM_DesignScene500(benchmark::State& state)
{
    MenuDocument doc;
    Fill(doc);
    const FixedTextMeasure measure;
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuScene::Build(doc, measure));
    // Built once more after the loop, just to report how many items the scene holds.
    state.counters["items"] = double(MenuScene::Build(doc, measure).items.size());
}

void BM_RunningScene500(benchmark::State& state)
{
    MenuDocument doc;
    Fill(doc);
    DataStore store;
    for (int i = 0; i < 500; ++i)
        store.AddRecord("C:\\f" + std::to_string(i), "..\\f" + std::to_string(i), "Entry " + std::to_string(i),
                        "About it", "Category " + std::to_string(i % 7), true, "", false, "", "");
    const FixedTextMeasure measure;
    Host host;
    const MenuSession session(doc, store, PlayerFiles{}, host, measure);
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuScene::Build(doc, measure, {false, false}, &session));
}

} // namespace

BENCHMARK(BM_DesignScene500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningScene500)->Unit(benchmark::kMicrosecond);
