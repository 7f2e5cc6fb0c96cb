/*
 * Draws the menu window and turns the mouse, the keyboard and menu commands into edits of the
 * design document. An edit opens with BeginEdit, changes components and closes with EndEdit; the
 * document then announces the change, and the handlers connected in the constructor resize,
 * repaint and refresh the actions. A drag runs through press, move and release on Drag_ and the
 * bounds saved at the press, and keeps one edit open until EndDrag. Mouse points and ControlRect
 * are in window coordinates while Left and Top are relative to the parent, so code that mixes them
 * converts. In preview mode the same painting runs without grid, selection or editing.
 */
#include "tarn/designer/design_window.h"

#include "core/designer/disc_code_page.h"
#include "core/designer/paste_place.h"

#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"

#include "tarn/designer/action_dialog.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QClipboard>
#include <QKeyEvent>
#include <QUndoStack>
#include <QMenu>
#include <QFileInfo>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

#include <algorithm>

namespace corvane::tarn {

namespace {

constexpr int HandleSize = 6;
// Pixels the pointer must travel before a press counts as a drag, so that a shaky click moves
// nothing. EndDrag uses the same limit to tell a band from a click.
constexpr int DragThreshold = 2;
constexpr int WindowEdge = 5; // the grip of the window's right and bottom edges

// Counts a control as inside itself, which lets GuideSnap leave out a selected control and its
// contents with one test. A null control gives false.
bool Inside(const FormComponent* c, const FormComponent* ancestor)
{
    for (const FormComponent* p = c; p; p = p->Parent())
        if (p == ancestor)
            return true;
    return false;
}

constexpr int GuideReach = 4; // guide lines snap within this many pixels

// Passes width and height, not right and bottom: QRect::right() is left + width - 1, one pixel
// short of the edge.
corvane::DesignRect ToDesignRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

// A small drawn glyph for each alignment: the boxes and the line they meet.
QIcon AlignIcon(int how)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor box(0x50, 0x70, 0xB0), line(0xC0, 0x20, 0x20);
    auto rect = [&](int x, int y, int w, int h) { p.fillRect(QRect(x, y, w, h), box); };
    p.setPen(line);
    // The case numbers are the numeric values of Align, as CreateEditActions casts them;
    // reordering that enum would give the buttons the wrong pictures.
    switch (how) {
    case 0: rect(2, 3, 10, 4), rect(2, 9, 6, 4), p.drawLine(1, 1, 1, 14); break;          // lefts
    case 1: rect(4, 3, 10, 4), rect(8, 9, 6, 4), p.drawLine(14, 1, 14, 14); break;        // rights
    case 2: rect(3, 2, 4, 10), rect(9, 2, 4, 6), p.drawLine(1, 1, 14, 1); break;          // tops
    case 3: rect(3, 4, 4, 10), rect(9, 8, 4, 6), p.drawLine(1, 14, 14, 14); break;        // bottoms
    case 4: rect(3, 3, 10, 4), rect(5, 9, 6, 4), p.drawLine(8, 1, 8, 14); break;          // horizontal centres
    case 5: rect(3, 3, 4, 10), rect(9, 5, 4, 6), p.drawLine(1, 8, 14, 8); break;          // vertical centres
    case 6: rect(2, 3, 12, 4), rect(2, 9, 12, 4); break;                                  // same width
    case 7: rect(3, 2, 4, 12), rect(9, 2, 4, 12); break;                                  // same height
    case 8: rect(2, 2, 5, 5), rect(9, 9, 5, 5); break;                                    // same size
    case 9: rect(1, 5, 3, 6), rect(6, 5, 3, 6), rect(11, 5, 3, 6); break;                 // across
    case 10: rect(5, 1, 6, 3), rect(5, 6, 6, 3), rect(5, 11, 6, 3); break;                // down
    default: p.drawRect(1, 1, 13, 13), rect(5, 5, 6, 6); break;                           // centre in window
    }
    return QIcon(pm);
}

} // namespace

// ============================================================== TfrmDesign

TfrmDesign::TfrmDesign(QWidget* parent, DesignDocument* design)
    : QWidget(parent), Design_(design ? design : new DesignDocument(this))
{
}

// ======================================================= TfrmDesignClassic

TfrmDesignClassic::TfrmDesignClassic(QWidget* parent, TfrmMain* main, bool previewMode, DesignDocument* design)
    : TfrmDesign(parent, design), Main_(main), PreviewMode_(previewMode)
{
    setObjectName(QStringLiteral("frmDesignClassic"));
    setFocusPolicy(Qt::StrongFocus);
    // Hover moves are needed to change the cursor over the grips while no button is down; a
    // preview has no grips.
    setMouseTracking(!previewMode);
    // Qt no longer clears the background before painting, so paintEvent must fill the whole dirty
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    PopupMenu_ = new QMenu(this);
    PopupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    auto add = [this](const char* name, const QString& caption, void (TfrmDesignClassic::*handler)()) {
        QAction* a = PopupMenu_->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
    };
    add("mnuBringtoFront", QStringLiteral("Bring To Front"), &TfrmDesignClassic::mnuBringtoFrontClick);
    add("mnuSendToBack", QStringLiteral("Send To Back"), &TfrmDesignClassic::mnuSendToBackClick);
    PopupMenu_->addSeparator()->setObjectName(QStringLiteral("TBXSeparatorItem1"));
    add("TBXItem3", QStringLiteral("Delete"), &TfrmDesignClassic::mnuDeleteClick);

    // Comes before the connections because their handlers use the undo, redo and alignment actions
    // made here.
    CreateEditActions();
    connect(Design_, &DesignDocument::changed, this, [this] { DesignChanged(); });
    // Components may have been freed or replaced, so what the painter cached for the old design is
    // dropped before the repaint.
    connect(Design_, &DesignDocument::structureChanged, this, [this] {
        Painter_.ClearCache();
        DesignChanged();
    });
    connect(Design_, &DesignDocument::selectionChanged, this, [this] { SelectionShown(); });
    connect(Design_, &DesignDocument::gridChanged, this, [this] { update(); });
    connect(Design_, &DesignDocument::undoStackReplaced, this, [this] { ConnectUndoStack(); });

    // A new window, as its class creates it; a design window sits at 10, 10.
    if (!PreviewMode_)
        Document().Window().SetBounds(10, 10, Document().Window().Width(), Document().Window().Height());
    SyncGeometry();
}

TfrmDesignClassic::~TfrmDesignClassic()
{
    // The document may outlive the window (the page's).
    Design_->disconnect(this);
    // QObject would cut these connections only in its own destructor, when the members the
    // handlers use are already gone.
    Design_->UndoStack()->disconnect(this);
}

// Returns whether the file was read completely; a partial read is still laid out and shown. A
// preview is also moved over its owner, by writing Top and Left straight into its document.
bool TfrmDesignClassic::LoadMenuForm(const QString& path, CustomError* error)
{
    Painter_.ClearCache();
    const bool ok = Design_->Load(path, this, error);
    if (PreviewMode_) {
        // Centred over the main window; div truncates toward zero.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            // With an owner at top 100 and 601 high, and a menu 301 high, Top becomes 100 + 300 -
            // 150 = 250.
            const QRect g = owner->frameGeometry();
            FormComponent& w = Document().Window();
            w.SetInt("Top", g.top() + g.height() / 2 - w.Height() / 2);
            w.SetInt("Left", g.left() + g.width() / 2 - w.Width() / 2);
        }
    }
    SyncGeometry();
    update();
    UpdateEditActions();
    return ok;
}

