// Every window and page of the program, at a small and a large application
// font: no label, button, check box, radio button, group title or header
// section may need more room than it has.
#include "modal.h"
#include "accelerators.h"
#include "event_loop.h"
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "text_fit.h"
#include "wizard_driver.h"

#include "tarn/auxiliary/about.h"
#include "tarn/auxiliary/garnets_export.h"
#include "tarn/auxiliary/splash_screen.h"
#include "tarn/auxiliary/two_responce_dlg.h"
#include "tarn/disc/build_project.h"
#include "tarn/disc/project_build_status.h"
#include "tarn/catalogue/file_search_window.h"
#include "tarn/catalogue/new_project_wizard.h"
#include "tarn/catalogue/sort_files.h"
#include "tarn/shell/storage_window.h"
#include "tarn/designer/action_dialog.h"
#include "tarn/designer/design_window.h"
#include "core/designer/menu_document.h"
#include "tarn/designer/tab_order_dialog.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/program_identity.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_dialog.h"
#include "tarn/shell/settings_store.h"
#include "core/util/sorted_text_list.h"
#include "tarn/update/links_settings.h"
#include "tarn/update/updates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace corvane::tarn;

using fixture::WhenModal;

namespace {

// Changes the size and keeps the family. The tests call it before they build a window, so that
// size hints and layouts are worked out with the new font from the start.
void UseFont(int points)
{
    QFont font = QApplication::font();
    font.setPointSize(points);
    QApplication::setFont(font);
}

// Shows a window and lets its layouts settle before it is measured.
void Settle(QWidget* w)
{
    w->show();
    // A failed QVERIFY marks the test as failed but returns only from this helper, so the caller
    // still goes on to measure.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Layout requests posted while the window was being shown are handled here; geometry read
    // before that could be out of date.
    QApplication::processEvents();
}

// Puts each entry on a line of its own, indented by two blanks: "a" and "b" give "\n  a\n  b". The
// leading break keeps the first entry apart from the text QtTest prints before it.
QString Listed(const QStringList& cuts) { return QStringLiteral("\n  ") + cuts.join(QStringLiteral("\n  ")); }

} // namespace

// The tests share one pattern: set the font, build the window, let it settle, then gather what
// textfit and accelerators report into a list that must be empty. Gathering first and checking
// last makes one failure name all the places found. The temporary folder and the program folder
// are made once and shared, so projects need names of their own.
class LayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> temp_;
    // Path of the program folder inside temp_, with native separators and a trailing one. It is
    // handed to the main window, the updates window and the wizard.
    QString program_;
    // The application font before any test changed it; cleanup puts it back.
    QFont startFont_;

    // The project gets a folder named after it under Projects. That folder lasts for the whole
    // run, so tests with several font rows put the size into the name, such as Pages9 and Pages12.
    QString ProjectFile(const QString& name)
    {
        return fixture::MakeProject(temp_->filePath("Projects/" + name), name, true);
    }

    // The main window on the screen, without a splash screen, settled.
    std::unique_ptr<TfrmMain> SettledMainWindow()
    {
        TfrmMain::Options options;
        // A splash screen would be one more top-level window, and some tests measure all windows
        // at once.
        options.showSplash = false;
        options.programFolder = program_;
        auto main = std::make_unique<TfrmMain>(options);
        // Settled before it is handed over, so callers can look up widgets and measure at once.
        // The caller owns the window, which closes when the pointer goes out of scope.
        Settle(main.get());
        return main;
    }

    // Shared by the data functions of the tests that read a single "points" column. Column name
    // and type must match their QFETCH(int, points).
    void AddFontRows()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
    }

