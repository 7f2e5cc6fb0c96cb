// The design document without any window: edits become commands that undo
// and redo, the selection follows them, the clean state marks the saved
// design, and every change is announced to whoever observes the document.
#include "tarn/designer/design_document.h"
#include "core/designer/menu_form_file.h"
#include "scripted_prompt.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

using corvane::FormComponent;

Q_DECLARE_METATYPE(QList<corvane::FormComponent*>)

class DesignDocumentTest : public QObject {
    Q_OBJECT
    QTemporaryDir temp_;
    std::unique_ptr<ScriptedPrompt> prompt_;
    std::unique_ptr<DesignDocument> design_;

    corvane::MenuDocument& Doc() { return design_->Document(); }
    FormComponent* Place(const char* kind, int x, int y)
    {
        design_->BeginEdit(QStringLiteral("Place ") + kind);
        FormComponent* c = Doc().CreateControl(kind, Doc().Window(), x, y);
        design_->EndEdit();
        return c;
    }
    std::string Text() { return corvane::ComposeMenuForm(Doc()); }

private slots:
    void initTestCase()
    {
        QVERIFY(temp_.isValid());
        qRegisterMetaType<QList<corvane::FormComponent*>>();
    }
    void init()
    {
        prompt_ = std::make_unique<ScriptedPrompt>();
        design_ = std::make_unique<DesignDocument>();
    }
    void cleanup()
    {
        design_.reset();
        prompt_.reset();
    }

