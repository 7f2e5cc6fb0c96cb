#include "tarn/designer/design_window.h"
#include "core/designer/paste_place.h"

#include "tarn/designer/control_palette.h"
#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QUndoStack>
#include <QMenu>
#include <QFileInfo>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

#include <algorithm>

using namespace corvane;

namespace {

// The file operations show their failures in a plain message box.
class PromptSink : public FormMessageSink {
public:
    explicit PromptSink(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const std::string& text) override
    {
        Prompt::instance().message(parent_, Prompt::Kind::Notice, HostPath::ToQString(text));
    }

private:
    QWidget* parent_;
};

constexpr int HandleSize = 6;
constexpr int DragThreshold = 2;
constexpr int WindowEdge = 5; // the grip of the window's right and bottom edges

bool Inside(const FormComponent* c, const FormComponent* ancestor)
{
    for (const FormComponent* p = c; p; p = p->Parent())
        if (p == ancestor)
            return true;
    return false;
}

constexpr int GuideReach = 4; // guide lines snap within this many pixels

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

// ============================================================ the commands

struct TfrmDesignClassic::PendingEdit {
    QString text;
    bool document = false;
    std::string beforeText;
    std::vector<ComponentState> before;
    QList<std::vector<int>> selection;
};

// One change of the design. Property edits keep the states of the
// components they touched; structural edits keep the whole design as the
// menu form text, which reads back to the same document byte for byte.
class DesignCommand : public QUndoCommand {
public:
    DesignCommand(TfrmDesignClassic& window, const QString& text, QString mergeKey)
        : QUndoCommand(text), window_(&window), key_(std::move(mergeKey))
    {
    }
    int id() const override { return key_.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        auto* o = static_cast<const DesignCommand*>(other);
        if (o->key_ != key_ || o->document_ != document_)
            return false;
        if (!document_) {
            if (o->after_.size() != after_.size())
                return false;
            for (size_t i = 0; i < after_.size(); ++i)
                if (o->after_[i].path != after_[i].path)
                    return false;
            after_ = o->after_;
        } else {
            afterText_ = o->afterText_;
        }
        selectionAfter_ = o->selectionAfter_;
        return true;
    }
    void undo() override { Apply(false); }
    // The history goes on in another window that shows the same design.
    void Retarget(TfrmDesignClassic& window) { window_ = &window; }
    void redo() override
    {
        // Pushing the command finds its change done already.
        if (first_) {
            first_ = false;
            return;
        }
        Apply(true);
    }

    bool document_ = false;
    std::string beforeText_, afterText_;
    std::vector<ComponentState> before_, after_;
    QList<std::vector<int>> selectionBefore_, selectionAfter_;

private:
    void Apply(bool forward)
    {
        MenuDocument& doc = window_->Document_;
        // What the restore makes the panel write back is no edit of its own.
        window_->Restoring_ = true;
        window_->Selection_.clear();
        window_->LastControl = nullptr;
        if (document_) {
            CustomError error;
            ReadMenuForm(doc, forward ? afterText_ : beforeText_, error);
        } else {
            for (const ComponentState& state : forward ? after_ : before_)
                doc.RestoreState(state);
        }
        window_->RestoreSelection(forward ? selectionAfter_ : selectionBefore_);
        window_->Restoring_ = false;
    }