private slots:
    // Runs once, before all tests. The style comes first because it decides the margins and size
    // hints that everything below is measured against.
    void initTestCase()
    {
        // The program's own style.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        startFont_ = QApplication::font();
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        // Redirected before any window exists, so the settings used during the tests live in the
        // temporary folder.
        SettingsStore::redirect(temp_->filePath("settings.ini"));
        program_ = QDir::toNativeSeparators(temp_->filePath("Program")) + QDir::separator();
        // Creates Program as well as Examples. The sample files are then copied in, which gives
        // the windows a program folder with templates to read.
        QDir().mkpath(temp_->filePath("Program/Examples"));
        for (const QString& name : QDir(CORVANE_EXAMPLES_DIR).entryList({"*.cfg"}))
            QFile::copy(QStringLiteral(CORVANE_EXAMPLES_DIR "/") + name, temp_->filePath("Program/Examples/" + name));
    }

    // Runs after each test function and data row, also after a failed one, so a 14 point font
    // can't leak into a test that sets none.
    void cleanup() { QApplication::setFont(startFont_); }

    // ------------------------------------------------------- the check itself

    void checkFindsCutTexts_data()
    {
        // Seven kinds, each once too small and once with room, make 14 rows. The first of a pair
        // shows that the check finds a cut text, the second that it doesn't report one that fits.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cut");
        for (const char* kind : {"label", "wrapped label", "push button", "radio button", "check box", "group title",
                                 "child over group title", "header section"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 too small").arg(kind))) << QString(kind) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 with room").arg(kind))) << QString(kind) << false;
        }
    }

    void checkFindsCutTexts()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cut);
        const QString text = QStringLiteral("Launch Browser and Go To a Web Site");
        QWidget window;
        window.setObjectName("window");
        window.resize(600, 400);
        // The caption is far wider than 60 pixels, while 560 leaves it room and still fits into
        // the 600 pixel window.
        const int width = cut ? 60 : 560;
        QWidget* w = nullptr;
        if (kind == "label") {
            w = new QLabel(text, &window);
        } else if (kind == "wrapped label") {
            auto* label = new QLabel(text + " " + text + " " + text, &window);
            label->setWordWrap(true);
            // For wrapped text the height decides, not the width. Three copies of the caption need
            // several lines at 200 pixels, so the height of one line cuts them and 200 pixels hold
            // them.
            label->setGeometry(0, 0, 200, cut ? label->fontMetrics().height() : 200);
            w = label;
        } else if (kind == "push button") {
            w = new QPushButton(text, &window);
        } else if (kind == "radio button") {
            w = new QRadioButton(text, &window);
        } else if (kind == "check box") {
            w = new QCheckBox(text, &window);
        } else if (kind == "group title") {
            w = new QGroupBox(text, &window);
        } else if (kind == "child over group title") {
            auto* box = new QGroupBox(QStringLiteral("Select"), &window);
            box->setGeometry(0, 0, 300, 200);
            auto* radio = new QRadioButton(QStringLiteral("Do Nothing"), box);
            // At y = 0 the radio button lies over the group's title line; at y = 40 it starts
            // below it. Its own caption is short enough for 200 pixels, so only the overlap can be
            // reported.
            radio->setGeometry(8, cut ? 0 : 40, 200, 24);
            w = box;
        } else if (kind == "header section") {
            auto* view = new QTableView(&window);
            auto* model = new QStandardItemModel(1, 2, view);
            model->setHorizontalHeaderLabels({QStringLiteral("Include In Menu"), QStringLiteral("Title")});
            view->setModel(model);
            view->setGeometry(0, 0, 500, 200);
            // Only the first column changes: 40 pixels are too few for "Include In Menu", 300 are
            // plenty. The view is wide enough in both cases.
            view->setColumnWidth(0, cut ? 40 : 300);
            w = view;
        }
        QVERIFY(w);
        // The three kinds left out were given their geometry above. For the others a height of at
        // least 40 pixels leaves the width as the only thing that can cut the text.
        if (kind != "wrapped label" && kind != "header section" && kind != "child over group title")
            w->setGeometry(0, 0, width, qMax(w->sizeHint().height(), 40));
        Settle(&window);
        const QStringList cuts = textfit::CutTexts(&window);
        // Passes when a cut is expected and found, or when none is expected and the list is empty.
        QVERIFY2(cuts.isEmpty() != cut, qPrintable(Listed(cuts)));
    }

    // A label shortened on purpose in a window that otherwise fits is found.
    void checkFindsAShortenedLabelInARealWindow()
    {
        TfrmSettings dialog(nullptr);
        Settle(&dialog);
        // The window must be clean to begin with; otherwise the single entry expected further down
        // could come from somewhere else.
        QVERIFY2(textfit::CutTexts(&dialog).isEmpty(), qPrintable(Listed(textfit::CutTexts(&dialog))));
        auto* label = dialog.findChild<QLabel*>("Label1");
        QVERIFY(label);
        // Half the width of its own text: a caption 100 pixels wide gets 50. The fixed width keeps
        // the layout from giving the room back.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) / 2);
        QApplication::processEvents();
        const QStringList cuts = textfit::CutTexts(&dialog);
        // Exactly one entry shows that shortening this label didn't make the check report its
        // neighbours. The entry starts with the window's and the widget's object names, then the
        // class.
        QCOMPARE(cuts.size(), 1);
        QVERIFY2(cuts.first().startsWith("frmSettings/Label1 QLabel"), qPrintable(cuts.first()));
    }

    // The accelerator check finds a letter used twice, and only then.
    void acceleratorCheckFindsALetterUsedTwice_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("clashes");
        // Back and Browse both mark B, which counts as one clash. In the next row A and a are the
        // same key. "&&" in the last row is a plain ampersand, so only "&Tom" marks a letter
        // there.
        QTest::newRow("back and browse") << QStringList{"< &Back", "&Browse...", "&Next >"} << 1;
        QTest::newRow("case ignored") << QStringList{"&Align", "Select &all"} << 1;
        QTest::newRow("distinct") << QStringList{"< &Back", "B&rowse...", "&Cancel"} << 0;
        QTest::newRow("plain ampersands") << QStringList{"Tom && Jerry", "&Tom"} << 0;
    }
    void acceleratorCheckFindsALetterUsedTwice()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, clashes);
        QWidget window;
        // The same captions go onto buttons and into a menu, because windows and menus are checked
        // by two separate functions that must agree on the number.
        auto* layout = new QVBoxLayout(&window);
        QMenu menu;
        for (const QString& caption : captions) {
            layout->addWidget(new QPushButton(caption, &window));
            menu.addAction(caption);
        }
        QCOMPARE(accelerators::Clashes(&window).size(), clashes);
        QCOMPARE(accelerators::MenuClashes(&menu, "menu").size(), clashes);
    }

    // Every menu of the main window, with a project and the designer open,
    // and the designer's popup menu.
    void acceleratorsAreUniqueInEveryMenu()
    {
        // Made before the main window and destroyed after it, so it is in place for any wizard
        // that opens while the window lives.
        WizardDriver wizards(WizardDriver::CancelQuietly);
        const auto window = SettledMainWindow();
        TfrmMain& main = *window;
        // Opens the project the way a file dropped on the window would, without a file dialog.
        main.WMDropFiles({ProjectFile(QStringLiteral("Menus"))});
        auto* tree = main.findChild<QTreeWidget*>("tvProjectExplorer");
        // The children of the project node stand in the order of PageKind, so the enum value
        // serves as the index.
        tree->setCurrentItem(tree->topLevelItem(0)->child(int(PageKind::MenuDesigner)));
        LetEventsRun();
        QVERIFY(main.Page(PageKind::MenuDesigner));
        QStringList clashes;
        auto* bar = main.findChild<QMenuBar*>("MainMenu");
        QVERIFY(bar);
        // The titles on the bar share their Alt keys, so they are gathered into one menu and
        // checked against each other. Adding existing actions doesn't take them from the bar.
        QMenu top;
        for (QAction* a : bar->actions())
            top.addAction(a);
        clashes << accelerators::MenuClashes(&top, "menu bar");
        int menus = 0;
        for (QAction* a : bar->actions())
            if (QMenu* menu = a->menu()) {
                ++menus;
                clashes << accelerators::MenuClashes(menu, QString(a->text()).remove('&'));
            }
        // Without a lower limit the test would also pass if the bar had no menus and the loop had
        // checked nothing.
        QVERIFY(menus >= 6);
        auto* design = main.findChild<TfrmDesignClassic*>();
        QVERIFY(design);
        // The popup belongs to the design window and isn't reached through the bar, so it is
        // checked on its own.
        clashes << accelerators::MenuClashes(design->PopupMenu(), "designer popup");
        QVERIFY2(clashes.isEmpty(), qPrintable(Listed(clashes)));
        // The everyday commands have their keys.
        for (const auto& [name, keys] : std::initializer_list<std::pair<const char*, QKeySequence>>{
                 {"mnuNewProject", QKeySequence(QKeySequence::New)},
                 {"mnuOpenProject", QKeySequence(QKeySequence::Open)},
                 {"mnuSaveProject", QKeySequence(QKeySequence::Save)},
                 {"mnuBuildProject", QKeySequence(Qt::CTRL | Qt::Key_F9)},
                 {"actDelete", QKeySequence(QKeySequence::Delete)}})
            QVERIFY2(main.findChild<QAction*>(name) && main.findChild<QAction*>(name)->shortcut() == keys, name);
        // The Delete command must be in the Edit menu too, not just exist with its shortcut.
        QVERIFY(main.EditMenu()->actions().contains(main.findChild<QAction*>("actDelete")));
    }

    // ------------------------------------------------------------- dialogs

    void dialogsFit_data()
    {
        // Thirteen windows at two font sizes give 26 rows. Each name must have its branch in
        // dialogsFit; a new window needs an entry in both places.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("points");
        for (const char* window : {"Settings", "About", "Check for updates", "Sort", "Build options", "Build status",
                                   "File search", "Storing", "Splash", "Export", "Action", "Tab order",
                                   "Two answers"})
            for (int points : {9, 12})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 pt").arg(window).arg(points)))
                    << QString(window) << points;
    }

    void dialogsFit()
    {
        QFETCH(QString, window);
        QFETCH(int, points);
        // Has to come before the window is built below, so that its constructor already works with
        // this font.
        UseFont(points);
        // The project, the store and the document are declared before w, so they are destroyed
        // after the window that was given them.
        corvane::ProjectConfig project;
        project.SetName("Demo");
        corvane::DataStore store;
        corvane::MenuDocument document;
        std::unique_ptr<QWidget> w;
        if (window == "Settings")
            w = std::make_unique<TfrmSettings>(nullptr);
        else if (window == "About")
            w = std::make_unique<TfrmAbout>(nullptr, ProgramIdentity::Read());
        else if (window == "Check for updates")
            w = std::make_unique<TfrmUpdates>(nullptr, ProgramIdentity::Read(), program_, LinksCipher());
        else if (window == "Sort")
            w = std::make_unique<TfrmSortFiles>(nullptr);
        else if (window == "Build options")
            w = std::make_unique<TfrmBuildProject>(nullptr);
        else if (window == "Build status")
            w = std::make_unique<TfrmProjectBuildStatus>(nullptr);
        else if (window == "File search")
            w = std::make_unique<TfrmFileSearch>(nullptr);
        else if (window == "Storing")
            w = std::make_unique<TfrmStorage>(nullptr, false);
        else if (window == "Splash")
            w = std::make_unique<TfrmSplashScreen>(nullptr);
        else if (window == "Export")
            w = std::make_unique<TfrmGarnetsExport>(nullptr, project, store);
        else if (window == "Action")
            w = std::make_unique<TfrmAction>(nullptr, QStringList{"Setup"});
        else if (window == "Tab order")
            w = std::make_unique<TfrmTabOrder>(nullptr, document, nullptr, document.Window());
        else if (window == "Two answers")
            w = std::make_unique<TfrmTwoResponceDlg>(nullptr, "Question",
                                                     "A longer question that wraps over several lines of the box, "
                                                     "so that the answers below it are never read without it.",
                                                     "&Delete", "&Append");
        // A row whose name matches no branch leaves w null and fails here instead of crashing in
        // Settle.
        QVERIFY(w);
        Settle(w.get());
        const QStringList cuts = textfit::CutTexts(w.get());
        QVERIFY2(cuts.isEmpty(), qPrintable(Listed(cuts)));
        // Each Alt+letter reaches one control.
        const QStringList clashes = accelerators::Clashes(w.get());
        QVERIFY2(clashes.isEmpty(), qPrintable(Listed(clashes)));
    }

    // ------------------------------------------------- the main window's pages

    void pagesFit_data() { AddFontRows(); }

    void pagesFit()
    {
        QFETCH(int, points);
        UseFont(points);
        WizardDriver wizards(WizardDriver::CancelQuietly);
        const auto window = SettledMainWindow();
        TfrmMain& main = *window;
        main.WMDropFiles({ProjectFile(QStringLiteral("Pages%1").arg(points))});
        auto* tree = main.findChild<QTreeWidget*>("tvProjectExplorer");
        QVERIFY(tree);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The project node comes first, then its children, so the project's own page is measured
        // along with the others.
        QList<QTreeWidgetItem*> nodes{root};
        for (int i = 0; i < root->childCount(); ++i)
            nodes << root->child(i);
        QStringList cuts;
        auto* properties = main.findChild<QDockWidget*>("tbObjProperties");
        QVERIFY(properties);
        for (QTreeWidgetItem* node : nodes) {
            tree->setCurrentItem(node);
            LetEventsRun();
            // The Properties dock's rows are measured against their columns,
            // not against the dock's height: it gets the room to show them
            // all.
            if (properties->isVisible()) {
                // Done inside the loop because the dock may be hidden for some nodes. Events run
                // again afterwards, so that the new sizes are in effect before anything is
                // measured.
                main.resize(main.width(), 1000);
                main.resizeDocks({properties}, {main.height()}, Qt::Vertical);
                LetEventsRun();
            }
            // Covers all windows, not just the page, and puts the node's name in front: the same
            // widget may fit on one page and be cut on another.
            for (const QString& cut : textfit::CutTextsOfAllWindows())
                cuts << node->text(0) + ": " + cut;
            // The root isn't its own child, so indexOfChild would give -1 for it; it is mapped to
            // the project page by hand.
            const PageKind kind = node == root ? PageKind::Project : PageKind(root->indexOfChild(node));
            if (ProjectPage* page = main.Page(kind))
                for (const QString& clash : accelerators::Clashes(page))
                    cuts << node->text(0) + ": accelerator " + clash;
        }
        // Drops entries that are identical, node name included, so the failure text stays
        // readable.
        cuts.removeDuplicates();
        QVERIFY2(cuts.isEmpty(), qPrintable(Listed(cuts)));
    }

    // The Objects dock beside the design, at the smallest main window and
    // with a larger font: every name and class shows whole.
    void objectsDockFits_data() { AddFontRows(); }
    void objectsDockFits()
    {
        QFETCH(int, points);
        UseFont(points);
        WizardDriver wizards(WizardDriver::CancelQuietly);
        const auto window = SettledMainWindow();
        TfrmMain& main = *window;
        // Set before the project is opened; the size is compared with the minimum again before
        // anything is measured.
        main.resize(main.minimumSize());
        const QString project = ProjectFile(QStringLiteral("Objects%1").arg(points));
        // A template with panels and controls in them.
        const QString folder = QFileInfo(project).absolutePath();
        const QStringList templates = QDir(CORVANE_EXAMPLES_DIR).entryList({"*.cfg"});
        QVERIFY(!templates.isEmpty());
        // QFile::copy doesn't overwrite, so the project's own Menu.cfg has to go first. Both steps
        // must come before the project is opened, or the designer would load the old menu.
        QFile::remove(folder + "/Menu.cfg");
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_EXAMPLES_DIR "/") + templates.first(), folder + "/Menu.cfg"));
        main.WMDropFiles({project});
        auto* tree = main.findChild<QTreeWidget*>("tvProjectExplorer");
        tree->setCurrentItem(tree->topLevelItem(0)->child(int(PageKind::MenuDesigner)));
        LetEventsRun();
        auto* dock = main.findChild<QDockWidget*>("tbObjects");
        QVERIFY(dock && dock->isVisible());
        auto* objects = dock->findChild<QTreeWidget*>("tvObjects");
        QVERIFY(objects);
        // The loop below would prove little on a bare root item, so the template must have brought
        // some objects with it.
        QVERIFY(objects->topLevelItem(0)->childCount() > 0);
        LetEventsRun();
        // If the page or the dock had pushed the window beyond its minimum, the measurements would
        // no longer stand for the tightest case.
        QCOMPARE(main.size(), main.minimumSize());
        const QPixmap shot = main.grab();
        QVERIFY(!shot.isNull());
        // Kept beside the test for a look at it.
        QVERIFY(shot.save(QDir::current().filePath(QStringLiteral("objects-dock-%1pt.png").arg(points))));
        // Every item's text lies inside the view, in a column wide enough.
        QStringList cuts;
        const QRect view = objects->viewport()->rect();
        // Visits items at every depth. Width is checked for each one, even if it is scrolled out
        // of view, because a column's width doesn't depend on the scroll position.
        for (QTreeWidgetItemIterator it(objects); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            for (int column = 0; column < 2; ++column) {
                const QRect cell = objects->visualItemRect(*it);
                const int needs = objects->fontMetrics().horizontalAdvance((*it)->text(column));
                // The first column's text starts after the branch marks.
                const int indent = column == 0 ? objects->indentation() * (depth + 1) : 0;
                // The indentation is taken once for each parent and once more for the item's own
                // branch mark. With an indentation of 20, an item at depth 2 loses 20 * 3 = 60
                // pixels, so a 150 pixel column leaves 90 for the text.
                const int has = objects->header()->sectionSize(column) - indent;
                if (needs > has)
                    cuts << QStringLiteral("%1 needs %2, has %3").arg((*it)->text(column)).arg(needs).arg(has);
                // Looks only at rows that lie wholly inside the viewport's height. The column's
                // right edge may pass the view by one pixel before it counts as cut off.
                if (cell.top() >= 0 && cell.bottom() < view.height() &&
                    objects->header()->sectionPosition(column) + objects->header()->sectionSize(column) > view.width() + 1)
                    cuts << QStringLiteral("column %1 runs past the view").arg(column);
            }
        }
        for (const QString& cut : textfit::CutTexts(&main))
            cuts << cut;
        cuts.removeDuplicates();
        QVERIFY2(cuts.isEmpty(), qPrintable(Listed(cuts)));
    }

    // The File List page at the window's minimum size, up to a font half as
    // large again as the usual 9 points: the list's column captions keep room
    // for themselves and the sort arrow, and no text of the page is cut.
    void catalogueGridFits_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("14 pt") << 14;
    }

    void catalogueGridFits()
    {
        QFETCH(int, points);
        UseFont(points);
        WizardDriver wizards(WizardDriver::CancelQuietly);
        const auto window = SettledMainWindow();
        TfrmMain& main = *window;
        main.WMDropFiles({ProjectFile(QStringLiteral("Grid%1").arg(points))});
        auto* tree = main.findChild<QTreeWidget*>("tvProjectExplorer");
        tree->setCurrentItem(tree->topLevelItem(0)->child(int(PageKind::FileList)));
        LetEventsRun();
        // The window hasn't been resized in this test, so this makes sure that it opened at its
        // minimum size and that the page didn't widen it.
        QCOMPARE(main.size(), main.minimumSize());
        auto* list = main.findChild<QTableView*>("lstApps");
        QVERIFY(list && list->isVisible());
        QHeaderView* header = list->horizontalHeader();
        QStringList cuts;
        // The columns are measured twice: first as the page opens, with -1 meaning no click, then
        // with the list sorted by column 1, when its caption shares the room with the sort arrow.
        for (int sorted : {-1, 1}) {
            // Clicks 5 pixels inside the section's left edge, at half the header's height: a
            // section starting at 120 is hit at 125.
            if (sorted >= 0)
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(sorted) + 5, header->height() / 2));
            LetEventsRun();
            // The size hint is what the header itself asks for to show the caption whole, so any
            // narrower section is reported with both numbers.
            for (int column = 0; column < header->count(); ++column)
                if (header->sectionSize(column) < header->sectionSizeHint(column))
                    cuts << QStringLiteral("column %1 \"%2\": needs %3 px, has %4 px")
                                .arg(column)
                                .arg(list->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(header->sectionSizeHint(column))
                                .arg(header->sectionSize(column));
            cuts << textfit::CutTextsOfAllWindows();
        }
        cuts.removeDuplicates();
        QVERIFY2(cuts.isEmpty(), qPrintable(Listed(cuts)));
    }

    // The search's question, as the search asks it.
    void searchQuestionFits_data() { AddFontRows(); }

    void searchQuestionFits()
    {
        QFETCH(int, points);
        UseFont(points);
        WizardDriver wizards(WizardDriver::CancelQuietly);
        const auto window = SettledMainWindow();
        TfrmMain& main = *window;
        main.WMDropFiles({ProjectFile(QStringLiteral("Search%1").arg(points))});
        QStringList cuts;
        // Stays false if no dialog came up or if it was of another type, so an empty list of cuts
        // alone can't pass the test.
        bool asked = false;
        // Set up before the command is called, because mnuSearchForFilesClick doesn't return while
        // its question is open.
        WhenModal([&](QWidget* dialog) {
            asked = qobject_cast<TfrmTwoResponceDlg*>(dialog) != nullptr;
            cuts = textfit::CutTexts(dialog);
            // Cancelling ends the question, which lets the blocked command return without starting
            // a search.
            QTest::mouseClick(dialog->findChild<QPushButton*>("bttnCancel"), Qt::LeftButton);
        });
        main.mnuSearchForFilesClick();
        QVERIFY(asked);
        QVERIFY2(cuts.isEmpty(), qPrintable(Listed(cuts)));
    }

    // Every step of the New Project wizard.
    void wizardStepsFit_data() { AddFontRows(); }

    void wizardStepsFit()
    {
        QFETCH(int, points);
        UseFont(points);
        corvane::ProjectConfig project;
        project.SetProjectFolder(HostPath::FromQString(QDir::toNativeSeparators(temp_->filePath("Projects")) + QDir::separator()));
        // Starts with no file types, so the fourth step has to add one before it goes on.
        project.SetFileTypes(corvane::SortedTextList());
        WizardContext context{program_, {}};
        WizardDriver driver;
        QStringList cuts;
        // Makes an action that measures a step and then presses the given button. Measuring comes
        // first, since the click leaves the step. The button name is copied into the action,
        // because the action runs long after this call has returned; cuts is shared by reference.
        auto measureAnd = [&cuts](const char* button) {
            return [&cuts, button](WizardStep* s) {
                QApplication::processEvents();
                for (const QString& cut : textfit::CutTexts(s))
                    cuts << cut;
                for (const QString& clash : accelerators::Clashes(s))
                    cuts << s->objectName() + ": accelerator " + clash;
                WizardDriver::Click(s, button);
            };
        };
        // Actions run in order, one for each step shown. The name is typed before measuring, so
        // the step is measured filled in; measureAnd returns an action that is called at once with
        // this step.
        driver.actions << [&](WizardStep* s) {
            WizardDriver::Type(s, "txtProjectName", QStringLiteral("Wizard%1").arg(points));
            measureAnd("bttnNext")(s);
        };
        driver.actions << measureAnd("bttnNext") << measureAnd("bttnNext");
        // The fourth step: "*.exe" is typed and added first, so the list isn't empty when the step
        // is measured and left.
        driver.actions << [&](WizardStep* s) {
            WizardDriver::Type(s, "txtFileType", "*.exe");
            WizardDriver::Click(s, "bttnAdd");
            measureAnd("bttnNext")(s);
        };
        // The fifth step is measured like the others and then cancelled, which ends Execute with
        // mrCancel.
        driver.actions << measureAnd("bttnCancel");
        TfrmNewProject wizard(nullptr, context, project);
        QCOMPARE(wizard.Execute(), int(mrCancel));
        // One action for the name, two plain steps, one for the file type and the cancelled one
        // make five. Fewer steps shown would mean that some were never measured.
        QCOMPARE(driver.shown.size(), 5);
        QVERIFY2(cuts.isEmpty(), qPrintable(Listed(cuts)));
    }
};

// A QApplication is made before the test object, so the fonts and styles set in the tests have an
// application to act on.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
