// The property panel driven offscreen through the main window's Properties
// dock: the rows of the window and of each control kind, their effects on the
// document, the browse buttons and pickers, the Action and Tab Order rows, and
// a menu designed only through the panel, saved and read back.
#include "modal.h"
#include "event_loop.h"
#include "design_driver.h"
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "tarn/designer/action_dialog.h"
#include "tarn/designer/control_palette.h"
#include "tarn/designer/design_page.h"
#include "tarn/designer/design_window.h"
#include "tarn/designer/font_picker.h"
#include "core/designer/form_binary.h"
#include "core/designer/menu_controls.h"
#include "core/designer/menu_document.h"
#include "core/designer/menu_form_file.h"
#include "tarn/designer/property_panel.h"
#include "tarn/designer/tab_order_dialog.h"
#include "core/project/data_store.h"
#include "tarn/shell/documents_folder.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "../core/support/text_cases.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QUndoStack>
#include <QSplitter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace corvane::tarn;

using corvane::FormComponent;

using fixture::WhenModal;

namespace {

// A 1 by 1 GIF whose only pixel is red.
const QByteArray RedGif = QByteArray::fromHex("474946383961" "0100" "0100" "80" "00" "00" "ff0000" "000000"
                                              "2c" "0000" "0000" "0100" "0100" "00" "02" "02" "4401" "00" "3b");

// Keeps the messages that loading a form reports, so that a test can check that none came up
// instead of having one shown to a user.
class NullSink : public corvane::FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { messages << QString::fromStdString(text); }
    QStringList messages;
};

} // namespace

// Runs each test on a fresh demo project with its own main window and scripted prompt. The helpers
// below reach the panel by row name, act as a user would (typing, picking, clicking), and the
// tests then compare the document, the design window and the rows shown. Answers for the pickers
// have to be queued on prompt_ before the button is clicked.
class PropertyPanelTest : public QObject {
    Q_OBJECT
    // The first activation opens the New Project wizard: cancel it.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // One temporary folder serves the whole run; the tests stay apart through the numbered folders
    // that init() makes names for below it.
    QTemporaryDir temp_;
    std::unique_ptr<TfrmMain> main_;
    std::unique_ptr<ScriptedPrompt> prompt_;
    QString folder_;
    // Counts the calls of init() and is never reset, so no two tests share a project folder. Each
    // row of a data-driven test has its own init() call and so its own number.
    int run_ = 0;

    // Looked up anew on every call instead of being kept, because init() makes a new main window
    // for each test. Doc() dereferences the result unchecked, so it may be used only while a
    // design window is open, which init() verifies.
    TfrmDesignClassic* Window() { return DesignWindowOf(*main_); }
    corvane::MenuDocument& Doc() { return Window()->Document(); }
    TPropertyPanel* Panel() { return PropertyPanelOf(*main_); }
    QPoint At(int x, int y) { return design_driver::At(Window(), x, y); }

