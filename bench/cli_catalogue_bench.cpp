// "corvane-cli catalogue show" of a 100,000-record catalogue (about 42 MB)
// against loading the same catalogue in-process. The command should take
// less than twice the load; bench/catalogue_show.sh measures its peak memory.
// "catalogue write" of 10,000 records in Windows-1252 and in Windows-1251
// (a project whose menu window names RUSSIAN_CHARSET): every disc text goes
// through the code page's converter, so 1251 should cost about what 1252
// does; bench/catalogue_write.sh times the command itself.
#include "cli/command.h"

#include "core/project/data_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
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

// JSON of 10,000 records whose disc texts are written with `word`.
std::string writeInput(const std::string& word)
{
    std::string json = "{\"Records\": [\n";
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i);
        json += std::string(i ? ",\n" : "") + "{\"Title\": \"" + word + " " + n + "\", \"Category\": \"" + word +
                "\", \"Description\": \"" + word + " " + n + ", " + word + ".\\r\\n" + word + " " + n +
                "\", \"FilePath\": \"/media/cd/Folder" + n + "/setup" + n + ".exe\", \"CDPath\": \"..\\\\" + word +
                "\\\\Folder" + n + "\\\\setup" + n + ".exe\", \"IncludeInMenu\": true, \"ViewerName\": \"" + word +
                "\", \"ViewerPath\": \"/media/cd/viewer.exe\"}";
    }
    return json + "\n]}\n";
}

void BM_CatalogueWrite10k(benchmark::State& state)
{
    const int codePage = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / ("corvane_bench_write_" + std::to_string(codePage));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Menu.cfg", std::ios::binary)
        << "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\n  Font.Charset = "
        << (codePage == 1251 ? "RUSSIAN_CHARSET" : "ANSI_CHARSET") << "\r\nend\r\n";
    // "Café résumé" and "Программа".
    const std::string input = writeInput(codePage == 1251 ? "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0"
                                                          : "Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9");
    const std::string file = (folder / "Demo.cdc").string();
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out, err;
        if (cli::runCommandLine({"catalogue", "write", file}, in, out, err) != 0)
            state.SkipWithError("catalogue write failed");
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_CatalogueWrite10k)->Arg(1252)->Arg(1251)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCatalogue42MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueShow42MB)->Unit(benchmark::kMillisecond);
