#include "designer/design_window.h"

#include "designer/control_palette.h"
#include "designer/menu_controls.h"
#include "designer/menu_form_file.h"
#include "shell/main_window.h"
#include "shell/prompt.h"
#include "shell/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QFileInfo>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

using namespace corvane;

namespace {

// The file operations show their failures in a plain message box.
class PromptSink : public FormMessageSink {
public:
    explicit PromptSink(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const std::string& text) override
    {
        Prompt::instance().message(parent_, Prompt::Kind::Notice, FromBytes(text));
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

} // namespace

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

    // A new window, as its class creates it; a design window sits at 10, 10.
    if (!PreviewMode_)
        Document_.Window().SetBounds(10, 10, Document_.Window().Width(), Document_.Window().Height());
    SyncGeometry();
}

TfrmDesignClassic::~TfrmDesignClassic() = default;

bool TfrmDesignClassic::LoadMenuForm(const QString& path, CustomError* error)
{
    Selection_.clear();
    LastControl = nullptr;
    Painter_.ClearCache();
    PromptSink sink(this);
    const bool ok = corvane::LoadMenuForm(Document_, ToFsPath(path), sink, error);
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
    return ok;
}

bool TfrmDesignClassic::SaveMenuForm(const QString& path)
{
    // The designer removes its selection before it writes.
    ClearSelection();
    PromptSink sink(this);
    return corvane::SaveMenuForm(Document_, ToFsPath(path), sink);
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
    FormComponent* c = Document_.CreateControl(ToBytes(PendingControlKind()), parent, x, y);
    if (c)
        LastControl = c;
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
    if (!control) {
        Properties_->ShowProperties(nullptr);
        RowsLocked = false;
    } else if (Selection_.size() == 1) {
        Properties_->ShowProperties(control);
        update(WithHandles(ControlRect(*control)));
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
    for (FormComponent* c : Selection_)
        Document_.BringToFront(*c);
    update();
}

void TfrmDesignClassic::mnuSendToBackClick()
{
    if (Selection_.isEmpty())
        return;
    // Backwards, so that several controls keep their order among themselves.
    for (auto it = Selection_.rbegin(); it != Selection_.rend(); ++it)
        Document_.SendToBack(**it);
    update();
}

void TfrmDesignClassic::mnuDeleteClick()
{
    if (Selection_.isEmpty())
        return;
    const QList<FormComponent*> doomed = Selection_;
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
    if (Main_)
        if (QAction* del = ControlPalette::DeleteItem(*Main_))
            del->setChecked(false);
    update();
    FormDesigner1SelectControl(nullptr);
}

// --------------------------------------------------------------- the mouse

int TfrmDesignClassic::Snap(int v) const
{
    if (!SnapToGrid || GridSize <= 1)
        return v;
    const int half = GridSize / 2;
    return (v >= 0 ? (v + half) / GridSize : -((-v + half) / GridSize)) * GridSize;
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
    if (event->button() == Qt::RightButton) {
        Drag_ = Drag::None;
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
        // The first control snaps to the grid; the others keep their distance.
        const QRect& first = DragOrigins_.first();
        const int dx = Snap(first.left() + delta.x()) - first.left();
        const int dy = Snap(first.top() + delta.y()) - first.top();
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
    EndDrag();
}

void TfrmDesignClassic::EndDrag()
{
    const Drag drag = Drag_;
    Drag_ = Drag::None;
    DragButton_ = Qt::NoButton;
    if (drag == Drag::Band) {
        // The band selects the controls it touches directly on the window.
        const QRect band = QRect(DragStart_, DragNow_).normalized();
        update(band.adjusted(-1, -1, 1, 1));
        if (band.width() < DragThreshold && band.height() < DragThreshold)
            return;
        QList<FormComponent*> picked = DragAdds_ ? Selection_ : QList<FormComponent*>();
        for (FormComponent* c : Document_.Window().Controls())
            if (ControlRect(*c).intersects(band) && !picked.contains(c))
                picked << c;
        if (picked != Selection_) {
            Selection_ = picked;
            SelectionChanged();
        }
        return;
    }
    if (!Moved_)
        return;
    if (drag == Drag::Move || drag == Drag::Size)
        for (FormComponent* c : Selection_)
            FormDesigner1MoveSizeControl(c);
}

// ------------------------------------------------------------- the keyboard

void TfrmDesignClassic::MoveSelection(int dx, int dy, int dw, int dh)
{
    for (FormComponent* c : Selection_)
        SetBoundsTracked(*c, c->Left() + dx, c->Top() + dy, qMax(1, c->Width() + dw), qMax(1, c->Height() + dh));
    for (FormComponent* c : Selection_)
        FormDesigner1MoveSizeControl(c);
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
    if (size)
        MoveSelection(0, 0, dx, dy);
    else
        MoveSelection(dx, dy, 0, 0);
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
    const QString caption = FromBytes(preview->Document().Window().Caption());
    preview->setWindowTitle(QStringLiteral("Preview - ") +
                            (caption.isEmpty() ? QFileInfo(cfgPath).completeBaseName() : caption));
    preview->show();
    return preview;
}