    // Gives null both when the panel has no such row and when the row's editor is of another
    // class: asking for a QLineEdit under "BorderStyle", which is a QComboBox, finds nothing.
    // Pick() and Type() check for this; tests that use the result directly rely on the row being
    // there.
    template <typename T> T* Editor(const char* name)
    {
        auto* w = qobject_cast<T*>(Panel()->Editor(QString::fromLatin1(name)));
        return w;
    }
    // Finds a button by object name in the editors' column. The browse buttons carry the row name
    // with "bttn" after it, such as "SoundFilebttn", while the buttons of the Action and Tab Order
    // rows have the plain row name.
    QPushButton* Button(const char* name)
    {
        return main_->PropertyEditors()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The user picks an item of a drop-down row.
    void Pick(const char* row, const QString& item)
    {
        auto* combo = Editor<QComboBox>(row);
        // A failed QVERIFY returns from this helper only. The calling test goes on with the
        // failure already recorded, so later checks in it may fail as a consequence.
        QVERIFY2(combo, row);
        const int i = combo->findText(item);
        QVERIFY(i >= 0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The signal is therefore sent by hand after the index is set, so that a handler on
        // either signal sees the new item.
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Clears the row and then sends one key at a time, so the panel also meets the steps between.
    // Typing "400" passes through an empty text, "4" and "40" before the final value. The edit is
    // fetched once, so the row's widget has to outlive the edits made through it.
    void Type(const char* row, const QString& text)
    {
        auto* edit = Editor<QLineEdit>(row);
        QVERIFY2(edit, row);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    FormComponent* Place(const char* kind, QPoint windowPoint)
    {
        return design_driver::Place(*main_, Window(), kind, windowPoint);
    }
    // Selecting null leaves no control selected, which brings the rows of the window itself back
    // into the panel.
    void Select(FormComponent* c) { Window()->SelectControl(c); }
    FormComponent* Find(const char* name) { return Doc().FindComponent(name); }
    // Writes into the folder of the running test and returns the full path, so the call can be
    // queued directly as the next file name the prompt answers with.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder_ + "/" + name;
        fixture::WriteAll(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        // If the temporary folder could not be made, its path is empty and the project folders
        // would come out as "/p1", "/p2" at the root of the disk. The run stops here instead.
        QVERIFY(temp_.isValid());
        QVERIFY(design_driver::StartWithoutWizard(temp_.path()));
    }

    void init()
    {
        // The prompt is installed before the project is opened, so that a question raised while
        // opening goes to the script and does not wait for a user.
        prompt_ = std::make_unique<ScriptedPrompt>();
        // The counter is raised before it is used, so the first test works in "p1".
        folder_ = temp_.path() + QStringLiteral("/p%1").arg(++run_);
        main_ = design_driver::OpenDemoProject(temp_.path(), folder_);
        main_->OpenDesignWindow();
        QVERIFY(Window());
        QVERIFY(Panel());
    }

    // Qt Test calls this after a failed test as well, so the next one does not start with the old
    // window still open.
    void cleanup()
    {
        // The window is closed while the scripted prompt is still in place. With the order
        // reversed, a question asked on closing would reach the real prompt, which takes over once
        // the scripted one is gone.
        design_driver::Close(main_);
        prompt_.reset();
    }

    // A quick click delivers press and release together. The panel's refresh
    // on the press must not let the release run first, and a move without
    // the button held never drags.
    void quickClickOnAnUnselectedControlDoesNotDrag()
    {
        FormComponent* b = Place("Button", At(40, 60));
        QVERIFY(b);
        // The control has to start unselected: then it is the press that selects it and makes the
        // panel change its rows, which is the moment this test is about.
        Window()->ClearSelection();
        const QRect before(b->Left(), b->Top(), b->Width(), b->Height());
        const QPointF at = Window()->ControlRect(*b).center();
        const QPointF global = Window()->mapToGlobal(at);
        // The release is queued first and the press is then sent directly. If handling the press
        // ran the event queue, the release would arrive in the middle of it, before the press was
        // finished. postEvent() takes ownership of its event, hence the new; sendEvent() does not,
        // so the press can live on the stack.
        QCoreApplication::postEvent(Window(), new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window(), &press);
        // Delivers the queued release, at the latest, before the moves are sent.
        QCoreApplication::processEvents();
        QCOMPARE(Window()->Selection(), QList<FormComponent*>({b}));
        // Two moves well away from the pressed point, both with no button held. If the window
        // still believed in a running drag, the control's rectangle would follow them and differ
        // from the one stored before.
        for (const QPointF to : {at + QPointF(30, 20), at + QPointF(60, 45)}) {
            QMouseEvent move(QEvent::MouseMove, to, Window()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(Window(), &move);
        }
        QCOMPARE(QRect(b->Left(), b->Top(), b->Width(), b->Height()), before);
    }

    void windowRowsInOrder()
    {
        // The captions are what the user reads. The row names used by the helpers are the same
        // words without blanks, so "Grid Size" is reached as "GridSize".
        QCOMPARE(Panel()->Captions(),
                 QStringList({"Text", "Show Text", "Background Image", "Background Color", "Shaped",
                              "Transparent Color", "Border Style", "Round Border", "Sound File", "Show Grid",
                              "Snap To Grid", "Grid Size", "Width", "Height", "Repeat Sound"}));
        // Captions live in Panel2, editors in Panel3, 21 pixels apart.
        QWidget* grid = main_->PropertyEditors()->findChild<QLineEdit*>("GridSize");
        QVERIFY(grid);
        // "Grid Size" is the twelfth caption, index 11, so its editor stands at 11 * 21 = 231
        // pixels from the top.
        QCOMPARE(grid->y(), 11 * 21);
        QVERIFY(main_->PropertyEditors()->findChild<QPushButton*>("SoundFilebttn"));
        QVERIFY(main_->PropertyEditors()->findChild<QComboBox*>("BorderStyle"));
        // Counts the label widgets themselves, one for each of the 15 captions, so a label left
        // over from an earlier set of rows would show up here.
        QCOMPARE(main_->PropertyCaptions()->findChildren<QLabel*>().size(), 15);
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(None)"));
        QCOMPARE(Editor<QLineEdit>("Width")->text(), QString::number(Doc().Window().Width()));
        QCOMPARE(Editor<QComboBox>("BorderStyle")->currentText(), QString("Sizable"));
        // The colour rows show their value as the edit's colour, no text.
        QVERIFY(Editor<QLineEdit>("BackgroundColor")->text().isEmpty());
        QCOMPARE(Editor<QLineEdit>("BackgroundColor")->palette().color(QPalette::Base),
                 ToQColor(Doc().Window().GetColor("Color")));
    }

    void movableBorderResizesBothColumns()
    {
        auto* splitter = main_->findChild<QSplitter*>("Splitter1");
        QVERIFY(splitter);
        // The dock has to be visible for its contents to be laid out at the sizes set next.
        main_->PropertiesPanel()->show();
        splitter->resize(300, 400);
        // QSplitter shares out the room it really has, so the sizes asked for are not guaranteed.
        // The checks below therefore compare widgets with the measured column widths and not with
        // 140 and 159.
        splitter->setSizes({140, 159});
        QCoreApplication::processEvents();
        QWidget* p2 = main_->PropertyCaptions();
        QWidget* p3 = main_->PropertyEditors();
        QVERIFY(p2->width() > 0 && p3->width() > 0);
        for (QLabel* caption : p2->findChildren<QLabel*>())
            QCOMPARE(caption->width(), p2->width());
        QCOMPARE(Editor<QLineEdit>("GridSize")->width(), p3->width() - 4);
        // A browse row: the edit leaves 17 pixels, the button sits at its right.
        QLineEdit* sound = Editor<QLineEdit>("SoundFile");
        QPushButton* browse = Button("SoundFilebttn");
        QWidget* row = sound->parentWidget();
        // With an editor column of 159 pixels the row is 155 wide, the edit 155 - 17 = 138, and
        // the button starts at 138 and is 155 - 138 - 1 = 16 wide, which leaves one pixel free at
        // the right.
        QCOMPARE(row->width(), p3->width() - 4);
        QCOMPARE(sound->width(), row->width() - 17);
        QCOMPARE(browse->x(), sound->width());
        QCOMPARE(browse->width(), row->width() - sound->width() - 1);
    }

    void buttonRowsInOrder()
    {
        FormComponent* b = Place("Button", At(40, 60));
        Select(b);
        QCOMPARE(Panel()->Captions(),
                 QStringList({"Name", "Text", "Font", "Background Image", "Background Color", "Round Border",
                              "Transparent", "Flat Border", "Sound File", "Left", "Top", "Width", "Height", "Action",
                              "Tab Order"}));
        QCOMPARE(Editor<QLineEdit>("Text")->text(), QString("OK"));
        QCOMPARE(Editor<QLineEdit>("Font")->text(), QString("MS Sans Serif"));
        // The row writes the font's name in that font, so both its text and its own family are
        // compared.
        QCOMPARE(Editor<QLineEdit>("Font")->font().family(), QString("MS Sans Serif"));
        QVERIFY(Button("Fontbttn"));
        QVERIFY(Button("Action"));
        // Back to the bare window.
        Select(nullptr);
        QCOMPARE(Panel()->Captions().size(), 15);
        // Button and window both have 15 rows, so labels that were not removed on the change of
        // selection would make this 30.
        QCOMPARE(main_->PropertyCaptions()->findChildren<QLabel*>().size(), 15);
    }

    void rowsOfEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("rows");
        // These four rows come as one block in each kind: after the rows for look and content, and
        // before Action and Tab Order where a kind has those. Labels and the two picture kinds
        // have no Tab Order row.
        const QStringList bounds = {"Left", "Top", "Width", "Height"};
        QTest::newRow("label") << "Label"
                               << QStringList({"Text", "Font", "Text Alignment", "Background Image", "Background Color",
                                               "Transparent"}) + bounds;
        QTest::newRow("hyperlink") << "HyperLink"
                                   << QStringList({"Text", "Font", "Text Alignment", "Background Color", "Sound File"})
                                          + bounds + QStringList({"Action", "Tab Order"});
        QTest::newRow("panel") << "Panel"
                               << QStringList({"Text", "Font", "Text Alignment", "Background Color"}) + bounds
                                      + QStringList({"Tab Order"});
        QTest::newRow("category list") << "TreeView"
                                       << QStringList({"Font", "Background Color", "Sound File"}) + bounds
                                              + QStringList({"Tab Order"});
        QTest::newRow("file list") << "List"
                                   << QStringList({"Font", "Background Image", "Background Color", "Transparent",
                                                   "Flat Border", "Sound File"})
                                          + bounds + QStringList({"Tab Order"});
        QTest::newRow("picture") << "Image" << QStringList({"Background Image"}) + bounds;
        QTest::newRow("file picture") << "FileImage" << bounds;
        // Shared by "Edit" and "Memo", which have to offer the same rows in the same order.
        const QStringList description = QStringList({"Font", "Text Alignment", "Background Image", "Background Color",
                                                     "Show File", "Transparent", "Flat Border"})
                                        + bounds + QStringList({"Tab Order"});
        QTest::newRow("short description") << "Edit" << description;
        QTest::newRow("long description") << "Memo" << description;
        QTest::newRow("avi player") << "AVIPlayer"
                                    << QStringList({"Background Color", "Show Controls", "Play On Start",
                                                    "Play Continious", "AVI File"})
                                           + bounds + QStringList({"Tab Order"});
    }
    void rowsOfEveryKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, rows);
        // Checks the kind name first, so that a misspelt or removed kind is reported by name and
        // not as a control that could not be placed.
        QVERIFY2(corvane::FindControlKind(kind.toStdString()), qPrintable(kind));
        FormComponent* c = Place(kind.toLatin1().constData(), At(20, 20));
        QVERIFY(c);
        Select(c);
        // Every control's rows start with its name.
        QCOMPARE(Panel()->Captions(), QStringList({"Name"}) + rows);
    }

    // Each line names a row and the property it has to write, since the two often differ. "Text
    // Alignment" writes Alignment on a label but TextAlign on an edit, and "Transparent" is a
    // yes-or-no property on a label but an element of the Options set on an edit.
    void dropDownEffects_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("property");
        // Strings are quoted in this notation and sets stand in brackets, so the value
        // 'Description' has its quotes inside the C++ string.
        QTest::addColumn<QString>("stored"); // in text-form notation
        QTest::newRow("label transparent") << "Label" << "Transparent" << "True" << "Transparent" << "True";
        QTest::newRow("label right") << "Label" << "TextAlignment" << "Right" << "Alignment" << "taRightJustify";
        QTest::newRow("edit centre") << "Edit" << "TextAlignment" << "Center" << "TextAlign" << "taCenter";
        QTest::newRow("memo description") << "Memo" << "ShowFile" << "Description" << "ShowFileTitle"
                                          << "'Description'";
        QTest::newRow("edit transparent") << "Edit" << "Transparent" << "True" << "Options"
                                          << "[ocPaintTransparently]";
        QTest::newRow("button round") << "Button" << "RoundBorder" << "True" << "Options" << "[ocRoundedForm]";
        QTest::newRow("player controls") << "AVIPlayer" << "ShowControls" << "False" << "ShowControls" << "False";
        QTest::newRow("player start") << "AVIPlayer" << "PlayOnStart" << "True" << "AutoStart" << "True";
        QTest::newRow("player loop") << "AVIPlayer" << "PlayContinious" << "True" << "Loop" << "True";
    }
    void dropDownEffects()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(QString, item);
        QFETCH(QString, property);
        QFETCH(QString, stored);
        FormComponent* c = Place(kind.toLatin1().constData(), At(20, 20));
        QVERIFY(c);
        Select(c);
        Pick(row.toLatin1().constData(), item);
        // Reads the control in the document, not the panel, so this shows that the pick reached
        // the property in its stored form.
        QCOMPARE(QString::fromStdString(c->GetValueText(property.toStdString())), stored);
        // Shown again as chosen.
        Select(nullptr);
        // Leaving the control and selecting it again makes the panel fill its rows from the stored
        // property. Without this the next check would merely see the index that Pick() had set.
        Select(c);
        QCOMPARE(Editor<QComboBox>(row.toLatin1().constData())->currentText(), item);
    }

    void browseRowsOfControls()
    {
        FormComponent* tree = Place("TreeView", At(20, 20));
        Select(tree);
        // click() runs the handler before it returns, so the answer must already be waiting. The
        // path is compared as plain text and keeps its backslashes.
        prompt_->fileNames << "D:\\click.wav";
        Button("SoundFilebttn")->click();
        QCOMPARE(tree->GetString("SoundFile"), std::string("D:\\click.wav"));
        QCOMPARE(Editor<QLineEdit>("SoundFile")->text(), QString("D:\\click.wav"));
        // The dialog starts at the current file; Cancel keeps it, Delete in
        // the row removes it.
        prompt_->fileNames << QString();
        Button("SoundFilebttn")->click();
        QCOMPARE(prompt_->lastFolder, QString("D:\\click.wav"));
        QCOMPARE(tree->GetString("SoundFile"), std::string("D:\\click.wav"));
        QCOMPARE(Editor<QLineEdit>("SoundFile")->text(), QString("D:\\click.wav"));
        QTest::keyClick(Editor<QLineEdit>("SoundFile"), Qt::Key_Delete);
        QVERIFY(tree->GetString("SoundFile").empty());
        prompt_->colors << QColor(Qt::red);
        Button("BackgroundColorbttn")->click();
        QCOMPARE(tree->GetColor("Color"), corvane::Colors::clRed);
        // An invalid QColor plays Cancel for the colour dialog: the red chosen just before has to
        // stay.
        prompt_->colors << QColor();
        Button("BackgroundColorbttn")->click();
        QCOMPARE(tree->GetColor("Color"), corvane::Colors::clRed);
        FormComponent* picture = Place("Image", At(150, 150));
        Select(picture);
        prompt_->fileNames << WriteFile("p.bmp", QByteArray::fromStdString(corvane::MakeSolidBitmap(2, 2, 0x0000FF)));
        Button("BackgroundImagebttn")->click();
        // A picture that is a BMP already is stored byte for byte. The same "Background Image" row
        // fills the picture of an Image control here, while for a button it fills the
        // "Wallpaper.Data" bitmap.
        QCOMPARE(picture->GetPicture(), corvane::MakeSolidBitmap(2, 2, 0x0000FF));
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(Picture)"));
    }

