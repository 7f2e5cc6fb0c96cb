// Fuzzes the player over a menu file as a disc may carry it: whatever the
// reader keeps, the scene is built in both modes, every control is clicked
// and every key pressed without a fault, and the scene stays well formed
// (clips and controls balanced, every control inside its item range).
#include "core/designer/menu_form_file.h"
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class AnyHost : public corvane::PlayerHost {
public:
    bool FileExists(const std::string& path) const override { return path.size() % 2 == 0; }
    bool HasProgramFor(const std::string& path) const override { return path.size() % 3 == 0; }
};

void Check(const corvane::MenuScene& scene)
{
    int depth = 0;
    for (const corvane::SceneItem& item : scene.items) {
        depth += item.kind == corvane::SceneItem::PushClip || item.kind == corvane::SceneItem::BeginControl;
        depth -= item.kind == corvane::SceneItem::PopClip || item.kind == corvane::SceneItem::EndControl;
        if (depth < 0)
            std::abort();
        if (item.image >= int(scene.images.size()))
            std::abort();
    }
    if (depth != 0)
        std::abort();
    for (const corvane::SceneControl& c : scene.controls)
        if (c.firstItem < 0 || c.endItem > int(scene.items.size()) || c.firstItem >= c.endItem)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    corvane::MenuDocument doc;
    corvane::CustomError error;
    corvane::ReadMenuForm(doc, text, error);
    corvane::DataStore store;
    store.AddRecord("C:\\a.zip", "..\\a\\..\\b.zip", "A", "one\r\ntwo", "Cat", true, "C:\\a.bmp", true, "V",
                    "C:\\v.exe");
    store.AddRecord("C:\\c.exe", "..\\..\\c.exe", "C", "", "", true, "", false, "", "");
    store.AddRecord("C:\\d.exe", "", "D", "", "Cat", false, "", false, "", "");
    const corvane::FixedTextMeasure measure;
    const AnyHost host;
    corvane::PlayerFiles files;
    files.discFolder = "D:\\";
    files.dataFolder = "D:\\Data\\";
    corvane::MenuSession session(doc, store, files, host, measure);
    session.Start();
    Check(corvane::MenuScene::Build(doc, measure));
    const corvane::MenuScene running = corvane::MenuScene::Build(doc, measure, {false, false}, &session);
    Check(running);
    for (const corvane::SceneControl& c : running.controls) {
        session.Click(*c.component, c.rect.w / 2, c.rect.h / 2);
        session.DoubleClick(*c.component, 5, 5);
        session.Scroll(*c.component, 3);
    }
    for (int k = 0; k <= int(corvane::PlayerKey::Escape); ++k)
        session.Key(corvane::PlayerKey(k));
    Check(corvane::MenuScene::Build(doc, measure, {false, true}, &session));
    return 0;
}
