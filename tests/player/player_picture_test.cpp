// The player's window against the authoring program's drawing of the same
// menu: every control where the design puts it, to the pixel, and the
// pictures close (text differs: wine's fonts are not Qt's).
#include "player_fixture.h"

#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"
#include "core/designer/menu_form_file.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace corvane::playertest {
namespace {

// What a case changes in its template's menu before the player shows it.
enum class Variant {
    AsDesigned,
    // A background picture under a transparent file list and a transparent
    // description with a picture of its own, and a title box with a
    // picture of its own.
    SeeThroughLists,
    // The window cut to a skin: the skin's magenta pixels are cut away.
    Skinned,
};

struct Picture {
    const char* name;
    const char* templateName;
    const char* exitControl;
    Variant variant = Variant::AsDesigned;
    // Entries whose names, and so titles, hold accented letters and a dash.
    bool accentedEntries = false;
};

// A 24-bit BMP of the size, each pixel from the function (0xRRGGBB).
template <typename Pixel>
std::string MakeBmp(int width, int height, Pixel pixel)
{
    const int stride = (width * 3 + 3) & ~3;
    std::string bmp(size_t(54 + stride * height), '\0');
    const auto put = [&bmp](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put(2, uint32_t(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, uint32_t(stride * height), 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bottom-up rows, blue green red.
            const uint32_t rgb = pixel(x, y);
            const size_t at = size_t(54 + (height - 1 - y) * stride + x * 3);
            bmp[at] = char(rgb & 0xFF);
            bmp[at + 1] = char((rgb >> 8) & 0xFF);
            bmp[at + 2] = char((rgb >> 16) & 0xFF);
        }
    return bmp;
}

constexpr uint32_t SkinCut = 0xFF00FF;

// Whether a pixel of the skinned window's client area is cut away: its
// four corners cut off on the slant and a notch in the middle of its top,
// clear of the buttons the test clicks.
bool SkinCuts(int x, int y, int width, int height)
{
    constexpr int corner = 36;
    const int fromLeft = x, fromRight = width - 1 - x, fromTop = y, fromBottom = height - 1 - y;
    const bool inCorner = std::min(fromLeft, fromRight) + std::min(fromTop, fromBottom) < corner;
    const bool inNotch = fromTop < 10 && std::abs(x - width / 2) < 30;
    return inCorner || inNotch;
}

class Messages : public FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { shown += text + "\n"; }
    std::string shown;
};

// Changes the built disc's menu file as the case says.
void ApplyVariant(const fs::path& disc, Variant variant)
{
    if (variant == Variant::AsDesigned)
        return;
    MenuDocument doc;
    DataStore store;
    std::string message;
    ASSERT_TRUE(LoadDiscMenu(disc / "Data", doc, store, message)) << message;
    if (variant == Variant::SeeThroughLists) {
        // Stripes and squares: a picture out of place by a pixel shows.
        doc.ShowBackGround(MakeBmp(48, 40, [](int x, int y) {
            return ((x / 6 + y / 5) % 2) ? 0x2060A0u : uint32_t(0xC0D8F0 - (x * 2 << 8) - y * 2);
        }));
        FormComponent* list = doc.FindComponent("ListBox0");
        FormComponent* memo = doc.FindComponent("Memo0");
        FormComponent* edit = doc.FindComponent("Edit0");
        ASSERT_TRUE(list && memo && edit);
        list->SetElement("Options", "ocPaintTransparently", true);
        memo->SetElement("Options", "ocPaintTransparently", true);
        memo->SetElement("Options", "ocPaintWallpaper", true);
        memo->SetBitmap("Wallpaper.Data", MakeBmp(20, 14, [](int x, int y) {
            return (x + y) % 7 < 3 ? 0xF0E0B0u : 0xFFF8E8u;
        }));
        edit->SetElement("Options", "ocPaintWallpaper", true);
        edit->SetBitmap("Wallpaper.Data", MakeBmp(9, 9, [](int x, int) { return x < 4 ? 0xE0F0E0u : 0xC8E8C8u; }));
    } else {
        const SceneWindow window = MenuScene::Build(doc, FixedTextMeasure(), SceneOptions{false, false}).window;
        const int w = window.client.w, h = window.client.h;
        doc.ShowBackGround(MakeBmp(w, h, [w, h](int x, int y) {
            return SkinCuts(x, y, w, h) ? SkinCut : ((x / 8 + y / 8) % 2 ? 0x406080u : 0x80A0C0u);
        }));
        doc.SetIgnoreColor(int32_t(0xFF00FF)); // a Windows colour: blue green red
        doc.Window().SetBool("Shaped", true);
    }
    Messages messages;
    ASSERT_TRUE(SaveMenuForm(doc, disc / "Data" / "Menu.cfg", messages)) << messages.shown;
}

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
    const std::vector<std::string> entries =
        GetParam().accentedEntries ? std::vector<std::string>{"Café – naïve.exe", "Überblick.exe", "Ärger.exe"}
                                   : std::vector<std::string>{"setup.exe", "install.exe", "tools.exe"};
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), GetParam().templateName, entries, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    ApplyVariant(disc, GetParam().variant);
    ASSERT_FALSE(HasFatalFailure());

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
    const bool skinned = GetParam().variant == Variant::Skinned;
    const int corner = MenuFrame::Of(doc).rounded && !skinned ? WindowCornerRadius : 0;
    // A skinned window shows the screen behind where its skin is cut away.
    long cut = 0, cutShowingWindow = 0;
    const auto inCorner = [&](int x, int y) {
        if (skinned)
            return SkinCuts(x, y, w, h);
        return (x < corner || x >= w - corner) && (y < corner || y >= h - corner);
    };
    // Per control (its own rectangle, nested ones included) and outside all.
    std::vector<long> inControl(designed.size(), 0), controlArea(designed.size(), 0);
    long differing = 0, background = 0, backgroundDiffering = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = player.pixel(x, y), b = design.pixel(x, y);
            if (skinned && inCorner(x, y)) {
                // Cut away: the screen behind shows, not the window.
                ++cut;
                cutShowingWindow += std::abs(qRed(a) - 0xFF) <= ChannelTolerance && qGreen(a) <= ChannelTolerance &&
                                    std::abs(qBlue(a) - 0xFF) <= ChannelTolerance;
                continue;
            }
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
    const long shown = long(w) * h - cut;
    const double share = shown > 0 ? double(differing) / double(shown) : 1.0;
    const double backgroundShare = background ? double(backgroundDiffering) / double(background) : 0.0;
    std::printf("%s: %ld of %ld pixels differ (%.2f %%); background %ld of %ld (%.2f %%)\n", GetParam().name,
                differing, shown, share * 100.0, backgroundDiffering, background, backgroundShare * 100.0);
    for (size_t i = 0; i < designed.size(); ++i)
        std::printf("  %-12s %5ld of %6ld pixels differ\n", designed[i].name.c_str(), inControl[i], controlArea[i]);
    RecordProperty("DifferingPixels", std::to_string(differing));
    EXPECT_LE(share, AllowedShare);
    EXPECT_LE(backgroundShare, AllowedBackgroundShare);
    if (skinned) {
        // The window is cut where its skin says: the skin's cut colour
        // shows nowhere, and the window shows its whole inside.
        std::printf("  cut away: %ld pixels, %ld of them showing the skin's cut colour\n", cut, cutShowingWindow);
        EXPECT_GT(cut, 0);
        EXPECT_EQ(cutShowingWindow, 0);
    }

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
    {"SeeThroughLists", "List", "Button2", Variant::SeeThroughLists},
    {"Skinned", "Bright", "Button2", Variant::Skinned},
    {"Accented", "List", "Button2", Variant::AsDesigned, true},
};

INSTANTIATE_TEST_SUITE_P(Picture, PlayerPicture, ::testing::ValuesIn(Pictures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane::playertest