bool TfrmDesignClassic::SaveMenuForm(const QString& path)
{
    // The clean state is the design as the project last saved it, which the
    // design page marks; the working copy is no save.
    return Design_->Save(path, this);
}

void TfrmDesignClassic::RefreshDesign()
{
    SyncGeometry();
    update();
}

void TfrmDesignClassic::DesignChanged()
{
    // A drag keeps its own picture of the selection until it ends.
    RefreshDesign();
}

// Gives the widget the size stored in the document, at least 1 x 1. A separate preview window gets
// a fixed size and its position too; an embedded one leaves its position to whoever listens to
// GeometryChanged. The signal goes out even when the size is the same, because Left or Top may
// have changed.
void TfrmDesignClassic::SyncGeometry()
{
    const FormComponent& w = Document().Window();
    const QSize size(qMax(1, w.Width()), qMax(1, w.Height()));
    if (PreviewMode_ && isWindow()) {
        if (size != this->size())
            setFixedSize(size);
        move(w.Left(), w.Top());
    } else if (size != this->size()) {
        resize(size);
    }
    emit GeometryChanged();
}

// ----------------------------------------------------------------- painting

void TfrmDesignClassic::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    // Outside the round border the host shows through.
    p.fillRect(dirty, PreviewMode_                      ? palette().color(QPalette::Window)
                      : parentWidget() && !isWindow() ? parentWidget()->palette().color(QPalette::Window)
                                                      : QColor(Qt::black));
    Painter_.PaintWindow(p, Document(), dirty, Design_->ShowGrid() && !PreviewMode_, GridSize());
    if (PreviewMode_)
        return;
    // Handles: black for one selected control, grey corners for several.
    const bool single = Selection().size() == 1;
    for (FormComponent* c : Selection()) {
        const QRect r = ControlRect(*c);
        // The test uses the rectangle with its handles, since they stick out of the control and
        // may need painting when the control itself does not.
        if (!WithHandles(r).intersects(dirty))
            continue;
        for (int h = 0; h < 8; ++h) {
            // Odd handles sit in the middle of the edges, so a selection of several controls keeps
            // just the even ones, the corners.
            if (!single && h % 2 == 1)
                continue;
            p.fillRect(HandleRect(r, h), single ? Qt::black : Qt::gray);
        }
    }
    if (!Guides_.isEmpty()) {
        p.setPen(QPen(QColor(0xE0, 0x20, 0xA0), 1, Qt::DashLine));
        p.drawLines(Guides_);
    }
    if (Drag_ == Drag::Band) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(DragStart_, DragNow_).normalized());
    }
}

// Handles are numbered clockwise from 0 at the top left to 7 at the left middle; the cursors and
// the sizing code rely on this. For a rectangle at (10, 10) of 41 x 21, handle 3 takes column 2
// and row 1 and lies at (48, 18).
QRect TfrmDesignClassic::HandleRect(const QRect& r, int handle) const
{
    const int xs[3] = {r.left() - HandleSize / 2, r.center().x() - HandleSize / 2 + 1, r.right() - HandleSize / 2 + 1};
    const int ys[3] = {r.top() - HandleSize / 2, r.center().y() - HandleSize / 2 + 1, r.bottom() - HandleSize / 2 + 1};
    static const int col[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    return QRect(xs[col[handle]], ys[row[handle]], HandleSize, HandleSize);
}

// Answers -1 unless exactly one control is selected, since sizing works on one. Each handle is
// widened by a pixel on every side, giving an 8 x 8 target; where handles of a tiny control
// overlap, the lowest number wins.
int TfrmDesignClassic::HandleAt(QPoint pt) const
{
    if (Selection().size() != 1)
        return -1;
    const QRect r = ControlRect(*Selection().first());
    for (int h = 0; h < 8; ++h)
        if (HandleRect(r, h).adjusted(-1, -1, 1, 1).contains(pt))
            return h;
    return -1;
}

void TfrmDesignClassic::RepaintControls(const QList<FormComponent*>& controls)
{
    for (FormComponent* c : controls)
        update(WithHandles(ControlRect(*c)));
}

// --------------------------------------------------------------- hit tests

FormComponent* TfrmDesignClassic::ControlAt(QPoint pt) const
{
    // Goes through the children from last to first, so of two overlapping controls the later one
    // is hit. A container is searched before it is returned, which makes the innermost control
    // win; a child part that sticks out of its container cannot be hit, because the container's
    // own rectangle is tested first.
    std::function<FormComponent*(const FormComponent&, QPoint)> search = [&](const FormComponent& container,
                                                                             QPoint origin) -> FormComponent* {
        const auto& kids = container.Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            FormComponent& c = **it;
            if (!c.IsControl())
                continue;
            const QRect r(origin + QPoint(c.Left(), c.Top()), QSize(c.Width(), c.Height()));
            if (!r.contains(pt))
                continue;
            if (c.IsContainer())
                if (FormComponent* inner = search(c, r.topLeft()))
                    return inner;
            return &c;
        }
        return nullptr;
    };
    const QPoint origin = ClientOrigin();
    const FormComponent& w = Document().Window();
    const int border = MenuWindowMetrics::Of(Document()).border;
    // This QRect constructor takes the last pixel inside, hence the - 1: with a width of 400 and a
    // border of 4, the last client column is 395.
    const QRect client(origin, QPoint(w.Width() - 1 - border, w.Height() - 1 - border));
    if (!client.contains(pt))
        return nullptr;
    return search(w, origin);
}

// Looks for the component given as `window` among the group boxes and returns it as a changeable
// pointer, or null when it is not one. Other classes are passed over together with whatever they
// hold.
FormComponent* TfrmDesignClassic::FindPanelAt(FormComponent& container, const FormComponent* window)
{
    for (FormComponent* c : container.Controls()) {
        if (c->ClassName() != "TdxfGroupBox")
            continue;
        if (c == window)
            return c;
        if (!c->Controls().empty())
            if (FormComponent* found = FindPanelAt(*c, window))
                return found;
    }
    return nullptr;
}

// ---------------------------------------------------------- palette protocol

QString TfrmDesignClassic::PendingControlKind() const
{
    // The armed palette kind is kept by the main window, so the palette and this window see one
    // value; without a main window a local copy stands in.
    return Main_ ? Main_->PendingControlKind() : PendingNoMain_;
}

void TfrmDesignClassic::SetPendingControlKind(const QString& kind)
{
    if (Main_)
        Main_->SetPendingControlKind(kind);
    else
        PendingNoMain_ = kind;
}

// Places the armed control at the press and tells whether one was created. A press on a group box
// places into it, with the point made relative to the box; a press on another windowed control
// places onto the window itself, even if that control sits in a panel.
bool TfrmDesignClassic::FormDesigner1Message(QPoint pt)
{
    if (PreviewMode_ || PendingControlKind().isEmpty())
        return false;
    // The window that receives the press: a windowed control gets it
    // itself; a label or a picture has no window, so the panel or the
    // window under it gets it.
    FormComponent& window = Document().Window();
    const FormComponent* receiver = ControlAt(pt);
    // Climbs past controls without a window of their own; running out of parents means the menu
    // window receives the press.
    while (receiver && !receiver->IsWindowed())
        receiver = receiver->Parent();
    if (!receiver)
        receiver = &window;
    const QPoint client = pt - ClientOrigin();
    if (receiver == &window)
        return DrawControl(window, client.x(), client.y());
    if (FormComponent* panel = FindPanelAt(window, receiver)) {
        const QPoint local = pt - MenuPainter::ContainerOrigin(Document(), *panel);
        return DrawControl(*panel, local.x(), local.y());
    }
    return DrawControl(window, client.x(), client.y());
}

