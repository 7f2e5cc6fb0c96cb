// Loads a project file with 200,000 file types in reverse order.
#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

using namespace corvane;

namespace {

std::filesystem::path projectFile()
{
    static std::filesystem::path file = [] {
        auto p = std::filesystem::temp_directory_path() / "corvane_bench_project_200k.cdprj";
        std::string text = "CORVANE PROJECT FILE, Format Version 5.03\r\n"
                           "WARNING: DO NOT EDIT OR DELETE THIS PROJECT FILE!\r\n\r\n"
                           "[Version]\r\n5.03\r\n\r\n[Name]\r\nLong Lists\r\n\r\n[Icon File]\r\n\r\n\r\n"
                           "[Search Directory]\r\nC:\\CD\r\n\r\n[Menu Type]\r\nClassic\r\n\r\n"
                           "[Has Zip Support]\r\n1\r\n\r\n";
        char item[32];
        text += "[File Types]\r\n";
        for (int i = 200000; i > 0; --i) {
            std::snprintf(item, sizeof item, "t%07d\r\n", i);
            text += item;
        }
        text += "\r\n[Categories]\r\nGames\r\nUtilities\r\n\r\n[Language]\r\nEnglish\r\n\r\n[Has RAR Support]\r\n1\r\n\r\n[Project Type]\r\n0\r\n\r\n"
                "[Search Sub Directories]\r\n1\r\n\r\n";
        WriteFileReplacing(p, text);
        return p;
    }();
    return file;
}

void BM_LoadProject200kReversed(benchmark::State& state)
{
    auto file = projectFile();
    for (auto _ : state) {
        ProjectConfig p;
        if (!p.Load(file) || p.FileTypes().Count() != 200000)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p.FileTypes().Count());
    }
}

} // namespace

BENCHMARK(BM_LoadProject200kReversed)->Unit(benchmark::kMillisecond);
