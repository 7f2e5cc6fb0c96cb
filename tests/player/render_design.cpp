// render_design DATA_FOLDER OUT.png
//
// Draws the menu of a disc's data folder ("Menu.cfg" and "data.cdc") as the
// authoring program draws it, without frame or title bar: the client area as
// the running menu shows it at start. Prints each control's rectangle in
// client coordinates, one line each in the player's log form:
//   control<TAB>NAME<TAB>CLASS<TAB>LEFT<TAB>TOP<TAB>WIDTH<TAB>HEIGHT
// Exit code 0, or 1 with a message when the menu cannot be read or the
// picture cannot be written.
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"
#include "tarn/player/scene_painter.h"
#include "core/util/file_util.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>

using namespace corvane::tarn;

using namespace corvane;

namespace {

class DiskHost : public PlayerHost {
public:
    bool FileExists(const std::string& path) const override
    {
        std::error_code ec;
        return std::filesystem::is_regular_file(ToPath(path), ec);
    }
    bool HasProgramFor(const std::string&) const override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_design DATA_FOLDER OUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::filesystem::path data = std::filesystem::absolute(argv[1]);
    MenuDocument doc;
    DataStore store;
    std::string message;
    if (!LoadDiscMenu(data, doc, store, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    PlayerFiles files;
    files.dataFolder = IncludeTrailingSeparator(FromPath(data));
    files.discFolder = IncludeTrailingSeparator(FromPath(data.parent_path()));
    DiskHost host;
    QtTextMeasure measure;
    MenuSession session(doc, store, files, host, measure);
    const MenuScene scene = MenuScene::Build(doc, measure, SceneOptions{false, false}, &session);

    QImage image(scene.window.client.w, scene.window.client.h, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        ScenePainter painter;
        painter.Paint(p, scene, image.rect());
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    for (const SceneControl& c : scene.controls)
        std::printf("control\t%s\t%s\t%d\t%d\t%d\t%d\n", c.name.c_str(), c.className.c_str(), c.rect.x, c.rect.y,
                    c.rect.w, c.rect.h);
    return 0;
}