    void typingIntoWidthResizesWithEveryKeystroke()
    {
        FormComponent* b = Place("Button", At(40, 60));
        Select(b);
        auto* width = Editor<QLineEdit>("Width");
        QList<int> seen;
        // Notes the button's width at each change of the text. Clearing leaves 50, and the keys of
        // "120" then give 1, 12 and 120, so the values show that the width is applied with each
        // key and not on leaving the row.
        connect(width, &QLineEdit::textChanged, this, [&] { seen << b->Width(); });
        width->clear();
        QCOMPARE(b->Width(), 50); // an empty text changes nothing
        QTest::keyClicks(width, "120");
        QCOMPARE(seen, QList<int>({50, 1, 12, 120}));
        QCOMPARE(Window()->ControlRect(*b).width(), 120);
        // The keys pass through "1" and "12" before "12a", which is no integer. The last readable
        // value, 12, stays; the control does not fall back to 120, the width it had before.
        Type("Width", "12a");
        QCOMPARE(b->Width(), 12);
        // Blanks, a sign and "$" hexadecimal follow the integer rule.
        Type("Left", " $1F");
        QCOMPARE(b->Left(), 31);
        Type("Top", "+7");
        QCOMPARE(b->Top(), 7);
    }

    void windowSizeAndGridRows()
    {
        // Nothing is selected after init(), so the rows are those of the window. Its settings live
        // in several places, which the checks below follow: size, caption and border style in the
        // window component, grid settings in Design(), and the title and corner switches in the
        // document.
        Type("Width", "400");
        QCOMPARE(Doc().Window().Width(), 400);
        QCOMPARE(Window()->width(), 400);
        // The design window's resize does not write back while applying.
        QCOMPARE(Editor<QLineEdit>("Width")->text(), QString("400"));
        Type("GridSize", "12");
        QCOMPARE(Window()->Design().GridSize(), 12);
        // Neither the cleared row nor "x" is a number, so the grid size of 12 stays.
        Type("GridSize", "x");
        QCOMPARE(Window()->Design().GridSize(), 12);
        Pick("SnapToGrid", "False");
        QVERIFY(!Window()->Design().SnapToGrid());
        Pick("BorderStyle", "None");
        QCOMPARE(Doc().Window().GetString("BorderStyle"), std::string("bsNone"));
        Pick("ShowText", "False");
        QVERIFY(!Doc().IsShowCaption());
        // The row and the flag run opposite ways: no round border means that the document is
        // square.
        Pick("RoundBorder", "False");
        QVERIFY(Doc().IsSquare());
        Type("Text", "My Menu");
        QCOMPARE(Doc().Window().Caption(), std::string("My Menu"));
        // The design surface reports a window resize into the rows.
        PropertyPanelOf(*main_)->SetPropertyText("Height", "300");
        QCOMPARE(Doc().Window().Height(), 300);
    }

    void gifBackgroundHidesTheGridAndCancelBringsItBack()
    {
        const QString gif = WriteFile("back.gif", RedGif);
        // The grid must be shown at the start, otherwise finding it hidden later would prove
        // nothing about the picture.
        QVERIFY(Window()->Design().ShowGrid());
        prompt_->fileNames << gif;
        Button("BackgroundImagebttn")->click();
        // Qt's filter syntax divides the entries by ";;" and takes the patterns from the last
        // brackets of each. The brackets before those are part of the caption the user reads.
        QCOMPARE(prompt_->lastFilter,
                 QString("All(*.gif;*.bmp;*.png;*.jpg;*.jpeg) (*.gif *.bmp *.png *.jpg *.jpeg);;GIF Image File(*.gif) (*.gif);;"
                         "Bitmaps(*.bmp) (*.bmp);;PNG Image File(*.png) (*.png);;JPEG Image File(*.jpg;*.jpeg) (*.jpg *.jpeg)"));
        QVERIFY(prompt_->messages().isEmpty());
        QVERIFY(Doc().IsBackGround());
        const std::string bmp = Doc().CoolFormHook()->GetBitmap("Wallpaper.Data");
        // A plain BMP has a 14-byte file header and a 40-byte information header, 54 bytes
        // together, so a longer result has pixel data after them. The GIF is thus stored converted
        // and not in its own format.
        QVERIFY(bmp.size() > 54);
        QCOMPARE(bmp.substr(0, 2), std::string("BM"));
        const QImage shown = QImage::fromData(QByteArray::fromStdString(bmp), "BMP");
        // The mask drops the alpha byte, which leaves red, green and blue. 0xFF0000 is the pure
        // red of the one pixel in RedGif.
        QCOMPARE(shown.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(Picture)"));
        QCOMPARE(Editor<QComboBox>("ShowGrid")->currentText(), QString("False"));
        QVERIFY(!Window()->Design().ShowGrid());
        // The window's rows follow the window again once the change is made.
        Window()->Design().BeginEdit("Size Window", {&Doc().Window()});
        Doc().Window().SetInt("Width", 420);
        Window()->Design().EndEdit();
        QCOMPARE(Editor<QLineEdit>("Width")->text(), QString("420"));
        // The marker is no folder: the dialog starts in the documents folder;
        // Cancel keeps the picture, Backspace in the row removes it.
        prompt_->fileNames << QString();
        Button("BackgroundImagebttn")->click();
        // The row shows "(Picture)" and not a path, so unlike the sound row it has nothing to
        // offer as a starting place.
        QCOMPARE(prompt_->lastFolder, DocumentsFolder());
        QVERIFY(Doc().IsBackGround());
        QCOMPARE(Doc().CoolFormHook()->GetBitmap("Wallpaper.Data"), bmp);
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(Picture)"));
        QVERIFY(!Window()->Design().ShowGrid());
        QTest::keyClick(Editor<QLineEdit>("BackgroundImage"), Qt::Key_Backspace);
        QVERIFY(!Doc().IsBackGround());
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(None)"));
        QCOMPARE(Editor<QComboBox>("ShowGrid")->currentText(), QString("True"));
        // Nothing in this test sets "Show Grid" to True again; removing the picture does it, in
        // the row and in the design together.
        QVERIFY(Window()->Design().ShowGrid());
    }

    void unreadablePictureKeepsTheMarker()
    {
        FormComponent* b = Place("Button", At(40, 60));
        Select(b);
        // The file has the right ending but plain text inside, so it gets past the choice of file
        // and is refused when it is read.
        prompt_->fileNames << WriteFile("broken.bmp", "not a bitmap");
        Button("BackgroundImagebttn")->click();
        QCOMPARE(prompt_->messages(), QStringList({"Unable to Load Image"}));
        QVERIFY(b->GetBitmap("Wallpaper.Data").empty());
        // After the refusal the option is set although there is no picture data, and the row text
        // goes with the option. Code that needs the picture itself must look at the data and not
        // at the option or the row.
        QVERIFY(b->HasElement("Options", "ocPaintWallpaper"));
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(Picture)"));
        // A BMP works; Cancel keeps it, Delete removes it again with the option.
        prompt_->fileNames << WriteFile("ok.bmp", QByteArray::fromStdString(corvane::MakeSolidBitmap(3, 2, 0x00FF00)));
        Button("BackgroundImagebttn")->click();
        QCOMPARE(b->GetBitmap("Wallpaper.Data"), corvane::MakeSolidBitmap(3, 2, 0x00FF00));
        prompt_->fileNames << QString();
        Button("BackgroundImagebttn")->click();
        QCOMPARE(b->GetBitmap("Wallpaper.Data"), corvane::MakeSolidBitmap(3, 2, 0x00FF00));
        QVERIFY(b->HasElement("Options", "ocPaintWallpaper"));
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(Picture)"));
        // Delete takes away data and option together, after which the row reads "(None)" again.
        QTest::keyClick(Editor<QLineEdit>("BackgroundImage"), Qt::Key_Delete);
        QVERIFY(b->GetBitmap("Wallpaper.Data").empty());
        QVERIFY(!b->HasElement("Options", "ocPaintWallpaper"));
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(None)"));
    }

    void fontOfAnotherSizeSameName()
    {
        FormComponent* label = Place("Label", At(40, 60));
        Select(label);
        // The effective font is the one the label is drawn with. Its height is kept because the
        // new font has the same face name, so a comparison by name would not notice the change.
        const int before = label->EffectiveFont().height;
        QFont bigger(QStringLiteral("MS Sans Serif"));
        bigger.setPointSize(14);
        bigger.setBold(true);
        prompt_->fonts << bigger;
        Button("Fontbttn")->click();
        QCOMPARE(label->Font().name, std::string("MS Sans Serif"));
        QCOMPARE(label->Font().PointSize(), 14);
        QVERIFY(label->Font().height != before);
        // Compared for equality and not as a single bit, so bold has to be set and no other style
        // may come with it.
        QCOMPARE(label->Font().style, int(corvane::FontInfo::Bold));
        // With the font of its own the label no longer takes its parent's, otherwise the choice
        // would have no effect.
        QVERIFY(!label->GetBool("ParentFont"));
        // A cancelled font dialog leaves the font.
        prompt_->fonts << QFont(QString());
        Button("Fontbttn")->click();
        QCOMPARE(label->Font().PointSize(), 14);
    }

    // The font picker sets the text colour of labels, buttons and links.
    void fontPickerSetsTheTextColour_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label") << "Label";
        QTest::newRow("hyperlink") << "HyperLink";
        QTest::newRow("button") << "Button";
    }
    void fontPickerSetsTheTextColour()
    {
        QFETCH(QString, kind);
        FormComponent* c = Place(qPrintable(kind), At(40, 60));
        Select(c);
        // Font and colour are queued apart, so a test can answer with a font and leave the colour
        // alone, as the last part of this one does.
        prompt_->fonts << QFont(QStringLiteral("Arial"));
        prompt_->fontColors << QColor(0x20, 0x40, 0x80);
        Button("Fontbttn")->click();
        // The picker is handed a usable colour even before one was chosen for the control.
        QVERIFY(prompt_->offeredFontColor.isValid());
        QCOMPARE(c->Font().color, corvane::RgbColor(0x20, 0x40, 0x80));
        // The colour is read both through the font and as the "Font.Color" property, because the
        // two have to agree.
        QCOMPARE(c->GetColor("Font.Color"), corvane::RgbColor(0x20, 0x40, 0x80));
        QCOMPARE(c->Font().name, std::string("Arial"));
        // The picker starts from the colour, and Cancel keeps it.
        prompt_->fonts << QFont(QString());
        Button("Fontbttn")->click();
        // The picker has to start from the colour set the first time, otherwise confirming it
        // would quietly bring another one back.
        QCOMPARE(prompt_->offeredFontColor, QColor(0x20, 0x40, 0x80));
        QCOMPARE(c->Font().color, corvane::RgbColor(0x20, 0x40, 0x80));
        // A font chosen without touching the colour keeps it too.
        prompt_->fonts << QFont(QStringLiteral("Tahoma"));
        Button("Fontbttn")->click();
        QCOMPARE(c->Font().color, corvane::RgbColor(0x20, 0x40, 0x80));
    }