bool TfrmDesignClassic::DrawControl(FormComponent& parent, int x, int y)
{
    // During a press this edit is nested in the one mousePressEvent opened, so it makes no command
    // of its own. EndEdit below also runs when nothing was created, to keep the depth balanced.
    BeginEdit(QStringLiteral("Place ") + PendingControlKind());
    FormComponent* c = Document().CreateControl(DiscText::FromQString(PendingControlKind()), parent, Snap(x), Snap(y));
    if (c) {
        Design_->LastControl = c;
        // Done inside the edit, so that undoing the placement takes the starting colours and size
        // with it.
        StartAsPlaced(*c);
    }
    EndEdit();
    SyncGeometry();
    ShowControl();
    // The new control is the one to work on.
    if (c)
        SelectControl(c);
    return c != nullptr;
}

void TfrmDesignClassic::StartAsPlaced(FormComponent& c)
{
    // Words on a label or a link start without a box of their own: the
    // label transparent, the link in its container's colour (the player
    // paints a link's background), both as large as their text.
    const bool label = c.ClassName() == "TCoolLabel";
    if (!label && c.ClassName() != "TKyLink")
        return;
    if (label)
        c.SetBool("Transparent", true);
    else if (const FormComponent* parent = c.Parent(); parent && parent->Has("Color"))
        c.SetColor("Color", parent->GetColor("Color"));
    // The font is read from the control itself. A caption 58 pixels wide in a font 13 high gives a
    // box of 60 x 15; an empty caption still gets a width of 2.
    const QFontMetrics metrics(ToQFont(c));
    const QString caption = FormText::ToQString(c.Caption());
    c.SetInt("Width", qMax(1, metrics.horizontalAdvance(caption) + 2));
    c.SetInt("Height", qMax(1, metrics.height() + 2));
}

void TfrmDesignClassic::mnuSizeToPictureClick()
{
    FormComponent* c = Selection().size() == 1 ? Selection().first() : nullptr;
    // A default QSize counts as empty, so one test covers no single selection, another class, no
    // picture and a picture whose size cannot be read.
    const QSize size = c ? PictureSize(*c) : QSize();
    if (size.isEmpty())
        return;
    BeginEdit(CommandText(QStringLiteral("Size to Picture"), {c}), {c});
    SetBoundsTracked(*c, c->Left(), c->Top(), size.width(), size.height());
    EndEdit();
}

// Asks the reader for the size without decoding the picture, which matters because
// UpdateEditActions calls this on each selection change. The reader opens the buffer itself.
QSize TfrmDesignClassic::PictureSize(const FormComponent& c)
{
    if (c.ClassName() != "TKyImage")
        return QSize();
    const std::string picture = c.GetPicture();
    if (picture.empty())
        return QSize();
    QImageReader reader;
    QByteArray bytes = QByteArray::fromStdString(picture);
    QBuffer buffer(&bytes);
    reader.setDevice(&buffer);
    return reader.size();
}

// Ends the placing: the palette kind is cleared first, so that listeners to ControlPlaced already
// see none armed.
void TfrmDesignClassic::ShowControl()
{
    if (Design_->LastControl) {
        SetPendingControlKind(QString());
        emit ControlPlaced();
        update(WithHandles(ControlRect(*Design_->LastControl)));
    }
}

// ------------------------------------------------------------ notifications

void TfrmDesignClassic::SelectionShown()
{
    // Repaints everything, since the handles to be erased belong to controls that are no longer in
    // the selection.
    update();
    UpdateEditActions();
}

void TfrmDesignClassic::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FormActivate();
}

void TfrmDesignClassic::FormActivate()
{
    // The menu controls are drawn, never focused: the window keeps the keys.
}

// ------------------------------------------------------------ popup commands

void TfrmDesignClassic::mnuBringtoFrontClick()
{
    if (Selection().isEmpty())
        return;
    // No touched list is passed: the stacking order is part of the structure, so the edit keeps
    // the whole design. With A and B selected in that order, B ends up in front of A.
    BeginEdit(CommandText(QStringLiteral("Bring To Front"), Selection()));
    for (FormComponent* c : Selection())
        Document().BringToFront(*c);
    EndEdit();
    update();
}

void TfrmDesignClassic::mnuSendToBackClick()
{
    if (Selection().isEmpty())
        return;
    BeginEdit(CommandText(QStringLiteral("Send To Back"), Selection()));
    // Backwards, so that several controls keep their order among themselves.
    for (auto it = Selection().rbegin(); it != Selection().rend(); ++it)
        Document().SendToBack(**it);
    EndEdit();
    update();
}

void TfrmDesignClassic::mnuDeleteClick()
{
    Design_->DeleteSelection();
    update();
}

// --------------------------------------------------------------- the mouse

int TfrmDesignClassic::Snap(int v) const
{
    // With snapping switched off, 0 is passed in place of the grid size.
    return corvane::SnapToGrid(v, Design_->SnapToGrid() ? GridSize() : 0);
}

