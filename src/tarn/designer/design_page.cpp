/*
 * Builds the Menu Designer page and joins one design document to its views: the design window, the
 * property panel and the Objects tree. The constructor makes the document first, connects the
 * views and then loads the working copy or the saved menu; from there the document's signals drive
 * the shape warning and the palette's delete item. ClosePage writes the working copy and parks the
 * undo stack in one process-wide record, beside the text of the design it belongs to; a later page
 * that loads the same text takes the stack over. A design that read only in part sets ReadOnly_,
 * which disables editing and keeps ClosePage from writing. ClosePage has to run while the main
 * window and the project are still alive, before the destructor.
 */
#include "tarn/designer/design_page.h"

#include "tarn/designer/control_palette.h"
#include "tarn/designer/design_document.h"
#include "tarn/designer/design_window.h"
#include "tarn/designer/menu_painter.h"
#include "tarn/designer/object_tree.h"
#include "core/designer/form_classes.h"
#include "core/designer/layout_tools.h"
#include "tarn/designer/property_panel.h"
#include "core/designer/menu_form_file.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>
#include <QFileInfo>
#include <QPointer>
#include <QUndoStack>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane::tarn {

namespace {

// Spare pixels FitHost leaves to the right of and below the design window.
constexpr int HostMargin = 10;

// The undo history of the design while no design page shows it: kept for
// the main window's project folder, with the design it ends at. A page that
// reads that same design again takes it over; anything else drops it.
struct KeptHistory {
    // Both pointers are guarded because this record is static and can outlive the main window and
    // the stack; they turn null when their object dies, and TakeKeptHistory then finds no match.
    QPointer<QObject> main;
    QString folder;
    // The whole menu form as text. Undo commands fit only the exact state they were recorded on,
    // so the comparison is of the full text and not of a file name or time.
    std::string design;
    QPointer<QUndoStack> stack;
};

KeptHistory& Kept()
{
    static KeptHistory kept;
    return kept;
}

// Deletes the stack as well as the record. After a stack has been handed to a document, clear the
// record by assignment instead, or the document would be left with a deleted stack. With nothing
// kept, the delete of a null pointer does nothing.
void DropKeptHistory()
{
    delete Kept().stack.data();
    Kept() = KeptHistory();
}

} // namespace

