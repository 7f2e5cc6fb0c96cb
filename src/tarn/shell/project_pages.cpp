// The page windows of the project explorer register here. Registration is an
// explicit call rather than a static object in each page's file, because the
// program links its windows from a static library, which would drop a file
// that nothing refers to.
#include "shell/project_page.h"

#include "designer/design_page.h"
#include "catalogue/application_grid.h"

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
}