    void colourRows()
    {
        prompt_->colors << QColor(0x12, 0x34, 0x56);
        Button("BackgroundColorbttn")->click();
        QCOMPARE(Doc().Window().GetColor("Color"), corvane::RgbColor(0x12, 0x34, 0x56));
        QCOMPARE(Editor<QLineEdit>("BackgroundColor")->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
        // Repainted at once: a client pixel off the grid shows the colour.
        const QImage shot = Window()->grab().toImage();
        QCOMPARE(QColor(shot.pixel(At(3, 3))), QColor(0x12, 0x34, 0x56));
        // Cancel keeps the colour, in the design and in the row.
        prompt_->colors << QColor(0x65, 0x43, 0x21);
        Button("TransparentColorbttn")->click();
        // This row writes the document's ignore colour and leaves the window's own Color alone,
        // which is compared again at the end.
        QCOMPARE(Doc().GetIgnoreColor(), corvane::RgbColor(0x65, 0x43, 0x21));
        prompt_->colors << QColor();
        Button("TransparentColorbttn")->click();
        QCOMPARE(Doc().GetIgnoreColor(), corvane::RgbColor(0x65, 0x43, 0x21));
        prompt_->colors << QColor();
        Button("BackgroundColorbttn")->click();
        QCOMPARE(Doc().Window().GetColor("Color"), corvane::RgbColor(0x12, 0x34, 0x56));
        QCOMPARE(Editor<QLineEdit>("BackgroundColor")->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
    }

    void panelAlignmentTexts()
    {
        FormComponent* panel = Place("Panel", At(20, 20));
        Select(panel);
        // A panel offers 12 positions, each naming an edge and a place on it, where labels and
        // links work with plain left, center and right.
        QCOMPARE(Editor<QComboBox>("TextAlignment")->count(), 12);
        QCOMPARE(Editor<QComboBox>("TextAlignment")->itemText(3), QString("Left Top"));
        // The drop-down and the property list the positions in different orders. Index 3 is "Left
        // Top" in the drop-down, but the fourth value of the property is alBottomLeft, and
        // alLeftTop stands at 6. The texts must therefore be matched by name: storing the index
        // would turn "Left Top" into "Bottom Left".
        panel->SetString("Alignment", "alBottomLeft"); // the fourth value
        QCOMPARE(AlignmentText(*panel), QString("Bottom Left"));
        Pick("TextAlignment", "Left Top");
        QCOMPARE(panel->GetString("Alignment"), std::string("alLeftTop"));
        QCOMPARE(panel->Definition("Alignment")->domain[6], std::string("alLeftTop"));
        // A text that is none of the twelve gives alTopLeft; the alignment held before, alLeftTop,
        // is not kept.
        ApplyAlignment(*panel, "nonsense");
        QCOMPARE(panel->GetString("Alignment"), std::string("alTopLeft"));
        // Labels and hyperlinks use their own alignment.
        FormComponent* link = Place("HyperLink", At(150, 150));
        Select(link);
        QCOMPARE(Editor<QComboBox>("TextAlignment")->currentText(), QString("Left"));
        Pick("TextAlignment", "Right");
        // The link's property is called Alignment as well, but takes values of the "ta" family
        // where the panel's take "al".
        QCOMPARE(link->GetString("Alignment"), std::string("taRightJustify"));
        Select(nullptr);
        Select(link);
        QCOMPARE(Editor<QComboBox>("TextAlignment")->currentText(), QString("Right"));
    }

    void flatBorderKeepsOtherOptions()
    {
        FormComponent* list = Place("List", At(20, 20));
        // The options are set before the control is selected, so the rows are filled from them.
        // "Transparent" then has to read True without having been picked.
        list->SetElements("Options", {"ocPaintTransparently", "ocRoundedForm"});
        Select(list);
        QCOMPARE(Editor<QComboBox>("Transparent")->currentText(), QString("True"));
        Pick("FlatBorder", "True");
        // Several rows share the one Options set, so a pick has to add or remove its own element
        // and leave the rest. ocRoundedForm belongs to neither of the rows picked here and must
        // survive both changes.
        QCOMPARE(list->GetElements("Options"),
                 std::vector<std::string>({"ocPaintTransparently", "ocRoundedForm", "ocFlatBorder"}));
        Pick("Transparent", "False");
        QCOMPARE(list->GetElements("Options"), std::vector<std::string>({"ocRoundedForm", "ocFlatBorder"}));
    }

    void actionDialogStates()
    {
        // The dialog is driven without being shown or run. The titles are the entries of its file
        // list, numbered from 0.
        TfrmAction dialog(nullptr, {"One", "Two", "Three"});
        QVERIFY(!dialog.cboFile->isEnabled());
        QVERIFY(!dialog.txtURL->isEnabled());
        // The order matters: code 4 switches to the specific file, which enables the list, and the
        // entry is chosen after that. An address given in this state is dropped because the URL
        // option is not the chosen one.
        dialog.SetActionCode(4);
        dialog.SelectSpecificFile(2);
        dialog.SetUrlText("ignored");
        QVERIFY(dialog.optSpecificFile->isChecked());
        QVERIFY(dialog.cboFile->isEnabled());
        QCOMPARE(dialog.cboFile->currentText(), QString("Three"));
        QVERIFY(dialog.txtURL->text().isEmpty());
        QCOMPARE(dialog.ChosenActionCode(), 4);
        QCOMPARE(dialog.ChosenSpecificFile(), 2);
        QVERIFY(dialog.ChosenUrl().isEmpty());
        // The URL option prefills the start of an address.
        dialog.optURL->click();
        QVERIFY(dialog.txtURL->isEnabled());
        QCOMPARE(dialog.txtURL->text(), QString("http://www."));
        // Moving to another option also empties what the former one used, so the list loses its
        // entry and reports -1. Leaving the URL option clears the address in the same way.
        QVERIFY(!dialog.cboFile->isEnabled());
        QCOMPARE(dialog.cboFile->currentIndex(), -1);
        dialog.optExit->click();
        QVERIFY(dialog.txtURL->text().isEmpty());
        QVERIFY(!dialog.txtURL->isEnabled());
        QCOMPARE(dialog.ChosenActionCode(), 3);
        QVERIFY(dialog.ChosenUrl().isEmpty());
        QCOMPARE(dialog.ChosenSpecificFile(), -1);
        // Unknown codes show "Do Nothing".
        dialog.SetActionCode(9);
        QVERIFY(dialog.optNothing->isChecked());
        QCOMPARE(dialog.ChosenActionCode(), 0);
    }

    // Each line gives the action stored before, what the user does, and the action expected after.
    // The file number counts the offered titles from 0, so 1 is "Gamma" although "Beta" stands
    // between in the catalogue.
    void actionRowStoresOnOkOnly_data()
    {
        QTest::addColumn<int>("code");       // stored before
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("step");   // what the user does
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("newCode");
        QTest::addColumn<int>("newFile");
        QTest::addColumn<QString>("newUrl");
        QTest::newRow("specific file shown") << 4 << 1 << "" << "" << true << 4 << 1 << "";
        // OK stores all three values from the dialog. The file 0 held from before does not belong
        // to an address, so it becomes -1 even though the user touched nothing.
        QTest::newRow("address shown") << 5 << 0 << "http://a.example" << "" << true << 5 << -1 << "http://a.example";
        // Choosing the file option without an entry is accepted, so code 4 can be stored together
        // with file -1. Readers of these properties have to allow for that pair.
        QTest::newRow("specific without selection") << 0 << 0 << "" << "specific" << true << 4 << -1 << "";
        QTest::newRow("url then exit") << 5 << 0 << "http://a.example" << "exit" << true << 3 << -1 << "";
        // The same step as in the line before, but cancelled: all three old values stay, the file
        // 0 included.
        QTest::newRow("cancel") << 5 << 0 << "http://a.example" << "exit" << false << 5 << 0 << "http://a.example";
    }
    void actionRowStoresOnOkOnly()
    {
        QFETCH(int, code);
        QFETCH(int, file);
        QFETCH(QString, url);
        QFETCH(QString, step);
        QFETCH(bool, ok);
        QFETCH(int, newCode);
        QFETCH(int, newFile);
        QFETCH(QString, newUrl);
        // Two of three catalogue entries are offered, in catalogue order.
        corvane::DataStore& store = main_->Store();
        store.Clear();
        // The first true or false decides whether the entry is offered: "Beta" has false there and
        // is missing from the titles compared below.
        store.AddRecord("a.exe", "a.exe", "Alpha", "", "", true, "", false, "", "");
        store.AddRecord("b.exe", "b.exe", "Beta", "", "", false, "", false, "", "");
        store.AddRecord("c.exe", "c.exe", "Gamma", "", "", true, "", false, "", "");
        FormComponent* b = Place("Button", At(40, 60));
        b->SetInt("DoAction", code);
        b->SetInt("SpecificFile", file);
        b->SetString("URL", url.toStdString());
        Select(b);
        QStringList titles;
        QString shownUrl;
        // QComboBox reports -1 or more, so -2 remains only if the code for the dialog did not run.
        int shownFile = -2;
        // Has to be set up before the click, because the click does not return until the modal
        // dialog is closed. For the same reason an unexpected dialog is closed at once: left open,
        // it would hang the test.
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmAction*>(w);
            if (!dialog)
                { w->close(); return; }
            for (int i = 0; i < dialog->cboFile->count(); ++i)
                titles << dialog->cboFile->itemText(i);
            shownUrl = dialog->txtURL->text();
            shownFile = dialog->cboFile->currentIndex();
            if (step == "specific")
                dialog->optSpecificFile->click();
            else if (step == "exit")
                dialog->optExit->click();
            (ok ? dialog->bttnOK : dialog->bttnCancel)->click();
        });
        Button("Action")->click();
        QCOMPARE(titles, QStringList({"Alpha", "Gamma"}));
        // The dialog shows only what belongs to the stored action, the address for code 5 and the
        // file for code 4. A file number stored beside an address is not displayed.
        QCOMPARE(shownUrl, code == 5 ? url : QString());
        QCOMPARE(shownFile, code == 4 ? file : -1);
        QCOMPARE(b->GetInt("DoAction"), newCode);
        QCOMPARE(b->GetInt("SpecificFile"), newFile);
        QCOMPARE(QString::fromStdString(b->GetString("URL")), newUrl);
    }

