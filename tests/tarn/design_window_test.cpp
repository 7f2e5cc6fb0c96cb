// The Menu Designer page driven offscreen through the main window: the
// palette protocol, placing controls, the designer's selection, moving and
// sizing, the popup commands, the working copy and the template preview.
#include "design_driver.h"
#include "modal.h"
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "tarn/designer/action_dialog.h"
#include "tarn/designer/control_palette.h"
#include "tarn/designer/object_tree.h"
#include "core/designer/form_binary.h"
#include "core/designer/menu_controls.h"
#include "tarn/designer/design_page.h"
#include "tarn/designer/design_window.h"
#include "tarn/designer/property_panel.h"
#include "core/designer/menu_document.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QBuffer>
#include <QDockWidget>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QMenu>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

using corvane::FormComponent;

using fixture::WhenModal;

// Runs the Menu Designer of a real TfrmMain with synthetic mouse, keyboard and menu input, then
// checks the result in the document, the property panel, the undo stack and the files on disk.
// Before each test or data row init() opens a demo project in a new folder and brings up the
// designer; cleanup() closes the main window again. The helpers look the design window and its
// document up through main_ on each call, because closing the page takes the window away. Mouse
// points are in window coordinates, while a control's Left and Top count from the client area of
// its parent.
class DesignWindowTest : public QObject {
    Q_OBJECT
    // The first activation opens the New Project wizard: cancel it.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // Parent of the project folders, shared by the whole run. QTemporaryDir removes it with its
    // contents when the test object goes.
    QTemporaryDir temp_;
    std::unique_ptr<TfrmMain> main_;
    QString folder_;
    // Counts init() calls, so that p1, p2 and so on give each test or data row a folder without
    // files from the one before.
    int run_ = 0;

    // The page's node under the project root. The index is a PageKind cast to int, so the order of
    // the tree's children has to match the order of that enum.
    static QTreeWidgetItem* Node(TfrmMain& w, int index)
    {
        return w.findChild<QTreeWidget*>("tvProjectExplorer")->topLevelItem(0)->child(index);
    }
    void SelectNode(int index) { main_->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(Node(*main_, index)); }
    // Opens the designer whether or not its node is already current. Setting a QTreeWidget's
    // current item to the one it already has emits no change signal, so in that case the window is
    // opened directly; otherwise the selection change does it.
    void OpenDesigner()
    {
        QTreeWidget* tree = main_->findChild<QTreeWidget*>("tvProjectExplorer");
        if (tree->currentItem() == Node(*main_, int(PageKind::MenuDesigner)))
            main_->OpenDesignWindow();
        else
            SelectNode(int(PageKind::MenuDesigner));
    }

    // Null while the designer is closed, so the helpers below that go through it need an open
    // window. A pointer kept from before a close must not be used after the reopen.
    TfrmDesignClassic* Window() { return DesignWindowOf(*main_); }
    TPropertyPanel* Panel() { return PropertyPanelOf(*main_); }
    // The text a row of the property panel shows.
    QString Row(const char* name) { return TPropertyPanel::EditorText(Panel()->Editor(name)); }
    // The document belongs to the open design window: reopening loads another one, and component
    // pointers from the old one are then stale.
    corvane::MenuDocument& Doc() { return Window()->Document(); }
    // Gives null for an unknown name, which the tests use to show that a control was not created
    // or is gone.
    FormComponent* Find(const char* name) { return Doc().FindComponent(name); }

    // A point of the window's client area in window coordinates.
    QPoint At(int x, int y) { return design_driver::At(Window(), x, y); }
    QPoint Inside(const FormComponent& c, int dx, int dy) { return design_driver::Inside(Window(), c, dx, dy); }

    // Checks a palette item as a user would and leaves its kind pending until the next press on
    // the design window. A failing QVERIFY returns from this helper alone, not from the test that
    // called it.
    void Choose(const char* kind)
    {
        QAction* item = ControlPalette::Item(*main_, kind);
        QVERIFY(item);
        item->trigger();
    }
    // Chooses the kind and clicks in one go. The point is in window coordinates and is still
    // subject to the grid, so tests that need an exact position turn snapping off first.
    FormComponent* Place(const char* kind, QPoint windowPoint)
    {
        return design_driver::Place(*main_, Window(), kind, windowPoint);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        design_driver::Drag(Window(), from, to, mods);
    }

private slots:
    // Runs once before the first init(); if either check fails, Qt Test skips the tests.
    void initTestCase()
    {
        QVERIFY(temp_.isValid());
        QVERIFY(design_driver::StartWithoutWizard(temp_.path()));
    }

    void init()
    {
        // A fresh project each time: a Menu.cfg with nothing but the window.
        folder_ = temp_.path() + QStringLiteral("/p%1").arg(++run_);
        main_ = design_driver::OpenDemoProject(temp_.path(), folder_);
        OpenDesigner();
        QVERIFY(Window());
    }

    // Qt Test calls this after a failed test as well, so a main window doesn't stay open into the
    // next init().
    void cleanup()
    {
        design_driver::Close(main_);
    }

    void opensWithTheWindowRowsAndThePalette()
    {
        // init() has already opened the designer, so it is closed and opened again to check the
        // state after a reopen as well.
        main_->CloseDesignWindow();
        OpenDesigner();
        QVERIFY(Window());
        QCOMPARE(Panel()->Title(), QString("Properties"));
        QVERIFY(Panel()->Captions().contains("Grid Size"));
        const QList<QAction*> items = ControlPalette::ControlItems(*main_);
        QCOMPARE(items.size(), 11);
        // The caption breaks over two lines to fit the palette button; the tool tip has the same
        // words with a space for the line break.
        QCOMPARE(items[6]->text(), QString("Category\nFile List"));
        QCOMPARE(items[6]->toolTip(), QString("Category File List"));
        // Nothing is selected right after opening, so there is nothing to delete.
        QVERIFY(!ControlPalette::DeleteItem(*main_)->isEnabled());
        QVERIFY(main_->ControlBar()->isVisible());
        // Hosted in the client panel at 10, 10.
        QCOMPARE(Window()->pos(), QPoint(10, 10));
        // The widget is as large as the Width and Height in the document, with border and title
        // bar included in them.
        QCOMPARE(Window()->size(), QSize(Doc().Window().Width(), Doc().Window().Height()));
    }

