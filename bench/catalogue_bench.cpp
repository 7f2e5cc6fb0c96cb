// Loads and saves a catalogue of 100,000 records.
#include "core/project/data_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace corvane;

namespace {

// Both benchmarks work on one generated catalogue in the temporary folder, made on the first call
// and left there for later runs. The load benchmark reads it into a new store in each iteration,
// so destroying the store is timed too. The save benchmark loads it once outside the timing, then
// overwrites one output file again and again and removes that at the end.
std::filesystem::path catalogueFile()
{
    static std::filesystem::path file = [] {
        auto p = std::filesystem::temp_directory_path() / "corvane_bench_catalogue_100k.cdc";
        // Only the name is checked, so after a change to the records below, a file left by an
        // earlier run must be deleted or the name changed for the new shape to be measured.
        if (std::filesystem::exists(p))
            return p; // made by an earlier run: keeps the measured process lean
        DataStore d;
        for (int i = 0; i < 100000; ++i) {
            std::string n = std::to_string(i);
            d.AddRecord("C:\\CD\\Software\\Folder" + n + "\\setup" + n + ".exe", "..\\Software\\Folder" + n + "\\setup" + n + ".exe",
                        "Program number " + n, "A program that does useful things.\r\nSecond line of text " + n, "Utilities",
                        true, "C:\\CD\\Software\\Folder" + n + "\\shot.bmp", i % 10 == 0, "Viewer", "C:\\CD\\viewer.exe");
        }
        d.Save(p);
        return p;
    }();
    return file;
}

void BM_LoadCatalogue100k(benchmark::State& state)
{
    auto file = catalogueFile();
    for (auto _ : state) {
        DataStore d;
        if (!d.Load(file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(d.Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(file)));
}

void BM_SaveCatalogue100k(benchmark::State& state)
{
    DataStore d;
    d.Load(catalogueFile());
    auto out = std::filesystem::temp_directory_path() / "corvane_bench_catalogue_out.cdc";
    for (auto _ : state) {
        if (!d.Save(out))
            state.SkipWithError("save failed");
    }
    std::filesystem::remove(out);
}

} // namespace

BENCHMARK(BM_LoadCatalogue100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCatalogue100k)->Unit(benchmark::kMillisecond);