    void noIncludedEntryGivesAnEmptyList()
    {
        main_->Store().Clear();
        main_->Store().AddRecord("a.exe", "a.exe", "Alpha", "", "", false, "", false, "", "");
        FormComponent* link = Place("HyperLink", At(40, 60));
        Select(link);
        // Starts at a number that count() cannot give, so a dialog that did not open is told apart
        // from an empty list.
        int count = -1;
        WhenModal([&](QWidget* w) {
            if (auto* dialog = qobject_cast<TfrmAction*>(w))
                count = dialog->cboFile->count();
            w->close();
        });
        Button("Action")->click();
        QCOMPARE(count, 0);
    }

    void tabOrderList()
    {
        FormComponent* b0 = Place("Button", At(10, 10));
        // The label and the picture are placed between the others on purpose: they take no part in
        // the tab order, so they must neither be listed nor use up a number.
        FormComponent* label = Place("Label", At(80, 10));
        FormComponent* b1 = Place("Button", At(150, 10));
        FormComponent* picture = Place("Image", At(10, 100));
        FormComponent* panel = Place("Panel", At(80, 100));
        QVERIFY(b0 && label && b1 && picture && panel);
        // These captions have signs that the list leaves out: "Next >>" is shown as "Next " and
        // "Group_1" as "Group1".
        b1->SetString("Caption", "Next >>");
        panel->SetString("Caption", "Group_1");
        TfrmTabOrder dialog(nullptr, Doc(), b1, Doc().Window());
        QStringList texts;
        for (int i = 0; i < dialog.lstControls->count(); ++i)
            texts << dialog.lstControls->item(i)->text();
        QCOMPARE(texts, QStringList({"Button0:OK", "Button1:Next ", "Panel0:Group1"}));
        // The dialog starts at the control it was opened for, the second in the list, which can
        // move either way, so both buttons are enabled.
        QCOMPARE(dialog.lstControls->currentRow(), 1);
        QVERIFY(dialog.bttnUp->isEnabled());
        QVERIFY(dialog.bttnDown->isEnabled());
        // Moves the second button below the panel, and the current row goes along from 1 to 2. As
        // that is the last row, it cannot go further down.
        dialog.bttnDownClick();
        QCOMPARE(dialog.lstControls->currentRow(), 2);
        QVERIFY(dialog.bttnUp->isEnabled());
        QVERIFY(!dialog.bttnDown->isEnabled());
        dialog.lstControls->setCurrentRow(0);
        QVERIFY(!dialog.bttnUp->isEnabled());
        QVERIFY(dialog.bttnDown->isEnabled());
        dialog.lstControls->clearSelection();
        // In a QListWidget the current item is separate from the selection, so clearing the
        // selection alone would leave one. Both are taken away to reach the state with nothing to
        // move.
        dialog.lstControls->setCurrentItem(nullptr);
        QVERIFY(!dialog.bttnUp->isEnabled());
        QVERIFY(!dialog.bttnDown->isEnabled());
        // Nothing changes before "&Close".
        QCOMPARE(b1->GetInt("TabOrder"), 1);
        // Writes the numbers from the order in the list: first button 0, panel 1, second button 2.
        dialog.bttnOK->click();
        QCOMPARE(b0->GetInt("TabOrder"), 0);
        QCOMPARE(panel->GetInt("TabOrder"), 1);
        QCOMPARE(b1->GetInt("TabOrder"), 2);
    }

