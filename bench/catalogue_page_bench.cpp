// The catalogue page opening a catalogue of 100,000 entries, and one
// keystroke in "Title:" on it. Runs offscreen; needs the authoring program's
// window library (built with CORVANE_GUI).
#include "tarn/catalogue/application_grid.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace corvane::tarn;

namespace {

// Both benchmarks open catalogue pages on one main window whose store holds this many entries.
// That window is built on first use, before the timed loop, because filling the store would
// otherwise swamp the result. It needs a running QApplication, so main creates that before it runs
// the benchmarks. Events are pumped inside the timed part so that the work a page queues is
// counted as well.
constexpr int kEntries = 100000;

struct Host {
    // Declared before the window so that it is destroyed after it: the folder holds the settings
    // file and serves as the program folder.
    QTemporaryDir temp;
    std::unique_ptr<TfrmMain> main;

    Host()
    {
        // Must come before the window is constructed, so that the redirect is already in force
        // when its constructor runs.
        SettingsStore::redirect(temp.filePath("settings.ini"));
        TfrmMain::Options options;
        options.showSplash = false;
        options.programFolder = temp.path();
        main = std::make_unique<TfrmMain>(options);
        corvane::DataStore& store = main->Store();
        for (int i = 0; i < kEntries; ++i) {
            const std::string n = std::to_string(i);
            // Twenty entries share a folder: 0 to 19 lie in Folder0 and 20 to 39 in Folder1, which
            // makes 5,000 folders.
            store.AddRecord("C:\\Disc\\Folder" + std::to_string(i / 20) + "\\program" + n + ".exe",
                            "..\\Folder" + std::to_string(i / 20) + "\\program" + n + ".exe", "Program " + n,
                            "The description of program " + n, "", i % 7 != 0, "", false, "", "");
        }
    }
};

Host& TheHost()
{
    static Host host;
    return host;
}

void BM_PageOpens100000Entries(benchmark::State& state)
{
    Host& host = TheHost();
    for (auto _ : state) {
        auto page = std::make_unique<TfrmApplicationGrid>(*host.main, host.main->Project(), host.main->Store());
        page->resize(900, 600);
        page->show(); // runs RefreshList
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->Model()->rowCount());
        // Destroying the page and handling the events this leaves behind stay out of the measured
        // time.
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageOpens100000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TitleKeystrokeOn100000Entries(benchmark::State& state)
{
    Host& host = TheHost();
    TfrmApplicationGrid page(*host.main, host.main->Project(), host.main->Store());
    page.resize(900, 600);
    page.show();
    QCoreApplication::processEvents();
    auto* title = page.findChild<QLineEdit*>(QStringLiteral("txtTitle"));
    for (auto _ : state) {
        title->insert(QStringLiteral("x"));
        QCoreApplication::processEvents();
        // Keeps the title from growing without end: from the 7 letters of "Program", the 84th key
        // press reaches 91 characters and sets it back.
        if (title->text().size() > 90)
            title->setText(QStringLiteral("Program"));
    }
}
BENCHMARK(BM_TitleKeystrokeOn100000Entries)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
