// The Menu Designer's everyday editing driven offscreen through the main
// window with the real property panel: undo and redo of every kind of edit,
// the clipboard, duplicates, alignment, keyboard steps, the rubber band in a
// panel, moving controls between panels and the guide lines.
#include "design_driver.h"
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "tarn/designer/control_palette.h"
#include "tarn/designer/design_page.h"
#include "tarn/designer/design_window.h"
#include "core/designer/menu_document.h"
#include "core/designer/menu_form_file.h"
#include "tarn/designer/property_panel.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

using corvane::FormComponent;

// Qt Test runs init before and cleanup after each test function and each data row, so no test sees
// another's project, window or history. The tests check their work in two ways: by the byte-exact
// form text from Text(), and by the length, names and clean state of the undo stack. Most fixtures
// set bounds and captions straight on the components and use mouse, keys or actions for the step
// under test.
class DesignEditTest : public QObject {
    Q_OBJECT
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // One directory for the whole run. It is declared before main_, so it is destroyed, and its
    // contents deleted, only after the window is gone.
    QTemporaryDir temp_;
    std::unique_ptr<TfrmMain> main_;
    std::unique_ptr<ScriptedPrompt> prompt_;
    QString folder_;
    // Counts the calls of init, data rows included, so that each opens its project in a folder of
    // its own: p1, p2 and so on.
    int run_ = 0;

    // Looked up at each call and not kept, because leaving the designer's page and coming back
    // gives another window. It is null while the designer is closed; Doc, Stack and Action go
    // through it without a check, so call them only while the designer is open.
    TfrmDesignClassic* Window() { return DesignWindowOf(*main_); }
    corvane::MenuDocument& Doc() { return Window()->Document(); }
    FormComponent* Find(const char* name) { return Doc().FindComponent(name); }
    QUndoStack* Stack() { return Window()->UndoStack(); }
    QAction* Action(const char* name) { return Window()->findChild<QAction*>(QLatin1String(name)); }
    TPropertyPanel* Panel() { return PropertyPanelOf(*main_); }
    // Composes the whole document, so a comparison also catches changes in names, order and
    // nesting that bounds alone would not show.
    QByteArray Text() { return QByteArray::fromStdString(corvane::ComposeMenuForm(Doc())); }
    // Only the window, with nothing to undo.
    void ClearControls()
    {
        // The selection goes first and LastControl is reset after the loop, so that the window
        // holds no pointer to a removed control.
        Window()->ClearSelection();
        for (FormComponent* c : Doc().Window().Controls())
            Doc().RemoveComponent(*c);
        Window()->Design().LastControl = nullptr;
        Window()->RefreshDesign();
        // The removals above did not go through the history, so commands left from before would no
        // longer fit the document. Clearing also makes the emptied window the clean state.
        Stack()->clear();
    }

    // At turns a position in the designed window into a point of the widget; Inside does the same
    // for an offset from a control's top left corner.
    QPoint At(int x, int y) { return design_driver::At(Window(), x, y); }
    QPoint Inside(const FormComponent& c, int dx, int dy) { return design_driver::Inside(Window(), c, dx, dy); }
    // Bounds are relative to the parent: a control 8 pixels inside a panel has Left 8 wherever the
    // panel stands. For a place on the widget use ControlRect.
    static QRect Bounds(const FormComponent& c) { return QRect(c.Left(), c.Top(), c.Width(), c.Height()); }

    FormComponent* Place(const char* kind, QPoint windowPoint)
    {
        return design_driver::Place(*main_, Window(), kind, windowPoint);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        design_driver::Drag(Window(), from, to, mods);
    }
    // Selects in the order of the list. The order matters to the align actions, which take the
    // first selected control as their measure.
    void SelectAll(const QList<FormComponent*>& controls)
    {
        Window()->ClearSelection();
        for (FormComponent* c : controls)
            Window()->SelectControl(c, true);
    }
    void UndoAll()
    {
        // Goes through the action instead of calling the stack, so the wiring of the menu entry is
        // tested as well.
        while (Stack()->canUndo())
            Action("actUndo")->trigger();
    }
    void RedoAll()
    {
        while (Stack()->canRedo())
            Action("actRedo")->trigger();
    }
    // Takes in nested controls too, where Window().Controls() gives just those directly on the
    // window. A panel holding one button counts as two.
    QList<FormComponent*> AllControls()
    {
        QList<FormComponent*> out;
        Doc().ForEachControl([&](FormComponent& c) { out << &c; });
        return out;
    }
    // Three labels on the window at the given bounds.
    QList<FormComponent*> ThreeLabels(const QList<QRect>& bounds)
    {
        // Each label is first placed by mouse at a spot of its own, 60 pixels below the last (y 8,
        // 68, 128), and then given its bounds directly. The placing leaves commands on the stack,
        // so a test that counts commands clears it or notes the count afterwards.
        QList<FormComponent*> out;
        for (const QRect& r : bounds) {
            FormComponent* c = Place("Label", At(8, 8 + 60 * int(out.size())));
            c->SetBounds(r.x(), r.y(), r.width(), r.height());
            out << c;
        }
        Window()->RefreshDesign();
        return out;
    }

private slots:
    void initTestCase()
    {
        // A failure here stops the whole run, since no test could open its project without the
        // directory.
        QVERIFY(temp_.isValid());
        QVERIFY(design_driver::StartWithoutWizard(temp_.path()));
    }

