// The player's window against the authoring program's drawing of the same
// menu: every control where the design puts it, to the pixel, and the
// pictures close (text differs: wine's fonts are not Qt's).
#include "player_fixture.h"

#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace corvane::playertest {
namespace {

struct Picture {
    const char* name;
    const char* templateName;
    const char* exitControl;
};

void PrintTo(const Picture& c, std::ostream* out) { *out << c.name; }

class PlayerPicture : public PlayerFixture, public ::testing::WithParamInterface<Picture> {};

// A pixel differs when a colour channel is off by more than this: smoothing
// and colour depth may move a channel a little without changing the picture.
constexpr int ChannelTolerance = 24;
// The share of differing pixels allowed over the whole client area. Inside
// the controls wine draws text with other fonts than Qt's (a glyph's pixels
// and the text's width), and the native list, edit and memo boxes take the
// system's colours (selection) and edges. Rows follow one rule of the font
// on both sides, so only the glyphs differ: the templates measured 2.2 %
// (Categories) to 4.1 % (List). A window with a wrong colour or background,
// a row height of its own, or a control missing or misplaced, differs more.
constexpr double AllowedShare = 0.05;
// Outside every control there is only the window's background, drawn from
// the same colours and pictures without text: it must match to a channel
// step of rounding, but for a few pixels.
constexpr int BackgroundTolerance = 2;
constexpr double AllowedBackgroundShare = 0.002;

std::vector<ControlGeometry> Sorted(std::vector<ControlGeometry> controls)
{
    std::sort(controls.begin(), controls.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return controls;
}

std::string Describe(const std::vector<ControlGeometry>& controls)
{
    std::string text;
    for (const auto& c : controls)
        text += c.name + " " + c.className + " (" + std::to_string(c.left) + ", " + std::to_string(c.top) + ", " +
                std::to_string(c.width) + " x " + std::to_string(c.height) + ")\n";
    return text;
}

TEST_P(PlayerPicture, WindowMatchesTheDesignDrawing)
{
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), GetParam().templateName,
                                            {"setup.exe", "install.exe", "tools.exe"}, reason);
    ASSERT_FALSE(disc.empty()) << reason;

    // The design's drawing and rectangles.
    const fs::path drawn = scratch_.Path() / "design.png";
    const fs::path rendered = scratch_.Path() / "render-output.txt";
    ASSERT_EQ(RunToEnd({CORVANE_TEST_RENDER_DESIGN, (disc / "Data").string(), drawn.string()},
                       {{"QT_QPA_PLATFORM", "offscreen"}}, std::chrono::seconds(120), rendered),
              0)
        << ReadWholeFile(rendered);
    std::vector<ControlGeometry> designed;
    for (const PlayerEvent& e : ParsePlayerLog(ReadWholeFile(rendered)))
        if (const auto c = ControlOf(e))
            designed.push_back(*c);
    ASSERT_FALSE(designed.empty()) << ReadWholeFile(rendered);

    // The player's window and its screenshot.
    ASSERT_TRUE(Start(disc));
    EXPECT_EQ(Describe(Sorted(controls_)), Describe(Sorted(designed)));
    // Wine hands a window's drawing to the X server a little later than the
    // program paints it: the picture counts once two in a row agree.
    const fs::path shot = scratch_.Path() / "player.png";
    std::string previous;
    bool stable = false;
    for (int attempt = 0; attempt < 30 && !stable; ++attempt) {
        ASSERT_TRUE(Screenshot(display_->Name(), client_.left, client_.top, client_.width, client_.height, shot));
        const QImage image(QString::fromStdString(shot.string()));
        const std::string pixels(reinterpret_cast<const char*>(image.constBits()), size_t(image.sizeInBytes()));
        stable = !image.isNull() && pixels == previous;
        previous = pixels;
        if (!stable)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(stable) << "the window's picture kept changing";

    QImage player(QString::fromStdString(shot.string()));
    QImage design(QString::fromStdString(drawn.string()));
    ASSERT_FALSE(player.isNull());
    ASSERT_FALSE(design.isNull());
    EXPECT_EQ(player.size(), design.size()) << "client area of the player " << client_.width << " x "
                                            << client_.height;
    player = player.convertToFormat(QImage::Format_RGB32);
    design = design.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(player.width(), design.width());
    const int h = std::min(player.height(), design.height());
    QImage difference(w, h, QImage::Format_RGB32);
    difference.fill(Qt::white);
    // A rounded window is cut to its shape: its corners show whatever lies
    // behind it on the screen, so they count as neither control nor background.
    MenuDocument doc;
    DataStore store;
    std::string message;
    ASSERT_TRUE(LoadDiscMenu(disc / "Data", doc, store, message)) << message;
    const int corner = MenuFrame::Of(doc).rounded ? WindowCornerRadius : 0;
    const auto inCorner = [&](int x, int y) {
        return (x < corner || x >= w - corner) && (y < corner || y >= h - corner);
    };
    // Per control (its own rectangle, nested ones included) and outside all.
    std::vector<long> inControl(designed.size(), 0), controlArea(designed.size(), 0);
    long differing = 0, background = 0, backgroundDiffering = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = player.pixel(x, y), b = design.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            const bool differs = d > ChannelTolerance;
            bool inside = false;
            for (size_t i = 0; i < designed.size(); ++i) {
                const ControlGeometry& c = designed[i];
                if (x >= c.left && y >= c.top && x < c.left + c.width && y < c.top + c.height) {
                    inside = true;
                    ++controlArea[i];
                    inControl[i] += differs;
                }
            }
            const bool isBackground = !inside && !inCorner(x, y);
            background += isBackground;
            backgroundDiffering += isBackground && d > BackgroundTolerance;
            if (differs) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    const double share = w > 0 && h > 0 ? double(differing) / double(w * h) : 1.0;
    const double backgroundShare = background ? double(backgroundDiffering) / double(background) : 0.0;
    std::printf("%s: %ld of %d pixels differ (%.2f %%); background %ld of %ld (%.2f %%)\n", GetParam().name,
                differing, w * h, share * 100.0, backgroundDiffering, background, backgroundShare * 100.0);
    for (size_t i = 0; i < designed.size(); ++i)
        std::printf("  %-12s %5ld of %6ld pixels differ\n", designed[i].name.c_str(), inControl[i], controlArea[i]);
    RecordProperty("DifferingPixels", std::to_string(differing));
    EXPECT_LE(share, AllowedShare);
    EXPECT_LE(backgroundShare, AllowedBackgroundShare);

    if (HasFailure()) {
        const fs::path keep = fs::path(CORVANE_TEST_PICTURE_DIR) / GetParam().name;
        fs::create_directories(keep);
        fs::copy_file(shot, keep / "player.png", fs::copy_options::overwrite_existing);
        fs::copy_file(drawn, keep / "design.png", fs::copy_options::overwrite_existing);
        difference.save(QString::fromStdString((keep / "difference.png").string()), "PNG");
        std::printf("pictures kept in %s\n", keep.c_str());
    }
    ExitWith(GetParam().exitControl);
}

const Picture Pictures[] = {
    {"Classic", "Classic", "Button2"},
    {"Bright", "Bright", "Button2"},
    {"Categories", "Categories", "Button2"},
    {"List", "List", "Button2"},
};

INSTANTIATE_TEST_SUITE_P(Picture, PlayerPicture, ::testing::ValuesIn(Pictures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane::playertest