// Decides what the press starts, in this order: placing an armed control, sizing the window,
// sizing with a handle, a band inside a panel, moving the selection, or a band on the window. The
// edit for most drags opens only at the first real move, so a click leaves no command.
void TfrmDesignClassic::mousePressEvent(QMouseEvent* event)
{
    if (PreviewMode_) {
        // The template's own Exit button ends its preview.
        const FormComponent* c = ControlAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && isWindow() && c &&
            corvane::NormalizeActionCode(c->GetInt("DoAction")) == corvane::ActionExit) {
            close();
            return;
        }
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = event->position().toPoint();
    // The designer reports the press first: a pending palette control is
    // placed by it, and a drag before the release gives it its size. The
    // placing and the sizing are one command.
    if (event->button() == Qt::LeftButton && !PendingControlKind().isEmpty()) {
        // Opened before the placement so that the sizing drag which follows falls into the same
        // command. On success it stays open and EndDrag closes it; otherwise it is closed just
        // below.
        BeginEdit(QStringLiteral("Place ") + PendingControlKind());
        if (FormDesigner1Message(pt) && Design_->LastControl) {
            FormComponent& c = *Design_->LastControl;
            Drag_ = Drag::Place;
            DragButton_ = Qt::LeftButton;
            DragStart_ = DragNow_ = pt;
            DragEdit_ = true;
            Moved_ = false;
            // The size as placed is the starting point; a click without a drag leaves the control
            // at it.
            DragOrigins_ = {QRect(c.Left(), c.Top(), c.Width(), c.Height())};
            return;
        }
        EndEdit();
        return;
    }
    if (DesignerLocked())
        return;
    FormComponent& w = Document().Window();
    DragStart_ = DragNow_ = pt;
    DragButton_ = event->button();
    Moved_ = false;
    BandContainer_ = nullptr;
    BandToggle_ = nullptr;
    Guides_.clear();
    // Tested before handles and controls, so the last five columns and rows belong to the window:
    // at a width of 400, a press from x = 395 on sizes it.
    if (event->button() == Qt::LeftButton && (pt.x() >= w.Width() - WindowEdge || pt.y() >= w.Height() - WindowEdge)) {
        Drag_ = Drag::WindowSize;
        WindowOrigin_ = QSize(w.Width(), w.Height());
        return;
    }
    const int handle = event->button() == Qt::LeftButton ? HandleAt(pt) : -1;
    FormComponent* hit = ControlAt(pt);
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (handle >= 0) {
        Drag_ = Drag::Size;
        DragHandle_ = handle;
    } else if (hit && adding && event->button() == Qt::LeftButton && hit->IsContainer()) {
        // Ctrl or Shift on a panel's own area: a drag draws a band that
        // selects inside the panel, a click takes the panel in or out.
        Drag_ = Drag::Band;
        BandContainer_ = hit;
        BandToggle_ = hit;
        // A band drawn inside a panel replaces the selection, although Ctrl or Shift is held; here
        // the key only chooses the band over moving the panel.
        DragAdds_ = false;
        return;
    } else if (hit) {
        if (adding && event->button() == Qt::LeftButton) {
            // Pressing a selected control with Ctrl or Shift takes it out and starts no drag.
            if (Selection().contains(hit)) {
                QList<FormComponent*> rest = Selection();
                rest.removeAll(hit);
                update(WithHandles(ControlRect(*hit)));
                SetSelection(rest);
                Drag_ = Drag::None;
                return;
            }
            SelectControl(hit, true);
        } else if (!Selection().contains(hit)) {
            SelectControl(hit);
        }
        Drag_ = event->button() == Qt::LeftButton ? Drag::Move : Drag::None;
    } else {
        if (!adding)
            ClearSelection();
        DragAdds_ = adding;
        Drag_ = event->button() == Qt::LeftButton ? Drag::Band : Drag::None;
    }
    // Saved in the order of the selection; the move code pairs the two lists by index and gives up
    // when their lengths differ.
    DragOrigins_.clear();
    for (FormComponent* c : Selection())
        DragOrigins_ << QRect(c->Left(), c->Top(), c->Width(), c->Height());
    // Where the first control is drawn at the start of the drag; GuideSnap measures the whole drag
    // from here.
    DragScreen_ = Selection().isEmpty() ? QRect() : ControlRect(*Selection().first());
    // By now the press has selected what lies under it, so the popup acts on that control.
    // PopupPoint_ keeps the place for its Paste item.
    if (event->button() == Qt::RightButton) {
        Drag_ = Drag::None;
        PopupPoint_ = pt;
        PopupMenu_->popup(event->globalPosition().toPoint());
    }
}

// Sets the bounds and repaints both the old and the new place, handles included. Bounds that are
// the same change nothing and leave Moved_ alone; a real change sets it, and EndDrag looks at it
// before it reparents. Callers see to it that width and height are at least 1.
void TfrmDesignClassic::SetBoundsTracked(FormComponent& c, int left, int top, int width, int height)
{
    if (c.Left() == left && c.Top() == top && c.Width() == width && c.Height() == height)
        return;
    update(WithHandles(ControlRect(c)));
    c.SetBounds(left, top, width, height);
    update(WithHandles(ControlRect(c)));
    Moved_ = true;
}

// Takes the raw pointer movement and the movement already snapped to the grid, and returns the one
// to use after the lines of nearby controls have had their say. The lines found are kept in
// Guides_ for painting; the old ones are repainted first so that none stay on screen.
QPoint TfrmDesignClassic::GuideSnap(const QPoint& rawDelta, int dx, int dy)
{
    for (const QLine& l : Guides_)
        update(QRect(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1));
    Guides_.clear();
    std::vector<corvane::DesignRect> others;
    Document().ForEachControl([&](FormComponent& c) {
        // Whatever is selected, or lies in a selected panel, moves along and would line up with
        // itself. The return skips just this one control.
        for (FormComponent* s : Selection())
            if (Inside(&c, s))
                return;
        others.push_back(ToDesignRect(ControlRect(c)));
    });
    const corvane::GuideSnapResult snapped =
        corvane::GuideSnap(ToDesignRect(DragScreen_), rawDelta.x(), rawDelta.y(), dx, dy, others, GuideReach);
    for (const corvane::GuideLine& l : snapped.lines)
        Guides_ << QLine(l.x1, l.y1, l.x2, l.y2);
    for (const QLine& l : Guides_)
        update(QRect(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1));
    return QPoint(snapped.dx, snapped.dy);
}

void TfrmDesignClassic::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (PreviewMode_)
        return;
    if (Drag_ == Drag::None) {
        // Cursor feedback for the grips.
        const FormComponent& w = Document().Window();
        const bool right = pt.x() >= w.Width() - WindowEdge, bottom = pt.y() >= w.Height() - WindowEdge;
        const int h = DesignerLocked() ? -1 : HandleAt(pt);
        // In the handle numbering of HandleRect, so opposite handles share a cursor.
        static const Qt::CursorShape handleCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                         Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                         Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (DesignerLocked())
            setCursor(Qt::CrossCursor);
        else if (right && bottom)
            setCursor(Qt::SizeFDiagCursor);
        else if (right)
            setCursor(Qt::SizeHorCursor);
        else if (bottom)
            setCursor(Qt::SizeVerCursor);
        else if (h >= 0)
            setCursor(handleCursors[h]);
        else
            unsetCursor();
        return;
    }
    // A drag lasts only while its button is held: a release that never
    // reached this window (taken by another window, or lost) ends it here.
    if (!(event->buttons() & DragButton_)) {
        EndDrag();
        return;
    }
    const QPoint delta = pt - DragStart_;
    // A movement of (1, 0) is still ignored, (1, 1) starts the drag. Once something has moved the
    // limit no longer applies, so the pointer can come back to its start.
    if (!Moved_ && Drag_ != Drag::Band && delta.manhattanLength() < DragThreshold)
        return;
    if (Drag_ == Drag::Band) {
        update(QRect(DragStart_, DragNow_).normalized().adjusted(-1, -1, 1, 1));
        DragNow_ = pt;
        update(QRect(DragStart_, DragNow_).normalized().adjusted(-1, -1, 1, 1));
        return;
    }
    DragNow_ = pt;
    // One command for the whole drag.
    if (!DragEdit_ && Drag_ != Drag::Place) {
        DragEdit_ = true;
        if (Drag_ == Drag::WindowSize)
            BeginEdit(QStringLiteral("Size Window"), {&Document().Window()});
        else if (Drag_ == Drag::Move)
            BeginEdit(CommandText(QStringLiteral("Move"), Selection()), Selection(), true);
        else
            BeginEdit(CommandText(QStringLiteral("Size"), Selection()), Selection());
    }
    if (Drag_ == Drag::WindowSize) {
        FormComponent& w = Document().Window();
        // The start of the drag decides which edges follow: from an original width of 400, a press
        // at x = 397 and a pull of 50 give 450, while a press on the bottom edge alone leaves the
        // width. Neither side goes below 40.
        const int width = DragStart_.x() >= WindowOrigin_.width() - WindowEdge ? qMax(40, WindowOrigin_.width() + delta.x())
                                                                                 : w.Width();
        const int height = DragStart_.y() >= WindowOrigin_.height() - WindowEdge
                               ? qMax(40, WindowOrigin_.height() + delta.y())
                               : w.Height();
        w.SetInt("Width", width);
        w.SetInt("Height", height);
        Moved_ = true;
        SyncGeometry();
        update();
        return;
    }
    // The origins are matched by index, so a selection that changed in number during the drag must
    // not be moved with them.
    if (Selection().isEmpty() || DragOrigins_.size() != Selection().size())
        return;
    if (Drag_ == Drag::Place) {
        // The press is the top-left corner, the pointer the bottom-right.
        const QRect& o = DragOrigins_.first();
        // The far edge is snapped, not the size, and stays at least one pixel past the near one.
        // From left 16 with a grid of 8, a pull of 24 ends at 40 and makes the width 24.
        const int right = qMax(o.left() + 1, Snap(o.left() + qMax(0, delta.x())));
        const int bottom = qMax(o.top() + 1, Snap(o.top() + qMax(0, delta.y())));
        SetBoundsTracked(*Selection().first(), o.left(), o.top(), right - o.left(), bottom - o.top());
        SyncGeometry();
        return;
    }
    if (Drag_ == Drag::Move) {
        // The first control snaps to the grid, or to the lines of the
        // controls near it; the others keep their distance.
        const QRect& first = DragOrigins_.first();
        // The position is snapped and the movement derived from it, so a control off the grid
        // lands on it: left 13 pulled by 3 goes to 16.
        int dx = Snap(first.left() + delta.x()) - first.left();
        int dy = Snap(first.top() + delta.y()) - first.top();
        const QPoint guided = GuideSnap(delta, dx, dy);
        dx = guided.x();
        dy = guided.y();
        for (int i = 0; i < Selection().size(); ++i) {
            // Each step starts from the bounds at the press, not the present ones, so rounding
            // does not add up along the drag.
            const QRect& o = DragOrigins_[i];
            SetBoundsTracked(*Selection()[i], o.left() + dx, o.top() + dy, o.width(), o.height());
        }
        return;
    }
    // Sizing with a handle moves that handle's edges to the grid.
    const QRect& o = DragOrigins_.first();
    // The right and bottom edges are exclusive here, left + width and top + height, so the
    // differences at the end are the new size. Each edge stops one pixel before its opposite,
    // which keeps the size at 1 or more and the control from turning over.
    int l = o.left(), t = o.top(), r = o.left() + o.width(), b = o.top() + o.height();
    const int h = DragHandle_;
    if (h == 0 || h == 6 || h == 7)
        l = qMin(Snap(o.left() + delta.x()), r - 1);
    if (h == 2 || h == 3 || h == 4)
        r = qMax(Snap(r + delta.x()), l + 1);
    if (h == 0 || h == 1 || h == 2)
        t = qMin(Snap(o.top() + delta.y()), b - 1);
    if (h == 4 || h == 5 || h == 6)
        b = qMax(Snap(b + delta.y()), t + 1);
    SetBoundsTracked(*Selection().first(), l, t, r - l, b - t);
}