TfrmDesignPage::TfrmDesignPage(const PageContext& context, QWidget* parent)
    : ProjectPage(parent), Context_(context)
{
    setObjectName(QStringLiteral("DesignPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Notice_ = new QLabel(this);
    Notice_->setObjectName(QStringLiteral("DesignNotice"));
    Notice_->setWordWrap(true);
    Notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Notice_->setStyleSheet(QStringLiteral("QLabel#DesignNotice { background: #fff4d6; color: #4a3500; "
                                          "border-bottom: 1px solid #e0c27a; padding: 8px; }"));
    Notice_->hide();
    layout->addWidget(Notice_);
    // A warning, not a question: the design goes on while it shows.
    ShapeWarning_ = new QLabel(this);
    ShapeWarning_->setObjectName(QStringLiteral("ShapeWarning"));
    ShapeWarning_->setWordWrap(true);
    ShapeWarning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ShapeWarning_->setStyleSheet(QStringLiteral("QLabel#ShapeWarning { background: #fde8e4; color: #5a1a0e; "
                                                "border-bottom: 1px solid #e0a090; padding: 6px; }"));
    ShapeWarning_->hide();
    layout->addWidget(ShapeWarning_);
    Scroll_ = new QScrollArea(this);
    Scroll_->setObjectName(QStringLiteral("DesignScroll"));
    Scroll_->setFrameShape(QFrame::NoFrame);
    Scroll_->setWidgetResizable(false);
    Host_ = new QWidget;
    Host_->setObjectName(QStringLiteral("DesignHost"));
    Scroll_->setWidget(Host_);
    layout->addWidget(Scroll_);

    // The order from here on matters: the panel and the window are given the document when they
    // are built, and the signals are connected before the file is loaded.
    ControlPalette::Install(Context_.main);
    Design_ = new DesignDocument(this);
    Properties_ = std::make_unique<TPropertyPanel>(&Context_.main, *Design_);
    Window_ = new TfrmDesignClassic(Host_, &Context_.main, false, Design_);
    connect(Window_, &TfrmDesignClassic::GeometryChanged, this, [this] { FitHost(); });
    InstallEditCommands();
    ConnectPalette();
    ShowObjectsDock();
    // Two signals are needed: moving a control or changing the skin's values arrives as changed,
    // while placing, deleting or reparenting arrives as structureChanged.
    connect(Design_, &DesignDocument::changed, this, [this] { UpdateShapeWarning(); });
    connect(Design_, &DesignDocument::structureChanged, this, [this] { UpdateShapeWarning(); });

    // The working copy, or the saved menu when there is none; an old file
    // gains its skin object first. A file that does not read completely
    // shows what could be read, read-only: writing that part back would cut
    // the design down for good.
    const QString file = DesignFile();
    FormPromptSink sink(this);
    corvane::UpgradeMenuForm(HostPath::ToFsPath(file), sink);
    corvane::CustomError error;
    ReadOnly_ = !Window_->LoadMenuForm(file, &error);
    // Needs ReadOnly_ and the loaded document, so it follows the load; the kept stack is matched
    // against what was actually read.
    TakeKeptHistory(file);
    Window_->RefreshDesign();
    FitHost();
    Window_->show();
    UpdateShapeWarning();
    Properties_->ClearProperties();
    if (ReadOnly_)
        ShowLoadFailure(file, HostPath::ToQString(error.Text()).trimmed());
    else
        Properties_->ShowSelection();
    ControlPalette::Uncheck(Context_.main);
    // Nothing is selected right after a load, so the item starts disabled; the selectionChanged
    // connection in ConnectPalette takes over from there.
    if (QAction* del = ControlPalette::DeleteItem(Context_.main))
        del->setEnabled(false);
}

// The main window closes the page (writing the working copy) before it
// frees it; by the time a page is destroyed the project may be gone. The
// views go before the document they observe.
TfrmDesignPage::~TfrmDesignPage()
{
    // The dock is a child of the main window, so it would not go with the page by itself. After
    // ClosePage the pointer is null and this does nothing.
    delete Objects_;
    delete Window_;
    Properties_.reset();
}

void TfrmDesignPage::ShowObjectsDock()
{
    Objects_ = new QDockWidget(QStringLiteral("Objects"), &Context_.main);
    Objects_->setObjectName(QStringLiteral("tbObjects"));
    // The closable feature is left out, so the user can move or float the dock but gets no close
    // button for it.
    Objects_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    Objects_->setWidget(new TObjectTree(*Design_, Objects_));
    Context_.main.addDockWidget(Qt::RightDockWidgetArea, Objects_);
    Objects_->show();
    // As wide as its names need: the design keeps the rest.
    Context_.main.resizeDocks({Objects_}, {Objects_->minimumSizeHint().width()}, Qt::Horizontal);
}

// Reads the skin into a mask, tests each control's rectangle against it and lists the names that
// fall outside. The label hides when the window is not shaped or has no skin, when the mask cuts
// nothing, and when no control is outside.
void TfrmDesignPage::UpdateShapeWarning()
{
    using namespace corvane;
    const MenuDocument& doc = Design_->Document();
    const FormComponent* skin = doc.BitmapFormSkin();
    if (!doc.Window().GetBool("Shaped") || !skin) {
        ShapeWarning_->hide();
        return;
    }
    // The skin is read again only when it changed: it may be large.
    const std::string bmp = skin->GetBitmap("Skin.Data");
    // The mask leaves the low 24 bits, so the value can be compared with the remembered colour and
    // later completed with an opaque alpha byte.
    const uint32_t color = ColorToRgb(skin->GetColor("TransparentColor")) & 0xFFFFFFu;
    // ShapeRead_ tells the first call apart: an empty skin with colour 0 would otherwise equal the
    // initial fields and look as if it had been read.
    if (!ShapeRead_ || bmp != ShapeSkin_ || color != ShapeColor_) {
        ShapeRead_ = true;
        ShapeSkin_ = bmp;
        ShapeColor_ = color;
        Shape_ = ShapeMask();
        const QImage image =
            QImage::fromData(QByteArray::fromStdString(bmp), "BMP").convertToFormat(QImage::Format_RGB32);
        // The product is taken in 64 bits because 70000 x 70000 does not fit an int. A picture
        // that cannot be decoded, or has more than 16,777,216 pixels, leaves the empty mask set
        // above.
        if (!image.isNull() && qint64(image.width()) * image.height() <= 4096 * 4096) {
            std::vector<bool> kept;
            // One flag per pixel, row by row from the top, true where the window keeps the pixel.
            kept.reserve(size_t(image.width()) * size_t(image.height()));
            // The player's rule: a pixel of the see-through colour is cut.
            const QRgb cut = 0xFF000000u | color;
            for (int y = 0; y < image.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    kept.push_back(line[x] != cut);
            }
            Shape_ = ShapeMask(image.width(), image.height(), kept);
        }
    }
    if (!Shape_.IsShaped()) {
        ShapeWarning_->hide();
        return;
    }
    const ShapeMask& shape = Shape_;
    std::vector<DesignRect> rects;
    QStringList names;
    // ControlRect includes the frame and the caption, so the client origin is taken off before the
    // test. With an origin of (4, 23), a control drawn at (14, 43) is tested at (10, 20).
    const QPoint origin = MenuWindowMetrics::Of(doc).ClientOrigin();
    doc.ForEachControl([&](FormComponent& c) {
        const QRect r = MenuPainter::ControlRect(doc, c).translated(-origin);
        // Both lists grow in the same pass; the indexes RectsOutsideShape returns for rects pick
        // the matching entries of names.
        rects.push_back({r.left(), r.top(), r.width(), r.height()});
        names << DiscText::ToQString(c.Name());
    });
    QStringList outside;
    for (size_t i : RectsOutsideShape(shape, rects))
        outside << names[int(i)];
    if (outside.isEmpty()) {
        ShapeWarning_->hide();
        return;
    }
    ShapeWarning_->setText(
        QStringLiteral("Outside the window's shape: %1. The skin's see-through colour cuts the window there, so "
                       "on the disc these controls are cut off or missing.")
            .arg(outside.join(QStringLiteral(", "))));
    ShapeWarning_->show();
}

void TfrmDesignPage::ConnectPalette()
{
    TfrmMain& main = Context_.main;
    connect(Window_, &TfrmDesignClassic::ControlPlaced, this, [&main] { ControlPalette::Uncheck(main); });
    connect(Design_, &DesignDocument::selectionChanged, this, [this, &main] {
        if (QAction* del = ControlPalette::DeleteItem(main))
            del->setEnabled(!Design_->Selection().isEmpty());
    });
    // Once controls have come or gone, the delete item is released so that it does not stay
    // pressed.
    connect(Design_, &DesignDocument::structureChanged, this, [&main] {
        if (QAction* del = ControlPalette::DeleteItem(main))
            del->setChecked(false);
    });
}

void TfrmDesignPage::TakeKeptHistory(const QString& file)
{
    const KeptHistory& kept = Kept();
    // All of these must hold: a complete read, a living stack, the same main window, the same
    // folder and the same design text. A menu changed by another program between two visits
    // therefore loses the old history.
    if (!ReadOnly_ && kept.stack && kept.main == &Context_.main &&
        kept.folder == HostPath::ToQString(Context_.project.GetProjectFolder()) &&
        kept.design == corvane::ComposeMenuForm(Window_->Document())) {
        Design_->AdoptUndoHistory(kept.stack);
        // The record is emptied by assignment, not with DropKeptHistory, because the document now
        // owns the stack.
        Kept() = KeptHistory();
    } else {
        DropKeptHistory();
    }
    // Opened from the saved menu (a Save has just made the working copy the
    // menu): the design is as the project saved it.
    if (file != WorkingCopy())
        Window_->UndoStack()->setClean();
}

// The file name is appended straight to the folder, so GetProjectFolder has to end with a
// separator.
QString TfrmDesignPage::WorkingCopy() const
{
    return HostPath::ToQString(Context_.project.GetProjectFolder()) + QStringLiteral("Menutemp.cfg");
}

QString TfrmDesignPage::DesignFile() const
{
    const QString temp = WorkingCopy();
    if (QFileInfo::exists(temp))
        return temp;
    return HostPath::ToQString(Context_.project.GetProjectFolder()) + QStringLiteral("Menu.cfg");
}

void TfrmDesignPage::ShowLoadFailure(const QString& file, const QString& reason)
{
    // Nothing on the page may change the design.
    Window_->setEnabled(false);
    // The bar belongs to the main window and outlives the page; ClosePage enables it again.
    if (QWidget* bar = Context_.main.ControlBar())
        bar->setEnabled(false);
    // The label shows rich text, so the path and the reason are escaped. Both go in through one
    // arg call, which keeps a "%2" inside a path from being taken for a placeholder.
    QString text = QStringLiteral("<b>The menu window file could not be read completely.</b> The Menu Designer "
                                  "shows what it could read and will not change the file.<br>%1%2<br>")
                       .arg(file.toHtmlEscaped(),
                            reason.isEmpty() ? QString() : QStringLiteral(": ") + reason.toHtmlEscaped());
    if (file == WorkingCopy())
        text += QStringLiteral("Correct the file, or remove it to go back to the design last saved "
                               "(\"Menu.cfg\"), then open the Menu Designer again.");
    else
        text += QStringLiteral("Correct the file, or replace it with one of the menu templates in the "
                               "program's \"Examples\" folder, then open the Menu Designer again.");
    Notice_->setText(text);
    Notice_->show();
}

void TfrmDesignPage::ClosePage()
{
    // A second call would write the file again and replace the kept history with the stack the
    // document has after giving its own away.
    if (Closed_)
        return;
    Closed_ = true;
    if (QWidget* bar = Context_.main.ControlBar())
        bar->setEnabled(true);
    // A design read only in part is never written: the working copy would
    // replace the whole design at the next save.
    if (!ReadOnly_ && Window_->SaveMenuForm(WorkingCopy())) {
        // The older record goes first; overwriting it would leave its stack hanging on the main
        // window with nothing pointing to it.
        DropKeptHistory();
        QUndoStack* history = Design_->TakeUndoHistory();
        // The taker owns the stack, so it is made a child of the main window and is freed with it
        // if no page takes it back.
        history->setParent(&Context_.main);
        Kept() = {&Context_.main, HostPath::ToQString(Context_.project.GetProjectFolder()),
                  corvane::ComposeMenuForm(Window_->Document()), history};
    }
    Properties_->ClearProperties();
    // Removed here and not left to the destructor, so the dock does not stay beside the page that
    // comes next.
    delete Objects_;
    Objects_ = nullptr;
    Context_.main.SetPendingControlKind(QString());
    ControlPalette::Uncheck(Context_.main);
}

void TfrmDesignPage::InstallEditCommands()
{
    // The window owns its actions: they leave the menu and the bars with it.
    auto find = [this](const char* name) { return Window_->findChild<QAction*>(QLatin1String(name)); };
    if (QMenu* edit = Context_.main.EditMenu()) {
        edit->clear();
        edit->addAction(find("actUndo"));
        edit->addAction(find("actRedo"));
        edit->addSeparator();
        for (const char* name : {"actCut", "actCopy", "actPaste", "actDuplicate", "actDelete"})
            edit->addAction(find(name));
        edit->addSeparator();
        edit->addAction(find("actSelectAll"));
        edit->addAction(find("actSizeToPicture"));
        // Made a child of the design window, so the submenu disappears together with the actions
        // it lists.
        auto* align = new QMenu(QStringLiteral("Al&ign"), Window_);
        align->setObjectName(QStringLiteral("mnuEditAlign"));
        align->addActions(Window_->AlignActions());
        edit->addMenu(align);
    }
    if (QToolBar* bar = Context_.main.EditBar()) {
        bar->clear();
        for (const char* name : {"actUndo", "actRedo"})
            bar->addAction(find(name));
        bar->addSeparator();
        for (const char* name : {"actCut", "actCopy", "actPaste"})
            bar->addAction(find(name));
    }
    if (QToolBar* bar = Context_.main.AlignBar()) {
        bar->clear();
        bar->addActions(Window_->AlignActions());
    }
}

// The scroll area does not resize its widget, so the host has to be given its size by hand. A
// window of 640 x 480 at (10, 10) gives a host of 660 x 500.
void TfrmDesignPage::FitHost()
{
    const corvane::FormComponent& w = Window_->Document().Window();
    Window_->move(w.Left(), w.Top());
    Host_->resize(w.Left() + Window_->width() + HostMargin, w.Top() + Window_->height() + HostMargin);
}

// A page of another class, or no page at all, comes out of qobject_cast as null; the two functions
// below work the same way.
TfrmDesignClassic* DesignWindowOf(TfrmMain& main)
{
    auto* page = qobject_cast<TfrmDesignPage*>(main.Page(PageKind::MenuDesigner));
    return page ? page->Window() : nullptr;
}

DesignDocument* DesignDocumentOf(TfrmMain& main)
{
    auto* page = qobject_cast<TfrmDesignPage*>(main.Page(PageKind::MenuDesigner));
    return page ? page->Design() : nullptr;
}

TPropertyPanel* PropertyPanelOf(TfrmMain& main)
{
    auto* page = qobject_cast<TfrmDesignPage*>(main.Page(PageKind::MenuDesigner));
    return page ? page->Properties() : nullptr;
}

// Closing writes the working copy and opening reads it back, so the order must stay. When the text
// is unchanged in between, the undo history carries over as well.
void ReloadDesignWindow(TfrmMain& main)
{
    main.CloseDesignWindow();
    main.OpenDesignWindow();
}

void RegisterDesignPage()
{
    // The factory runs each time a page is wanted; the new page belongs to the parent it is given.
    ProjectPages::Register(PageKind::MenuDesigner, [](const PageContext& context, QWidget* parent) -> ProjectPage* {
        return new TfrmDesignPage(context, parent);
    });
}

} // namespace corvane::tarn
