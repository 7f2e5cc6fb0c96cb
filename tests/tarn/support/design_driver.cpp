/*
 * Sends mouse input to a design window and manages the main window around it. StartWithoutWizard
 * has to save its settings before OpenDemoProject constructs that window, and Close ends the
 * session. At and Inside give points in window coordinates, which Place and Drag take as they are.
 */
#include "design_driver.h"

#include "tarn/designer/control_palette.h"
#include "tarn/designer/design_window.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/settings_store.h"
#include "project_fixture.h"

#include <QDir>
#include <QFile>

#include <QAction>
#include <QtTest>

using namespace corvane::tarn;

namespace design_driver {

QPoint At(TfrmDesignClassic* window, int x, int y) { return window->ClientOrigin() + QPoint(x, y); }

QPoint Inside(TfrmDesignClassic* window, const corvane::FormComponent& c, int dx, int dy)
{
    return window->ControlRect(c).topLeft() + QPoint(dx, dy);
}

corvane::FormComponent* Place(TfrmMain& main, TfrmDesignClassic* window, const char* kind, QPoint windowPoint)
{
    QAction* item = ControlPalette::Item(main, kind);
    if (!item)
        return nullptr;
    item->trigger();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint);
    return window->Design().LastControl;
}

void Drag(TfrmDesignClassic* window, QPoint from, QPoint to, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(window, Qt::LeftButton, mods, from);
    // Stops halfway so the drag has a step between its ends: from (10, 10) to (30, 20) it passes
    // (20, 15).
    QTest::mouseMove(window, from + (to - from) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, mods, to);
}

bool StartWithoutWizard(const QString& folder)
{
    SettingsStore::redirect(QDir(folder).filePath("settings.ini"));
    EditorSettings settings(folder);
    settings.SetShowNewProject(false);
    return settings.Save();
}

std::unique_ptr<TfrmMain> OpenDemoProject(const QString& programFolder, const QString& projectFolder,
                                          const QString& menuTemplate)
{
    const QString file = fixture::MakeProject(projectFolder, "Demo");
    if (!menuTemplate.isEmpty()) {
        const QString menu = projectFolder + "/Menu.cfg";
        // MakeProject has just written a Menu.cfg, and QFile::copy refuses to overwrite an
        // existing file.
        QFile::remove(menu);
        if (!QFile::copy(menuTemplate, menu))
            return nullptr;
        // The copy takes over the template's permissions, so a read-only template would leave a
        // menu that cannot be saved.
        QFile::setPermissions(menu, QFile::ReadOwner | QFile::WriteOwner);
    }
    TfrmMain::Options options;
    options.showSplash = false;
    options.programFolder = programFolder;
    auto main = std::make_unique<TfrmMain>(options);
    main->show();
    main->WMDropFiles({file});
    return main;
}

void Close(std::unique_ptr<TfrmMain>& main)
{
    // Pages are closed while the window still exists. A null pointer is accepted, so closing twice
    // does no harm.
    if (main)
        main->CloseAllPages();
    main.reset();
}

} // namespace design_driver
