// The program's composition: which page windows the project explorer shows,
// which wizard starts a new project and which picker chooses the menu's
// fonts. The shell only knows the slots; they are filled here, beside
// main.cpp. Registration is an explicit call rather than a static object in
// each page's file, because the program links its windows from a static
// library, which would drop a file that nothing refers to.
#include "tarn/shell/project_page.h"

#include "tarn/catalogue/application_grid.h"
#include "tarn/catalogue/file_search_thread.h"
#include "tarn/catalogue/new_project_wizard.h"
#include "tarn/catalogue/project_settings_pages.h"
#include "tarn/designer/design_page.h"
#include "tarn/designer/design_window.h"
#include "tarn/designer/font_picker.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/new_project_command.h"
#include "tarn/shell/prompt.h"

#include <QPointer>

namespace corvane::tarn {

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
    NewProjectWizard::SetRunner([](TfrmMain& window, corvane::ProjectConfig& project) {
        const WizardContext context{window.ProgramFolder(), [&window] { window.RequestHelp(); }};
        TfrmNewProject wizard(&window, context, project);
        return wizard.Execute() == mrOk;
    });
    QtPrompt::SetFontPicker([](QWidget* parent, QFont& font, QColor* color) {
        TfrmFontPicker picker(parent, font, color ? *color : QColor());
        if (picker.exec() != QDialog::Accepted)
            return false;
        font = picker.ChosenFont();
        if (color)
            *color = picker.ChosenColor();
        return true;
    });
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

} // namespace corvane::tarn
