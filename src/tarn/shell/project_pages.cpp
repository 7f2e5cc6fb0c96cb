// The page windows of the project explorer register here. Registration is an
// explicit call rather than a static object in each page's file, because the
// program links its windows from a static library, which would drop a file
// that nothing refers to.
#include "tarn/shell/project_page.h"

#include "tarn/catalogue/file_search_thread.h"
#include "tarn/catalogue/new_project_wizard.h"
#include "tarn/designer/design_window.h"
#include "tarn/shell/new_project_command.h"

#include <QPointer>

#include "tarn/designer/design_page.h"
#include "tarn/catalogue/application_grid.h"
#include "tarn/catalogue/project_settings_pages.h"

void ProjectPages::RegisterProgramPages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Register(PageKind::FileList, [](const PageContext& c, QWidget* p) -> ProjectPage* {
        return new TfrmApplicationGrid(c.main, c.project, c.store, p);
    });
    // One line per page window, e.g.
    //   Register(PageKind::FileList, [](const PageContext& c, QWidget* p) { return new TfrmApplicationGrid(...); });
    RegisterDesignPage();
    RegisterSettingsPages();
}

void ProjectPages::InstallProgramServices()
{
    NewProjectSearch::SetStarter([](TfrmMain& window, std::function<void()> completion) {
        FileSearchThread::Start(window, std::move(completion));
    });
    WizardStep::SetTemplatePreview([](QWidget* owner, const QString& cfgPath) {
        // One preview at a time: a new choice replaces the one on screen.
        static QPointer<TfrmDesignClassic> shown;
        if (shown)
            shown->close(), shown->deleteLater();
        shown = ShowTemplatePreview(owner, cfgPath);
    });
}
