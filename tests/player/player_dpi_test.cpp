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
#include <memory>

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
class PlayerDpiChange : public PlayerFixture {};

// A length of the design on a screen of that DPI, as an exact fraction.
double Physical(int length, int dpi) { return double(length) * dpi / DesignDpi; }

// The design's client area and control rectangles (the scene points into
// the document, which lives as long as it).
struct Design {
    MenuDocument doc;
    DataStore store;
    MenuScene scene;
};
std::unique_ptr<Design> DesignOf(const fs::path& disc)
{
    auto design = std::make_unique<Design>();
    std::string message;
    EXPECT_TRUE(LoadDiscMenu(disc / "Data", design->doc, design->store, message)) << message;
    const FixedTextMeasure measure;
    design->scene = MenuScene::Build(design->doc, measure, SceneOptions{true, false});
    return design;
}

// What the log says of the layout: the lines of one start or one DPI change.
struct Layout {
    std::string dpi;
    std::optional<ClientArea> client;
    std::map<std::string, ControlGeometry> controls;
    std::map<std::string, PlayerEvent> fonts, texts;

    void Add(const PlayerEvent& e)
    {
        if (e.kind == "dpi")
            dpi = e.Field(0);
        else if (e.kind == "font")
            fonts[e.Field(0)] = e;
        else if (e.kind == "text")
            texts[e.Field(0)] = e;
        else if (const auto c = ControlOf(e))
            controls[c->name] = *c;
        else if (const auto a = ClientAreaOf(e))
            client = *a;
    }
};

// The window at that DPI keeps the design's physical size: its client area
// and every control within half a pixel of design x DPI / 96 (a client area
// Windows sized from a suggested rectangle: within a pixel), captions fit,
// and the native controls' fonts and rows grow with the screen.
void ExpectDesignAt(const MenuScene& design, int dpi, const Layout& shown, double clientSlack)
{
    EXPECT_EQ(shown.dpi, std::to_string(dpi));
    ASSERT_TRUE(shown.client) << "no window line";
    EXPECT_NEAR(shown.client->width, Physical(design.window.client.w, dpi), clientSlack);
    EXPECT_NEAR(shown.client->height, Physical(design.window.client.h, dpi), clientSlack);
    ASSERT_EQ(shown.controls.size(), design.controls.size());
    for (const SceneControl& d : design.controls) {
        const auto found = shown.controls.find(d.name);
        ASSERT_NE(found, shown.controls.end()) << "no control line for " << d.name;
        const ControlGeometry& c = found->second;
        const SceneRect& r = d.rect;
        EXPECT_NEAR(c.left, Physical(r.x, dpi), 0.5) << d.name;
        EXPECT_NEAR(c.top, Physical(r.y, dpi), 0.5) << d.name;
        EXPECT_NEAR(c.left + c.width, Physical(r.x + r.w, dpi), 0.5) << d.name;
        EXPECT_NEAR(c.top + c.height, Physical(r.y + r.h, dpi), 0.5) << d.name;

        // Every caption fits its control in the font drawn.
        if (const auto t = shown.texts.find(d.name); t != shown.texts.end()) {
            EXPECT_LE(ParseInt(t->second.Field(1)).value_or(1 << 20), c.width) << t->second.Line();
            EXPECT_LE(ParseInt(t->second.Field(2)).value_or(1 << 20), c.height) << t->second.Line();
        }
        // The native controls' fonts grow with the screen, and their rows
        // hold the font's cell.
        if (d.className == "TKyListBox" || d.className == "TKyTreeView" || d.className == "TKyEdit" ||
            d.className == "TKyMemo") {
            const auto f = shown.fonts.find(d.name);
            ASSERT_NE(f, shown.fonts.end()) << "no font line for " << d.name;
            const int designSize = SceneFontOf(d.component->EffectiveFont()).pixelSize;
            EXPECT_NEAR(ParseInt(f->second.Field(1)).value_or(0), Physical(designSize, dpi), 0.5) << f->second.Line();
            const int cell = ParseInt(f->second.Field(2)).value_or(1 << 20);
            const int row = ParseInt(f->second.Field(3)).value_or(0);
            if (d.className == "TKyListBox" || d.className == "TKyTreeView") {
                EXPECT_LE(cell, row) << f->second.Line();
                const int designRow = d.className == "TKyListBox" ? ListRowHeight(*d.component)
                                                                  : TreeRowHeight(*d.component);
                EXPECT_NEAR(row, Physical(designRow, dpi), 0.5) << f->second.Line();
            } else {
                EXPECT_LE(cell, c.height - 4) << f->second.Line();
            }
        }
    }
}

TEST_P(PlayerDpi, MenuKeepsItsDesignedSizeAndItsTextFits)
{
    const DpiCase& c = GetParam();
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), c.templateName, {"setup.exe", "tools.exe"}, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    const auto design = DesignOf(disc);

    ScreenDpi screen(build_.winePrefix, display_->Name(), c.dpi, scratch_.Path() / "reg-output.txt");
    ASSERT_TRUE(screen.Set()) << ReadWholeFile(scratch_.Path() / "reg-output.txt");
    ASSERT_TRUE(Start(disc));

    Layout shown;
    for (const PlayerEvent& e : EventsFrom(0)) {
        if (e.kind == "ready")
            break;
        shown.Add(e);
    }
    ExpectDesignAt(design->scene, c.dpi, shown, 0.5);
    ExitWith("Button2");
}

// The window moves to a monitor of another DPI (or the user changes the
// scale) while the menu runs: Windows sends WM_DPICHANGED with the rectangle
// it suggests, and the menu lays itself out again at the new DPI.
TEST_F(PlayerDpiChange, MenuFollowsTheMonitorsNewDpi)
{
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), "Categories", {"setup.exe", "tools.exe"}, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    const auto design = DesignOf(disc);
    ScreenDpi screen(build_.winePrefix, display_->Name(), DesignDpi, scratch_.Path() / "reg-output.txt");
    ASSERT_TRUE(Start(disc));

    int old = DesignDpi;
    for (const int dpi : {144, 120, 96}) {
        SCOPED_TRACE(dpi);
        const size_t from = cursor_;
        const int code = RunToEnd({FindOnPath("wine"), build_.DpiChange().string(), std::to_string(dpi),
                                   std::to_string(old)},
                                  WineEnvironment(build_.winePrefix, display_->Name()), std::chrono::seconds(60),
                                  scratch_.Path() / "dpi-change-output.txt");
        ASSERT_EQ(code, 0) << ReadWholeFile(scratch_.Path() / "dpi-change-output.txt");
        const auto changed = Next("dpi");
        ASSERT_TRUE(changed);
        Layout shown;
        for (const PlayerEvent& e : EventsFrom(from)) {
            shown.Add(e);
            if (e.kind == "dpi")
                break;
        }
        ExpectDesignAt(design->scene, dpi, shown, 1.0);
        // The painted controls are hit where they are now drawn.
        controls_.clear();
        for (const auto& [name, geometry] : shown.controls)
            controls_.push_back(geometry);
        client_ = *shown.client;
        old = dpi;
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