    void init()
    {
        // Set up before the project is opened and dropped only after the window is closed in
        // cleanup, so it is there for the window's whole life.
        prompt_ = std::make_unique<ScriptedPrompt>();
        folder_ = temp_.path() + QStringLiteral("/p%1").arg(++run_);
        // A real template, with panels, pictures and actions.
        main_ = design_driver::OpenDemoProject(temp_.path(), folder_, QStringLiteral(CORVANE_EXAMPLES_DIR "/Classic.cfg"));
        // A failed check in init skips the test itself, so the tests may use main_, Window() and
        // Panel() without asking again.
        QVERIFY(main_);
        main_->resize(1000, 760);
        main_->OpenDesignWindow();
        QVERIFY(Window());
        QVERIFY(Panel());
        // A roomy window keeps every control under the mouse.
        Doc().Window().SetInt("Width", 640);
        // Set on the document directly and not as an edit, so the history is still empty and clean
        // when the test begins.
        Doc().Window().SetInt("Height", 480);
        Window()->RefreshDesign();
    }

    void cleanup()
    {
        // Runs after a failed test too, so a window left in the middle of an edit does not reach
        // the next test.
        design_driver::Close(main_);
        prompt_.reset();
    }

    // ------------------------------------------------------------------ undo

    // A random run of every kind of edit, through mouse, keys, panel,
    // popup and tool bar; undoing all gives back the file as it was, byte
    // for byte, and redoing all gives the edited file.
    void twoHundredEditsUndoAndRedoByteForByte()
    {
        const QString path = folder_ + "/check.cfg";
        // The check after UndoAll relies on this: only if the design starts clean with no commands
        // does undoing everything lead back to a clean stack.
        QVERIFY(Stack()->isClean());
        const QByteArray original = Text();
        // The seed is fixed, so the same build repeats the same run, and the step and operation in
        // a failure message can be found again.
        QRandomGenerator random(20261215);
        const char* const kinds[] = {"Label", "Button", "Panel", "HyperLink", "Edit", "Image", "List"};
        const char* const aligns[] = {"actAlignLefts", "actAlignTops", "actAlignHorizontalCentres", "actSameSize",
                                      "actSpaceAcross", "actSpaceDown", "actCentreInWindow", "actAlignBottoms"};
        // Picks a random control whose centre lies within the widget, because the mouse steps
        // press there. Gives null if there is none, as after many deletions or moves out of sight.
        auto pick = [&]() -> FormComponent* {
            QList<FormComponent*> all;
            for (FormComponent* c : AllControls())
                if (Window()->rect().contains(Window()->ControlRect(*c).center()))
                    all << c;
            return all.isEmpty() ? nullptr : all[int(random.bounded(int(all.size())))];
        };
        // Counts the steps that made the history longer, not the commands. A cut with its paste
        // adds one here but two to the stack.
        int edits = 0;
        for (int step = 0; step < 200; ++step) {
            const int op = int(random.bounded(13));
            // Operation 0 places a new control and 9 edits the window itself, so these two need no
            // control. For the others an empty pick turns the step into a placement, which is not
            // counted in edits.
            FormComponent* c = op == 0 ? nullptr : pick();
            if (op != 0 && op != 9 && !c) {
                Place(kinds[random.bounded(7)], At(int(random.bounded(400)), int(random.bounded(300))));
                continue;
            }
            // The index and not the count, since a step that changes nothing or merges into the
            // last command leaves it where it was.
            const int before = Stack()->index();
            switch (op) {
            case 0:
                Place(kinds[random.bounded(7)], At(int(random.bounded(400)), int(random.bounded(300))));
                break;
            case 1: { // drag, perhaps into or out of a panel
                Window()->SelectControl(c);
                const QPoint from = Window()->ControlRect(*c).center();
                // The offsets run from -60 to 59 in both directions, enough to cross the edge of a
                // panel or leave the window.
                Drag(from, from + QPoint(int(random.bounded(120)) - 60, int(random.bounded(120)) - 60));
                break;
            }
            case 2: { // arrows, with and without Ctrl and Shift
                Window()->SelectControl(c);
                const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
                const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
                // One modifier for the whole step keeps its presses of one kind, all moves or all
                // resizes. They have to merge, because the check below allows the step a single
                // command.
                const auto mod = mods[random.bounded(3)];
                // One to three presses: bounded(3) gives 0 to 2, and the loop runs down to and
                // including 0.
                for (int k = int(random.bounded(3)); k >= 0; --k)
                    QTest::keyClick(Window(), keys[random.bounded(4)], mod);
                break;
            }
            case 3:
                Window()->SelectControl(c);
                QTest::keyClick(Window(), Qt::Key_Delete);
                break;
            case 4:
                Window()->SelectControl(c);
                Window()->PopupMenu()
                    ->findChild<QAction*>(random.bounded(2) ? "mnuBringtoFront" : "mnuSendToBack")
                    ->trigger();
                break;
            case 5:
                Window()->SelectControl(c);
                Action("actDuplicate")->trigger();
                break;
            case 6:
                Window()->SelectControl(c);
                // Copying must leave the history alone; only the paste may add a command.
                Action("actCopy")->trigger();
                Action("actPaste")->trigger();
                break;
            case 7: {
                QList<FormComponent*> chosen{c};
                // Up to four different controls, perhaps with different parents. A null or
                // repeated pick is dropped, so the selection may stay at one control, where most
                // align actions are disabled.
                for (int k = 0; k < 3; ++k)
                    if (FormComponent* other = pick(); other && !chosen.contains(other))
                        chosen << other;
                SelectAll(chosen);
                Action(aligns[random.bounded(8)])->trigger();
                break;
            }
            case 8: { // a typed value in the panel
                Window()->SelectControl(c);
                // A control without a Text row gives no editor here, and its Left row is used
                // instead.
                auto* edit = qobject_cast<QLineEdit*>(Panel()->Editor("Text"));
                const bool caption = edit != nullptr;
                if (!edit)
                    edit = qobject_cast<QLineEdit*>(Panel()->Editor("Left"));
                QVERIFY(edit);
                edit->selectAll();
                // Every key press changes the value, yet the typing must come out as one command.
                // In step 137 a caption gets T137, four presses, and a Left gets 47, the rest of
                // 137 divided by 90.
                QTest::keyClicks(edit, caption ? QStringLiteral("T%1").arg(step) : QString::number(step % 90));
                break;
            }
            case 9: { // the window's caption and colour
                // With nothing selected the panel shows the rows of the window itself.
                Window()->ClearSelection();
                auto* edit = qobject_cast<QLineEdit*>(Panel()->Editor("Text"));
                QVERIFY(edit);
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("Menu %1").arg(step));
                break;
            }
            case 10:
                Window()->SelectControl(c);
                Action("actCut")->trigger();
                // Cut and paste are two user actions, hence the higher limit of two commands for
                // this operation. Without the paste the control stays removed until the undo at
                // the end.
                if (random.bounded(2))
                    Action("actPaste")->trigger();
                break;
            case 11: { // the bottom-right handle
                Window()->SelectControl(c);
                const QPoint corner = Window()->ControlRect(*c).bottomRight();
                // The offsets run from -10 to 29, so the control grows more often than it shrinks.
                Drag(corner, corner + QPoint(int(random.bounded(40)) - 10, int(random.bounded(40)) - 10));
                break;
            }
            case 12: { // a property of several controls at once
                QList<FormComponent*> chosen{c};
                if (FormComponent* other = pick(); other && other != c)
                    chosen << other;
                SelectAll(chosen);
                // With two controls selected the panel offers the rows they share. If neither
                // Transparent nor Top is among them, the step edits nothing.
                if (auto* combo = qobject_cast<QComboBox*>(Panel()->Editor("Transparent"))) {
                    const int i = combo->currentIndex() == 0 ? 1 : 0;
                    combo->setCurrentIndex(i);
                    // Qt sends activated only when the user chooses an entry, not from
                    // setCurrentIndex, so the test sends it itself.
                    emit combo->activated(i);
                } else if (auto* left = qobject_cast<QLineEdit*>(Panel()->Editor("Top"))) {
                    left->selectAll();
                    QTest::keyClicks(left, QString::number(step % 70));
                }
                break;
            }
            }
            // One user action is at most one command.
            QVERIFY2(Stack()->index() - before <= (op == 10 ? 2 : 1), qPrintable(QStringLiteral("step %1 op %2").arg(step).arg(op)));
            edits += Stack()->index() - before > 0 ? 1 : 0;
        }
        // Guards the test against proving nothing: if most steps had no effect, the comparisons
        // below would pass easily.
        QVERIFY2(edits >= 120, qPrintable(QString::number(edits)));
        QVERIFY(!Stack()->isClean());
        // Taken before any undo, as the text that each RedoAll has to bring back.
        const QByteArray edited = Text();
        // Halfway back and forth again, through the same commands.
        for (int k = 0; k < edits / 2; ++k)
            Action("actUndo")->trigger();
        // Half of edits is never more than the stack holds, since each counted step left it at
        // least one command longer. Redoing from the middle shows that commands work again after
        // only part of the history was undone.
        RedoAll();
        QCOMPARE(Text(), edited);