void TfrmDesignClassic::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button in the middle of a drag must not end it.
    if (PreviewMode_ || event->button() != DragButton_)
        return;
    if (Drag_ != Drag::None)
        DragNow_ = event->position().toPoint();
    EndDrag();
}

// Finds the innermost container whose drawn rectangle holds the point, the later of two
// overlapping ones first. An excluded panel is skipped with all it holds; null stands for the
// window itself.
FormComponent* TfrmDesignClassic::PanelUnder(QPoint pt, const QList<FormComponent*>& excluded) const
{
    std::function<FormComponent*(const FormComponent&)> search = [&](const FormComponent& container) -> FormComponent* {
        const auto kids = container.Controls();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            FormComponent* c = *it;
            if (!c->IsContainer() || excluded.contains(c))
                continue;
            if (!ControlRect(*c).contains(pt))
                continue;
            if (FormComponent* inner = search(*c))
                return inner;
            return c;
        }
        return nullptr;
    };
    return search(Document().Window());
}

// Moves the dragged controls into the panel at the drop point without changing where they appear.
void TfrmDesignClassic::Reparent(const QPoint& drop)
{
    // The panel under the pointer takes the dragged controls; a panel is
    // never dropped into itself or what it holds.
    const QList<FormComponent*> moving = Design_->TopLevelSelection();
    FormComponent* target = PanelUnder(drop, moving);
    FormComponent& into = target ? *target : Document().Window();
    for (FormComponent* c : moving) {
        if (c->Parent() == &into)
            continue;
        // Read before the move, because the drawn place depends on the parent. A control drawn at
        // (120, 90), dropped in a panel whose inside begins at (100, 60), gets Left 20 and Top 30.
        const QPoint screen = ControlRect(*c).topLeft();
        // The control goes behind the last child in the list. A refused move leaves it with its
        // old parent and its old coordinates.
        if (!Document().MoveControl(*c, into, into.Children().size()))
            continue;
        const QPoint local = screen - MenuPainter::ContainerOrigin(Document(), into);
        c->SetInt("Left", local.x());
        c->SetInt("Top", local.y());
    }
}

// Finishes whatever drag is running, from a release or from a move that finds the button already
// up. The drag state is reset before the selection changes, so handlers called on the way see no
// drag.
void TfrmDesignClassic::EndDrag()
{
    const Drag drag = Drag_;
    Drag_ = Drag::None;
    DragButton_ = Qt::NoButton;
    for (const QLine& l : Guides_)
        update(QRect(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1));
    Guides_.clear();
    if (drag == Drag::Band) {
        // The band selects the controls it touches directly in the
        // container where it started.
        const QRect band = QRect(DragStart_, DragNow_).normalized();
        update(band.adjusted(-1, -1, 1, 1));
        FormComponent* toggle = BandToggle_;
        const FormComponent& container = BandContainer_ ? *BandContainer_ : Document().Window();
        BandContainer_ = BandToggle_ = nullptr;
        // Press and release on the same pixel still span a 1 x 1 rectangle, so a click is a band
        // smaller than the limit both ways. A thin but long band does select.
        if (band.width() < DragThreshold && band.height() < DragThreshold) {
            if (toggle) {
                QList<FormComponent*> next = Selection();
                if (next.contains(toggle))
                    next.removeAll(toggle);
                else
                    next << toggle;
                SetSelection(next);
            }
            // After a click on bare ground there is nothing left to do: the press has already
            // cleared the selection, unless a key asked to keep it.
            return;
        }
        QList<FormComponent*> picked = DragAdds_ ? Selection() : QList<FormComponent*>();
        for (FormComponent* c : container.Controls())
            if (ControlRect(*c).intersects(band) && !picked.contains(c))
                picked << c;
        // (Two empty lists are not compared: Qt would pass null to memcmp.)
        if (!(picked.isEmpty() && Selection().isEmpty()) && picked != Selection()) {
            SetSelection(picked);
        }
        return;
    }
    if (DragEdit_) {
        DragEdit_ = false;
        // Compares the parents before and after the drop, by index in the unchanged selection. One
        // new parent is enough to make the edit structural, which tells observers that the tree
        // has changed and not just values.
        bool restructured = false;
        if (drag == Drag::Move && Moved_) {
            QList<FormComponent*> parents;
            for (FormComponent* c : Selection())
                parents << c->Parent();
            Reparent(DragNow_);
            for (int i = 0; i < Selection().size(); ++i)
                restructured = restructured || parents[i] != Selection()[i]->Parent();
            if (restructured)
                update();
        }
        // Runs for every drag that opened an edit, moved or not; a missing EndEdit would swallow
        // the edits that follow.
        EndEdit(QString(), restructured);
    }
}

// ------------------------------------------------------- the main editors