    // A property edit keeps only what it touched; undo and redo put the
    // values back and announce the component.
    void propertyEditUndoesAndRedoes()
    {
        FormComponent* b = Place("Button", 8, 8);
        QVERIFY(b);
        QSignalSpy changed(design_.get(), &DesignDocument::changed);
        design_->BeginEdit(DesignDocument::CommandText("Set Text", {b}), {b});
        b->SetString("Caption", "Go");
        design_->EndEdit();
        QCOMPARE(design_->UndoStack()->count(), 2);
        QCOMPARE(design_->UndoStack()->undoText(), QString("Set Text Button0"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().first().value<QList<FormComponent*>>(), QList<FormComponent*>({b}));
        design_->Undo();
        QCOMPARE(Doc().FindComponent("Button0")->Caption(), std::string("OK"));
        QCOMPARE(changed.size(), 2);
        design_->Redo();
        QCOMPARE(Doc().FindComponent("Button0")->Caption(), std::string("Go"));
        // An edit that changes nothing makes no command and announces nothing.
        design_->BeginEdit("Set Text", {b});
        design_->EndEdit();
        QCOMPARE(design_->UndoStack()->count(), 2);
        QCOMPARE(changed.size(), 3);
    }

    // Structural edits keep the whole design; nested edits are one command;
    // the same merge key joins the command on top.
    void structuralEditsNestingAndMerging()
    {
        const std::string empty = Text();
        QSignalSpy structure(design_.get(), &DesignDocument::structureChanged);
        design_->BeginEdit("Place Two");
        Place("Label", 8, 8);
        Place("Label", 8, 40);
        design_->EndEdit();
        QCOMPARE(design_->UndoStack()->count(), 1);
        QCOMPARE(structure.size(), 1);
        const std::string two = Text();
        FormComponent* label = Doc().FindComponent("Label1");
        for (int step = 0; step < 3; ++step) {
            design_->BeginEdit("Move Label1", {label});
            label->SetInt("Left", label->Left() + 1);
            design_->EndEdit("nudge");
            label = Doc().FindComponent("Label1");
        }
        QCOMPARE(design_->UndoStack()->count(), 2);
        QCOMPARE(label->Left(), 11);
        design_->Undo();
        QCOMPARE(Doc().FindComponent("Label1")->Left(), 8);
        QCOMPARE(Text(), two);
        design_->Undo();
        QCOMPARE(Text(), empty);
        QVERIFY(structure.size() >= 2);
        design_->Redo();
        QCOMPARE(Text(), two);
    }

    // The selection holds controls only, each once; a command puts back the
    // selection it was made with.
    void selectionFollowsTheCommands()
    {
        FormComponent* a = Place("Button", 8, 8);
        FormComponent* b = Place("Button", 80, 8);
        QSignalSpy selection(design_.get(), &DesignDocument::selectionChanged);
        design_->SetSelection({a, b, a, &Doc().Window()});
        QCOMPARE(design_->Selection(), QList<FormComponent*>({a, b}));
        QCOMPARE(selection.size(), 1);
        design_->SelectControl(a);
        QCOMPARE(design_->Selection(), QList<FormComponent*>({a}));
        design_->SelectControl(b, true);
        QCOMPARE(design_->Selection(), QList<FormComponent*>({a, b}));
        design_->DeleteSelection();
        QVERIFY(design_->Selection().isEmpty());
        QVERIFY(!Doc().FindComponent("Button0") && !Doc().FindComponent("Button1"));
        QCOMPARE(design_->UndoStack()->undoText(), QString("Delete 2 Controls"));
        design_->Undo();
        QCOMPARE(design_->Selection().size(), 2);
        QCOMPARE(design_->Selection()[0], Doc().FindComponent("Button0"));
        QCOMPARE(design_->Selection()[1], Doc().FindComponent("Button1"));
        design_->Redo();
        QVERIFY(design_->Selection().isEmpty());
        QVERIFY(!Doc().FindComponent("Button0"));
    }

    // A control inside a selected panel goes with the panel, in one command.
    void deletingAPanelTakesWhatItHolds()
    {
        FormComponent* panel = Place("Panel", 8, 8);
        design_->BeginEdit("Place Button");
        FormComponent* inner = Doc().CreateControl("Button", *panel, 4, 4);
        design_->EndEdit();
        design_->LastControl = inner;
        design_->SetSelection({panel, inner});
        QCOMPARE(design_->TopLevelSelection(), QList<FormComponent*>({panel}));
        design_->DeleteSelection();
        QVERIFY(!Doc().FindComponent("Panel0") && !Doc().FindComponent("Button0"));
        QVERIFY(!design_->LastControl);
        QCOMPARE(design_->UndoStack()->count(), 3);
        design_->Undo();
        QCOMPARE(Doc().FindComponent("Button0")->Parent(), Doc().FindComponent("Panel0"));
    }

    // Save marks nothing: the caller marks the clean state, and the history
    // survives the save and a move to another document of the same design.
    void cleanStateAndHistoryAcrossSaveAndDocuments()
    {
        const QString file = temp_.filePath("Menu.cfg");
        FormComponent* b = Place("Button", 8, 8);
        design_->SelectControl(b);
        QVERIFY(design_->Save(file, nullptr));
        QVERIFY(design_->Selection().isEmpty());
        design_->UndoStack()->setClean();
        design_->BeginEdit("Set Text", {b});
        b->SetString("Caption", "Go");
        design_->EndEdit();
        QVERIFY(!design_->UndoStack()->isClean());
        QVERIFY(design_->Save(temp_.filePath("Menutemp.cfg"), nullptr));
        QVERIFY(!design_->UndoStack()->isClean());
        QCOMPARE(design_->UndoStack()->count(), 2);

        // Another document reads the working copy and takes the history over.
        auto next = std::make_unique<DesignDocument>();
        QSignalSpy replaced(next.get(), &DesignDocument::undoStackReplaced);
        QVERIFY(next->Load(temp_.filePath("Menutemp.cfg"), nullptr));
        next->AdoptUndoHistory(design_->TakeUndoHistory());
        design_.reset();
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(next->UndoStack()->count(), 2);
        next->Undo();
        QCOMPARE(next->Document().FindComponent("Button0")->Caption(), std::string("OK"));
        QVERIFY(next->UndoStack()->isClean());
        next->Undo();
        QVERIFY(!next->Document().FindComponent("Button0"));
        next->Redo();
        next->Redo();
        QCOMPARE(next->Document().FindComponent("Button0")->Caption(), std::string("Go"));
        design_ = std::move(next);
    }

    // Reading a file anew leaves nothing to undo and nothing selected; the
    // grid goes off under a background picture.
    void loadStartsAfresh()
    {
        FormComponent* b = Place("Button", 8, 8);
        design_->SelectControl(b);
        const QString file = temp_.filePath("Fresh.cfg");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("object frmDesign: TfrmDesignClassic\r\n  Caption = 'Fresh'\r\nend\r\n");
        out.close();
        QSignalSpy structure(design_.get(), &DesignDocument::structureChanged);
        QVERIFY(design_->Load(file, nullptr));
        QCOMPARE(structure.size(), 1);
        QCOMPARE(design_->UndoStack()->count(), 0);
        QVERIFY(design_->Selection().isEmpty());
        QVERIFY(!design_->LastControl);
        QCOMPARE(Doc().Window().Caption(), std::string("Fresh"));
        QVERIFY(design_->ShowGrid());
        QSignalSpy grid(design_.get(), &DesignDocument::gridChanged);
        design_->SetGridSize(12);
        QCOMPARE(design_->GridSize(), 12);
        QCOMPARE(grid.size(), 1);
    }
};

QTEST_MAIN(DesignDocumentTest)
#include "design_document_test.moc"