        UndoAll();
        // Reaching the clean state needs every command since the start. A stack that had dropped
        // its oldest ones could not come back to it.
        QVERIFY(Stack()->isClean());
        // Compares the file and not only Text(), so that what is saved is tested along with what
        // is held in memory.
        QVERIFY(Window()->SaveMenuForm(path));
        QCOMPARE(fixture::ReadAll(path), original);

        RedoAll();
        QVERIFY(Window()->SaveMenuForm(path));
        QCOMPARE(fixture::ReadAll(path), edited);
    }

    void commandsNameWhatTheyDoAndMerge()
    {
        // On an empty window the new labels get the names Label0 to Label2, and the test later
        // looks one up by that name.
        ClearControls();
        // The Edit menu comes before View, with the shortcuts.
        auto* bar = main_->findChild<QMenuBar*>("MainMenu");
        QVERIFY(bar);
        QStringList titles;
        for (QAction* a : bar->actions())
            titles << a->text();
        // The first half is needed because indexOf gives -1 for a missing title: without it, no
        // Edit menu and View in first place would pass as -1 + 1 == 0.
        QVERIFY(titles.indexOf("&Edit") >= 0 && titles.indexOf("&Edit") + 1 == titles.indexOf("&View"));
        QMenu* edit = main_->EditMenu();
        QVERIFY(edit->actions().contains(Action("actUndo")));
        QCOMPARE(Action("actUndo")->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Z")}));
        QCOMPARE(Action("actRedo")->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        QVERIFY(main_->EditBar()->actions().contains(Action("actUndo")));
        QVERIFY(!Action("actUndo")->isEnabled());

        const QList<FormComponent*> labels = ThreeLabels({{16, 200, 40, 20}, {80, 200, 40, 20}, {150, 200, 40, 20}});
        // Drops the commands from placing the labels, so that the counts below start from zero.
        Stack()->clear();
        SelectAll(labels);
        Drag(Inside(*labels[0], 5, 5), Inside(*labels[0], 5, 5) + QPoint(24, 16));
        QCOMPARE(Stack()->count(), 1);
        QCOMPARE(Action("actUndo")->text(), QString("&Undo Move 3 Controls"));
        // The selection moves as one block. The third label starts at 150, off the 8 pixel grid,
        // and still moves by exactly 24 to 174 instead of being snapped by itself.
        QCOMPARE(labels[1]->Left(), 80 + 24);
        // Arrows on the same selection make one command.
        QTest::keyClick(Window(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(Window(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(Window(), Qt::Key_Down, Qt::ControlModifier);
        // The drag is the first command and the three presses together the second. They do not
        // merge into the drag, so one undo takes back just the arrows: 176 to 174 for the third
        // label.
        QCOMPARE(Stack()->count(), 2);
        QCOMPARE(labels[2]->Left(), 150 + 24 + 2);
        Action("actUndo")->trigger();
        QCOMPARE(labels[2]->Left(), 150 + 24);
        QCOMPARE(Action("actRedo")->text(), QString("&Redo Move 3 Controls"));
        // Undo keeps all three selected, so the next action would still apply to the same
        // controls.
        QCOMPARE(Window()->Selection().size(), 3);
        Action("actUndo")->trigger();
        QCOMPARE(Bounds(*Find(labels[0]->Name().c_str())), QRect(16, 200, 40, 20));
        // The panel: one command per typed value, named after its row.
        Window()->SelectControl(labels[0]);
        auto* text = qobject_cast<QLineEdit*>(Panel()->Editor("Text"));
        text->selectAll();
        QTest::keyClicks(text, "Hello");
        // One and not three: a new command throws away the two undone moves that could still be
        // redone, and the five letters of Hello merge into it.
        QCOMPARE(Stack()->count(), 1);
        QCOMPARE(Stack()->undoText(), QString("Set Text %1").arg(HostPath::ToQString(labels[0]->Name())));
        QCOMPARE(labels[0]->Caption(), std::string("Hello"));
        Action("actUndo")->trigger();
        QCOMPARE(Find("Label0")->Caption(), std::string("Label"));
        // The panel shows the value that came back.
        QCOMPARE(qobject_cast<QLineEdit*>(Panel()->Editor("Text"))->text(), QString("Label"));
    }

    // The history lasts the session of the design: visiting another page
    // and saving the project keep it, and the clean state is the design as
    // the project last saved it.
    void historyOutlivesPageVisitsAndSave()
    {
        ClearControls();
        FormComponent* b = Place("Button", At(40, 60));
        // The pointer is good only until the page is left. After that the test finds the button by
        // name, because the document has been read anew.
        QVERIFY(b);
        QVERIFY(!Stack()->isClean());
        QCOMPARE(Stack()->undoText(), QString("Place Button"));
        const int commands = Stack()->count();

        // Another page, then the designer again (writing and reading the
        // working copy).
        main_->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(
            main_->findChild<QTreeWidget*>("tvProjectExplorer")->topLevelItem(0)->child(0));
        // Leaving the page takes the design window away, so the history has to be kept somewhere
        // that outlives it.
        QVERIFY(!Window());
        main_->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(
            main_->findChild<QTreeWidget*>("tvProjectExplorer")->topLevelItem(0)->child(5));
        QVERIFY(Window());
        // This stack is reached through the new window, which must have been given the earlier
        // history.
        QCOMPARE(Stack()->count(), commands);
        QCOMPARE(Stack()->undoText(), QString("Place Button"));
        QVERIFY(!Stack()->isClean());
        // The actions are children of the design window, so the Edit menu has to take in those of
        // the new window and let go of the old ones.
        QVERIFY(main_->EditMenu()->actions().contains(Action("actUndo")));
        QCOMPARE(Action("actUndo")->text(), QString("&Undo Place Button"));
        Action("actUndo")->trigger();
        QVERIFY(!Find("Button0"));
        Action("actRedo")->trigger();
        QVERIFY(Find("Button0"));

        // Save reopens the designer from the saved menu: the history stays
        // and is clean there.
        main_->SetAnnounceSave(false);
        QVERIFY(main_->mnuSaveProjectClick());
        QVERIFY(Window());
        QCOMPARE(Stack()->count(), commands);
        // Saving marks the present place in the history as clean instead of emptying it. The steps
        // below show it: one undo leaves that place and one redo returns to it.
        QVERIFY(Stack()->isClean());
        Action("actUndo")->trigger();
        QVERIFY(!Find("Button0"));
        QVERIFY(!Stack()->isClean());
        Action("actRedo")->trigger();
        QVERIFY(Stack()->isClean());

        // A design changed while the designer was closed starts afresh: its
        // history would undo into another design.
        main_->CloseDesignWindow();
        // Written while the designer is closed, so that opening finds a text other than the one
        // the history belongs to.
        corvane::MenuDocument other;
        other.CreateControl("Label", other.Window(), 8, 8);
        fixture::WriteAll(folder_ + "/Menutemp.cfg", QByteArray::fromStdString(corvane::ComposeMenuForm(other)));
        main_->OpenDesignWindow();
        QCOMPARE(Stack()->count(), 0);
        QVERIFY(!Find("Button0"));
        main_->CloseDesignWindow();
        QVERIFY(!main_->EditMenu()->menuAction()->isEnabled());
        // Opened again, so that cleanup finds the same state as after the other tests.
        main_->OpenDesignWindow();
    }

    // The tool bar's buttons stay where they are while the Undo caption
    // names ever other commands: a click aimed at Paste never hits Cut.
    void editBarButtonsStayPutAsUndoChanges()
    {
        ClearControls();
        QToolBar* bar = main_->EditBar();
        QVERIFY(bar);
        bar->show();
        // Collects the places of the buttons within the bar, leaving out actions that have no
        // widget there.
        auto positions = [bar] {
            QList<QRect> out;
            for (QAction* a : bar->actions())
                if (QWidget* w = bar->widgetForAction(a))
                    out << w->geometry();
            return out;
        };
        // Layout changes wait in the event queue, so the places are right only after the events
        // have run, here and again after the edits.
        QApplication::processEvents();
        const QList<QRect> before = positions();
        // Without this, two empty lists would compare as equal and the test would pass without
        // having measured a button.
        QVERIFY(before.size() >= 5);
        Place("Button", At(40, 60));
        Window()->SelectControl(Find("Button0"));
        Action("actDuplicate")->trigger();
        QApplication::processEvents();
        // Shows that the caption really did change; otherwise equal positions would say nothing.
        QVERIFY(Action("actUndo")->text().startsWith("&Undo Duplicate"));
        QCOMPARE(positions(), before);
        // The tool tip carries the full name without the menu's ampersand.
        QVERIFY(Action("actUndo")->toolTip().startsWith("Undo Duplicate"));
    }

    // At 1280 pixels every edit and align tool is on a bar, none behind the
    // overflow button.
    void editAndAlignToolsNeedNoOverflow()
    {
        main_->resize(1280, 900);
        QApplication::processEvents();
        for (const char* name : {"EditBar", "AlignBar", "ControlBar"}) {
            auto* bar = main_->findChild<QToolBar*>(name);
            QVERIFY2(bar && bar->isVisible(), name);
            for (QAction* a : bar->actions()) {
                // Separators and hidden actions have no button that a user could miss.
                if (a->isSeparator() || !a->isVisible())
                    continue;
                QWidget* button = bar->widgetForAction(a);
                // A tool bar hides the buttons that do not fit and offers them behind its
                // extension button, so each one must be visible and also lie wholly within the
                // bar.
                QVERIFY2(button && button->isVisible(), qPrintable(QString(name) + ": " + a->text()));
                QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(QString(name) + ": " + a->text()));
            }
        }
    }

    // ------------------------------------------------------------- clipboard

    void copyAndPasteKeepTheControlsUnderFreshNames()
    {
        ClearControls();
        FormComponent* panel = Place("Panel", At(16, 240));
        panel->SetBounds(16, 240, 160, 100);
        panel->SetString("Caption", "Box");
        Window()->RefreshDesign();
        // The panel's new bounds had to be refreshed first, or the click would be aimed at its old
        // place. Clicking on the panel makes it the button's parent.
        FormComponent* inner = Place("Button", Inside(*panel, 20, 30));
        inner->SetString("Caption", "Go");
        const QString panelName = HostPath::ToQString(panel->Name()), innerName = HostPath::ToQString(inner->Name());
        Window()->SelectControl(panel);
        Action("actCopy")->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        // A text editor shows the menu form text of the panel and its button.
        QVERIFY(copied.startsWith("object " + panelName + ": TdxfGroupBox\r\n"));
        // The two leading spaces show that the button is written inside the panel's object and not
        // after it.
        QVERIFY(copied.contains("  object " + innerName + ": TKyButton\r\n"));
        QVERIFY(copied.endsWith("end\r\n"));

        const int count = int(AllControls().size());
        Stack()->clear();
        // With nothing selected the paste goes to the window. With the panel still selected it
        // would go into the panel.
        Window()->ClearSelection();
        Action("actPaste")->trigger();
        QCOMPARE(int(AllControls().size()), count + 2);
        QCOMPARE(Stack()->count(), 1);
        // Two controls were pasted, but only the outer one is selected; the button comes along as
        // its child.
        QCOMPARE(Window()->Selection().size(), 1);
        FormComponent* copy = Window()->Selection().first();
        QVERIFY(copy != panel);
        QCOMPARE(copy->Parent(), &Doc().Window());
        QCOMPARE(copy->Caption(), std::string("Box"));
        // One grid step to the right and down: from 16, 240 to 24, 248, with the size kept.
        QCOMPARE(Bounds(*copy), Bounds(*panel).translated(8, 8));
        // rfind with position 0 asks whether the name starts with the word, so the copy gets a new
        // number but keeps the name of its kind.
        QVERIFY(copy->Name() != panel->Name() && copy->Name().rfind("Panel", 0) == 0);
        QCOMPARE(int(copy->Controls().size()), 1);
        FormComponent* innerCopy = copy->Controls().front();
        QCOMPARE(innerCopy->Caption(), std::string("Go"));
        QVERIFY(innerCopy->Name() != inner->Name() && innerCopy->Name().rfind("Button", 0) == 0);
        // Last in the tab order of the window.
        QCOMPARE(Doc().TabOrderList(Doc().Window()).back(), copy);

        // Into the one selected panel.
        Window()->SelectControl(inner);
        Action("actCopy")->trigger();
        Window()->SelectControl(panel);
        Action("actPaste")->trigger();
        QCOMPARE(Window()->Selection().first()->Parent(), panel);
        // Both bounds count from the same panel, so the step of 8 can be compared directly.
        QCOMPARE(Bounds(*Window()->Selection().first()), Bounds(*inner).translated(8, 8));

        // At the mouse with the popup's Paste.
        Window()->ClearSelection();
        QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, At(300, 60));
        // The right click opens the menu and fixes the point for the paste. The menu is hidden and
        // its action triggered directly, and that point must still hold.
        Window()->PopupMenu()->hide();
        Window()->PopupMenu()->findChild<QAction*>("mnuPasteHere")->trigger();
        FormComponent* atMouse = Window()->Selection().first();
        QCOMPARE(atMouse->Parent(), &Doc().Window());
        QCOMPARE(Window()->ControlRect(*atMouse).topLeft(), At(300, 60));

        // Text that is not a menu form changes nothing.
        const QByteArray before = Text();
        const int commands = Stack()->count();
        // Three ways to fail: no form text at all, an unknown class, and a known class that breaks
        // off at a property without a value. The last must leave no half-made label behind.
        for (const QString& junk : {QStringLiteral("hello"), QStringLiteral("object X: TNoSuchClass\r\nend\r\n"),
                                    QStringLiteral("object A: TCoolLabel\r\n  Left = \r\n")}) {
            QGuiApplication::clipboard()->setText(junk);
            Action("actPaste")->trigger();
            QCOMPARE(Text(), before);
            QCOMPARE(Stack()->count(), commands);
        }
        // Undo takes the whole paste back.
        Action("actUndo")->trigger();
        // From two controls the pastes added two, one and one. The undo takes back the last, so
        // three more than at the start remain.
        QCOMPARE(int(AllControls().size()), count + 3);
    }

    // A control copied from the window and pasted into a small panel lands
    // inside what the panel shows, one grid step from its corner.
    void pasteIntoAPanelLandsInsideIt()
    {
        ClearControls();
        FormComponent* panel = Place("Panel", At(16, 16));
        panel->SetBounds(16, 16, 200, 120);
        FormComponent* far = Place("Button", At(400, 300));
        // So far out that the usual step of 8 would put the copy at 475, 415, well outside the 200
        // by 120 panel.
        far->SetBounds(467, 407, 75, 25);
        Window()->RefreshDesign();
        Window()->SelectControl(far);
        Action("actCopy")->trigger();
        Window()->SelectControl(panel);
        Action("actPaste")->trigger();
        FormComponent* copy = Window()->Selection().first();
        QCOMPARE(copy->Parent(), panel);
        QCOMPARE(Bounds(*copy), QRect(Window()->Design().GridSize(), Window()->Design().GridSize(), 75, 25));
        // Pasted again, it steps on while it still fits.
        Window()->SelectControl(copy);
        Action("actCopy")->trigger();
        Window()->SelectControl(panel);
        Action("actPaste")->trigger();
        // From 8, 8 to 16, 16: with its size of 75 by 25 the button ends at 91, 41 and still fits
        // the panel.
        QCOMPARE(Bounds(*Window()->Selection().first()), Bounds(*copy).translated(Window()->Design().GridSize(), Window()->Design().GridSize()));
    }

    void cutDuplicateAndSelectAll()
    {
        ClearControls();
        const QList<FormComponent*> labels = ThreeLabels({{16, 300, 40, 20}, {80, 300, 40, 20}, {150, 300, 40, 20}});
        // The names are kept as text because the cut takes the controls out of the document. After
        // the undo they are looked up by name and not through the old pointers.
        const QString a = HostPath::ToQString(labels[0]->Name()), b = HostPath::ToQString(labels[1]->Name());
        const std::string third = labels[2]->Name();
        const QByteArray before = Text();
        SelectAll({labels[0], labels[1]});
        Action("actCut")->trigger();
        QVERIFY(!Doc().FindComponent(HostPath::FromQString(a)) && !Doc().FindComponent(HostPath::FromQString(b)));
        QVERIFY(QGuiApplication::clipboard()->text().contains("object " + a + ": TCoolLabel"));
        QCOMPARE(Stack()->undoText(), QString("Cut 2 Controls"));
        Action("actUndo")->trigger();
        // Undoing the cut must also put the labels back in their old order and under their old
        // names, or the text would differ.
        QCOMPARE(Text(), before);
        // Duplicate: copies beside the originals, one grid step away.
        FormComponent* original = Doc().FindComponent(third);
        Window()->SelectControl(original);
        Action("actDuplicate")->trigger();
        QCOMPARE(Window()->Selection().size(), 1);
        QCOMPARE(Bounds(*Window()->Selection().first()), Bounds(*original).translated(8, 8));
        QCOMPARE(Stack()->undoText(), QString("Duplicate %1").arg(HostPath::ToQString(third)));
        // Select All takes every control beside the selected one.
        Action("actSelectAll")->trigger();
        // Four controls by now: the three labels and the duplicate.
        QCOMPARE(Window()->Selection().size(), int(Doc().Window().Controls().size()));
        QVERIFY(Action("actCut")->isEnabled());
        Window()->ClearSelection();
        QVERIFY(!Action("actCut")->isEnabled() && !Action("actCopy")->isEnabled());
    }

    // ------------------------------------------------------------- alignment

    void alignment_data()
    {
        // Qt Test calls alignment once for each row added here; the names of the two functions tie
        // them together.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<QRect>>("expected");
        // From {16,40,40,20}, {100,64,60,30}, {200,50,20,50}; the first decides.
        QTest::newRow("left") << "actAlignLefts" << QList<QRect>{{16, 40, 40, 20}, {16, 64, 60, 30}, {16, 50, 20, 50}};
        // The first label's right edge is 16 + 40 = 56, so the others start at 56 - 60 = -4 and 56
        // - 20 = 36. A negative position is kept and not pushed back into the window.
        QTest::newRow("right") << "actAlignRights" << QList<QRect>{{16, 40, 40, 20}, {-4, 64, 60, 30}, {36, 50, 20, 50}};
        QTest::newRow("top") << "actAlignTops" << QList<QRect>{{16, 40, 40, 20}, {100, 40, 60, 30}, {200, 40, 20, 50}};
        // The common bottom edge is 40 + 20 = 60, which gives the tops 60 - 30 = 30 and 60 - 50 =
        // 10.
        QTest::newRow("bottom") << "actAlignBottoms"
                                << QList<QRect>{{16, 40, 40, 20}, {100, 30, 60, 30}, {200, 10, 20, 50}};
        // The first label's centre is at 36 across, so the lefts become 36 - 30 = 6 and 36 - 10 =
        // 26.
        QTest::newRow("h centres") << "actAlignHorizontalCentres"
                                   << QList<QRect>{{16, 40, 40, 20}, {6, 64, 60, 30}, {26, 50, 20, 50}};
        // The first label's centre is at 50 down, so the tops become 50 - 15 = 35 and 50 - 25 =
        // 25.
        QTest::newRow("v centres") << "actAlignVerticalCentres"
                                   << QList<QRect>{{16, 40, 40, 20}, {100, 35, 60, 30}, {200, 25, 20, 50}};
        QTest::newRow("same width") << "actSameWidth"
                                    << QList<QRect>{{16, 40, 40, 20}, {100, 64, 40, 30}, {200, 50, 40, 50}};
        QTest::newRow("same height") << "actSameHeight"
                                     << QList<QRect>{{16, 40, 40, 20}, {100, 64, 60, 20}, {200, 50, 20, 20}};
        QTest::newRow("same size") << "actSameSize"
                                   << QList<QRect>{{16, 40, 40, 20}, {100, 64, 40, 20}, {200, 50, 40, 20}};
        // 16..220 holds 120 of controls: two gaps of 42.
        QTest::newRow("across") << "actSpaceAcross"
                                << QList<QRect>{{16, 40, 40, 20}, {98, 64, 60, 30}, {200, 50, 20, 50}};
        // 40..100 by top: 40+20, then 50+50 ... sorted 40 (20), 50 (50), 64 (30): span 40..94.
        QTest::newRow("down") << "actSpaceDown" << QList<QRect>{{16, 40, 40, 20}, {100, 64, 60, 30}, {200, 50, 20, 50}};
    }
    void alignment()
    {
        QFETCH(QString, action);
        QFETCH(QList<QRect>, expected);
        ClearControls();
        const QList<FormComponent*> c = ThreeLabels({{16, 40, 40, 20}, {100, 64, 60, 30}, {200, 50, 20, 50}});
        const QByteArray before = Text();
        Window()->SelectControl(c[0]);
        // One control has nothing to be aligned with, so the action must be disabled until more
        // are selected.
        QVERIFY(!Action(qPrintable(action))->isEnabled());
        SelectAll(c);
        QVERIFY(Action(qPrintable(action))->isEnabled());
        const int commands = Stack()->count();
        Action(qPrintable(action))->trigger();
        QList<QRect> got;
        for (FormComponent* x : c)
            got << Bounds(*x);
        if (action == "actSpaceDown") {
            // Sorted by top: 40 (h 20), 50 (h 50), 64 (h 30); span 40..94 is
            // smaller than the heights: the gaps are equal (negative).
            const int gap = ((94 - 40) - 100) / 2;
            QCOMPARE(got[0].top(), 40);
            // The third label comes second when sorted by top, hence the index order 0, 2, 1. The
            // gap is (54 - 100) / 2 = -23, so it moves from 50 to 37, and the last one stays at 37
            // + 50 - 23 = 64.
            QCOMPARE(got[2].top(), 40 + 20 + gap);
            QCOMPARE(got[1].top(), 40 + 20 + gap + 50 + gap);
        } else {
            QCOMPARE(got, expected);
        }
        // All three labels move in one command, so the single undo below restores the text.
        QVERIFY(Stack()->count() <= commands + 1);
        Action("actUndo")->trigger();
        QCOMPARE(Text(), before);
    }

    void centreInWindowAndPopupAlign()
    {
        ClearControls();
        FormComponent* b = Place("Button", At(16, 16));
        b->SetBounds(16, 16, 100, 40);
        Window()->SelectControl(b);
        // Aligning needs two controls, while centring measures against the window and works with
        // one.
        QVERIFY(!Action("actAlignLefts")->isEnabled());
        QVERIFY(Action("actCentreInWindow")->isEnabled());
        QVERIFY(main_->AlignBar()->actions().contains(Action("actCentreInWindow")));
        QMenu* align = Window()->PopupMenu()->findChild<QMenu*>("mnuAlign");
        QVERIFY(align && align->actions().contains(Action("actCentreInWindow")));
        Action("actCentreInWindow")->trigger();
        const QRect r = Window()->ControlRect(*b);
        const QPoint origin = Window()->ClientOrigin();
        // Takes the border off on both sides. Were it 4 pixels wide, 640 would leave 632, and the
        // button of 100 would start at 266.
        const int clientWidth = Doc().Window().Width() - 2 * origin.x();
        QCOMPARE(r.left() - origin.x(), (clientWidth - 100) / 2);
        QCOMPARE(Stack()->undoText(), QString("Centre In Window Button0"));
    }

    // -------------------------------------------------------- keys and mouse

    void arrowsStepToTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QRect>("expected"); // from 33, 27, 50 x 50
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QRect(40, 27, 50, 50);
        // A control off the grid goes to the next grid line in the arrow's direction and not by a
        // full step. On a grid of 8, 33 goes to 40 or 32, and 27 to 32 or 24.
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << QRect(32, 27, 50, 50);
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QRect(33, 32, 50, 50);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QRect(33, 24, 50, 50);
        QTest::newRow("ctrl right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << QRect(34, 27, 50, 50);
        // Shift moves the right or bottom edge and leaves the corner alone. The right edge at 83
        // goes to 88, so the width becomes 55; in the next row the bottom at 77 goes to 72, so the
        // height becomes 45.
        QTest::newRow("shift right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QRect(33, 27, 55, 50);
        QTest::newRow("shift up") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QRect(33, 27, 50, 45);
        QTest::newRow("ctrl shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                         << QRect(33, 27, 50, 51);
    }
    void arrowsStepToTheGrid()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QRect, expected);
        ClearControls();
        // Placed off the grid, then stepped with it.
        Window()->Design().SetSnapToGrid(false);
        FormComponent* c = Place("Button", At(33, 27));
        // Back on before the key press, since the rows expect grid steps. Placed with the grid on,
        // the button would not have stayed at 33, 27.
        Window()->Design().SetSnapToGrid(true);
        QCOMPARE(Bounds(*c), QRect(33, 27, 50, 50));
        Window()->SelectControl(c);
        QTest::keyClick(Window(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(Bounds(*c), expected);
        // Without the grid an arrow goes one pixel.
        Window()->Design().SetSnapToGrid(false);
        Stack()->clear();
        QTest::keyClick(Window(), Qt::Key_Right);
        // Starts from where the row's own key left the control: 40 becomes 41 after a plain Right,
        // and 33 becomes 34 after the resizing rows.
        QCOMPARE(c->Left(), expected.left() + 1);
    }

    void rubberBandInsideAPanel()
    {
        ClearControls();
        FormComponent* panel = Place("Panel", At(16, 240));
        panel->SetBounds(16, 240, 300, 150);
        Window()->RefreshDesign();
        FormComponent* a = Place("Label", Inside(*panel, 20, 30));
        FormComponent* b = Place("Label", Inside(*panel, 120, 30));
        // Lies beyond the band's far corner at 200, 90, so it shows that the band takes only what
        // it reaches.
        FormComponent* far = Place("Label", Inside(*panel, 240, 100));
        // Ctrl and a drag from the panel's own area.
        Drag(Inside(*panel, 10, 20), Inside(*panel, 200, 90), Qt::ControlModifier);
        // Exactly the two labels: the panel in which the band began is not selected, and it was
        // not dragged either.
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({a, b}));
        (void)far;
        // Ctrl and a click still takes the panel in.
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::ControlModifier, Inside(*panel, 290, 10));
        QVERIFY(Window()->Selection().contains(panel));
        // The shared rows of two labels in the panel.
        SelectAll({a, b});
        QCOMPARE(Panel()->Title(), QString("2 Controls"));
    }

    void draggingIntoAndOutOfAPanel()
    {
        ClearControls();
        FormComponent* panel = Place("Panel", At(200, 240));
        panel->SetBounds(200, 240, 200, 150);
        Window()->RefreshDesign();
        FormComponent* label = Place("Label", At(24, 250));
        label->SetBounds(24, 250, 40, 16);
        Window()->RefreshDesign();
        // Snapping would shift the drop by a few pixels, and the exact comparison on screen would
        // fail.
        Window()->Design().SetSnapToGrid(false);
        const QByteArray before = Text();
        Window()->SelectControl(label);
        // Gripped 4 pixels in from the corner, so after the drop the corner must lie 4 pixels up
        // and left of the mouse.
        const QPoint from = Inside(*label, 4, 4);
        const QPoint to = Inside(*panel, 40, 40);
        Drag(from, to);
        QCOMPARE(label->Parent(), panel);
        // Where it was dropped on screen.
        QCOMPARE(Window()->ControlRect(*label).topLeft(), to - QPoint(4, 4));
        QCOMPARE(Stack()->undoText(), QString("Move %1").arg(HostPath::ToQString(label->Name())));
        Action("actUndo")->trigger();
        // The label has to return to its old parent, place and order, not just to its old
        // position.
        QCOMPARE(Text(), before);
        QCOMPARE(Window()->Selection().size(), 1);
        Action("actRedo")->trigger();
        QCOMPARE(Window()->Selection().size(), 1);
        // Fetched anew from the selection after undo and redo, instead of trusting the pointer
        // from before.
        label = Window()->Selection().first();
        QCOMPARE(label->Parent()->ClassName(), std::string("TdxfGroupBox"));
        // And out again onto the window.
        Drag(Window()->ControlRect(*label).center(), At(40, 420));
        // The drop point 40, 420 is clear of the panel, which covers 200 to 400 across and 240 to
        // 390 down.
        QCOMPARE(label->Parent(), &Doc().Window());
        // A panel is never dropped into itself or its children.
        panel = Doc().FindComponent("Panel0");
        FormComponent* inner = Place("Panel", Inside(*panel, 10, 20));
        // The panel is dragged from 150, 100 to 40, 40, counted from its old corner. That point
        // lies over this inner panel, which covers 10 to 70 by 20 to 80, so a drop that ignored
        // parentage would choose it.
        inner->SetBounds(10, 20, 60, 60);
        Window()->RefreshDesign();
        Window()->SelectControl(panel);
        Drag(Inside(*panel, 150, 100), Inside(*panel, 150, 100) + QPoint(-110, -60));
        QCOMPARE(panel->Parent(), &Doc().Window());
        QCOMPARE(inner->Parent(), panel);
    }

    void guideLinesSnapToNearbyEdges()
    {
        ClearControls();
        FormComponent* a = Place("Button", At(40, 300));
        a->SetBounds(40, 300, 80, 30);
        FormComponent* b = Place("Button", At(200, 360));
        b->SetBounds(203, 360, 50, 30);
        Window()->RefreshDesign();
        // With the grid off, only the guide lines can pull the button away from the mouse.
        Window()->Design().SetSnapToGrid(false);
        Window()->SelectControl(b);
        // Towards a's left edge, 3 pixels short: it snaps onto it.
        const QPoint from = Inside(*b, 5, 5);
        // Press, moves and release are sent one by one and not through Drag, because the snapping
        // and the lines must be looked at while the button is still held.
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Window(), from + QPoint(-80, 0));
        QTest::mouseMove(Window(), from + QPoint(-160, 0));
        // The mouse alone would bring it to 203 - 160 = 43; the guide line pulls it the last 3
        // pixels to 40.
        QCOMPARE(b->Left(), 40);
        QVERIFY(!Window()->GuideLines().isEmpty());
        const QLine line = Window()->GuideLines().first();
        // The line is given in widget coordinates, so it is compared with ControlRect and not with
        // Left. Equal x values at both ends make it vertical.
        QCOMPARE(line.x1(), Window()->ControlRect(*a).left());
        QCOMPARE(line.x1(), line.x2());
        // Far from every line it follows the mouse; the lines go.
        QTest::mouseMove(Window(), from + QPoint(-100, 40));
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(-100, 40));
        // Counted from where the drag began and not from the snapped 40, so an earlier snap leaves
        // no offset behind.
        QCOMPARE(b->Left(), 203 - 100);
        QVERIFY(Window()->GuideLines().isEmpty());
    }
};

// Makes the main function, which sets up the application object and runs the private slots in the
// order they are declared. The include after it is needed because the class with Q_OBJECT stands
// in a source file and not in a header.
QTEST_MAIN(DesignEditTest)
#include "design_edit_test.moc"
