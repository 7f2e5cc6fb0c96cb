// Reading and writing a menu window of 10,000 controls (goal: under 0.2 s
// each way), and reading one whose background is a 4000 x 3000 picture (a
// photograph straight from a camera: 12 MB of bitmap, 27 MB of text).
#include "core/designer/form_binary.h"
#include "core/designer/form_classes.h"
#include "core/designer/menu_form_file.h"

#include <cstdlib>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

// The benchmarks compose a menu document to text and read such text back, with the input prepared
// before the timed loop. One input is a window of many small controls, the other a window whose
// size comes almost wholly from one bitmap built here byte by byte. Each read starts from a new
// document, so making and destroying it is part of the measured time.
const char* const Kinds[] = {"Label", "HyperLink", "Button", "List", "Edit", "Memo", "Image", "FileImage", "TreeView"};

std::string BigWindow()
{
    MenuDocument doc;
    FormComponent* panel = nullptr;
    for (int i = 0; i < 10000; ++i) {
        // Index 0 makes a panel, so the pointer is set before index 1 needs it. Every hundredth
        // index makes the next one; in between, odd indexes go onto the latest panel and even ones
        // onto the window. Index 101 is a Button (101 % 9 = 2) on the panel made at 100.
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

// A window with a 256-colour 4000 x 3000 background picture.
std::string PictureWindow()
{
    MenuDocument doc;
    const int w = 4000, h = 3000;
    std::string bmp;
    // Bitmap headers store numbers lowest byte first: 1078, or 0x436, becomes 36 04 00 00.
    const auto put32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    const auto put16 = [&bmp](uint16_t v) {
        bmp += char(v & 0xFF);
        bmp += char(v >> 8);
    };
    // The pixels start after both headers and the palette, at 14 + 40 + 1024 = 1078. Rows must
    // fill a multiple of 4 bytes; 4000 already does, so no padding is written, and another width
    // might need it.
    const uint32_t offset = 14 + 40 + 256 * 4, pixels = uint32_t(w) * h;
    bmp += "BM";
    put32(offset + pixels);
    put32(0);
    put32(offset);
    put32(40);
    put32(w);
    put32(h);
    put16(1);
    put16(8);
    put32(0);
    put32(pixels);
    put32(3780);
    put32(3780);
    put32(256);
    put32(0);
    // Repeating the index in three bytes makes a grey palette: entry 5 becomes 05 05 05 00.
    for (int i = 0; i < 256; ++i)
        put32(uint32_t(i) * 0x010101u);
    // Squares of 16 x 16 pixels share a colour index: x = 32, y = 16 gives (2 + 1) * 5 = 15. The
    // mask wraps larger sums, so 260 becomes 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp += char(((x / 16 + y / 16) * 5) & 0xFF);
    FormComponent* hook = doc.FindComponent("CoolFormHook1");
    if (!hook)
        hook = doc.AddComponent(doc.Window(), *FindFormClass("TCoolFormHook"), "CoolFormHook1");
    PropertyValue value;
    value.text = MakeBitmapData(bmp);
    // Stops the whole run rather than timing a window that has no picture.
    if (!hook || !hook->SetValue("Wallpaper.Data", value))
        std::abort();
    return ComposeMenuForm(doc);
}

void BM_ReadMenuFormWithLargePicture(benchmark::State& state)
{
    const std::string text = PictureWindow();
    for (auto _ : state) {
        MenuDocument doc;
        CustomError error;
        benchmark::DoNotOptimize(ReadMenuForm(doc, text, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_ReadMenuFormWithLargePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMenuForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMenuForm)->Unit(benchmark::kMillisecond);
