// The whole file search on a generated tree of 100,000 files in 5,000 folders
// (a tenth of them executables with version information, a picture and an
// about.txt in every folder), every search option on, against its I/O floor:
// `find` walking the same tree piped into `cat` reading every file that the
// search reads (the .txt and .exe files). Both run on a warm cache in one run.
//
// The tree is made once under the temporary folder and kept for later runs
// (CORVANE_BENCH_TREE names another place).
#include "core/catalogue/file_search.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int TopFolders = 50;
constexpr int SubFolders = 99; // per top folder: 50 + 50 * 99 = 5,000 folders
constexpr int FilesPerFolder = 20;

fs::path TreeRoot()
{
    if (const char* env = std::getenv("CORVANE_BENCH_TREE"))
        return env;
    return fs::temp_directory_path() / "corvane_search_bench";
}

void FillFolder(const fs::path& folder, const std::string& exe, int serial)
{
    fs::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    const std::string text = "A document of the disc, number " + std::to_string(serial) + ".\r\n" +
                             std::string(160, 'x') + "\r\n";
    write("setup.exe", exe);
    write("Tool" + std::to_string(serial % 7) + ".EXE", exe);
    write("about.txt", "About this folder\r\n");
    write("cover.jpg", std::string(512, '\xFF'));
    for (int i = 0; i < 8; ++i) {
        write("doc" + std::to_string(i) + ".txt", text);
        write("page" + std::to_string(i) + ".htm", "<html><body>page</body></html>\r\n");
    }
}

const fs::path& Tree()
{
    static const fs::path root = [] {
        fs::path r = TreeRoot();
        fs::path done = r / "complete";
        if (fs::exists(done))
            return r / "Disc";
        fs::remove_all(r);
        std::string exe;
        {
            std::ifstream in(std::string(CORVANE_BENCH_DATA) + "/exe/english32.exe", std::ios::binary);
            exe.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        int serial = 0;
        for (int t = 0; t < TopFolders; ++t) {
            fs::path top = r / "Disc" / ("Area" + std::to_string(t));
            FillFolder(top, exe, serial++);
            for (int s = 0; s < SubFolders; ++s)
                FillFolder(top / ("Part" + std::to_string(s)), exe, serial++);
        }
        std::ofstream(done) << "ok";
        return r / "Disc";
    }();
    return root;
}

corvane::ProjectConfig Project()
{
    corvane::ProjectConfig p;
    p.SetSearchDirectory(Tree().string() + "/");
    p.SetFileTypes(corvane::SortedTextList{"exe", "txt", "htm"});
    p.SetSearchSubDirectories(true);
    p.SetAutoAssignPicture(true);
    p.SetIncludeDirectoryInName(true);
    p.SetAboutTxtAsExeDescription(true);
    p.SetDoNotListAboutTxtFiles(true);
    return p;
}

void BM_IoFloor(benchmark::State& state)
{
    const std::string command = "find '" + Tree().string() +
                                "' -type f \\( -name '*.txt' -o -name '*.exe' -o -name '*.EXE' \\) -print0"
                                " | xargs -0 cat > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("find | cat failed");
    }
}

void BM_FileSearch(benchmark::State& state)
{
    const corvane::ProjectConfig project = Project();
    int found = 0;
    for (auto _ : state) {
        corvane::DataStore catalogue;
        corvane::FileSearch search(project, catalogue);
        search.Execute();
        found = catalogue.Count();
    }
    state.counters["entries"] = found;
}

// A second floor without cat's own cost per file: one program walking the
// tree and reading the same files into one buffer.
void BM_ReadFloor(benchmark::State& state)
{
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& e : fs::recursive_directory_iterator(Tree())) {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".txt" && ext != ".exe" && ext != ".EXE"))
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
                bytes += static_cast<size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// The walk alone, against `find` listing the tree.
void BM_FindFloor(benchmark::State& state)
{
    const std::string command = "find '" + Tree().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("find failed");
    }
}

void BM_Walk(benchmark::State& state)
{
    const corvane::ProjectConfig project = Project();
    int found = 0;
    for (auto _ : state) {
        corvane::DataStore catalogue;
        corvane::FileSearch search(project, catalogue);
        search.CollectFiles(project.GetSearchDirectory());
        found = static_cast<int>(search.Collected().size());
    }
    state.counters["files"] = found;
}

// Makes the tree and warms the cache before either is timed.
void BM_WarmUp(benchmark::State& state) { BM_IoFloor(state); }

} // namespace

BENCHMARK(BM_WarmUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FileSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FindFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
