/*
 * Looks up a page kind in one table of factories, which Register fills or empties, and builds the
 * page from what it finds.
 */
#include "tarn/shell/project_page.h"

#include <map>

namespace corvane::tarn {

static std::map<PageKind, PageFactory>& factories()
{
    static std::map<PageKind, PageFactory> map;
    return map;
}

void ProjectPages::Register(PageKind kind, PageFactory factory)
{
    if (factory)
        factories()[kind] = std::move(factory);
    else
        factories().erase(kind);
}

ProjectPage* ProjectPages::Create(PageKind kind, const PageContext& context, QWidget* parent)
{
    auto it = factories().find(kind);
    // A factory may also return null; the check below turns that into an empty page, so the caller
    // always gets one.
    ProjectPage* page = it != factories().end() ? it->second(context, parent) : nullptr;
    if (!page)
        page = new ProjectPage(parent);
    return page;
}

} // namespace corvane::tarn
