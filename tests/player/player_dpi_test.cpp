// The menu on a denser screen (125 %, 150 %): the player draws it at the
// designed physical size. Wine takes the screen's DPI from its registry
// (LogPixels); the test sets it in the shared prefix for one start and puts
// the prefix back as it was afterwards.
#include "player_fixture.h"

#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace corvane::playertest {
namespace {

struct DpiCase {
    const char* name;
    const char* templateName;
    int dpi;
};

void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.name; }

// The screen's DPI for the prefix's programs while the object lives.
class ScreenDpi {
public:
    ScreenDpi(const fs::path& prefix, const std::string& display, int dpi, const fs::path& output)
        : env_(WineEnvironment(prefix, display)), output_(output)
    {
        if (dpi == DesignDpi)
            Reset();
        else
            set_ = Reg({"add", Key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"});
    }
    ~ScreenDpi() { Reset(); }
    bool Set() const { return set_; }

private:
    static constexpr const char* Key = "HKCU\\Control Panel\\Desktop";
    bool Reg(std::vector<std::string> args)
    {
        args.insert(args.begin(), {FindOnPath("wine"), "reg"});
        return RunToEnd(args, env_, std::chrono::seconds(120), output_) == 0;
    }
    void Reset()
    {
        // Absent is the design's 96; a missing value is no failure.
        Reg({"delete", Key, "/v", "LogPixels", "/f"});
        set_ = true;
    }
    std::map<std::string, std::string> env_;
    fs::path output_;
    bool set_ = false;
};

class PlayerDpi : public PlayerFixture, public ::testing::WithParamInterface<DpiCase> {};

// A length of the design on a screen of that DPI, as an exact fraction.
double Physical(int length, int dpi) { return double(length) * dpi / DesignDpi; }

TEST_P(PlayerDpi, MenuKeepsItsDesignedSizeAndItsTextFits)
{
    const DpiCase& c = GetParam();
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), c.templateName, {"setup.exe", "tools.exe"}, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    MenuDocument doc;
    DataStore store;
    std::string message;
    ASSERT_TRUE(LoadDiscMenu(disc / "Data", doc, store, message)) << message;
    // The design's client area and control rectangles.
    const FixedTextMeasure measure;
    const MenuScene design = MenuScene::Build(doc, measure, SceneOptions{true, false});

    ScreenDpi screen(build_.winePrefix, display_->Name(), c.dpi, scratch_.Path() / "reg-output.txt");
    ASSERT_TRUE(screen.Set()) << ReadWholeFile(scratch_.Path() / "reg-output.txt");
    ASSERT_TRUE(Start(disc));

    std::map<std::string, PlayerEvent> fonts, texts;
    std::string dpi;
    for (const PlayerEvent& e : EventsFrom(0)) {
        if (e.kind == "dpi")
            dpi = e.Field(0);
        else if (e.kind == "font")
            fonts[e.Field(0)] = e;
        else if (e.kind == "text")
            texts[e.Field(0)] = e;
        else if (e.kind == "ready")
            break;
    }
    EXPECT_EQ(dpi, std::to_string(c.dpi));
    // Scaled by the edges: each side within half a pixel of the exact size.
    EXPECT_NEAR(client_.width, Physical(design.window.client.w, c.dpi), 0.5);
    EXPECT_NEAR(client_.height, Physical(design.window.client.h, c.dpi), 0.5);
    ASSERT_EQ(controls_.size(), design.controls.size());
    for (const SceneControl& d : design.controls) {
        const auto shown = Control(d.name);
        ASSERT_TRUE(shown);
        const SceneRect& r = d.rect;
        EXPECT_NEAR(shown->left, Physical(r.x, c.dpi), 0.5) << d.name;
        EXPECT_NEAR(shown->top, Physical(r.y, c.dpi), 0.5) << d.name;
        EXPECT_NEAR(shown->left + shown->width, Physical(r.x + r.w, c.dpi), 0.5) << d.name;
        EXPECT_NEAR(shown->top + shown->height, Physical(r.y + r.h, c.dpi), 0.5) << d.name;

        // Every caption fits its control in the font drawn.
        if (const auto t = texts.find(d.name); t != texts.end()) {
            EXPECT_LE(ParseInt(t->second.Field(1)).value_or(1 << 20), shown->width) << t->second.Line();
            EXPECT_LE(ParseInt(t->second.Field(2)).value_or(1 << 20), shown->height) << t->second.Line();
        }
        // The native controls' fonts grow with the screen, and their rows
        // hold the font's cell.
        if (d.className == "TKyListBox" || d.className == "TKyTreeView" || d.className == "TKyEdit" ||
            d.className == "TKyMemo") {
            const auto f = fonts.find(d.name);
            ASSERT_NE(f, fonts.end()) << "no font line for " << d.name;
            const int designSize = SceneFontOf(d.component->EffectiveFont()).pixelSize;
            EXPECT_NEAR(ParseInt(f->second.Field(1)).value_or(0), Physical(designSize, c.dpi), 0.5) << f->second.Line();
            const int cell = ParseInt(f->second.Field(2)).value_or(1 << 20);
            const int row = ParseInt(f->second.Field(3)).value_or(0);
            if (d.className == "TKyListBox" || d.className == "TKyTreeView") {
                EXPECT_LE(cell, row) << f->second.Line();
                const int designRow = d.className == "TKyListBox" ? ListRowHeight(*d.component)
                                                                  : TreeRowHeight(*d.component);
                EXPECT_NEAR(row, Physical(designRow, c.dpi), 0.5) << f->second.Line();
            } else {
                EXPECT_LE(cell, shown->height - 4) << f->second.Line();
            }
        }
    }
    ExitWith("Button2");
}

const DpiCase DpiCases[] = {
    {"Classic96", "Classic", 96},
    {"Classic120", "Classic", 120},
    {"Classic144", "Classic", 144},
    {"Categories144", "Categories", 144},
};

INSTANTIATE_TEST_SUITE_P(Dpi, PlayerDpi, ::testing::ValuesIn(DpiCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane::playertest
