// A catalogue of 100,000 entries, each in a category of its own, from the
// catalogue to a menu ready to show: the session (categories and tree rows)
// and the first scene of a window with a list and a category tree (goal:
// under 0.5 s). Then one key press in the tree with its new scene, as every
// input costs.
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

constexpr int Entries = 100000;

class Host : public PlayerHost {
public:
    bool FileExists(const std::string&) const override { return true; }
    bool HasProgramFor(const std::string&) const override { return true; }
};

void Fill(MenuDocument& doc, DataStore& store)
{
    doc.Window().SetBounds(0, 0, 800, 600);
    doc.CreateControl("List", doc.Window(), 10, 10);
    doc.CreateControl("TreeView", doc.Window(), 300, 10);
    for (int i = 0; i < Entries; ++i)
        store.AddRecord("C:\\f" + std::to_string(i), "..\\f" + std::to_string(i), "Entry " + std::to_string(i),
                        "About it", "Category " + std::to_string(i), true, "", false, "", "");
}

void BM_MenuReady100000Categories(benchmark::State& state)
{
    MenuDocument doc;
    DataStore store;
    Fill(doc, store);
    const FixedTextMeasure measure;
    Host host;
    for (auto _ : state) {
        MenuSession session(doc, store, PlayerFiles{}, host, measure);
        benchmark::DoNotOptimize(MenuScene::Build(doc, measure, {false, false}, &session));
    }
}

void BM_KeyInTree100000Categories(benchmark::State& state)
{
    MenuDocument doc;
    DataStore store;
    Fill(doc, store);
    const FixedTextMeasure measure;
    Host host;
    MenuSession session(doc, store, PlayerFiles{}, host, measure);
    const FormComponent* tree = nullptr;
    doc.ForEachControl([&](FormComponent& c) {
        if (c.ClassName() == "TKyTreeView")
            tree = &c;
    });
    session.SetFocus(*tree);
    session.Key(PlayerKey::End);
    bool down = false;
    for (auto _ : state) {
        session.Key(down ? PlayerKey::PageDown : PlayerKey::PageUp);
        down = !down;
        benchmark::DoNotOptimize(MenuScene::Build(doc, measure, {false, false}, &session));
    }
}

} // namespace

BENCHMARK(BM_MenuReady100000Categories)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInTree100000Categories)->Unit(benchmark::kMillisecond);