void TfrmDesignClassic::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (PreviewMode_ || DesignerLocked() || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    FormComponent* c = ControlAt(event->position().toPoint());
    if (!c)
        return;
    SelectControl(c);
    // A button is there for what it does; words are there to be read.
    if (c->ClassName() == "TKyButton") {
        // The dialog opens once the click is over, not inside its handler.
        QPointer<TfrmDesignClassic> self(this);
        // The control is remembered by its path and looked up again when the timer fires, since
        // the component may be gone by then.
        const std::vector<int> path = Document().PathOf(*c);
        QTimer::singleShot(0, this, [self, path] {
            if (self)
                if (FormComponent* target = self->Document().AtPath(path))
                    self->EditAction(*target);
        });
    } else if (c->ClassName() == "TCoolLabel" || c->ClassName() == "TKyLink" || c->ClassName() == "TdxfGroupBox") {
        EditCaption(*c);
    }
}

void TfrmDesignClassic::EditAction(FormComponent& c)
{
    // The edit stays open while the dialog runs, so whatever it writes into the control becomes
    // one command.
    BeginEdit(CommandText(QStringLiteral("Set Action"), {&c}), {&c});
    const QStringList titles = ActionFileTitles(Main_ ? &Main_->Store() : nullptr, corvane::DiscCodePage(Document()));
    EditControlAction(Main_ ? static_cast<QWidget*>(Main_) : this, titles, c, {&c});
    EndEdit();
}

// Lays a text field over the control, in the control's font and at least 60 pixels wide so that a
// narrow control can still be typed into. An editor that is already open is deleted first; there
// is one at a time.
void TfrmDesignClassic::EditCaption(FormComponent& c)
{
    delete CaptionEditor_;
    auto* editor = new QLineEdit(this);
    editor->setObjectName(QStringLiteral("CaptionEditor"));
    editor->setText(FormText::ToQString(c.Caption()));
    editor->selectAll();
    editor->setFont(ToQFont(c));
    const QRect r = ControlRect(c);
    editor->setGeometry(r.left(), r.top(), qMax(r.width(), 60), qMax(r.height(), editor->sizeHint().height()));
    editor->installEventFilter(this);
    // A path, not a pointer: the design may be rebuilt while the editor is open, and
    // EndCaptionEdit looks the control up anew.
    CaptionPath_ = Document().PathOf(c);
    CaptionEditor_ = editor;
    connect(editor, &QLineEdit::returnPressed, this, [this] { EndCaptionEdit(true); });
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void TfrmDesignClassic::EndCaptionEdit(bool commit)
{
    QLineEdit* editor = CaptionEditor_;
    if (!editor)
        return;
    // Cleared before anything else, so that a second call, such as the delayed one after a focus
    // loss, finds no editor and returns.
    CaptionEditor_ = nullptr;
    const QString text = editor->text();
    // Hiding the editor makes it lose the focus; with the filter gone that does not start another
    // commit.
    editor->removeEventFilter(this);
    editor->hide();
    // This may be running inside the editor's own returnPressed signal, so it cannot be deleted on
    // the spot.
    editor->deleteLater();
    setFocus(Qt::OtherFocusReason);
    FormComponent* c = commit ? Document().AtPath(CaptionPath_) : nullptr;
    // Stops on a cancel, on a control that no longer exists, and on unchanged text, which would
    // otherwise ask for an edit with no change in it.
    if (!c || FormText::ToQString(c->Caption()) == text)
        return;
    BeginEdit(CommandText(QStringLiteral("Set Text"), {c}), {c});
    c->SetString("Caption", FormText::FromQString(text));
    EndEdit();
}

bool TfrmDesignClassic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CaptionEditor_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            EndCaptionEdit(false);
            return true;
        }
        // Leaving the editor keeps what was typed, as Enter does.
        if (event->type() == QEvent::FocusOut) {
            // Delayed until the focus change is over. If Enter or Escape has closed the editor by
            // then, the call does nothing.
            QTimer::singleShot(0, this, [this] { EndCaptionEdit(true); });
        }
    }
    return TfrmDesign::eventFilter(watched, event);
}

// ------------------------------------------------------------- the keyboard

void TfrmDesignClassic::MoveSelection(int dx, int dy, int dw, int dh)
{
    for (FormComponent* c : Selection())
        SetBoundsTracked(*c, c->Left() + dx, c->Top() + dy, qMax(1, c->Width() + dw), qMax(1, c->Height() + dh));
}

// Arrow keys move the selection, or size it while Shift is held. Other keys than the ones handled
// here go on to QWidget.
void TfrmDesignClassic::keyPressEvent(QKeyEvent* event)
{
    if (PreviewMode_) {
        if (event->key() == Qt::Key_Escape && isWindow())
            close();
        return;
    }
    if (DesignerLocked() || Selection().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool size = event->modifiers() & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete: mnuDeleteClick(); return;
    case Qt::Key_Escape: ClearSelection(); return;
    default: QWidget::keyPressEvent(event); return;
    }
    // With the grid on, an arrow goes to the next grid line (Ctrl: one
    // pixel); the first selected control decides, the others follow.
    const FormComponent& first = *Selection().first();
    if (Design_->SnapToGrid() && GridSize() > 1 && !(event->modifiers() & Qt::ControlModifier)) {
        // Finds the next grid line in direction dir. The division is bent to round down for
        // negative values as well: with a grid of 8, 13 goes to 16 or 8, 16 goes back to 8, and -3
        // goes to 0 or -8.
        const auto next = [this](int v, int dir) {
            const int below = (v >= 0 ? v / GridSize() : -((-v + GridSize() - 1) / GridSize())) * GridSize();
            if (dir > 0)
                return below + GridSize();
            return below == v ? v - GridSize() : below;
        };
        if (size) {
            // Sizing snaps the far edge, not the width: left 13 and width 20 end at 33, the next
            // line is 40, so the width grows by 7 to 27.
            if (dx)
                dx = next(first.Left() + first.Width(), dx) - (first.Left() + first.Width());
            if (dy)
                dy = next(first.Top() + first.Height(), dy) - (first.Top() + first.Height());
        } else {
            if (dx)
                dx = next(first.Left(), dx) - first.Left();
            if (dy)
                dy = next(first.Top(), dy) - first.Top();
        }
    }
    // Nudges of the same selection make one command.
    BeginEdit(CommandText(size ? QStringLiteral("Size") : QStringLiteral("Move"), Selection()), Selection());
    if (size)
        MoveSelection(0, 0, dx, dy);
    else
        MoveSelection(dx, dy, 0, 0);
    // The keys differ, so moving and then sizing the same controls stays two commands.
    EndEdit(size ? QStringLiteral("nudge size") : QStringLiteral("nudge move"));
}

// ------------------------------------------------------------------- undo

void TfrmDesignClassic::mnuUndoClick()
{
    // A drag holds an edit open and has its own saved bounds; putting the design back under it
    // would leave both wrong.
    if (Drag_ == Drag::None)
        Design_->Undo();
}

void TfrmDesignClassic::mnuRedoClick()
{
    if (Drag_ == Drag::None)
        Design_->Redo();
}

