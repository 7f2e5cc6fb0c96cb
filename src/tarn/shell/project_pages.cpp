// The page windows of the project explorer register here. Registration is an
// explicit call rather than a static object in each page's file, because the
// program links its windows from a static library, which would drop a file
// that nothing refers to.
#include "shell/project_page.h"

#include "catalogue/project_settings_pages.h"

void ProjectPages::RegisterProgramPages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // One line per page window, e.g.
    //   Register(PageKind::FileList, [](const PageContext& c, QWidget* p) { return new TfrmApplicationGrid(...); });
    RegisterSettingsPages();
}
