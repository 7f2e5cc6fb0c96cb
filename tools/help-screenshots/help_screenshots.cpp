// Pictures of the program's windows for the manual: opens every window of
// tarn on a small sample project and saves each as a PNG. Run by
// tools/help-screenshots.sh (offscreen or on an X display).
#include "tarn/auxiliary/about.h"
#include "tarn/disc/build_project.h"
#include "tarn/disc/burn_disc_window.h"
#include "tarn/catalogue/new_project_wizard.h"
#include "tarn/designer/action_dialog.h"
#include "tarn/designer/design_window.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/program_identity.h"
#include "tarn/shell/project_page.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_dialog.h"
#include "tarn/shell/settings_store.h"
#include "tarn/update/links_settings.h"
#include "tarn/update/updates.h"
#include "core/util/sorted_text_list.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

using namespace corvane::tarn;

namespace {

// Folder that Save writes to. main sets it once from the first argument, before the first picture
// is taken.
QString Out;

// Runs the event loop for at least ms milliseconds, so that queued layout, paint and timer events
// are handled before a window is grabbed. It keeps polling even when the queue is empty, because a
// timer may still be about to fire.
void Settle(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Settles, then has the widget draw itself into a pixmap, which works without a visible screen.
// The path goes to stdout on success; a failed write is reported on stderr and the run goes on to
// the next picture.
void Save(QWidget* w, const QString& name)
{
    Settle();
    const QString file = QDir(Out).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// For windows that are not yet open. It uses show, not exec, so a dialog does not wait here for an
// answer.
void SaveShown(QWidget* w, const QString& name)
{
    w->show();
    Save(w, name);
    w->hide();
}

// A sample project: a few programs and documents, the Bright menu.
QString MakeSample(const QString& root, const QString& program)
{
    // The separator at the end matters: the file names below are joined to folder by plain
    // concatenation.
    const QString folder = QDir::toNativeSeparators(root + "/Tools Disc") + QDir::separator();
    QDir().mkpath(folder);
    corvane::ProjectConfig project;
    project.SetName("Tools Disc");
    project.SetProjectFolder(HostPath::FromQString(folder));
    project.SetMenuType("Bright");
    project.SetSearchDirectory(HostPath::FromQString(QDir::toNativeSeparators(root + "/Disc") + QDir::separator()));
    corvane::SortedTextList categories;
    categories.Add("Documents");
    categories.Add("Tools");
    project.SetCategories(categories);
    project.Save(HostPath::ToFsPath(folder + "Tools Disc.cdprj"));
    corvane::DataStore store;
    store.AddRecord("D:\\Disc\\Setup.exe", "..\\Disc\\Setup.exe", "Setup", "Installs the tools on your computer.",
                    "Tools", true, "", false, "", "");
    store.AddRecord("D:\\Disc\\Manual.pdf", "..\\Disc\\Manual.pdf", "Manual", "The manual of the tools.",
                    "Documents", true, "", true, "PDF Reader", "D:\\Disc\\Reader.exe");
    store.AddRecord("D:\\Disc\\Readme.txt", "..\\Disc\\Readme.txt", "Read me first", "What is new.", "Documents",
                    false, "", false, "", "");
    store.Save(HostPath::ToFsPath(folder + "Tools Disc.cdc"));
    // Needs the Examples folder to be filled already, so main copies the templates before it calls
    // MakeSample.
    QFile::copy(program + "Examples/Bright.cfg", folder + "Menu.cfg");
    return folder + "Tools Disc.cdprj";
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Checked after QApplication is built, because that takes Qt's own options, such as -platform,
    // out of argc and argv. What is left is the output folder and the font size.
    if (argc < 2) {
        std::fprintf(stderr, "usage: help_screenshots OUTPUT-FOLDER [FONT-POINTS]\n");
        return 2;
    }
    Out = QString::fromLocal8Bit(argv[1]);
    // A larger font, to see that every text still fits.
    if (argc > 2) {
        // Set before any window exists, so that all of them are laid out with the larger font.
        QFont font = QApplication::font();
        font.setPointSizeF(QString::fromLocal8Bit(argv[2]).toDouble());
        QApplication::setFont(font);
    }
    QDir().mkpath(Out);
    // Holds the settings, the program folder and the sample project, and is deleted with them when
    // main returns. Being declared before the main window, it is destroyed after it.
    QTemporaryDir temp;
    // Points the settings at a file in the temporary folder before any window is built.
    SettingsStore::redirect(temp.filePath("settings.ini"));
    const QString program = temp.path() + "/Program/";
    QDir().mkpath(program + "Examples");
    for (const QString& name : QDir(CORVANE_EXAMPLES_DIR).entryList({"*.cfg"}))
        QFile::copy(QStringLiteral(CORVANE_EXAMPLES_DIR "/") + name, program + "Examples/" + name);
    ProjectPages::InstallProgramServices();

    TfrmMain::Options options;
    options.showSplash = false;
    options.programFolder = program;
    // The sample project is written here and its path is passed as if it had been given on the
    // command line.
    options.arguments = {MakeSample(temp.path(), program)};
    TfrmMain main(options);
    main.resize(900, 710);
    main.show();
    Settle(400);

    // The main window at each node of the explorer.
    auto* tree = main.findChild<QTreeWidget*>("tvProjectExplorer");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // File names in the order of the root's children: index 0 is appearance, 4 the catalogue and 6
    // the build settings. The loop and the child(4) and child(6) calls below rely on this order,
    // and the limit of 7 is the length of this array.
    const char* nodeShots[] = {"appearance", "categories", "file-types", "search-folder", "catalogue", "designer",
                               "build-settings"};
    tree->setCurrentItem(root);
    Save(&main, "project-page");
    for (int i = 0; i < root->childCount() && i < 7; ++i) {
        tree->setCurrentItem(root->child(i));
        // The designer with its Properties dock open far enough to read.
        if (QDockWidget* properties = main.findChild<QDockWidget*>("tbObjProperties");
            properties && properties->isVisible()) {
            // Lets the dock get its first layout before it is resized to half the window's height,
            // 355 pixels of the 710 set above.
            Settle();
            main.resizeDocks({properties}, {main.height() / 2}, Qt::Vertical);
        }
        Save(&main, nodeShots[i]);
    }
    // The Build page with a certificate chosen, and at the window's smallest.
    {
        // Another page first: the Build page writes back when it closes.
        tree->setCurrentItem(root->child(4));
        corvane::ProjectConfig& project = main.Project();
        project.SetSigningCertificate(HostPath::FromQString(QDir::toNativeSeparators(temp.path() + "/Keys/code.p12")));
        project.SetSigningTimestampServer("http://timestamp.example.com");
        project.SetSigningDescription("Tools Disc");
        project.SetSigningWebAddress("https://www.example.com/tools");
        // Selected only after the signing values are set, so that the page opens with them. The
        // picture replaces the build-settings one from the loop.
        tree->setCurrentItem(root->child(6));
        Save(&main, "build-settings");
        const QSize size = main.size();
        main.resize(main.minimumSizeHint());
        Save(&main, "build-settings-min");
        main.resize(size);
    }
    tree->setCurrentItem(root->child(4));
    Save(&main, "main-window");

    // The question before a search, as the search asks it.
    QTimer::singleShot(300, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            Save(dialog, "search-question");
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
    });
    main.mnuSearchForFilesClick();

    // The dialogs.
    {
        TfrmSettings settings(&main);
        settings.SetDefaultProjectDirectory(QDir::toNativeSeparators(temp.path() + "/Projects/"));
        SaveShown(&settings, "settings");
    }
    {
        TfrmAbout about(&main, ProgramIdentity::Read());
        SaveShown(&about, "about");
    }
    {
        TfrmAction action(&main, {"Setup", "Manual", "Read me first"});
        action.SetActionCode(5);
        SaveShown(&action, "action");
    }
    {
        TfrmBuildProject build(&main);
        SaveShown(&build, "build-options");
    }
    {
        // The Burn window with a pseudo-drive listed, as big as it opens and
        // at its smallest.
        TfrmBurnDisc burn(&main, temp.path() + "/Tools Disc/Build/", QString(), "Tools Disc");
        burn.show();
        bool listed = false;
        // Connected before AddDrive, so that the signal cannot be missed. The loop below ends when
        // it arrives or after 60 seconds, and the picture is taken either way.
        QObject::connect(&burn, &TfrmBurnDisc::drivesListed, [&listed] { listed = true; });
        burn.AddDrive("stdio:" + temp.path() + "/medium.bin");
        QElapsedTimer wait;
        wait.start();
        while (!listed && wait.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        Save(&burn, "burn-disc");
        burn.resize(burn.minimumSizeHint());
        Save(&burn, "burn-disc-min");
    }
    {
        TfrmUpdates updates(&main, ProgramIdentity::Read(), program, LinksCipher());
        SaveShown(&updates, "updates");
    }
    // A null result skips this picture. The preview is already on show, so Save is enough, and it
    // is deleted here.
    if (TfrmDesignClassic* preview = ShowTemplatePreview(&main, program + "Examples/Bright.cfg")) {
        Save(preview, "preview");
        delete preview;
    }

    // The New Project wizard's steps.
    corvane::ProjectConfig fresh;
    // Each wizard step below is built directly from this same project, without going through the
    // steps before it.
    fresh.SetProjectFolder(HostPath::FromQString(QDir::toNativeSeparators(temp.path() + "/Projects/")));
    fresh.SetName("Tools Disc");
    const WizardContext context{program, {}};
    {
        TfrmNewProject step(&main, context, fresh);
        SaveShown(&step, "wizard-step1");
    }
    {
        TfrmMenuInfo step(&main, context, fresh);
        SaveShown(&step, "wizard-step2");
    }
    {
        TfrmCategories step(&main, context, fresh);
        SaveShown(&step, "wizard-step3");
    }
    {
        TfrmFileTypes step(&main, context, fresh);
        SaveShown(&step, "wizard-step4");
    }
    {
        TfrmRootDir step(&main, context, fresh);
        SaveShown(&step, "wizard-step5");
    }
    // Reached even if some pictures could not be written; those show only on stderr.
    return 0;
}