// Ties the undo and redo actions to the document's present stack. It runs at construction and
// again whenever the stack is replaced, as connections to the old stack say nothing about the new
// one. UndoAction_ and RedoAction_ must exist by then.
void TfrmDesignClassic::ConnectUndoStack()
{
    QUndoStack* stack = UndoStack();
    auto follow = [this, stack] {
        UndoAction_->setEnabled(stack->canUndo());
        RedoAction_->setEnabled(stack->canRedo());
        UndoAction_->setText(stack->canUndo() ? QStringLiteral("&Undo ") + stack->undoText()
                                                   : QStringLiteral("&Undo"));
        RedoAction_->setText(stack->canRedo() ? QStringLiteral("&Redo ") + stack->redoText()
                                                   : QStringLiteral("&Redo"));
        // The tool bar's buttons keep a fixed caption, so the buttons beside
        // them stay where a click is aimed; the tip names the command.
        UndoAction_->setIconText(QStringLiteral("Undo"));
        RedoAction_->setIconText(QStringLiteral("Redo"));
        // The menu text carries the mnemonic mark, which a tip would show as it is: "&Undo Move
        // Button0" becomes "Undo Move Button0".
        UndoAction_->setToolTip(QString(UndoAction_->text()).remove(QLatin1Char('&')));
        RedoAction_->setToolTip(QString(RedoAction_->text()).remove(QLatin1Char('&')));
    };
    connect(stack, &QUndoStack::indexChanged, this, follow);
    connect(stack, &QUndoStack::cleanChanged, this, follow);
    // Called once by hand, because a stack with history in it sends no signal just for being
    // connected.
    follow();
}

// -------------------------------------------------------------- clipboard

void TfrmDesignClassic::mnuCopyClick()
{
    // A control inside a selected panel is written as part of the panel; taking the plain
    // selection would paste it twice.
    const QList<FormComponent*> top = Design_->TopLevelSelection();
    if (top.isEmpty())
        return;
    const std::vector<const FormComponent*> controls(top.begin(), top.end());
    QGuiApplication::clipboard()->setText(DiscText::ToQString(ComposeControls(controls)));
}

void TfrmDesignClassic::mnuCutClick()
{
    if (Selection().isEmpty())
        return;
    mnuCopyClick();
    // The deletion opens an edit of its own, but the outer one wins, so the history shows one
    // command called Cut.
    BeginEdit(CommandText(QStringLiteral("Cut"), Selection()));
    mnuDeleteClick();
    EndEdit();
}

// Adds the controls described by the text to the parent and places them in one of three ways: with
// their top left corner at the given point, fitted into a panel, or moved by the given offset.
// Text that yields no controls leaves the selection and LastControl as they were.
void TfrmDesignClassic::PasteText(const std::string& text, FormComponent& parent, QPoint offset, bool atPoint)
{
    BeginEdit(QStringLiteral("Paste"));
    const std::vector<FormComponent*> added = PasteControls(Document(), parent, text);
    QPoint shift = offset;
    if (atPoint && !added.empty()) {
        // The group keeps its inner distances: controls at left 30 and 50 pasted at x = 100 are
        // both shifted by 70, to 100 and 120.
        int left = added.front()->Left(), top = added.front()->Top();
        for (FormComponent* c : added) {
            left = qMin(left, c->Left());
            top = qMin(top, c->Top());
        }
        shift = offset - QPoint(left, top);
    } else if (!added.empty() && &parent != &Document().Window()) {
        // Into a panel: never outside what it shows.
        corvane::PasteBox group{added.front()->Left(), added.front()->Top(), 0, 0};
        // Builds the box around all pasted controls first: one from 10 to 40 and another from 20
        // to 90 make a group 80 wide, and PasteIntoPanel moves that group as a whole.
        int right = group.left, bottom = group.top;
        for (FormComponent* c : added) {
            group.left = qMin(group.left, c->Left());
            group.top = qMin(group.top, c->Top());
            right = qMax(right, c->Left() + c->Width());
            bottom = qMax(bottom, c->Top() + c->Height());
        }
        group.width = right - group.left;
        group.height = bottom - group.top;
        const corvane::PasteShift step = corvane::PasteIntoPanel(group, parent.Width(), parent.Height(), GridSize());
        shift = QPoint(step.dx, step.dy);
    }
    for (FormComponent* c : added) {
        c->SetInt("Left", c->Left() + shift.x());
        c->SetInt("Top", c->Top() + shift.y());
    }
    if (!added.empty()) {
        SetSelection(QList<FormComponent*>(added.begin(), added.end()));
        // The names of the pasted controls are known only now, so the edit opened under a plain
        // title and is renamed before it closes.
        Design_->RenameEdit(CommandText(QStringLiteral("Paste"), Selection()));
    }
    EndEdit();
    if (added.empty())
        return;
    Design_->LastControl = added.back();
    SyncGeometry();
}

void TfrmDesignClassic::mnuPasteClick()
{
    // The clipboard text goes through the same conversion that Copy used in the other direction.
    const std::string text = DiscText::FromQString(QGuiApplication::clipboard()->text());
    // Into the one selected panel, else onto the window.
    FormComponent& parent = Selection().size() == 1 && Selection().first()->IsContainer() ? *Selection().first()
                                                                                        : Document().Window();
    PasteText(text, parent, QPoint(GridSize(), GridSize()), false);
}

void TfrmDesignClassic::PasteAt(QPoint pt)
{
    const std::string text = DiscText::FromQString(QGuiApplication::clipboard()->text());
    // The innermost panel under the popup's click takes the controls, and the point is made
    // relative to its inside.
    FormComponent* panel = PanelUnder(pt, {});
    FormComponent& parent = panel ? *panel : Document().Window();
    PasteText(text, parent, pt - MenuPainter::ContainerOrigin(Document(), parent), true);
}

void TfrmDesignClassic::mnuDuplicateClick()
{
    const QList<FormComponent*> top = Design_->TopLevelSelection();
    if (top.isEmpty())
        return;
    BeginEdit(CommandText(QStringLiteral("Duplicate"), top));
    QList<FormComponent*> added;
    // Each control's copy goes where it is.
    QList<FormComponent*> parents;
    for (FormComponent* c : top)
        if (!parents.contains(c->Parent()))
            parents << c->Parent();
    // PasteControls takes one parent at a time, so the selection is split by parent. Each copy
    // lands one grid step right of and below its original, and the copies end up selected.
    for (FormComponent* parent : parents) {
        std::vector<const FormComponent*> group;
        for (FormComponent* c : top)
            if (c->Parent() == parent)
                group.push_back(c);
        for (FormComponent* c : PasteControls(Document(), *parent, ComposeControls(group))) {
            c->SetInt("Left", c->Left() + GridSize());
            c->SetInt("Top", c->Top() + GridSize());
            added << c;
        }
    }
    SetSelection(added);
    EndEdit();
    SyncGeometry();
}

void TfrmDesignClassic::mnuSelectAllClick()
{
    // Works among the siblings of the first selected control: with a button in a panel selected,
    // it selects that panel's controls and not the whole window's.
    const FormComponent& container =
        Selection().isEmpty() || !Selection().first()->Parent() ? Document().Window() : *Selection().first()->Parent();
    const auto controls = container.Controls();
    SetSelection(QList<FormComponent*>(controls.begin(), controls.end()));
}

// -------------------------------------------------------------- alignment

