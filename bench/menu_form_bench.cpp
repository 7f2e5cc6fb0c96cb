// Reading and writing a menu window of 10,000 controls (goal: under 0.2 s
// each way).
#include "core/designer/menu_form_file.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

const char* const Kinds[] = {"Label", "HyperLink", "Button", "List", "Edit", "Memo", "Image", "FileImage", "TreeView"};

std::string BigWindow()
{
    MenuDocument doc;
    FormComponent* panel = nullptr;
    for (int i = 0; i < 10000; ++i) {
        if (i % 100 == 0)
            panel = doc.CreateControl("Panel", doc.Window(), (i / 100) % 40 * 10, (i / 100) % 30 * 10);
        else
            doc.CreateControl(Kinds[i % 9], i % 2 ? *panel : doc.Window(), i % 300, i % 200);
    }
    return ComposeMenuForm(doc);
}

void BM_WriteMenuForm(benchmark::State& state)
{
    MenuDocument doc;
    CustomError error;
    ReadMenuForm(doc, BigWindow(), error);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeMenuForm(doc));
}

void BM_ReadMenuForm(benchmark::State& state)
{
    const std::string text = BigWindow();
    for (auto _ : state) {
        MenuDocument doc;
        CustomError error;
        benchmark::DoNotOptimize(ReadMenuForm(doc, text, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_WriteMenuForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMenuForm)->Unit(benchmark::kMillisecond);