    void firstButtonIsButton0AtTheClick()
    {
        Choose("Button");
        QVERIFY(ControlPalette::Item(*main_, "Button")->isChecked());
        // While a kind is pending the designer is locked, so the press that follows creates a
        // control instead of selecting or moving one.
        QVERIFY(Window()->DesignerLocked());
        QCOMPARE(main_->PendingControlKind(), QString("Button"));
        // The click is at 40, 60 in the client area. 40 is on the grid already; 60 lies halfway
        // between 56 and 64 and goes up, hence the top of 64 below.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(40, 60));
        FormComponent* b = Find("Button0");
        QVERIFY(b);
        QCOMPARE(b->ClassName(), std::string("TKyButton"));
        QCOMPARE(b->Parent(), &Doc().Window());
        // On the grid of 8.
        QCOMPARE(QRect(b->Left(), b->Top(), b->Width(), b->Height()), QRect(40, 64, 50, 50));
        QCOMPARE(b->Caption(), std::string("OK"));
        QCOMPARE(b->Font().name, std::string("MS Sans Serif"));
        // Back to editing: nothing pending, nothing checked, the new control selected.
        QVERIFY(main_->PendingControlKind().isEmpty());
        QVERIFY(!Window()->DesignerLocked());
        QVERIFY(!ControlPalette::Item(*main_, "Button")->isChecked());
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({b}));
        // A second click places nothing.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(150, 60));
        QVERIFY(!Find("Button1"));
    }

    void windowGrowsNearTheBottomRightCorner()
    {
        const int w = Doc().Window().Width(), h = Doc().Window().Height();
        // The client area's origin in window coordinates: what the border and the title bar take
        // off at the left and the top.
        const QPoint client = At(0, 0);
        // Near the corner, inside the client area, off the grid.
        Window()->Design().SetSnapToGrid(false);
        FormComponent* c = Place("Button", QPoint(w - 12, h - 12));
        QVERIFY(c);
        // The click converted to client coordinates, which is what Left and Top hold. The click
        // itself is measured from the window's outer corner.
        const int left = w - 12 - client.x(), top = h - 12 - client.y();
        QCOMPARE(c->Left(), left);
        // A new button is 50 by 50. The window keeps 30 pixels below its top plus height, and 10
        // pixels to the right in the next check. With a start width of 347 the button's left is
        // 335 less the client origin, and the new width is 395 less that origin.
        QCOMPARE(Doc().Window().Height(), top + 50 + 30);
        QCOMPARE(Doc().Window().Width(), left + 50 + 10);
        QCOMPARE(Window()->size(), QSize(left + 60, top + 80));
        // The window's rows follow while nothing is selected.
        Window()->ClearSelection();
        // With an empty selection the panel shows the window itself, so these rows must have the
        // grown size and not the one from before the placement.
        QCOMPARE(Row("Width"), QString::number(left + 60));
        QCOMPARE(Row("Height"), QString::number(top + 80));
    }

    void clickPlacesInTheContainerUnderIt_data()
    {
        QTest::addColumn<QString>("under");  // what lies under the click
        QTest::addColumn<QString>("parent"); // where the new label goes
        QTest::newRow("bare panel") << "panel" << "Panel0";
        QTest::newRow("button on the window") << "button" << "frmDesign";
        QTest::newRow("label in a panel") << "label in panel" << "Panel0";
        // A button inside a panel differs from a label there: the new label goes to the window and
        // not to the panel that holds the button.
        QTest::newRow("button in a panel") << "button in panel" << "frmDesign";
    }
    void clickPlacesInTheContainerUnderIt()
    {
        QFETCH(QString, under);
        QFETCH(QString, parent);
        // Exactly at the click: off the grid.
        Window()->Design().SetSnapToGrid(false);
        FormComponent* panel = Place("Panel", At(16, 16));
        // Makes the panel span 16 to 216 across and 16 to 166 down. The button of the second row
        // at 240, 200 is then clear of it, and a 50 pixel button at 100, 40 inside it still fits.
        panel->SetBounds(16, 16, 200, 150);
        Window()->RefreshDesign();
        // For the bare panel row the panel itself is the target; the other rows replace it with a
        // control placed for them.
        FormComponent* target = panel;
        if (under == "button")
            target = Place("Button", At(240, 200));
        else if (under == "label in panel")
            target = Place("Label", Inside(*panel, 30, 30));
        else if (under == "button in panel")
            target = Place("Button", Inside(*panel, 100, 40));
        QVERIFY(target);
        // Seven and nine pixels in from the target's corner, so that a label snapped to the grid
        // or to the target's own corner would be noticed.
        const QPoint click = Inside(*target, 7, 9);
        FormComponent* label = Place("Label", click);
        QVERIFY(label);
        QCOMPARE(QString::fromStdString(label->Parent()->Name()), parent);
        // At the click, in the coordinates of the container it went into.
        const QRect r = Window()->ControlRect(*label);
        // ControlRect converts back to window coordinates, so the same comparison holds whether
        // the parent is the window or the panel.
        QCOMPARE(r.topLeft(), click);
        // On top of what was there.
        QCOMPARE(label->Parent()->Controls().back(), label);
        QCOMPARE(Window()->ControlAt(click), label);
    }

    void freedNameIsUsedAgain()
    {
        Place("Label", At(8, 8));
        Place("Label", At(80, 8));
        QVERIFY(Find("Label0") && Find("Label1"));
        // Label1 was placed last and is the selected one, so Label0 has to be clicked before it
        // can be deleted.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*Find("Label0"), 5, 5));
        QVERIFY(ControlPalette::DeleteItem(*main_)->isEnabled());
        ControlPalette::DeleteItem(*main_)->trigger();
        QVERIFY(!Find("Label0"));
        QVERIFY(!ControlPalette::DeleteItem(*main_)->isEnabled());
        // Label1 still exists, so counting up from the highest number would give Label2. Taking
        // the lowest free number gives Label0.
        FormComponent* again = Place("Label", At(8, 100));
        QCOMPARE(again->Name(), std::string("Label0"));
        // A panel deleted with the last placed control inside it leaves
        // nothing dangling.
        FormComponent* panel = Place("Panel", At(120, 120));
        panel->SetBounds(120, 120, 120, 120);
        Place("Button", Inside(*panel, 20, 20));
        // The button starts about 20 pixels into the panel and is 50 large, so it ends well before
        // 100, 100 and the click hits the panel's own face.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*panel, 100, 100));
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({panel}));
        // Deleting the panel takes its child with it, although the child was not selected.
        Window()->mnuDeleteClick();
        QVERIFY(!Find("Panel0") && !Find("Button0"));
        // The last placed control was the button inside the panel. The designer has to drop its
        // pointer to it when an ancestor is deleted, and the call below must cope with having
        // none.
        QVERIFY(!Window()->Design().LastControl);
        Window()->ShowControl();
    }

    // Choosing a second palette item replaces the first. If each choice took a lock of its own,
    // the single click that follows would leave the designer locked.
    void switchingPaletteItemsBeforeTheClick()
    {
        Choose("Button");
        Choose("Label");
        QVERIFY(!ControlPalette::Item(*main_, "Button")->isChecked());
        QVERIFY(ControlPalette::Item(*main_, "Label")->isChecked());
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(24, 24));
        QVERIFY(Find("Label0"));
        QVERIFY(!Find("Button0"));
        // One lock for the pending control: the designer works again.
        QVERIFY(!Window()->DesignerLocked());
        // The press is 10 pixels inside the label, so the drag moves it. 24 plus 16 is 40, which
        // is on the grid and needs no rounding.
        Drag(Inside(*Find("Label0"), 10, 10), Inside(*Find("Label0"), 10, 10) + QPoint(16, 16));
        QCOMPARE(Find("Label0")->Left(), 40);
    }

    void twoSelectedControlsShowTheRowsTheyShare()
    {
        // The button covers 16 to 66 and the label starts at 120. That leaves a gap between them
        // and a bare strip at the top left for the rubber band to start in.
        FormComponent* a = Place("Button", At(16, 16));
        FormComponent* b = Place("Label", At(120, 16));
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*a, 5, 5));
        QCOMPARE(Panel()->Title(), QString("Button0: Button"));
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::ShiftModifier, Inside(*b, 5, 5));
        // Shift-click appends, so the selection keeps the order of the clicks.
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({a, b}));
        QCOMPARE(Panel()->Title(), QString("2 Controls"));
        // The Action row belongs to the button and not to the label, so it has no place among the
        // shared rows.
        QVERIFY(!Panel()->Captions().contains("Action"));
        // Ctrl-click takes one away again.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::ControlModifier, Inside(*a, 5, 5));
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({b}));
        // The bare window shows the window's rows.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(300, 300));
        QVERIFY(Window()->Selection().isEmpty());
        QCOMPARE(Panel()->Title(), QString("Properties"));
        // A rubber band from the bare window takes both.
        Drag(At(4, 4), At(200, 90));
        QCOMPARE(Window()->Selection().size(), 2);
    }

    void movingWithTheMouseAndTheKeys()
    {
        FormComponent* c = Place("Button", At(16, 16));
        // From 16, 16 the drag leads to 33, 25, which the grid takes back to 32, 24.
        Drag(Inside(*c, 10, 10), Inside(*c, 10, 10) + QPoint(17, 9));
        // Snapped to the grid of 8.
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(32, 24));
        // The panel has to follow the drag by itself; nothing here selects the button again or
        // asks for a refresh.
        QCOMPARE(QStringList({Row("Width"), Row("Height"), Row("Left"), Row("Top")}), QStringList({"50", "50", "32", "24"}));
        QCOMPARE(Panel()->Title(), QString("Button0: Button"));
        // Sizing with the bottom-right handle.
        const QRect r = Window()->ControlRect(*c);
        // The press is on the handle, so the drag sizes. 50 plus 13 is 63 and snaps to 64; 50 plus
        // 30 is 80 and stays.
        Drag(r.bottomRight(), r.bottomRight() + QPoint(13, 30));
        QCOMPARE(QSize(c->Width(), c->Height()), QSize(64, 80));
        // Ctrl+arrows move by a pixel, Ctrl+Shift+arrows size by one.
        QTest::keyClick(Window(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(Window(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(33, 25));
        // With Shift the arrows work on the size: Left takes the width from 64 to 63 and Down
        // takes the height from 80 to 81, while the position stays.
        QTest::keyClick(Window(), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyClick(Window(), Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QSize(c->Width(), c->Height()), QSize(63, 81));
        QCOMPARE(QStringList({Row("Width"), Row("Height"), Row("Left"), Row("Top")}), QStringList({"63", "81", "33", "25"}));
        // Resizing the window while a control's rows show keeps them.
        const QPoint corner(Window()->width() - 2, Window()->height() - 2);
        Drag(corner, corner + QPoint(40, 24));
        // 347 is the width a fresh project's window starts with.
        QCOMPARE(Doc().Window().Width(), 347 + 40);
        QCOMPARE(Row("Width"), QString("63"));
        // ... and the window's rows show its size once they show.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(300, 300));
        // Worked out again because the window has grown by 40, 24 since the first corner was
        // taken.
        const QPoint corner2(Window()->width() - 2, Window()->height() - 2);
        Drag(corner2, corner2 + QPoint(8, 8));
        // Both drags add up: 40 from the first and 8 from the second.
        QCOMPARE(Row("Width"), QString::number(347 + 48));
    }

    void gridSnapping_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<int>("step");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("to");
        // From 16, 16 the drag ends at 19, 27. The nearest multiples of 8 are 16 and 24, so the
        // control stays put across and moves down by one step.
        QTest::newRow("snap, rounds down") << true << 8 << QPoint(3, 11) << QPoint(16, 24);
        // Ends at 21, 29, which is nearer to 24 and 32.
        QTest::newRow("snap, rounds up") << true << 8 << QPoint(5, 13) << QPoint(24, 32);
        // The end position is rounded, not the distance. 16 plus 12 is 28 and becomes 30, and 16
        // plus 27 is 43 and becomes 40; rounding the distance of 12 to 10 would give 26.
        QTest::newRow("snap, step 10") << true << 10 << QPoint(12, 27) << QPoint(30, 40);
        QTest::newRow("free") << false << 8 << QPoint(5, 13) << QPoint(21, 29);
    }
    void gridSnapping()
    {
        QFETCH(bool, snap);
        QFETCH(int, step);
        QFETCH(QPoint, by);
        QFETCH(QPoint, to);
        // Placed before the grid is changed, so all rows start from the same 16, 16.
        FormComponent* c = Place("Button", At(16, 16));
        Window()->Design().SetSnapToGrid(snap);
        Window()->Design().SetGridSize(step);
        Drag(Inside(*c, 20, 20), Inside(*c, 20, 20) + by);
        QCOMPARE(QPoint(c->Left(), c->Top()), to);
    }

    void sendToBackIsWrittenFirst()
    {
        Place("Label", At(16, 16));
        FormComponent* b = Place("Button", At(40, 40));
        // Sending to the back works on the selection, so the button is clicked first, at a spot
        // the label doesn't reach.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*b, 30, 30));
        QMenu* popup = Window()->PopupMenu();
        QStringList captions;
        for (QAction* a : popup->actions())
            if (!a->isSeparator())
                captions << a->text();
        // The ampersands mark the mnemonics and are part of the action text. Separators are left
        // out, so the order of the commands is checked and not their grouping.
        QCOMPARE(captions, QStringList({"Bring To Front", "Send To Back", "Delete", "Cu&t", "&Copy", "Paste",
                                        "&Duplicate", "Si&ze to Picture", "Align"}));
        popup->findChild<QAction*>("mnuSendToBack")->trigger();
        // Closing the designer writes the working copy, Menutemp.cfg, and leaves Menu.cfg to a
        // save of the project.
        main_->CloseDesignWindow();
        const QByteArray text = fixture::ReadAll(folder_ + "/Menutemp.cfg");
        // indexOf gives -1 for text that isn't there, which would pass the order check below, so
        // the button has to be found first. Two leading spaces mean a direct child of the window.
        QVERIFY(text.indexOf("  object Button0: TKyButton") > 0);
        QVERIFY(text.indexOf("  object Button0: TKyButton") < text.indexOf("  object Label0: TCoolLabel"));
        // And back to the front.
        OpenDesigner();
        // The reopened window has a new document, so the button is found by name again. 45, 45 is
        // near its far corner, clear of the label that now lies on top.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*Find("Button0"), 45, 45));
        Window()->PopupMenu()->findChild<QAction*>("mnuBringtoFront")->trigger();
        QCOMPARE(Doc().Window().Controls().back()->Name(), std::string("Button0"));
    }

    void pageSwitchKeepsEveryControl()
    {
        FormComponent* panel = Place("Panel", At(16, 16));
        panel->SetBounds(16, 16, 180, 160);
        // With the panel and the button inside it these ten kinds make the twelve controls counted
        // below.
        const char* kinds[] = {"Label", "HyperLink", "Image", "Button", "List", "TreeView", "Edit", "Memo",
                               "FileImage", "AVIPlayer"};
        int y = 200;
        // Steps of 8 keep each click on the grid. The controls overlap on purpose of space, and
        // still all of them become children of the window.
        for (const char* kind : kinds) {
            Place(kind, At(220, y));
            y += 8;
        }
        // A second button, this time in the panel, so that a parent other than the window has to
        // survive the round trip.
        Place("Button", Inside(*panel, 20, 30));
        QStringList before;
        // One line per control with its name, class, parent and bounds. The lists are compared in
        // order, so a changed stacking order fails the test just like a lost control.
        Doc().ForEachControl([&](FormComponent& c) {
            before << QString("%1 %2 %3 %4,%5,%6,%7")
                          .arg(QString::fromStdString(c.Name()), QString::fromStdString(c.ClassName()),
                               QString::fromStdString(c.Parent()->Name()))
                          .arg(c.Left())
                          .arg(c.Top())
                          .arg(c.Width())
                          .arg(c.Height());
        });
        QCOMPARE(before.size(), 12);
        // Leaving the page closes the designer, hides the palette and writes the working copy,
        // which is what the reopened designer then reads.
        SelectNode(int(PageKind::FileList));
        QVERIFY(!Window());
        QVERIFY(!main_->ControlBar()->isVisible());
        QVERIFY(QFile::exists(folder_ + "/Menutemp.cfg"));
        OpenDesigner();
        QStringList after;
        Doc().ForEachControl([&](FormComponent& c) {
            after << QString("%1 %2 %3 %4,%5,%6,%7")
                         .arg(QString::fromStdString(c.Name()), QString::fromStdString(c.ClassName()),
                              QString::fromStdString(c.Parent()->Name()))
                         .arg(c.Left())
                         .arg(c.Top())
                         .arg(c.Width())
                         .arg(c.Height());
        });
        QCOMPARE(after, before);
        // The AVI player keeps its own size; the category list its nodes.
        QCOMPARE(Find("AVIPlayer0")->Width(), 320);
        // The first node of the category list has two children, which shows that nested nodes are
        // written and read back and not just the top level.
        QCOMPARE(Find("TreeView0")->GetTreeNodes().at(0).children.size(), size_t(2));
    }

    void templatesAreDrawnAsThePlayerShowsThem_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Classic", "Bright", "Categories", "List"})
            QTest::newRow(name) << QString(name);
    }
    void templatesAreDrawnAsThePlayerShowsThem()
    {
        QFETCH(QString, name);
        // Closing comes first because it writes Menutemp.cfg. That file is removed afterwards,
        // since the designer would load it in preference to the template copied to Menu.cfg.
        main_->CloseDesignWindow();
        // QFile::copy doesn't overwrite an existing file, so the old menu has to go before the
        // copy.
        QFile::remove(folder_ + "/Menu.cfg");
        QFile::remove(folder_ + "/Menutemp.cfg");
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_EXAMPLES_DIR "/") + name + ".cfg", folder_ + "/Menu.cfg"));
        OpenDesigner();
        // Taken before the optional resize of the main window below, so the checks work on the
        // same picture with and without screenshots.
        const QImage shot = Window()->grab().toImage();
        // Screenshots for a look by eye: CORVANE_SCREENSHOTS=<folder>.
        if (const QByteArray dir = qgetenv("CORVANE_SCREENSHOTS"); !dir.isEmpty()) {
            QWidget* page = main_->Page(PageKind::MenuDesigner);
            main_->resize(1000, 720);
            // A resize may take effect after a pass through the event loop, so the size is polled
            // before the picture is taken.
            QTRY_COMPARE(main_->size(), QSize(1000, 720));
            QVERIFY(main_->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
            QVERIFY(page->grab().isNull() == false);
        }
        const corvane::MenuDocument& doc = Doc();
        QCOMPARE(shot.size(), QSize(doc.Window().Width(), doc.Window().Height()));
        // Masks out the alpha byte, so that only red, green and blue are compared.
        auto rgb = [&](QPoint p) { return shot.pixelColor(p).rgb() & 0xFFFFFF; };
        // Each button's face in its colour; each list, edit and memo shows
        // its own colour inside its border.
        int checked = 0;
        doc.ForEachControl([&](FormComponent& c) {
            const QRect r = Window()->ControlRect(c);
            if (c.ClassName() == "TKyButton" || c.ClassName() == "TKyListBox" || c.ClassName() == "TKyMemo") {
                // Four pixels in from the bottom right corner: past the border and away from text
                // that starts at the top left. In a 50 by 50 button this is the point 46, 46.
                const QPoint p = r.topLeft() + QPoint(r.width() - 4, r.height() - 4);
                QCOMPARE(rgb(p), ToQColor(c.GetColor("Color")).rgb() & 0xFFFFFF);
                ++checked;
            }
        });
        // Keeps the test from passing on a template in which the loop above found nothing to
        // compare.
        QVERIFY(checked >= 3);
        // A bare spot of the client area, off the grid, in the window's colour.
        const QPoint origin = Window()->ClientOrigin();
        // Searched from the bottom up in steps of 5, skipping multiples of 8, where a grid dot
        // could be. The point two pixels further right and down must be free as well, so the pixel
        // isn't at the very edge of a control. A null point means not found yet; x starts right of
        // the origin, so a hit is not null.
        QPoint bare;
        for (int y = doc.Window().Height() - 12; y > origin.y() && bare.isNull(); y -= 5)
            for (int x = origin.x() + 3; x < doc.Window().Width() - 30 && bare.isNull(); x += 5)
                if (x % 8 && y % 8 && !Window()->ControlAt(QPoint(x, y)) && !Window()->ControlAt(QPoint(x + 2, y + 2)))
                    bare = QPoint(x, y);
        QVERIFY(!bare.isNull());
        QCOMPARE(rgb(bare), ToQColor(doc.Window().GetColor("Color")).rgb() & 0xFFFFFF);
        // A round border leaves the corner to the host; a title bar is drawn
        // only when it shows.
        if (!doc.IsSquare())
            QVERIFY(rgb(QPoint(1, 1)) != (ToQColor(doc.Window().GetColor("Color")).rgb() & 0xFFFFFF));
        // The client area starts below the border alone unless there is a title bar. That takes
        // both the caption setting and a border style other than bsNone.
        QCOMPARE(origin.y() > MenuWindowMetrics::Of(doc).border, doc.IsShowCaption() &&
                                                                     doc.Window().GetString("BorderStyle") != "bsNone");
    }

    // A design file the reader stops in is shown read-only with where it
    // stopped, and nothing the page or a save does writes over it.
    void damagedDesignFileIsNeverWrittenBack_data()
    {
        QTest::addColumn<bool>("workingCopy"); // the damaged file is "Menutemp.cfg"
        QTest::newRow("saved menu") << false;
        QTest::newRow("working copy") << true;
    }
    void damagedDesignFileIsNeverWrittenBack()
    {
        QFETCH(bool, workingCopy);
        main_->CloseDesignWindow();
        const QString saved = folder_ + "/Menu.cfg", working = folder_ + "/Menutemp.cfg";
        const QByteArray good = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'Good'\r\nend\r\n";
        const QByteArray damaged = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'Demo'\r\n"
                                   "  object Label0: TKyLabel\r\n    Caption = 'one'\r\n  end\r\n"
                                   "  object Label1: TKyLabel\r\n    Caption = 'two\r\n  end\r\nend\r\n";
        // The close above may have left a working copy, which would hide a damaged Menu.cfg from
        // the designer.
        QFile::remove(working);
        fixture::WriteAll(workingCopy ? working : saved, damaged);
        // With a good Menu.cfg beside it, the error can come from the working copy alone. It also
        // shows that the designer doesn't quietly fall back to the saved menu.
        if (workingCopy)
            fixture::WriteAll(saved, good);
        // Has to exist before the designer opens, because the load error is reported during
        // opening and is recorded here.
        ScriptedPrompt prompt;
        OpenDesigner();
        QVERIFY(Window());
        auto* page = qobject_cast<TfrmDesignPage*>(main_->Page(PageKind::MenuDesigner));
        QVERIFY(page && page->IsReadOnly());
        QCOMPARE(prompt.messages(), QStringList{"Error Loading Form Configuration"});
        auto* notice = page->findChild<QLabel*>("DesignNotice");
        QVERIFY(notice && notice->isVisibleTo(page));
        // The notice names the file that was actually read, in the platform's path style, and the
        // line of the open quote.
        QVERIFY2(notice->text().contains(QDir::toNativeSeparators(workingCopy ? working : saved)) &&
                     notice->text().contains("line 7"),
                 qPrintable(notice->text()));
        QVERIFY(!Window()->isEnabled());
        // A click with a palette control pending places nothing.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(40, 60));
        QVERIFY(!Find("Button0"));

        main_->CloseDesignWindow();
        // The read-only state ends with the page: the palette must be usable again for the next
        // design.
        QVERIFY(main_->ControlBar()->isEnabled());
        main_->mnuSaveProjectClick();
        // Compared byte for byte after both a close and a project save, the two steps that would
        // otherwise write the design.
        QCOMPARE(fixture::ReadAll(workingCopy ? working : saved), damaged);
        if (workingCopy)
            QCOMPARE(fixture::ReadAll(saved), good);
        else
            QVERIFY(!QFile::exists(working));
    }

    // A placed control snaps to the grid when the grid says so, is selected,
    // and takes its size from a drag that follows the press.
    void placingSnapsSelectsAndTakesTheDraggedSize()
    {
        // 37 goes up to 40 and 61 to 64, each to the nearest multiple of 8.
        FormComponent* b = Place("Button", At(37, 61));
        QVERIFY(b);
        QCOMPARE(QPoint(b->Left(), b->Top()), QPoint(40, 64));
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({b}));
        QCOMPARE(Panel()->Title(), QString("Button0: Button"));

        // Commands are counted relative to this point, because placing the button has already put
        // its own on the stack.
        const int commands = Window()->UndoStack()->count();
        Choose("Panel");
        // The press creates the panel at 104, 104 and the rest of the drag sizes it: 61 snaps up
        // to 64 and 43 down to 40.
        Drag(At(104, 104), At(104 + 61, 104 + 43));
        FormComponent* panel = Find("Panel0");
        QVERIFY(panel);
        QCOMPARE(QRect(panel->Left(), panel->Top(), panel->Width(), panel->Height()), QRect(104, 104, 64, 40));
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({panel}));
        // Placing and sizing are one command.
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);
        // One undo has to remove the panel altogether, not just bring back its size from before
        // the drag.
        Window()->UndoStack()->undo();
        QVERIFY(!Find("Panel0"));

        Window()->Design().SetSnapToGrid(false);
        FormComponent* free = Place("Button", At(37, 61));
        QCOMPARE(QPoint(free->Left(), free->Top()), QPoint(37, 61));
    }

    // Words start without a box: a label transparent, a link in its
    // window's colour, both as large as their text.
    void labelAndLinkStartTransparentAndSizedToTheirText()
    {
        FormComponent* label = Place("Label", At(16, 16));
        QVERIFY(label->GetBool("Transparent"));
        FormComponent* link = Place("HyperLink", At(16, 80));
        QCOMPARE(link->GetColor("Color"), Doc().Window().GetColor("Color"));
        for (FormComponent* c : {label, link}) {
            // Measured with the control's own font, so the lower limit holds on any platform. The
            // upper limit of 50 is the side of a new button and shows that the label and link
            // don't start with that box.
            const QFontMetrics metrics(ToQFont(*c));
            const QString caption = QString::fromStdString(c->Caption());
            QVERIFY2(c->Width() >= metrics.horizontalAdvance(caption), c->Name().c_str());
            QVERIFY2(c->Width() < 50, c->Name().c_str());
            QVERIFY2(c->Height() >= metrics.height() && c->Height() < 50, c->Name().c_str());
        }
    }

    // A double click opens a control's main editor: its caption in place
    // for words, the Action dialog for a button.
    void doubleClickOpensTheMainEditor()
    {
        FormComponent* label = Place("Label", At(16, 16));
        const int commands = Window()->UndoStack()->count();
        QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*label, 3, 3));
        QLineEdit* editor = Window()->CaptionEditor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QString("Label"));
        // The typed word replaces the old one instead of being added to it, so the editor opens
        // with its text selected.
        QTest::keyClicks(editor, "Hello");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Find("Label0")->Caption(), std::string("Hello"));
        QVERIFY(!Window()->CaptionEditor());
        // The whole edit is one command, however many keys were typed.
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Set Text Label0"));
        // Escape drops what was typed.
        QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*Find("Label0"), 3, 3));
        QVERIFY(Window()->CaptionEditor());
        // The first editor is gone after Return, so the new one is asked for instead of using the
        // old pointer.
        QTest::keyClicks(Window()->CaptionEditor(), "Gone");
        QTest::keyClick(Window()->CaptionEditor(), Qt::Key_Escape);
        QVERIFY(!Window()->CaptionEditor());
        QCOMPARE(Find("Label0")->Caption(), std::string("Hello"));
        // A cancelled edit must leave no command behind, not even an empty one.
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);

        FormComponent* button = Place("Button", At(120, 120));
        bool shown = false;
        // Set up before the double click, so that it is in place when the dialog comes up and
        // waits for an answer. A window of another class is closed, so the test fails on the flag
        // instead of hanging.
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmAction*>(w);
            shown = dialog != nullptr;
            if (!dialog) {
                w->close();
                return;
            }
            dialog->optExit->click();
            dialog->bttnOK->click();
        });
        QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, Inside(*button, 10, 10));
        // Polled, so the test doesn't depend on the dialog having opened and closed before the
        // double click returns.
        QTRY_VERIFY(shown);
        QTRY_COMPARE(Find("Button0")->GetInt("DoAction"), int(corvane::ActionExit));
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Set Action Button0"));
        QVERIFY(!Window()->CaptionEditor());
    }

    // Size to Picture makes a picture control its picture's size, one command.
    void sizeToPicture()
    {
        FormComponent* picture = Place("Image", At(16, 16));
        QAction* size = Window()->findChild<QAction*>("actSizeToPicture");
        QVERIFY(size);
        QVERIFY(Window()->PopupMenu()->actions().contains(size));
        // The new image is selected but has no picture yet, so there is no size to take over.
        QVERIFY(!size->isEnabled());
        picture->SetPicture(corvane::MakeSolidBitmap(30, 20, 0x00FF00));
        // The picture was set straight on the component. Selecting the control again makes the
        // action look at it anew.
        Window()->SelectControl(picture);
        QVERIFY(size->isEnabled());
        const int commands = Window()->UndoStack()->count();
        size->trigger();
        QCOMPARE(QSize(Find("Image0")->Width(), Find("Image0")->Height()), QSize(30, 20));
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Size to Picture Image0"));
        // Brings back the 50 the image was placed with. The picture was set outside the undo stack
        // and isn't part of this step.
        Window()->UndoStack()->undo();
        QCOMPARE(Find("Image0")->Width(), 50);
    }

    // A control where the skin's see-through colour cuts the window is
    // named in a warning line above the design, which goes once it is inside.
    void controlsOutsideTheSkinAreNamed()
    {
        // As large as the window, so that a pixel of the skin stands for the same pixel of the
        // window.
        QImage skin(Doc().Window().Width(), Doc().Window().Height(), QImage::Format_RGB32);
        skin.fill(Qt::white);
        // The right half is see-through.
        for (int y = 0; y < skin.height(); ++y)
            for (int x = skin.width() / 2; x < skin.width(); ++x)
                skin.setPixel(x, y, qRgb(255, 0, 255));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(skin.save(&buffer, "BMP"));
        auto* warning = main_->findChild<QLabel*>("ShapeWarning");
        QVERIFY(warning);
        // Twenty pixels into the right half. With a width of 347 the see-through part starts at
        // 173 and the button at 193.
        FormComponent* b = Place("Button", At(Doc().Window().Width() / 2 + 20, 40));
        // The window has no shape yet, so the same position is not outside of anything.
        QVERIFY(warning->isHidden());
        // The three changes make up one edit, and the warning is checked after EndEdit. Shaped is
        // set last, when both the skin and its see-through colour are in place.
        Window()->Design().BeginEdit("Skin");
        Doc().ShowBackGround(bmp.toStdString());
        // The same magenta as in the skin. Its red and blue are equal, so it reads the same in
        // either byte order.
        Doc().SetIgnoreColor(0xFF00FF);
        Doc().Window().SetBool("Shaped", true);
        Window()->Design().EndEdit();
        QVERIFY(!warning->isHidden());
        QVERIFY2(warning->text().contains("Button0"), qPrintable(warning->text()));
        QVERIFY(warning->text().startsWith("Outside the window's shape"));
        // No box asked anything.
        QVERIFY(!QApplication::activeModalWidget());
        // Looked up again instead of relying on the pointer from before the edit.
        b = Find("Button0");
        Window()->SelectControl(b);
        Window()->Design().BeginEdit("Move", {b});
        // At 8 the button ends at 58, far from the see-through half.
        b->SetInt("Left", 8);
        Window()->Design().EndEdit();
        QVERIFY(warning->isHidden());
    }

    // The Objects dock lists the window, its panels and their controls by
    // name and class; selecting there selects in the designer and back.
    void objectsTreeFollowsAndLeadsTheSelection()
    {
        auto* dock = main_->findChild<QDockWidget*>("tbObjects");
        QVERIFY(dock && dock->isVisible());
        QCOMPARE(dock->windowTitle(), QString("Objects"));
        auto* tree = dock->findChild<TObjectTree*>("tvObjects");
        QVERIFY(tree);
        FormComponent* panel = Place("Panel", At(104, 104));
        // Room for the 50 pixel button that is placed at 16, 16 inside it.
        panel->SetBounds(104, 104, 120, 120);
        Window()->RefreshDesign();
        FormComponent* inner = Place("Button", Inside(*panel, 16, 16));
        FormComponent* label = Place("Label", At(8, 8));
        QCOMPARE(inner->Parent(), panel);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString::fromStdString(Doc().Window().Name()));
        QCOMPARE(root->text(1), QString("TfrmDesignClassic"));
        QTreeWidgetItem* panelItem = tree->ItemOf(panel);
        QVERIFY(panelItem);
        QCOMPARE(panelItem->parent(), root);
        // The tree shows the class as the design file has it, while the property panel's title
        // further down calls the same control a Panel.
        QCOMPARE(QStringList({panelItem->text(0), panelItem->text(1)}), QStringList({"Panel0", "TdxfGroupBox"}));
        QCOMPARE(tree->ItemOf(inner)->parent(), panelItem);
        QCOMPARE(tree->ItemOf(inner)->text(0), QString("Button0"));
        // The designer's selection shows in the tree, several at once.
        Window()->SelectControl(label);
        // The second argument adds to the selection instead of replacing it.
        Window()->SelectControl(inner, true);
        QCOMPARE(tree->selectedItems().size(), 2);
        QVERIFY(tree->ItemOf(label)->isSelected() && tree->ItemOf(inner)->isSelected());
        // The tree's selection selects in the designer.
        tree->clearSelection();
        QVERIFY(Window()->Selection().isEmpty());
        tree->ItemOf(panel)->setSelected(true);
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({panel}));
        QCOMPARE(Panel()->Title(), QString("Panel0: Panel"));
        // setSelected adds to what is selected in the tree, so the designer ends up with the panel
        // and the label.
        tree->ItemOf(label)->setSelected(true);
        QCOMPARE(Window()->Selection().size(), 2);
        QVERIFY(Window()->Selection().contains(label));
        // The window's own item stands for the bare window.
        tree->clearSelection();
        root->setSelected(true);
        QVERIFY(Window()->Selection().isEmpty());
        QCOMPARE(Panel()->Title(), QString("Properties"));
        // A deleted control leaves the tree; an undo brings it back.
        Window()->SelectControl(label);
        Window()->mnuDeleteClick();
        QVERIFY(!tree->ItemOf(label));
        // The panel is what remains. The button doesn't count here, since its item is under the
        // panel's.
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        Window()->UndoStack()->undo();
        // Checked by count and text, not with the old label pointer, which the delete and undo may
        // have left behind.
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        QCOMPARE(tree->selectedItems().size(), 1);
        QCOMPARE(tree->selectedItems().first()->text(0), QString("Label0"));
    }

    void previewIsCentredAndIgnoresTheDesigner()
    {
        // A fixed place and size for the main window, because the preview's position is worked out
        // from its frame.
        main_->setGeometry(100, 80, 900, 700);
        const QRect g = main_->frameGeometry();
        const QStringList rows = Panel()->Captions();
        const QString cfg = temp_.filePath("Preview.cfg");
        fixture::WriteAll(cfg, "object frmDesignClassic: TfrmDesignClassic\r\n  Width = 548\r\n  Height = 416\r\n"
                               "  object Button0: TKyButton\r\n    Left = 90\r\n    Top = 90\r\n    Width = 50\r\n"
                               "    Height = 50\r\n  end\r\nend\r\n");
        // The caller owns the preview, and the unique_ptr deletes it at the end of the test,
        // before cleanup() closes the main window.
        std::unique_ptr<TfrmDesignClassic> preview(ShowTemplatePreview(main_.get(), cfg));
        QVERIFY(preview->isWindow());
        QVERIFY(preview->IsPreviewMode());
        const FormComponent& w = preview->Document().Window();
        QCOMPARE(w.Width(), 548);
        // The preview's centre is put on the centre of the main window's frame. If the frame adds
        // nothing to 900 by 700 at 100, 80, the top is 80 + 350 - 208 = 222 and the left is 100 +
        // 450 - 274 = 276.
        QCOMPARE(w.Top(), g.top() + g.height() / 2 - w.Height() / 2);
        QCOMPARE(w.Left(), g.left() + g.width() / 2 - w.Width() / 2);
        QCOMPARE(preview->size(), QSize(548, 416));
        // A pending palette control is not placed on it, and a click selects nothing.
        Choose("Button");
        QTest::mouseClick(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(preview->Document().FindComponent("Button0"));
        QVERIFY(!preview->Document().FindComponent("Button1"));
        QVERIFY(preview->Selection().isEmpty());
        QCOMPARE(Panel()->Title(), QString("Properties"));
        QCOMPARE(Panel()->Captions(), rows);
        // The click on the preview doesn't use up the choice: the kind stays pending for the real
        // design window.
        QCOMPARE(main_->PendingControlKind(), QString("Button"));
    }

    // The preview is a normal window with the system's frame and close box;
    // a rounded template shows no black outside its shape, and its own Exit
    // button closes it while other buttons do nothing.
    void previewIsAFramedWindowThatItsExitButtonCloses()
    {
        const QString cfg = QStringLiteral(CORVANE_EXAMPLES_DIR "/Bright.cfg");
        std::unique_ptr<TfrmDesignClassic> preview(ShowTemplatePreview(main_.get(), cfg));
        // The frame flags and the picture are checked once the window system has shown the window.
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        QVERIFY(!(preview->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(preview->windowFlags() & Qt::WindowTitleHint);
        QVERIFY(preview->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(preview->windowTitle(), QString("Preview - Welcome"));

        const QImage shot = preview->grab().toImage();
        // The corners outside the round border have the palette's window colour, as any ordinary
        // window background would.
        for (const QPoint corner : {QPoint(0, 0), QPoint(shot.width() - 1, 0), QPoint(0, shot.height() - 1),
                                    QPoint(shot.width() - 1, shot.height() - 1)})
            QCOMPARE(shot.pixelColor(corner), preview->palette().color(QPalette::Window));

        // Centre of a named control in window coordinates. An unknown name gives -1, -1, a point
        // outside the window.
        auto centreOf = [&](const char* name) {
            const FormComponent* c = preview->Document().FindComponent(name);
            return c ? preview->ControlRect(*c).center() : QPoint(-1, -1);
        };
        // The other button comes first, while the window is still open, to show that a click alone
        // doesn't close it.
        QTest::mouseClick(preview.get(), Qt::LeftButton, Qt::NoModifier, centreOf("Button1")); // Browse
        QVERIFY(preview->isVisible());
        QTest::mouseClick(preview.get(), Qt::LeftButton, Qt::NoModifier, centreOf("Button2")); // Exit
        // Closing hides the window but doesn't delete it, so the pointer can still be asked here
        // and the unique_ptr still has something to delete.
        QVERIFY(!preview->isVisible());
    }
};

// Supplies main() with the application object the widgets need. The class is declared in a source
// file, so the moc output has to be included after it for Q_OBJECT to link.
QTEST_MAIN(DesignWindowTest)
#include "design_window_test.moc"