    TfrmDesignClassic* window_;
    QString key_;
    bool first_ = true;
};

// ============================================================== TfrmDesign

TfrmDesign::TfrmDesign(QWidget* parent) : QWidget(parent) {}

void TfrmDesign::ShowCaption(bool show)
{
    Document_.ShowCaption(show);
    DecorationChanged();
}

void TfrmDesign::ShowSquare(bool square)
{
    Document_.ShowSquare(square);
    DecorationChanged();
}

void TfrmDesign::ShowFlatBorder(bool flat)
{
    Document_.ShowFlatBorder(flat);
    DecorationChanged();
}

void TfrmDesign::ShowBackGround(const std::string& bmpFile)
{
    Document_.ShowBackGround(bmpFile);
    DecorationChanged();
}

void TfrmDesign::SetIgnoreColor(int32_t color) { Document_.SetIgnoreColor(color); }

// ======================================================= TfrmDesignClassic

TfrmDesignClassic::TfrmDesignClassic(QWidget* parent, TfrmMain* main, bool previewMode)
    : TfrmDesign(parent), Main_(main), PreviewMode_(previewMode)
{
    setObjectName(QStringLiteral("frmDesignClassic"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(!previewMode);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Properties_ = PreviewMode_ ? std::make_unique<PropertyPanel>() : PropertyPanels::Create(Main_, *this);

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

    UndoStack_ = new QUndoStack(this);
    UndoStack_->setObjectName(QStringLiteral("UndoStack"));
    CreateEditActions();

    // A new window, as its class creates it; a design window sits at 10, 10.
    if (!PreviewMode_)
        Document_.Window().SetBounds(10, 10, Document_.Window().Width(), Document_.Window().Height());
    SyncGeometry();
}

TfrmDesignClassic::~TfrmDesignClassic()
{
    // The stack goes first: its last signals must not reach a window half gone.
    UndoStack_->disconnect(this);
    delete UndoStack_;
}

bool TfrmDesignClassic::LoadMenuForm(const QString& path, CustomError* error)
{
    // A design read anew has nothing to undo.
    UndoStack_->clear();
    Selection_.clear();
    LastControl = nullptr;
    Painter_.ClearCache();
    PromptSink sink(this);
    const bool ok = corvane::LoadMenuForm(Document_, HostPath::ToFsPath(path), sink, error);
    if (PreviewMode_) {
        // Centred over the main window; div truncates toward zero.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            const QRect g = owner->frameGeometry();
            FormComponent& w = Document_.Window();
            w.SetInt("Top", g.top() + g.height() / 2 - w.Height() / 2);
            w.SetInt("Left", g.left() + g.width() / 2 - w.Width() / 2);
        }
    }
    // The grid would cover a background picture.
    if (Document_.IsBackGround())
        ShowGrid = false;
    // Category file lists are drawn with every node expanded.
    SyncGeometry();
    update();
    UpdateEditActions();
    return ok;
}

bool TfrmDesignClassic::SaveMenuForm(const QString& path)
{
    // The designer removes its selection before it writes.
    ClearSelection();
    PromptSink sink(this);
    // The clean state is the design as the project last saved it, which the
    // design page marks; the working copy is no save.
    return corvane::SaveMenuForm(Document_, HostPath::ToFsPath(path), sink);
}

void TfrmDesignClassic::RefreshDesign()
{
    // Controls the panel removed must not stay selected.
    QList<FormComponent*> kept;
    for (FormComponent* c : Selection_) {
        bool alive = false;
        Document_.ForEachControl([&](FormComponent& x) { alive = alive || &x == c; });
        if (alive)
            kept << c;
    }
    Selection_ = kept;
    SyncGeometry();
    update();
}

void TfrmDesignClassic::SyncGeometry()
{
    const FormComponent& w = Document_.Window();
    const QSize size(qMax(1, w.Width()), qMax(1, w.Height()));
    if (PreviewMode_ && isWindow()) {
        if (size != this->size())
            setFixedSize(size);
        move(w.Left(), w.Top());
    } else if (size != this->size()) {
        resize(size);
        // The document holds the size: every change of it passes here.
        FormResize();
    }
    emit GeometryChanged();
}

void TfrmDesignClassic::DecorationChanged()
{
    SyncGeometry();
    update();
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
    Painter_.PaintWindow(p, Document_, dirty, ShowGrid && !PreviewMode_, GridSize);
    if (PreviewMode_)
        return;
    // Handles: black for one selected control, grey corners for several.
    const bool single = Selection_.size() == 1;
    for (FormComponent* c : Selection_) {
        const QRect r = ControlRect(*c);
        if (!WithHandles(r).intersects(dirty))
            continue;
        for (int h = 0; h < 8; ++h) {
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

QRect TfrmDesignClassic::HandleRect(const QRect& r, int handle) const
{
    const int xs[3] = {r.left() - HandleSize / 2, r.center().x() - HandleSize / 2 + 1, r.right() - HandleSize / 2 + 1};
    const int ys[3] = {r.top() - HandleSize / 2, r.center().y() - HandleSize / 2 + 1, r.bottom() - HandleSize / 2 + 1};
    static const int col[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    return QRect(xs[col[handle]], ys[row[handle]], HandleSize, HandleSize);
}

int TfrmDesignClassic::HandleAt(QPoint pt) const
{
    if (Selection_.size() != 1)
        return -1;
    const QRect r = ControlRect(*Selection_.first());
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
    const FormComponent& w = Document_.Window();
    const int border = MenuWindowMetrics::Of(Document_).border;
    const QRect client(origin, QPoint(w.Width() - 1 - border, w.Height() - 1 - border));
    if (!client.contains(pt))
        return nullptr;
    return search(w, origin);
}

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
    return Main_ ? Main_->PendingControlKind() : PendingNoMain_;
}

void TfrmDesignClassic::SetPendingControlKind(const QString& kind)
{
    if (Main_)
        Main_->SetPendingControlKind(kind);
    else
        PendingNoMain_ = kind;
}

bool TfrmDesignClassic::FormDesigner1Message(QPoint pt)
{
    if (PreviewMode_ || PendingControlKind().isEmpty())
        return false;
    // The window that receives the press: a windowed control gets it
    // itself; a label or a picture has no window, so the panel or the
    // window under it gets it.
    FormComponent& window = Document_.Window();
    const FormComponent* receiver = ControlAt(pt);
    while (receiver && !receiver->IsWindowed())
        receiver = receiver->Parent();
    if (!receiver)
        receiver = &window;
    const QPoint client = pt - ClientOrigin();
    if (receiver == &window)
        return DrawControl(window, client.x(), client.y());
    if (FormComponent* panel = FindPanelAt(window, receiver)) {
        const QPoint local = pt - MenuPainter::ContainerOrigin(Document_, *panel);
        return DrawControl(*panel, local.x(), local.y());
    }
    return DrawControl(window, client.x(), client.y());
}

bool TfrmDesignClassic::DrawControl(FormComponent& parent, int x, int y)
{
    BeginEdit(QStringLiteral("Place ") + PendingControlKind());
    FormComponent* c = Document_.CreateControl(DiscText::FromQString(PendingControlKind()), parent, x, y);
    if (c)
        LastControl = c;
    EndEdit();
    SyncGeometry();
    ShowControl();
    return c != nullptr;
}

void TfrmDesignClassic::UncheckPalette()
{
    if (Main_)
        ControlPalette::Uncheck(*Main_);
}

void TfrmDesignClassic::ShowControl()
{
    if (LastControl) {
        UncheckPalette();
        SetPendingControlKind(QString());
        update(WithHandles(ControlRect(*LastControl)));
    }
    UnlockDesigner();
}

// ------------------------------------------------------------ notifications

void TfrmDesignClassic::SelectionChanged()
{
    update();
    FormDesigner1SelectControl(Selection_.isEmpty() ? nullptr : Selection_.first());
}

void TfrmDesignClassic::SelectControl(FormComponent* control, bool add)
{
    if (!control) {
        ClearSelection();
        return;
    }
    if (!add)
        Selection_.clear();
    if (!Selection_.contains(control))
        Selection_ << control;
    SelectionChanged();
}

void TfrmDesignClassic::ClearSelection()
{
    const bool had = !Selection_.isEmpty();
    Selection_.clear();
    if (had)
        update();
    FormDesigner1SelectControl(nullptr);
}

void TfrmDesignClassic::FormDesigner1SelectControl(FormComponent* control)
{
    if (PreviewMode_)
        return;
    Properties_->ClearProperties();
    UpdateDeleteButton();
    UpdateEditActions();
    if (!control) {
        Properties_->ShowProperties(nullptr);
        RowsLocked = false;
    } else if (Selection_.size() == 1) {
        Properties_->ShowProperties(control);
        update(WithHandles(ControlRect(*control)));
        RowsLocked = true;
    } else {
        Properties_->ShowControls(std::vector<FormComponent*>(Selection_.begin(), Selection_.end()));
        RowsLocked = true;
    }
}

void TfrmDesignClassic::UpdateDeleteButton()
{
    if (Main_)
        if (QAction* del = ControlPalette::DeleteItem(*Main_))
            del->setEnabled(!Selection_.isEmpty());
}

void TfrmDesignClassic::FormDesigner1MoveSizeControl(FormComponent* control)
{
    if (PreviewMode_ || !control)
        return;
    Properties_->SetPropertyText(QStringLiteral("Width"), QString::number(control->Width()));
    Properties_->SetPropertyText(QStringLiteral("Height"), QString::number(control->Height()));
    Properties_->SetPropertyText(QStringLiteral("Left"), QString::number(control->Left()));
    Properties_->SetPropertyText(QStringLiteral("Top"), QString::number(control->Top()));
}

void TfrmDesignClassic::FormResize()
{
    if (PreviewMode_ || RowsLocked)
        return;
    Properties_->SetPropertyText(QStringLiteral("Width"), QString::number(Document_.Window().Width()));
    Properties_->SetPropertyText(QStringLiteral("Height"), QString::number(Document_.Window().Height()));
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
    if (Selection_.isEmpty())
        return;
    BeginEdit(CommandText(QStringLiteral("Bring To Front"), Selection_));
    for (FormComponent* c : Selection_)
        Document_.BringToFront(*c);
    EndEdit();
    update();
}

void TfrmDesignClassic::mnuSendToBackClick()
{
    if (Selection_.isEmpty())
        return;
    BeginEdit(CommandText(QStringLiteral("Send To Back"), Selection_));
    // Backwards, so that several controls keep their order among themselves.
    for (auto it = Selection_.rbegin(); it != Selection_.rend(); ++it)
        Document_.SendToBack(**it);
    EndEdit();
    update();
}

void TfrmDesignClassic::mnuDeleteClick()
{
    if (Selection_.isEmpty())
        return;
    const QList<FormComponent*> doomed = Selection_;
    BeginEdit(CommandText(QStringLiteral("Delete"), doomed));
    Selection_.clear();
    for (FormComponent* c : doomed) {
        // A control inside a selected panel goes with the panel.
        bool withPanel = false;
        for (FormComponent* other : doomed)
            withPanel = withPanel || (other != c && Inside(c, other));
        if (withPanel)
            continue;
        if (LastControl && Inside(LastControl, c))
            LastControl = nullptr;
        Document_.RemoveComponent(*c);
    }
    EndEdit();
    if (Main_)
        if (QAction* del = ControlPalette::DeleteItem(*Main_))
            del->setChecked(false);
    update();
    FormDesigner1SelectControl(nullptr);
}

// --------------------------------------------------------------- the mouse

int TfrmDesignClassic::Snap(int v) const
{
    return corvane::SnapToGrid(v, SnapToGrid ? GridSize : 0);
}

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
    // placed by it.
    if (event->button() == Qt::LeftButton && FormDesigner1Message(pt))
        return;
    if (Locked_)
        return;
    FormComponent& w = Document_.Window();
    DragStart_ = DragNow_ = pt;
    DragButton_ = event->button();
    Moved_ = false;
    BandContainer_ = nullptr;
    BandToggle_ = nullptr;
    Guides_.clear();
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
        DragAdds_ = false;
        return;
    } else if (hit) {
        if (adding && event->button() == Qt::LeftButton) {
            if (Selection_.contains(hit)) {
                Selection_.removeAll(hit);
                update(WithHandles(ControlRect(*hit)));
                SelectionChanged();
                Drag_ = Drag::None;
                return;
            }
            SelectControl(hit, true);
        } else if (!Selection_.contains(hit)) {
            SelectControl(hit);
        }
        Drag_ = event->button() == Qt::LeftButton ? Drag::Move : Drag::None;
    } else {
        if (!adding)
            ClearSelection();
        DragAdds_ = adding;
        Drag_ = event->button() == Qt::LeftButton ? Drag::Band : Drag::None;
    }
    DragOrigins_.clear();
    for (FormComponent* c : Selection_)
        DragOrigins_ << QRect(c->Left(), c->Top(), c->Width(), c->Height());
    DragScreen_ = Selection_.isEmpty() ? QRect() : ControlRect(*Selection_.first());
    if (event->button() == Qt::RightButton) {
        Drag_ = Drag::None;
        PopupPoint_ = pt;
        PopupMenu_->popup(event->globalPosition().toPoint());
    }
}

void TfrmDesignClassic::SetBoundsTracked(FormComponent& c, int left, int top, int width, int height)
{
    if (c.Left() == left && c.Top() == top && c.Width() == width && c.Height() == height)
        return;
    update(WithHandles(ControlRect(c)));
    c.SetBounds(left, top, width, height);
    update(WithHandles(ControlRect(c)));
    Moved_ = true;
}

QPoint TfrmDesignClassic::GuideSnap(const QPoint& rawDelta, int dx, int dy)
{
    for (const QLine& l : Guides_)
        update(QRect(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1));
    Guides_.clear();
    std::vector<corvane::DesignRect> others;
    Document_.ForEachControl([&](FormComponent& c) {
        for (FormComponent* s : Selection_)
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
        const FormComponent& w = Document_.Window();
        const bool right = pt.x() >= w.Width() - WindowEdge, bottom = pt.y() >= w.Height() - WindowEdge;
        const int h = Locked_ ? -1 : HandleAt(pt);
        static const Qt::CursorShape handleCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                         Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                         Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (Locked_)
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
    if (!DragEdit_) {
        DragEdit_ = true;
        if (Drag_ == Drag::WindowSize)
            BeginEdit(QStringLiteral("Size Window"), {&Document_.Window()});
        else if (Drag_ == Drag::Move)
            BeginEdit(CommandText(QStringLiteral("Move"), Selection_), Selection_, true);
        else
            BeginEdit(CommandText(QStringLiteral("Size"), Selection_), Selection_);
    }
    if (Drag_ == Drag::WindowSize) {
        FormComponent& w = Document_.Window();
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
    if (Selection_.isEmpty() || DragOrigins_.size() != Selection_.size())
        return;
    if (Drag_ == Drag::Move) {
        // The first control snaps to the grid, or to the lines of the
        // controls near it; the others keep their distance.
        const QRect& first = DragOrigins_.first();
        int dx = Snap(first.left() + delta.x()) - first.left();
        int dy = Snap(first.top() + delta.y()) - first.top();
        const QPoint guided = GuideSnap(delta, dx, dy);
        dx = guided.x();
        dy = guided.y();
        for (int i = 0; i < Selection_.size(); ++i) {
            const QRect& o = DragOrigins_[i];
            SetBoundsTracked(*Selection_[i], o.left() + dx, o.top() + dy, o.width(), o.height());
        }
        return;
    }
    // Sizing with a handle moves that handle's edges to the grid.
    const QRect& o = DragOrigins_.first();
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
    SetBoundsTracked(*Selection_.first(), l, t, r - l, b - t);
}

void TfrmDesignClassic::mouseReleaseEvent(QMouseEvent* event)
{
    if (PreviewMode_ || event->button() != DragButton_)
        return;
    if (Drag_ != Drag::None)
        DragNow_ = event->position().toPoint();
    EndDrag();
}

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
    return search(Document_.Window());
}

void TfrmDesignClassic::Reparent(const QPoint& drop)
{
    // The panel under the pointer takes the dragged controls; a panel is
    // never dropped into itself or what it holds.
    const QList<FormComponent*> moving = TopLevelSelection();
    FormComponent* target = PanelUnder(drop, moving);
    FormComponent& into = target ? *target : Document_.Window();
    for (FormComponent* c : moving) {
        if (c->Parent() == &into)
            continue;
        const QPoint screen = ControlRect(*c).topLeft();
        if (!Document_.MoveControl(*c, into, into.Children().size()))
            continue;
        const QPoint local = screen - MenuPainter::ContainerOrigin(Document_, into);
        c->SetInt("Left", local.x());
        c->SetInt("Top", local.y());
    }
}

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
        const FormComponent& container = BandContainer_ ? *BandContainer_ : Document_.Window();
        BandContainer_ = BandToggle_ = nullptr;
        if (band.width() < DragThreshold && band.height() < DragThreshold) {
            if (toggle) {
                if (Selection_.contains(toggle))
                    Selection_.removeAll(toggle);
                else
                    Selection_ << toggle;
                SelectionChanged();
            }
            return;
        }
        QList<FormComponent*> picked = DragAdds_ ? Selection_ : QList<FormComponent*>();
        for (FormComponent* c : container.Controls())
            if (ControlRect(*c).intersects(band) && !picked.contains(c))
                picked << c;
        // (Two empty lists are not compared: Qt would pass null to memcmp.)
        if (!(picked.isEmpty() && Selection_.isEmpty()) && picked != Selection_) {
            Selection_ = picked;
            SelectionChanged();
        }
        return;
    }
    if (DragEdit_) {
        DragEdit_ = false;
        bool restructured = false;
        if (drag == Drag::Move && Moved_) {
            QList<FormComponent*> parents;
            for (FormComponent* c : Selection_)
                parents << c->Parent();
            Reparent(DragNow_);
            for (int i = 0; i < Selection_.size(); ++i)
                restructured = restructured || parents[i] != Selection_[i]->Parent();
            if (restructured)
                update();
        }
        EndEdit(QString(), restructured);
    }
    if (!Moved_)
        return;
    if (drag == Drag::Move || drag == Drag::Size)
        ReportMoveSize();
}

void TfrmDesignClassic::ReportMoveSize()
{
    // One control's rows take the new numbers; the rows several controls
    // share are shown anew (writing one's numbers would set them on all).
    if (Selection_.size() == 1)
        FormDesigner1MoveSizeControl(Selection_.first());
    else if (Selection_.size() > 1)
        FormDesigner1SelectControl(Selection_.first());
}

// ------------------------------------------------------------- the keyboard

void TfrmDesignClassic::MoveSelection(int dx, int dy, int dw, int dh)
{
    for (FormComponent* c : Selection_)
        SetBoundsTracked(*c, c->Left() + dx, c->Top() + dy, qMax(1, c->Width() + dw), qMax(1, c->Height() + dh));
    ReportMoveSize();
}

void TfrmDesignClassic::keyPressEvent(QKeyEvent* event)
{
    if (PreviewMode_) {
        if (event->key() == Qt::Key_Escape && isWindow())
            close();
        return;
    }
    if (Locked_ || Selection_.isEmpty()) {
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
    const FormComponent& first = *Selection_.first();
    if (SnapToGrid && GridSize > 1 && !(event->modifiers() & Qt::ControlModifier)) {
        const auto next = [this](int v, int dir) {
            const int below = (v >= 0 ? v / GridSize : -((-v + GridSize - 1) / GridSize)) * GridSize;
            if (dir > 0)
                return below + GridSize;
            return below == v ? v - GridSize : below;
        };
        if (size) {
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
    BeginEdit(CommandText(size ? QStringLiteral("Size") : QStringLiteral("Move"), Selection_), Selection_);
    if (size)
        MoveSelection(0, 0, dx, dy);
    else
        MoveSelection(dx, dy, 0, 0);
    EndEdit(size ? QStringLiteral("nudge size") : QStringLiteral("nudge move"));
}

// ------------------------------------------------------------------- undo

QString TfrmDesignClassic::CommandText(const QString& verb, const QList<FormComponent*>& controls)
{
    if (controls.size() == 1)
        return verb + QLatin1Char(' ') + DiscText::ToQString(controls.first()->Name());
    return verb + QStringLiteral(" %1 Controls").arg(controls.size());
}

void TfrmDesignClassic::BeginEdit(const QString& text, const QList<FormComponent*>& touched, bool mayRestructure)
{
    if (EditDepth_++ > 0 || Restoring_)
        return;
    Edit_ = std::make_unique<PendingEdit>();
    Edit_->text = text;
    Edit_->document = touched.isEmpty();
    if (Edit_->document || mayRestructure)
        Edit_->beforeText = ComposeMenuForm(Document_);
    for (FormComponent* c : touched)
        Edit_->before.push_back(Document_.CaptureState(*c));
    for (FormComponent* c : Selection_)
        Edit_->selection << Document_.PathOf(*c);
}

void TfrmDesignClassic::EndEdit(const QString& mergeKey, bool structural)
{
    if (EditDepth_ == 0 || --EditDepth_ > 0 || !Edit_)
        return;
    std::unique_ptr<PendingEdit> edit = std::move(Edit_);
    auto command = std::make_unique<DesignCommand>(*this, edit->text, mergeKey);
    if (edit->document || structural) {
        command->document_ = true;
        command->afterText_ = ComposeMenuForm(Document_);
        if (command->afterText_ == edit->beforeText)
            return;
        command->beforeText_ = std::move(edit->beforeText);
    } else {
        bool changed = false;
        for (const ComponentState& before : edit->before) {
            FormComponent* c = Document_.AtPath(before.path);
            command->after_.push_back(c ? Document_.CaptureState(*c) : before);
            changed = changed || !(command->after_.back() == before);
        }
        if (!changed)
            return;
        command->before_ = std::move(edit->before);
    }
    command->selectionBefore_ = edit->selection;
    for (FormComponent* c : Selection_)
        command->selectionAfter_ << Document_.PathOf(*c);
    UndoStack_->push(command.release());
}

void TfrmDesignClassic::RestoreSelection(const QList<std::vector<int>>& paths)
{
    Selection_.clear();
    for (const auto& path : paths)
        if (FormComponent* c = Document_.AtPath(path); c && c->IsControl())
            Selection_ << c;
    Painter_.ClearCache();
    SyncGeometry();
    update();
    FormDesigner1SelectControl(Selection_.isEmpty() ? nullptr : Selection_.first());
}

void TfrmDesignClassic::mnuUndoClick()
{
    if (!InEdit() && Drag_ == Drag::None)
        UndoStack_->undo();
}

void TfrmDesignClassic::mnuRedoClick()
{
    if (!InEdit() && Drag_ == Drag::None)
        UndoStack_->redo();
}

void TfrmDesignClassic::ConnectUndoStack()
{
    auto follow = [this] {
        UndoAction_->setEnabled(UndoStack_->canUndo());
        RedoAction_->setEnabled(UndoStack_->canRedo());
        UndoAction_->setText(UndoStack_->canUndo() ? QStringLiteral("&Undo ") + UndoStack_->undoText()
                                                   : QStringLiteral("&Undo"));
        RedoAction_->setText(UndoStack_->canRedo() ? QStringLiteral("&Redo ") + UndoStack_->redoText()
                                                   : QStringLiteral("&Redo"));
        // The tool bar's buttons keep a fixed caption, so the buttons beside
        // them stay where a click is aimed; the tip names the command.
        UndoAction_->setIconText(QStringLiteral("Undo"));
        RedoAction_->setIconText(QStringLiteral("Redo"));
        UndoAction_->setToolTip(QString(UndoAction_->text()).remove(QLatin1Char('&')));
        RedoAction_->setToolTip(QString(RedoAction_->text()).remove(QLatin1Char('&')));
    };
    connect(UndoStack_, &QUndoStack::indexChanged, this, follow);
    connect(UndoStack_, &QUndoStack::cleanChanged, this, follow);
    follow();
}

QUndoStack* TfrmDesignClassic::TakeUndoHistory()
{
    QUndoStack* history = UndoStack_;
    history->disconnect(this);
    history->setParent(nullptr);
    UndoStack_ = new QUndoStack(this);
    UndoStack_->setObjectName(QStringLiteral("UndoStack"));
    ConnectUndoStack();
    return history;
}

void TfrmDesignClassic::AdoptUndoHistory(QUndoStack* history)
{
    for (int i = 0; i < history->count(); ++i)
        static_cast<DesignCommand*>(const_cast<QUndoCommand*>(history->command(i)))->Retarget(*this);
    UndoStack_->disconnect(this);
    delete UndoStack_;
    UndoStack_ = history;
    UndoStack_->setParent(this);
    UndoStack_->setObjectName(QStringLiteral("UndoStack"));
    ConnectUndoStack();
}

// -------------------------------------------------------------- clipboard

QList<FormComponent*> TfrmDesignClassic::TopLevelSelection() const
{
    // In the order of the document, so that pasted controls stack as the
    // copied ones did.
    QList<FormComponent*> out;
    Document_.ForEachControl([&](FormComponent& c) {
        if (!Selection_.contains(&c))
            return;
        for (FormComponent* p = c.Parent(); p; p = p->Parent())
            if (Selection_.contains(p))
                return;
        out << &c;
    });
    return out;
}

void TfrmDesignClassic::mnuCopyClick()
{
    const QList<FormComponent*> top = TopLevelSelection();
    if (top.isEmpty())
        return;
    const std::vector<const FormComponent*> controls(top.begin(), top.end());
    QGuiApplication::clipboard()->setText(DiscText::ToQString(ComposeControls(controls)));
}

void TfrmDesignClassic::mnuCutClick()
{
    if (Selection_.isEmpty())
        return;
    mnuCopyClick();
    BeginEdit(CommandText(QStringLiteral("Cut"), Selection_));
    mnuDeleteClick();
    EndEdit();
}

void TfrmDesignClassic::PasteText(const std::string& text, FormComponent& parent, QPoint offset, bool atPoint)
{
    BeginEdit(QStringLiteral("Paste"));
    const std::vector<FormComponent*> added = PasteControls(Document_, parent, text);
    QPoint shift = offset;
    if (atPoint && !added.empty()) {
        int left = added.front()->Left(), top = added.front()->Top();
        for (FormComponent* c : added) {
            left = qMin(left, c->Left());
            top = qMin(top, c->Top());
        }
        shift = offset - QPoint(left, top);
    } else if (!added.empty() && &parent != &Document_.Window()) {
        // Into a panel: never outside what it shows.
        corvane::PasteBox group{added.front()->Left(), added.front()->Top(), 0, 0};
        int right = group.left, bottom = group.top;
        for (FormComponent* c : added) {
            group.left = qMin(group.left, c->Left());
            group.top = qMin(group.top, c->Top());
            right = qMax(right, c->Left() + c->Width());
            bottom = qMax(bottom, c->Top() + c->Height());
        }
        group.width = right - group.left;
        group.height = bottom - group.top;
        const corvane::PasteShift step = corvane::PasteIntoPanel(group, parent.Width(), parent.Height(), GridSize);
        shift = QPoint(step.dx, step.dy);
    }
    for (FormComponent* c : added) {
        c->SetInt("Left", c->Left() + shift.x());
        c->SetInt("Top", c->Top() + shift.y());
    }
    if (!added.empty()) {
        Selection_ = QList<FormComponent*>(added.begin(), added.end());
        if (Edit_ && EditDepth_ == 1)
            Edit_->text = CommandText(QStringLiteral("Paste"), Selection_);
    }
    EndEdit();
    if (added.empty())
        return;
    LastControl = added.back();
    SyncGeometry();
    SelectionChanged();
}

void TfrmDesignClassic::mnuPasteClick()
{
    const std::string text = DiscText::FromQString(QGuiApplication::clipboard()->text());
    // Into the one selected panel, else onto the window.
    FormComponent& parent = Selection_.size() == 1 && Selection_.first()->IsContainer() ? *Selection_.first()
                                                                                        : Document_.Window();
    PasteText(text, parent, QPoint(GridSize, GridSize), false);
}

void TfrmDesignClassic::PasteAt(QPoint pt)
{
    const std::string text = DiscText::FromQString(QGuiApplication::clipboard()->text());
    FormComponent* panel = PanelUnder(pt, {});
    FormComponent& parent = panel ? *panel : Document_.Window();
    PasteText(text, parent, pt - MenuPainter::ContainerOrigin(Document_, parent), true);
}

void TfrmDesignClassic::mnuDuplicateClick()
{
    const QList<FormComponent*> top = TopLevelSelection();
    if (top.isEmpty())
        return;
    BeginEdit(CommandText(QStringLiteral("Duplicate"), top));
    QList<FormComponent*> added;
    // Each control's copy goes where it is.
    QList<FormComponent*> parents;
    for (FormComponent* c : top)
        if (!parents.contains(c->Parent()))
            parents << c->Parent();
    for (FormComponent* parent : parents) {
        std::vector<const FormComponent*> group;
        for (FormComponent* c : top)
            if (c->Parent() == parent)
                group.push_back(c);
        for (FormComponent* c : PasteControls(Document_, *parent, ComposeControls(group))) {
            c->SetInt("Left", c->Left() + GridSize);
            c->SetInt("Top", c->Top() + GridSize);
            added << c;
        }
    }
    Selection_ = added;
    EndEdit();
    SyncGeometry();
    SelectionChanged();
}

void TfrmDesignClassic::mnuSelectAllClick()
{
    const FormComponent& container =
        Selection_.isEmpty() || !Selection_.first()->Parent() ? Document_.Window() : *Selection_.first()->Parent();
    const auto controls = container.Controls();
    Selection_ = QList<FormComponent*>(controls.begin(), controls.end());
    SelectionChanged();
}

// -------------------------------------------------------------- alignment

void TfrmDesignClassic::AlignSelection(Align how)
{
    if (Selection_.size() < corvane::AlignMinimum(how))
        return;
    BeginEdit(CommandText(QLatin1String(corvane::AlignToolText(how)), Selection_), Selection_);
    std::vector<corvane::DesignRect> rects;
    for (FormComponent* c : Selection_)
        rects.push_back(ToDesignRect(ControlRect(*c)));
    const FormComponent& w = Document_.Window();
    const MenuWindowMetrics m = MenuWindowMetrics::Of(Document_);
    const QPoint origin = m.ClientOrigin();
    corvane::AlignRects(how, rects,
                        {origin.x(), origin.y(), w.Width() - 2 * m.border, w.Height() - 2 * m.border - m.caption});
    for (int i = 0; i < Selection_.size(); ++i) {
        FormComponent& c = *Selection_[i];
        const QRect now = ControlRect(c);
        const corvane::DesignRect& r = rects[size_t(i)];
        SetBoundsTracked(c, c.Left() + r.left - now.left(), c.Top() + r.top - now.top(), r.width, r.height);
    }
    EndEdit();
    update();
    ReportMoveSize();
}

// ---------------------------------------------------------------- actions

void TfrmDesignClassic::CreateEditActions()
{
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
    connect(pasteHere, &QAction::triggered, this, [this] { PasteAt(PopupPoint_); });
    PopupMenu_->addAction(findChild<QAction*>(QStringLiteral("actDuplicate")));
    QMenu* align = PopupMenu_->addMenu(QStringLiteral("Align"));
    align->setObjectName(QStringLiteral("mnuAlign"));
    align->addActions(AlignActions_);
    if (!PreviewMode_)
        addActions(EditActions_);
    UpdateEditActions();
}

void TfrmDesignClassic::UpdateEditActions()
{
    const bool any = !Selection_.isEmpty();
    for (const char* name : {"actCut", "actCopy", "actDuplicate"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(any);
    for (QAction* a : AlignActions_)
        a->setEnabled(Selection_.size() >= corvane::AlignMinimum(Align(a->data().toInt())));
}

// ---------------------------------------------------------------- preview

TfrmDesignClassic* ShowTemplatePreview(QWidget* mainWindow, const QString& cfgPath)
{
    auto* preview = new TfrmDesignClassic(mainWindow, nullptr, true);
    // A window of its own with the system's frame and close box; Esc and
    // the template's Exit button close it too.
    preview->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->LoadMenuForm(cfgPath);
    const QString caption = FormText::ToQString(preview->Document().Window().Caption());
    preview->setWindowTitle(QStringLiteral("Preview - ") +
                            (caption.isEmpty() ? QFileInfo(cfgPath).completeBaseName() : caption));
    preview->show();
    return preview;
}