void TfrmDesignClassic::AlignSelection(Align how)
{
    if (Selection().size() < corvane::AlignMinimum(how))
        return;
    BeginEdit(CommandText(QLatin1String(corvane::AlignToolText(how)), Selection()), Selection());
    // Window coordinates let controls from different panels line up with each other, which their
    // own Left and Top could not.
    std::vector<corvane::DesignRect> rects;
    for (FormComponent* c : Selection())
        rects.push_back(ToDesignRect(ControlRect(*c)));
    const FormComponent& w = Document().Window();
    const MenuWindowMetrics m = MenuWindowMetrics::Of(Document());
    const QPoint origin = m.ClientOrigin();
    // The last argument is the client area, the window without its borders and caption.
    corvane::AlignRects(how, rects,
                        {origin.x(), origin.y(), w.Width() - 2 * m.border, w.Height() - 2 * m.border - m.caption});
    for (int i = 0; i < Selection().size(); ++i) {
        FormComponent& c = *Selection()[i];
        // Read again for each control, since an earlier round may have moved the panel it sits in.
        // The difference is then added to the parent's coordinates: drawn at 120 with Left 20 and
        // wanted at 130, it gets Left 30.
        const QRect now = ControlRect(c);
        const corvane::DesignRect& r = rects[size_t(i)];
        SetBoundsTracked(c, c.Left() + r.left - now.left(), c.Top() + r.top - now.top(), r.width, r.height);
    }
    EndEdit();
    update();
}

// ---------------------------------------------------------------- actions

void TfrmDesignClassic::CreateEditActions()
{
    // Each action becomes a child of this window under a fixed object name; the popup,
    // UpdateEditActions and the design page find it by that name.
    auto make = [this](const char* name, const QString& text, QList<QKeySequence> keys, void (TfrmDesignClassic::*handler)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, handler);
        EditActions_ << a;
        return a;
    };
    QAction* undo = make("actUndo", QStringLiteral("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                         &TfrmDesignClassic::mnuUndoClick);
    QAction* redo = make("actRedo", QStringLiteral("&Redo"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                         &TfrmDesignClassic::mnuRedoClick);
    UndoAction_ = undo;
    RedoAction_ = redo;
    // Has to follow the two assignments above, because it sets the state of both actions at once.
    ConnectUndoStack();
    make("actCut", QStringLiteral("Cu&t"), {QKeySequence(Qt::CTRL | Qt::Key_X)}, &TfrmDesignClassic::mnuCutClick);
    make("actCopy", QStringLiteral("&Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C)}, &TfrmDesignClassic::mnuCopyClick);
    make("actPaste", QStringLiteral("&Paste"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, &TfrmDesignClassic::mnuPasteClick);
    make("actDuplicate", QStringLiteral("&Duplicate"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
         &TfrmDesignClassic::mnuDuplicateClick);
    // Delete stays with the text fields while one has the focus: they take
    // their editing keys before any shortcut.
    make("actDelete", QStringLiteral("De&lete"), {QKeySequence(QKeySequence::Delete)},
         &TfrmDesignClassic::mnuDeleteClick);
    make("actSelectAll", QStringLiteral("Select &All"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
         &TfrmDesignClassic::mnuSelectAllClick);
    for (QAction* a : EditActions_)
        a->setShortcutContext(Qt::WindowShortcut);

    struct AlignItem {
        const char* name;
        Align how;
    };
    static const AlignItem items[] = {
        {"actAlignLefts", Align::Lefts},
        {"actAlignRights", Align::Rights},
        {"actAlignTops", Align::Tops},
        {"actAlignBottoms", Align::Bottoms},
        {"actAlignHorizontalCentres", Align::HorizontalCentres},
        {"actAlignVerticalCentres", Align::VerticalCentres},
        {"actSameWidth", Align::SameWidth},
        {"actSameHeight", Align::SameHeight},
        {"actSameSize", Align::SameSize},
        {"actSpaceAcross", Align::SpaceAcross},
        {"actSpaceDown", Align::SpaceDown},
        {"actCentreInWindow", Align::CentreInWindow},
    };
    for (const AlignItem& item : items) {
        const QString text = QLatin1String(corvane::AlignToolText(item.how));
        auto* a = new QAction(AlignIcon(int(item.how)), text, this);
        a->setObjectName(QLatin1String(item.name));
        a->setToolTip(text);
        // UpdateEditActions reads the value back to learn how many controls this alignment needs.
        a->setData(int(item.how));
        const Align how = item.how;
        connect(a, &QAction::triggered, this, [this, how] { AlignSelection(how); });
        AlignActions_ << a;
    }

    // The popup: the clipboard and the alignment beside the stacking order.
    PopupMenu_->addSeparator();
    for (const char* name : {"actCut", "actCopy"})
        PopupMenu_->addAction(findChild<QAction*>(QLatin1String(name)));
    QAction* pasteHere = PopupMenu_->addAction(QStringLiteral("Paste"));
    pasteHere->setObjectName(QStringLiteral("mnuPasteHere"));
    // Unlike Edit > Paste, this one pastes at the spot where the popup was opened.
    connect(pasteHere, &QAction::triggered, this, [this] { PasteAt(PopupPoint_); });
    PopupMenu_->addAction(findChild<QAction*>(QStringLiteral("actDuplicate")));
    QAction* sizeToPicture = new QAction(QStringLiteral("Si&ze to Picture"), this);
    sizeToPicture->setObjectName(QStringLiteral("actSizeToPicture"));
    connect(sizeToPicture, &QAction::triggered, this, &TfrmDesignClassic::mnuSizeToPictureClick);
    EditActions_ << sizeToPicture;
    PopupMenu_->addAction(sizeToPicture);
    QMenu* align = PopupMenu_->addMenu(QStringLiteral("Align"));
    align->setObjectName(QStringLiteral("mnuAlign"));
    align->addActions(AlignActions_);
    // Adding the actions to the widget is what makes their shortcuts work here; a preview is left
    // without them.
    if (!PreviewMode_)
        addActions(EditActions_);
    UpdateEditActions();
}

// Enables what the present selection allows. Undo and redo are not touched, they follow the stack;
// Size to Picture needs one selected picture whose size can be read.
void TfrmDesignClassic::UpdateEditActions()
{
    const bool any = !Selection().isEmpty();
    for (const char* name : {"actCut", "actCopy", "actDuplicate"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(any);
    if (QAction* a = findChild<QAction*>(QStringLiteral("actSizeToPicture")))
        a->setEnabled(Selection().size() == 1 && !PictureSize(*Selection().first()).isEmpty());
    for (QAction* a : AlignActions_)
        a->setEnabled(Selection().size() >= corvane::AlignMinimum(Align(a->data().toInt())));
}

// ---------------------------------------------------------------- preview

TfrmDesignClassic* ShowTemplatePreview(QWidget* mainWindow, const QString& cfgPath)
{
    // No main window is passed as the designer's, so nothing here reaches its palette; it serves
    // as the parent, which LoadMenuForm centres the preview over.
    auto* preview = new TfrmDesignClassic(mainWindow, nullptr, true);
    // A window of its own with the system's frame and close box; Esc and
    // the template's Exit button close it too.
    preview->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing just hides the preview, so the returned pointer stays valid; it lives until the
    // caller or its parent deletes it.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    // Loaded after the window flags are set, because SyncGeometry gives a fixed size and a screen
    // position only to a window of its own.
    preview->LoadMenuForm(cfgPath);
    const QString caption = FormText::ToQString(preview->Document().Window().Caption());
    preview->setWindowTitle(QStringLiteral("Preview - ") +
                            (caption.isEmpty() ? QFileInfo(cfgPath).completeBaseName() : caption));
    preview->show();
    return preview;
}

} // namespace corvane::tarn
