// "corvane-cli catalogue show" of a 100,000-record catalogue (about 42 MB)
// against loading the same catalogue in-process. The command should take
// less than twice the load; bench/catalogue_show.sh measures its peak memory.
#include "cli/command.h"

#include "core/project/data_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <streambuf>

using namespace corvane;

namespace {

std::filesystem::path catalogueFile()
{
    static std::filesystem::path file = [] {
        auto p = std::filesystem::temp_directory_path() / "corvane_bench_catalogue_42mb.cdc";
        if (std::filesystem::exists(p))
            return p; // made by an earlier run
        DataStore d;
        const std::string text = "A program that does useful things for you. Caf\xe9, r\xe9sum\xe9.";
        for (int i = 0; i < 100000; ++i) {
            std::string n = std::to_string(i);
            d.AddRecord("C:\\CD\\Software\\Folder" + n + "\\setup" + n + ".exe",
                        "..\\Software\\Folder" + n + "\\setup" + n + ".exe", "Program " + n,
                        text + "\r\n" + text + "\r\nSecond line of text " + n, "Utilities", true,
                        "C:\\CD\\Software\\Folder" + n + "\\shot.bmp", i % 10 == 0, "Viewer", "C:\\CD\\viewer.exe");
        }
        d.Save(p);
        return p;
    }();
    return file;
}

// Counts the bytes it is given, as a pipe to another program would take them.
class CountingBuffer : public std::streambuf {
public:
    size_t count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += static_cast<size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            ++count;
        return traits_type::not_eof(c);
    }
};

void BM_LoadCatalogue42MB(benchmark::State& state)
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

void BM_CatalogueShow42MB(benchmark::State& state)
{
    std::string file = catalogueFile().string();
    size_t written = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::istringstream in;
        std::ostringstream err;
        if (cli::runCommandLine({"catalogue", "show", file}, in, out, err) != 0)
            state.SkipWithError("catalogue show failed");
        written = buffer.count;
    }
    state.counters["json_MB"] = static_cast<double>(written) / 1e6;
}

} // namespace

BENCHMARK(BM_LoadCatalogue42MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueShow42MB)->Unit(benchmark::kMillisecond);
