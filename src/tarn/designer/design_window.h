#pragma once
// The design window: a view of the design document, the menu window as the
// player shows it with our run-time form designer on top (selection handles,
// moving and sizing with mouse and keys, rubber band, grid, the popup
// commands) and the palette protocol that places new controls. Every change
// goes through the document, which announces it to the other views.
#include "tarn/shell/main_window_fwd.h"
#include "core/designer/layout_tools.h"
#include "core/designer/menu_document.h"
#include "tarn/designer/design_document.h"
#include "tarn/designer/menu_painter.h"
#include "core/project/custom_error.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QUndoStack;

namespace corvane::tarn {

// Base of the menu window: the design document it shows and the painter.
class TfrmDesign : public QWidget {
    Q_OBJECT
public:
    // Without a document the window makes one of its own.
    explicit TfrmDesign(QWidget* parent = nullptr, DesignDocument* design = nullptr);

    DesignDocument& Design() { return *Design_; }
    const DesignDocument& Design() const { return *Design_; }
    corvane::MenuDocument& Document() { return Design_->Document(); }
    const corvane::MenuDocument& Document() const { return Design_->Document(); }

    bool IsShowCaption() const { return Document().IsShowCaption(); }
    bool IsSquare() const { return Document().IsSquare(); }
    bool IsBackGround() const { return Document().IsBackGround(); }
    bool IsFlatBorder() const { return Document().IsFlatBorder(); }
    int32_t GetIgnoreColor() const { return Document().GetIgnoreColor(); }
    bool Shaped() const { return Design_->Shaped(); }

protected:
    DesignDocument* Design_;
    MenuPainter Painter_;
};

class TfrmDesignClassic : public TfrmDesign {
    Q_OBJECT
public:
    // main may be null (benchmarks); a preview window ignores the designer's
    // notifications and never touches the panel or the palette.
    // Without a document the window makes one of its own (the preview,
    // benchmarks).
    TfrmDesignClassic(QWidget* parent, TfrmMain* main, bool previewMode, DesignDocument* design = nullptr);
    ~TfrmDesignClassic() override;

    bool IsPreviewMode() const { return PreviewMode_; }

    // The menu form file. Failures show their own message; false then.
    // error (when given) receives where a failed read stopped.
    bool LoadMenuForm(const QString& path, corvane::CustomError* error = nullptr);
    bool SaveMenuForm(const QString& path);
    // Takes size and everything else from the document, updates the
    // handles and repaints (after each change the document announces).
    void RefreshDesign();

    // ---- the designer (FormDesigner1) --------------------------------------
    // While a palette control is pending the designer ignores the mouse.
    bool DesignerLocked() const { return !PreviewMode_ && !PendingControlKind().isEmpty(); }
    const QList<corvane::FormComponent*>& Selection() const { return Design_->Selection(); }
    // Selects one control (none: the bare window); add keeps the others.
    void SelectControl(corvane::FormComponent* control, bool add = false) { Design_->SelectControl(control, add); }
    void ClearSelection() { Design_->ClearSelection(); }
    QMenu* PopupMenu() const { return PopupMenu_; }

    // ---- the palette protocol and placing controls -------------------------
    QString PendingControlKind() const;
    void SetPendingControlKind(const QString& kind);
    // A left press on the window at a point in window coordinates; true when
    // it placed a control.
    bool FormDesigner1Message(QPoint windowPoint);
    corvane::FormComponent* FindPanelAt(corvane::FormComponent& container, const corvane::FormComponent* window);
    bool DrawControl(corvane::FormComponent& parent, int x, int y);
    // What a new control of some kinds starts with (a label's transparency,
    // its size from its text).
    void StartAsPlaced(corvane::FormComponent& control);
    // A picture control's picture's size; empty for others and for none.
    static QSize PictureSize(const corvane::FormComponent& control);
    // Makes the one selected picture as large as its picture (one command).
    void mnuSizeToPictureClick();
    // The main editor of a control, as a double click opens it: a button's
    // Action dialog, the caption of a label, link or panel in place
    // (Enter keeps it, Escape drops it; one command).
    void EditAction(corvane::FormComponent& control);
    void EditCaption(corvane::FormComponent& control);
    QLineEdit* CaptionEditor() const { return CaptionEditor_; }
    void ShowControl();

    void FormActivate();

    // ---- popup commands ----------------------------------------------------
    void mnuBringtoFrontClick();
    void mnuSendToBackClick();
    void mnuDeleteClick();

    // ---- undo (the document's history) --------------------------------------
    QUndoStack* UndoStack() const { return Design_->UndoStack(); }

    // ---- the Edit menu -----------------------------------------------------
    void mnuUndoClick();
    void mnuRedoClick();
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    // Pastes with the controls' top-left corner at a point in window coordinates.
    void PasteAt(QPoint windowPoint);
    void mnuDuplicateClick();
    void mnuSelectAllClick();

