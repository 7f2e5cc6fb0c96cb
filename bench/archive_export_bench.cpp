// Building the archive lines of a large catalogue, and reading the caption
// of a large menu file.
#include "core/auxiliary/archive_export.h"
#include "core/project/data_store.h"

#include <benchmark/benchmark.h>

#include <string>

// Two independent benchmarks time one call each, on input built in memory before the timed loop
// starts. One fills a store with as many records as the argument says and turns it into archive
// lines; the other grows a menu text by that many labels and looks for the caption in it.
static void BM_ArchiveLines(benchmark::State& state)
{
    corvane::DataStore store;
    for (int i = 0; i < state.range(0); ++i)
        store.AddRecord("C:\\Files\\program" + std::to_string(i) + ".exe", "\\Files\\program.exe",
                        "Program " + std::to_string(i), std::string(200, 'd') + "\r\n" + std::string(100, 'e'),
                        "Utilities", true, "", false, "", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(corvane::ArchiveLines("My Disc", store));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchiveLines)->Arg(1000)->Arg(10000);

static void BM_ReadMenuCaption(benchmark::State& state)
{
    std::string file = "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\n";
    // Every label brings a Caption line of its own, nested deeper than the window's, which already
    // stands on the second line of the text.
    for (int i = 0; i < state.range(0); ++i)
        file += "  object KyLabel" + std::to_string(i) + ": TKyLabel\r\n    Left = 10\r\n    Caption = 'Label'\r\n  end\r\n";
    file += "end\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(corvane::ReadMenuCaption(file));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadMenuCaption)->Arg(1000);