    void tabOrderRowMovesTheSecondButtonUp()
    {
        FormComponent* b0 = Place("Button", At(10, 10));
        FormComponent* b1 = Place("Button", At(100, 10));
        Select(b1);
        QString caption;
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmTabOrder*>(w);
            if (!dialog)
                { w->close(); return; }
            // The dialog may be gone once the click returns, so its title is copied here and
            // compared later.
            caption = dialog->windowTitle();
            dialog->bttnUp->click();
            dialog->bttnOK->click();
        });
        Button("TabOrder")->click();
        QCOMPARE(caption, QString("Tab Order"));
        QCOMPARE(b1->GetInt("TabOrder"), 0);
        QCOMPARE(b0->GetInt("TabOrder"), 1);
        // The dialog's OK is one command; undo gives the old order back.
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Tab Order of Button1"));
        Window()->UndoStack()->undo();
        // Found by name again and not through b0 and b1, so the checks do not depend on undo and
        // redo keeping the same objects.
        QCOMPARE(Doc().FindComponent("Button0")->GetInt("TabOrder"), 0);
        QCOMPARE(Doc().FindComponent("Button1")->GetInt("TabOrder"), 1);
        Window()->UndoStack()->redo();
        QCOMPARE(Doc().FindComponent("Button1")->GetInt("TabOrder"), 0);
    }

    void actionDialogOkIsOneCommand()
    {
        FormComponent* b = Place("Button", At(40, 60));
        Select(b);
        // Compared as a difference from here on, so commands made while placing the button do not
        // matter.
        const int commands = Window()->UndoStack()->count();
        // Cancel changes nothing and makes no command.
        WhenModal([](QWidget* w) {
            if (auto* dialog = qobject_cast<TfrmAction*>(w)) {
                dialog->optExit->click();
                dialog->bttnCancel->click();
            } else {
                w->close();
            }
        });
        Button("Action")->click();
        QCOMPARE(Window()->UndoStack()->count(), commands);
        WhenModal([](QWidget* w) {
            if (auto* dialog = qobject_cast<TfrmAction*>(w)) {
                dialog->optURL->click();
                QTest::keyClicks(dialog->txtURL, "example.com");
                dialog->bttnOK->click();
            } else {
                w->close();
            }
        });
        Button("Action")->click();
        QCOMPARE(b->GetInt("DoAction"), int(corvane::ActionLaunchBrowser));
        QCOMPARE(b->GetString("URL"), std::string("http://www.example.com"));
        // Action code and address are separate properties but were set by one OK. One command has
        // to cover them, and one undo takes both back.
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Set Action Button0"));
        Window()->UndoStack()->undo();
        QCOMPARE(b->GetInt("DoAction"), 0);
        QCOMPARE(b->GetString("URL"), std::string());
    }

    void menuDesignedThroughThePanelReadsBack()
    {
        // The window.
        Type("Text", "Demo Menu");
        Pick("ShowText", "False");
        prompt_->colors << QColor(0, 0, 0x80);
        Button("BackgroundColorbttn")->click();
        prompt_->fileNames << "C:\\Sounds\\intro.wav";
        Button("SoundFilebttn")->click();
        QCOMPARE(prompt_->lastFilter, QString("Wav Files(*.wav) (*.wav)"));
        Pick("RepeatSound", "True");
        Pick("Shaped", "True");
        // A button.
        FormComponent* b = Place("Button", At(30, 40));
        Select(b);
        Type("Text", "Install");
        Pick("FlatBorder", "True");
        Pick("RoundBorder", "True");
        Type("Left", "25");
        Type("Width", "90");
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(12);
        prompt_->fonts << font;
        Button("Fontbttn")->click();
        // Waits for the Action dialog. setText() replaces the prefilled start of the address, so
        // the whole address is given here, unlike when keys are typed behind it.
        WhenModal([](QWidget* w) {
            auto* dialog = qobject_cast<TfrmAction*>(w);
            if (!dialog)
                { w->close(); return; }
            dialog->optURL->click();
            dialog->txtURL->setText("http://www.example.com");
            dialog->bttnOK->click();
        });
        Button("Action")->click();
        // An AVI player.
        FormComponent* movie = Place("AVIPlayer", At(30, 120));
        Select(movie);
        Pick("PlayOnStart", "True");
        Pick("PlayContinious", "True");
        Pick("ShowControls", "False");
        prompt_->fileNames << "C:\\Movies\\intro.avi";
        Button("AVIFilebttn")->click();
        QCOMPARE(prompt_->lastFilter, QString("Avi Files(*.avi) (*.avi)"));
        // The window's size last: placing the player grew it.
        Select(nullptr);
        Type("Width", "420");
        Type("Height", "480");

        const QString path = folder_ + "/Saved.cfg";
        QVERIFY(Window()->SaveMenuForm(path));
        // Loads into a new document that has no tie to the design window, so whatever is found in
        // it came out of the saved file.
        corvane::MenuDocument back;
        NullSink sink;
        QVERIFY(corvane::LoadMenuForm(back, HostPath::ToFsPath(path), sink));
        QVERIFY(sink.messages.isEmpty());
        const FormComponent& w = back.Window();
        QCOMPARE(w.Caption(), std::string("Demo Menu"));
        QVERIFY(!back.IsShowCaption());
        // The blue 0x80 without red or green that was queued above is the same colour as clNavy.
        QCOMPARE(w.GetColor("Color"), corvane::Colors::clNavy);
        QCOMPARE(w.GetString("SoundFile"), std::string("C:\\Sounds\\intro.wav"));
        QVERIFY(w.GetBool("RepeatSoundFile"));
        QVERIFY(w.GetBool("Shaped"));
        QCOMPARE(w.Width(), 420);
        QCOMPARE(w.Height(), 480);
        // b belongs to the design window's document; its counterpart in the loaded one can be
        // found only by name.
        const FormComponent* rb = back.FindComponent(b->Name());
        QVERIFY(rb);
        QCOMPARE(rb->Caption(), std::string("Install"));
        // "Flat Border" was picked before "Round Border", yet ocRoundedForm comes first. The set
        // has an order of its own and does not record the order of the picks.
        QCOMPARE(rb->GetElements("Options"), std::vector<std::string>({"ocRoundedForm", "ocFlatBorder"}));
        QCOMPARE(rb->Left(), 25);
        QCOMPARE(rb->Width(), 90);
        QCOMPARE(rb->Font().name, std::string("Arial"));
        QCOMPARE(rb->Font().PointSize(), 12);
        QCOMPARE(rb->GetInt("DoAction"), 5);
        // The button was given an address and no file, so -1 is written and read back for the
        // file.
        QCOMPARE(rb->GetInt("SpecificFile"), -1);
        QCOMPARE(rb->GetString("URL"), std::string("http://www.example.com"));
        const FormComponent* rm = back.FindComponent(movie->Name());
        QVERIFY(rm);
        QVERIFY(rm->GetBool("AutoStart"));
        QVERIFY(rm->GetBool("Loop"));
        QVERIFY(!rm->GetBool("ShowControls"));
        QCOMPARE(rm->GetString("FileName"), std::string("C:\\Movies\\intro.avi"));
    }

    // ------------------------------------------------- title, several controls

    // Several controls show the values they share and a blank where they
    // differ; a value typed there goes to all of them as one command.
    void severalControlsShowTheirSharedValues()
    {
        FormComponent* a = Place("Button", At(40, 64));
        FormComponent* b = Place("Button", At(120, 64));
        b->SetString("Caption", "Cancel");
        b->SetColor("Color", 0x0000FF);
        Window()->SelectControl(a);
        // The second argument adds the control to the selection; without it the first button would
        // be replaced.
        Window()->SelectControl(b, true);
        QCOMPARE(Panel()->Title(), QString("2 Controls"));
        QCOMPARE(Editor<QLineEdit>("Text")->text(), QString());
        // Both buttons were placed at the height 64, so that value is shown. Their left edges, 40
        // and 120, differ and leave the row blank, which stands for "not the same" and not for an
        // empty value.
        QCOMPARE(Editor<QLineEdit>("Top")->text(), QString("64"));
        QCOMPARE(Editor<QLineEdit>("Left")->text(), QString());
        QCOMPARE(Editor<QLineEdit>("Width")->text(), QString("50"));
        QCOMPARE(Editor<QComboBox>("Transparent")->currentText(), QString("False"));
        const int commands = Window()->UndoStack()->count();
        Type("Text", "Same");
        QCOMPARE(a->Caption(), std::string("Same"));
        QCOMPARE(b->Caption(), std::string("Same"));
        // Four letters were typed and two controls changed, but the count goes up by one:
        // keystrokes in the same row join into a single command.
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Set Text 2 Controls"));
        Window()->UndoStack()->undo();
        QCOMPARE(Find("Button0")->Caption(), std::string("OK"));
        QCOMPARE(Find("Button1")->Caption(), std::string("Cancel"));
        QCOMPARE(Editor<QLineEdit>("Text")->text(), QString());
    }

    // The Name row renames a control after the naming rule: a refusal says
    // why through the prompt and keeps the old name; a rename is one command.
    void nameRowRenamesByTheRule()
    {
        FormComponent* b = Place("Button", At(40, 64));
        // Placed for its name alone, "Label0", which one of the refused names below collides with.
        Place("Label", At(120, 64));
        Select(b);
        QCOMPARE(Panel()->Captions().first(), QString("Name"));
        auto* name = Editor<QLineEdit>("Name");
        QVERIFY(name);
        QCOMPARE(name->text(), QString("Button0"));
        const int commands = Window()->UndoStack()->count();
        // Selects the old name so that typing replaces it, and confirms with Return. The edit is
        // fetched on each call, so a change of rows after a rename leaves no old pointer in use.
        const auto rename = [&](const QString& text) {
            auto* edit = Editor<QLineEdit>("Name");
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        struct Refused {
            const char* typed;
            const char* why;
        };
        // A leading digit, a blank and a punctuation mark break the rule for names. "label0" is
        // well formed but differs from "Label0" only in case, so the search for a taken name
        // ignores case.
        const Refused refused[] = {
            {"9Lives", "is not a valid name"},
            {"Two words", "is not a valid name"},
            {"Ok!", "is not a valid name"},
            {"label0", "is taken"},
        };
        for (const Refused& r : refused) {
            // The prompt's record grows from question to question, so it is emptied to count the
            // messages of one case.
            prompt_->asked.clear();
            rename(r.typed);
            QCOMPARE(b->Name(), std::string("Button0"));
            QCOMPARE(Editor<QLineEdit>("Name")->text(), QString("Button0"));
            // One message for the whole name: the starts of it that arise while typing, such as
            // "9" and "9L", are not judged one by one.
            QCOMPARE(prompt_->messages().size(), 1);
            QVERIFY2(prompt_->messages().first().contains(r.why), qPrintable(prompt_->messages().first()));
            QVERIFY2(prompt_->messages().first().contains(r.typed), qPrintable(prompt_->messages().first()));
        }
        QCOMPARE(Window()->UndoStack()->count(), commands);
        prompt_->asked.clear();
        // An underscore is allowed in front and a digit further on, which marks the edge of the
        // rule from the permitted side.
        rename("_Start2");
        QCOMPARE(b->Name(), std::string("_Start2"));
        QVERIFY(prompt_->messages().isEmpty());
        // The same object answers to the new name, so a rename does not replace the control and
        // pointers to it stay good.
        QCOMPARE(Doc().FindComponent("_Start2"), b);
        QVERIFY(!Doc().FindComponent("Button0"));
        QCOMPARE(Panel()->Title(), QString("_Start2: Button"));
        QCOMPARE(Window()->UndoStack()->count(), commands + 1);
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Rename Button0 to _Start2"));
        Window()->UndoStack()->undo();
        QVERIFY(Doc().FindComponent("Button0"));
        QVERIFY(!Doc().FindComponent("_Start2"));
        QCOMPARE(Editor<QLineEdit>("Name")->text(), QString("Button0"));
    }

    void titleNamesTheControlAndSeveralShareRows()
    {
        FormComponent* b = Place("Button", At(40, 64));
        FormComponent* l = Place("Label", At(136, 64));
        // A new label is transparent; this one is not.
        l->SetBool("Transparent", false);
        Select(b);
        QCOMPARE(Panel()->Title(), QString("Button0: Button"));
        QCOMPARE(main_->PropertiesPanel()->windowTitle(), QString("Button0: Button"));
        Window()->ClearSelection();
        QCOMPARE(main_->PropertiesPanel()->windowTitle(), QString("Properties"));
        Window()->SelectControl(b);
        Window()->SelectControl(l, true);
        QCOMPARE(main_->PropertiesPanel()->windowTitle(), QString("2 Controls"));
        // The rows a button and a label share, in the button's order.
        QCOMPARE(Panel()->Captions(), QStringList({"Text", "Font", "Background Image", "Background Color", "Transparent",
                                                   "Left", "Top", "Width", "Height"}));
        // Their texts differ ("OK", "Label"): the row is blank.
        QCOMPARE(Editor<QLineEdit>("Text")->text(), QString());
        // A change goes to both, as one command.
        const int commands = Window()->UndoStack()->count();
        Type("Top", "100");
        QCOMPARE(b->Top(), 100);
        QCOMPARE(l->Top(), 100);
        // One pick is stored in two ways: as an element of Options on the button and as a property
        // of its own on the label.
        Pick("Transparent", "True");
        QVERIFY(b->HasElement("Options", "ocPaintTransparently"));
        QVERIFY(l->GetBool("Transparent"));
        // Two commands, one for "Top" with its three keys and one for the pick. They are undone in
        // reverse order below, transparency first.
        QCOMPARE(Window()->UndoStack()->count(), commands + 2);
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Set Transparent 2 Controls"));
        Window()->UndoStack()->undo();
        Window()->UndoStack()->undo();
        QCOMPARE(b->Top(), 64);
        QCOMPARE(l->Top(), 64);
        QVERIFY(!l->GetBool("Transparent"));
        // The selection came back with the values.
        QCOMPARE(Window()->Selection().size(), 2);
        QCOMPARE(Editor<QLineEdit>("Top")->text(), QString("64"));
    }

    void windowRowsAreUndoneOneValueAtATime()
    {
        Window()->ClearSelection();
        const std::string caption = Doc().Window().Caption();
        Type("Text", "Welcome");
        Pick("RoundBorder", "True");
        QCOMPARE(Doc().Window().Caption(), std::string("Welcome"));
        // Compared with a plain 2, since a freshly opened project has an empty undo stack. The
        // seven letters of "Welcome" count as one command and the pick as the other.
        QCOMPARE(Window()->UndoStack()->count(), 2);
        Window()->UndoStack()->undo();
        // The first undo takes back only the border; the caption needs the second.
        QVERIFY(Window()->IsSquare());
        Window()->UndoStack()->undo();
        QCOMPARE(Doc().Window().Caption(), caption);
        QCOMPARE(Editor<QLineEdit>("Text")->text(), FormText::ToQString(caption));
    }

    // The menu file is Unicode: a caption in any script is kept as typed,
    // written as "#" codes and shown back after the file is read again.
    void typedCaptionsKeepEveryCharacter()
    {
        Window()->ClearSelection();
        const QString status = main_->StatusText();
        for (const auto& c : corvane::testing::TextCases()) {
            const QString typed = QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size()));
            auto* edit = Editor<QLineEdit>("Text");
            QVERIFY(edit);
            edit->clear();
            // The whole text arrives as one change here, where Type() would send it key by key.
            edit->insert(typed); // as pasted: keyClicks takes Latin-1 only
            QCOMPARE(Doc().Window().Caption(), c.utf8);
            QCOMPARE(Editor<QLineEdit>("Text")->text(), typed);
        }
        // The status text is the same as before the loop, so none of these scripts set off a
        // notice there.
        QCOMPARE(main_->StatusText(), status);

        // On a button, saved, and read back into the design window.
        FormComponent* b = Place("Button", At(20, 20));
        Select(b);
        const QString start = QString::fromUtf8("D\u00e9marrer \u2013 \u20ac");
        Editor<QLineEdit>("Text")->clear();
        Editor<QLineEdit>("Text")->insert(start);
        // The same text in UTF-8: the accented letter takes two bytes, the dash and the euro sign
        // three each.
        QCOMPARE(b->Caption(), std::string("D\xC3\xA9marrer \xE2\x80\x93 \xE2\x82\xAC"));
        const QString path = folder_ + "/Unicode.cfg";
        QVERIFY(Window()->SaveMenuForm(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Characters outside ASCII are written by their decimal code: U+00E9 is 233, U+2013 is
        // 8211 and U+20AC is 8364. The quotes close before a code and open again after it.
        QVERIFY2(bytes.contains("    Caption = 'D'#233'marrer '#8211' '#8364\r\n"), bytes.constData());
        // The name is copied because loading replaces the design, after which b must no longer be
        // used.
        const std::string name = b->Name();
        QVERIFY(Window()->LoadMenuForm(path));
        FormComponent* back = Doc().FindComponent(name);
        QVERIFY(back);
        Select(back);
        QCOMPARE(Editor<QLineEdit>("Text")->text(), start);
        // An edit of another row keeps the text.
        Type("Left", "30");
        QCOMPARE(back->Caption(), std::string("D\xC3\xA9marrer \xE2\x80\x93 \xE2\x82\xAC"));
        QCOMPARE(Editor<QLineEdit>("Text")->text(), start);
        // The window's title, the last text typed above (Japanese), came back too.
        QCOMPARE(Doc().Window().Caption(), corvane::testing::TextCases().back().utf8);
        // Screenshots for a look by eye: CORVANE_SCREENSHOTS=<folder>, the
        // main window at its smallest size and the panel with a larger font.
        if (const QByteArray dir = qgetenv("CORVANE_SCREENSHOTS"); !dir.isEmpty()) {
            const QString folder = QString::fromLocal8Bit(dir) + "/";
            QDockWidget* dock = main_->PropertiesPanel();
            dock->show();
            // Size and font are kept so that both can be put back once the pictures are taken.
            const QSize size = main_->size();
            main_->resize(main_->minimumSizeHint().expandedTo(main_->minimumSize()));
            LetEventsRun();
            QVERIFY(main_->grab().save(folder + "unicode-caption-small.png"));
            QVERIFY(dock->grab().save(folder + "unicode-caption-panel.png"));
            const QFont font = dock->widget()->font();
            QFont large = font;
            large.setPointSizeF(font.pointSizeF() * 1.5);
            dock->widget()->setFont(large);
            main_->resize(1000, 800);
            LetEventsRun();
            QVERIFY(dock->grab().save(folder + "unicode-caption-panel-large-font.png"));
            dock->widget()->setFont(font);
            main_->resize(size);
            LetEventsRun();
        }
    }

    void propertiesDockIsUsableScrollsAndIsRemembered()
    {
        // Opened from the explorer, as the user does.
        auto* tree = main_->findChild<QTreeWidget*>("tvProjectExplorer");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The pages are children of the first tree item in the order of PageKind, so the enum
        // value serves as the child's index.
        auto openDesigner = [&] { tree->setCurrentItem(root->child(int(PageKind::MenuDesigner))); };
        auto openAnother = [&] { tree->setCurrentItem(root->child(0)); };
        // init() has already opened the designer, so another page is chosen first. Opening the
        // designer is then a real change of page.
        openAnother();
        // A height stored by an earlier test would be used in place of the default one, which is
        // what the first checks are about.
        SettingsStore::open("Designer")->remove("PropertiesHeight");
        main_->resize(1000, 800);
        LetEventsRun(); // the docks take the new height
        openDesigner();
        QDockWidget* dock = main_->PropertiesPanel();
        QVERIFY(dock->isVisible());
        // Wide enough for every caption and every editor with its "..." or
        // drop-down button, for the window's rows and a button's.
        auto* rows = qobject_cast<QScrollArea*>(dock->widget());
        QVERIFY(rows);
        // The empty kind stands for the bare window, where nothing is placed or selected.
        for (const char* kind : {"", "Button"}) {
            if (*kind)
                Select(Place(kind, At(300, 200)));
            LetEventsRun();
            const QRect shown = rows->viewport()->rect();
            for (QWidget* w : rows->widget()->findChildren<QWidget*>()) {
                if (!w->isVisible() || !(qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                         qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w)))
                    continue;
                // Measured against the viewport and not the scrolled widget, so a row that is cut
                // off at the right counts as not fitting.
                const QRect r(w->mapTo(rows->viewport(), QPoint(0, 0)), w->size());
                QVERIFY2(r.left() >= shown.left() && r.right() <= shown.right(),
                         qPrintable(QStringLiteral("%1 %2 \"%3\" at %4..%5 of %6").arg(kind, w->objectName(),
                             w->property("rowCaption").toString()).arg(r.left()).arg(r.right()).arg(shown.width())));
            }
        }
        Window()->ClearSelection();
        // A dozen rows at least.
        QTRY_VERIFY2(dock->widget()->height() >= 12 * 21,
                     qPrintable(QStringLiteral("%1 %2").arg(dock->height()).arg(dock->widget()->height())));
        // Rows that do not fit scroll.
        auto* scroll = qobject_cast<QScrollArea*>(dock->widget());
        QVERIFY(scroll);
        // The height asked for is a wish that Qt weighs against the docks' limits, so the next
        // line accepts anything below 200.
        main_->resizeDocks({dock}, {120}, Qt::Vertical);
        QTRY_VERIFY(dock->height() < 200);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // With nothing selected there are 15 rows, so the contents must be at least 315 pixels
        // high whatever the height of the dock.
        QVERIFY(scroll->widget()->height() >= Panel()->Captions().size() * 21);
        // The height it was left with comes back.
        auto* explorer = main_->findChild<QDockWidget*>("ProjectExplorer");
        const int total = explorer->height() + dock->height();
        // The two docks share one column, so the explorer gets what is left of the total. That way
        // the sizes asked for add up to the room there is.
        main_->resizeDocks({explorer, dock}, {total - 330, 330}, Qt::Vertical);
        QTRY_VERIFY(qAbs(dock->height() - 330) <= 2);
        const int left = dock->height();
        openAnother();
        // The height is stored on leaving the page, and it is the measured height, which may be a
        // pixel or two off the 330 asked for.
        QCOMPARE(SettingsStore::open("Designer")->value("PropertiesHeight").toInt(), left);
        openDesigner();
        QTRY_VERIFY(qAbs(dock->height() - left) <= 2);
    }

    // ------------------------------------------------------------- fonts

    void fontPickerOffersTheDiscFontsFirst()
    {
        // Starts from a face that is not one of the ten listed first, so the picker has to add it
        // with the mark and show its note.
        TfrmFontPicker picker(nullptr, QFont(QStringLiteral("Sans Serif"), 9));
        QStringList faces;
        for (int i = 0; i < picker.lstFaces->count(); ++i)
            faces << picker.lstFaces->item(i)->text();
        QCOMPARE(faces.mid(0, 10), QStringList({"MS Sans Serif", "Arial", "Tahoma", "Verdana", "Times New Roman",
                                                "Courier New", "Georgia", "Trebuchet MS", "Comic Sans MS", "Segoe UI"}));
        for (const QString& other : faces.mid(10))
            QVERIFY2(other.endsWith(" (may be missing on the disc)"), qPrintable(other));
        // The host's face is offered marked; its name is what goes out.
        QCOMPARE(picker.lstFaces->currentItem()->text(), QString("Sans Serif (may be missing on the disc)"));
        QVERIFY(!picker.lblNote->text().isEmpty());
        QCOMPARE(picker.ChosenFont().family(), QString("Sans Serif"));
        // Every style for a face this computer may not have.
        picker.SelectFace("Trebuchet MS");
        QVERIFY(picker.lblNote->text().isEmpty());
        for (QCheckBox* box : {picker.chkBold, picker.chkItalic, picker.chkUnderline})
            QVERIFY(box->isEnabled());
        picker.chkItalic->setChecked(true);
        picker.chkUnderline->setChecked(true);
        picker.spnSize->setValue(11);
        const QFont chosen = picker.ChosenFont();
        QCOMPARE(chosen.family(), QString("Trebuchet MS"));
        QVERIFY(chosen.italic() && chosen.underline() && !chosen.bold());
        QCOMPARE(chosen.pointSize(), 11);

        // Through the Font row the face goes into the menu by its name.
        FormComponent* label = Place("Label", At(40, 60));
        Select(label);
        prompt_->fonts << chosen;
        Button("Fontbttn")->click();
        QCOMPARE(label->Font().name, std::string("Trebuchet MS"));
        // The styles are bits that are combined, so italic and underline together have to match
        // exactly, with bold absent.
        QCOMPARE(label->Font().style, int(corvane::FontInfo::Italic | corvane::FontInfo::Underline));
        QCOMPARE(Window()->UndoStack()->undoText(), QString("Set Font Label0"));
    }

    // ------------------------------------------------------------ pictures

    void pngAndJpegPictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "pic.png" << QByteArray("PNG");
        QTest::newRow("jpeg") << "pic.jpg" << QByteArray("JPEG");
        // The ending is written in capitals, so its case must not matter for recognizing the
        // picture.
        QTest::newRow("upper-case jpeg") << "PIC2.JPEG" << QByteArray("JPEG");
    }
    void pngAndJpegPictures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QVERIFY(PictureFilter().contains("*.png") && PictureFilter().contains("*.jpg") && PictureFilter().contains("*.jpeg"));
        // Width and height differ, so a mix-up of the two would be noticed in the header below.
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        const QString path = folder_ + "/" + file;
        QVERIFY(image.save(path, format.constData()));
        FormComponent* picture = Place("Image", At(40, 60));
        Select(picture);
        prompt_->fileNames << path;
        Button("BackgroundImagebttn")->click();
        QVERIFY(prompt_->messages().isEmpty());
        const std::string bmp = picture->GetPicture();
        QVERIFY(bmp.size() > 54);
        QCOMPARE(bmp.substr(0, 2), std::string("BM"));
        // Reads a little-endian number from its three lowest bytes, plenty for these sizes. The
        // cast to uint8_t keeps a byte above 127 from turning negative where char is signed.
        auto le32 = [&](size_t at) {
            return int(uint8_t(bmp[at])) | int(uint8_t(bmp[at + 1])) << 8 | int(uint8_t(bmp[at + 2])) << 16;
        };
        // A BMP keeps its width at byte 18 and its height at byte 22, so the picture was converted
        // at its full size of 7 by 5.
        QCOMPARE(le32(18), 7);
        QCOMPARE(le32(22), 5);
        QCOMPARE(Editor<QLineEdit>("BackgroundImage")->text(), QString("(Picture)"));
    }

    // ------------------------------------------------------- web addresses

    void actionDialogWebAddress_data()
    {
        QTest::addColumn<QString>("typed"); // after the prefill
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("rest of the address") << "example.com" << "http://www.example.com" << true;
        QTest::newRow("own http scheme") << "http://www.example.com" << "http://www.example.com" << true;
        QTest::newRow("own https scheme") << "https://secure.example.org/a?b=1" << "https://secure.example.org/a?b=1"
                                          << true;
        QTest::newRow("mailto") << "mailto:me@example.com" << "mailto:me@example.com" << true;
        QTest::newRow("ftp") << "ftp://files.example.com/pub" << "ftp://files.example.com/pub" << true;
        QTest::newRow("www again") << "www.example.com" << "http://www.example.com" << true;
        QTest::newRow("bare prefill") << "" << "http://www." << false;
        QTest::newRow("blank inside") << "exa mple.com" << "http://www.exa mple.com" << false;
        QTest::newRow("mailto without address") << "mailto:nobody" << "mailto:nobody" << false;
    }
    void actionDialogWebAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        TfrmAction dialog(nullptr, {});
        dialog.optURL->click();
        QCOMPARE(dialog.txtURL->text(), QString("http://www."));
        // Puts the cursor behind the prefilled text, so that the keys are added to it.
        dialog.txtURL->setCursorPosition(dialog.txtURL->text().size());
        QTest::keyClicks(dialog.txtURL, typed);
        QCOMPARE(dialog.txtURL->text(), shown);
        // Sets a known starting result: when OK refuses the address, the dialog is not finished
        // and Rejected stays.
        dialog.setResult(QDialog::Rejected);
        dialog.bttnOK->click();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(prompt_->messages(), accepted ? QStringList() : QStringList({InvalidWebAddress}));
        // Other actions need no address.
        prompt_->clear();
        // The same dialog is used again after a possible refusal. With "exit" chosen, the address
        // is not examined and OK goes through in each case.
        dialog.optExit->click();
        dialog.bttnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompt_->messages().isEmpty());
    }
};

QTEST_MAIN(PropertyPanelTest)
#include "property_panel_test.moc"