    // ---- alignment ---------------------------------------------------------
    using Align = corvane::AlignTool;
    void AlignSelection(Align how);
    // The designer's actions by objectName ("actUndo", "actAlignLefts"...).
    QList<QAction*> EditActions() const { return EditActions_; }
    QList<QAction*> AlignActions() const { return AlignActions_; }
    // The guide lines shown while dragging, in window coordinates.
    QList<QLine> GuideLines() const { return Guides_; }

    // Window coordinates <-> the client coordinates of the window.
    QPoint ClientOrigin() const { return MenuWindowMetrics::Of(Document()).ClientOrigin(); }
    // The deepest, front-most control under a point in window coordinates.
    corvane::FormComponent* ControlAt(QPoint windowPoint) const;
    QRect ControlRect(const corvane::FormComponent& control) const
    {
        return MenuPainter::ControlRect(Document(), control);
    }

signals:
    // The window's size or position in its host changed.
    void GeometryChanged();
    // A palette control was placed: the palette's item goes up.
    void ControlPlaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Place: the drag that sizes a control just placed.
    enum class Drag { None, Pending, Move, Size, Band, WindowSize, Place };
    // Handles: 0..7 clockwise from the top-left corner; -1 none.
    int HandleAt(QPoint windowPoint) const;
    QRect HandleRect(const QRect& control, int handle) const;
    QRect WithHandles(const QRect& r) const { return r.adjusted(-4, -4, 4, 4); }
    void RepaintControls(const QList<corvane::FormComponent*>& controls);
    int Snap(int v) const;
    void SyncGeometry();
    // The document's announcements.
    void DesignChanged();
    void SelectionShown();
    void SetSelection(const QList<corvane::FormComponent*>& controls) { Design_->SetSelection(controls); }
    void MoveSelection(int dx, int dy, int dw, int dh);
    void SetBoundsTracked(corvane::FormComponent& c, int left, int top, int width, int height);
    // Ends the drag in progress as its button's release does.
    void EndDrag();
    void EndCaptionEdit(bool commit);
    void CreateEditActions();
    void ConnectUndoStack();
    void UpdateEditActions();
    // The edit bracket of the document.
    void BeginEdit(const QString& text, const QList<corvane::FormComponent*>& touched = {},
                   bool mayRestructure = false)
    {
        Design_->BeginEdit(text, touched, mayRestructure);
    }
    void EndEdit(const QString& mergeKey = QString(), bool structural = false) { Design_->EndEdit(mergeKey, structural); }
    static QString CommandText(const QString& verb, const QList<corvane::FormComponent*>& controls)
    {
        return DesignDocument::CommandText(verb, controls);
    }
    int GridSize() const { return Design_->GridSize(); }
    void PasteText(const std::string& text, corvane::FormComponent& parent, QPoint offset, bool atPoint);
    corvane::FormComponent* PanelUnder(QPoint windowPoint, const QList<corvane::FormComponent*>& excluded) const;
    void Reparent(const QPoint& dropPoint);
    // The offset to move the selection by: the grid's (dx, dy), or the guide
    // lines' within reach of the raw drag offset.
    QPoint GuideSnap(const QPoint& rawDelta, int dx, int dy);

    QAction* UndoAction_ = nullptr;
    QAction* RedoAction_ = nullptr;
    QList<QAction*> EditActions_;
    QList<QAction*> AlignActions_;
    QList<QLine> Guides_;
    corvane::FormComponent* BandContainer_ = nullptr;
    bool BandPending_ = false; // Ctrl-press on a panel: band or toggle
    corvane::FormComponent* BandToggle_ = nullptr;
    bool DragEdit_ = false;  // the drag's command is open
    QRect DragScreen_;        // the first selected control at the press, window coordinates
    QPoint PopupPoint_;
    QPointer<QLineEdit> CaptionEditor_;
    std::vector<int> CaptionPath_; // the control whose caption it edits

    TfrmMain* Main_;
    bool PreviewMode_;
    QString PendingNoMain_;
    QMenu* PopupMenu_ = nullptr;

    // The drag in progress.
    Drag Drag_ = Drag::None;
    Qt::MouseButton DragButton_ = Qt::NoButton;
    QPoint DragStart_;
    QPoint DragNow_;
    int DragHandle_ = -1;
    QList<QRect> DragOrigins_; // model bounds of the selection at the press
    QSize WindowOrigin_;
    bool DragAdds_ = false;
    bool Moved_ = false;
};

// The template preview of the new-project wizard: a window of its own,
// centred over the main window, showing the menu form file. The owner frees it.
TfrmDesignClassic* ShowTemplatePreview(QWidget* mainWindow, const QString& cfgPath);

} // namespace corvane::tarn
