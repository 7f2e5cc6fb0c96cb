#pragma once
// The design window: the menu window as the player shows it, drawn from its
// MenuDocument, with our run-time form designer on top (selection handles,
// moving and sizing with mouse and keys, rubber band, grid, the popup
// commands) and the palette protocol that places new controls.
#include "tarn/shell/main_window_fwd.h"
#include "core/designer/layout_tools.h"
#include "core/designer/menu_document.h"
#include "tarn/designer/menu_painter.h"
#include "tarn/designer/property_panel_link.h"
#include "core/project/custom_error.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QUndoStack;
class DesignCommand;

// Base of the menu window: the document and its decoration (CoolFormHook1,
// BitmapFormSkin1, Shaped).
class TfrmDesign : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDesign(QWidget* parent = nullptr);

    corvane::MenuDocument& Document() { return Document_; }
    const corvane::MenuDocument& Document() const { return Document_; }

    void ShowCaption(bool show);
    void ShowSquare(bool square);
    void ShowFlatBorder(bool flat);
    // A BMP file, or "" for none.
    void ShowBackGround(const std::string& bmpFile);
    void SetIgnoreColor(int32_t color);
    bool IsShowCaption() const { return Document_.IsShowCaption(); }
    bool IsSquare() const { return Document_.IsSquare(); }
    bool IsBackGround() const { return Document_.IsBackGround(); }
    bool IsFlatBorder() const { return Document_.IsFlatBorder(); }
    int32_t GetIgnoreColor() const { return Document_.GetIgnoreColor(); }
    bool Shaped() const { return Document_.Window().GetBool("Shaped"); }
    void SetShaped(bool on) { Document_.Window().SetBool("Shaped", on); }

protected:
    // Every decoration change repaints the window, as the hook does.
    virtual void DecorationChanged() { update(); }

    corvane::MenuDocument Document_;
    MenuPainter Painter_;
};

class TfrmDesignClassic : public TfrmDesign {
    Q_OBJECT
public:
    // main may be null (benchmarks); a preview window ignores the designer's
    // notifications and never touches the panel or the palette.
    TfrmDesignClassic(QWidget* parent, TfrmMain* main, bool previewMode);
    ~TfrmDesignClassic() override;

    // Fields.
    corvane::FormComponent* LastControl = nullptr;
    bool IsPreviewMode() const { return PreviewMode_; }
    bool RowsLocked = false;

    std::string SoundFile() const { return Document_.Window().GetString("SoundFile"); }
    void SetSoundFile(const std::string& v) { Document_.Window().SetString("SoundFile", v); }
    bool RepeatSoundFile() const { return Document_.Window().GetBool("RepeatSoundFile"); }
    void SetRepeatSoundFile(bool v) { Document_.Window().SetBool("RepeatSoundFile", v); }

    // The menu form file. Failures show their own message; false then.
    // error (when given) receives where a failed read stopped.
    bool LoadMenuForm(const QString& path, corvane::CustomError* error = nullptr);
    bool SaveMenuForm(const QString& path);
    // Takes size and everything else from the document, updates the
    // handles and repaints (the property panel calls it after each change).
    void RefreshDesign();

    // ---- the designer (FormDesigner1) --------------------------------------
    bool ShowGrid = true;
    bool SnapToGrid = true;
    int GridSize = 8;
    // While a palette control is pending the designer ignores the mouse.
    void LockDesigner() { Locked_ = true; }
    void UnlockDesigner() { Locked_ = false; }
    bool DesignerLocked() const { return Locked_; }
    const QList<corvane::FormComponent*>& Selection() const { return Selection_; }
    // Selects one control (none: the bare window); add keeps the others.
    void SelectControl(corvane::FormComponent* control, bool add = false);
    void ClearSelection();
    QMenu* PopupMenu() const { return PopupMenu_; }
    PropertyPanel& Properties() { return *Properties_; }

    // ---- the palette protocol and placing controls -------------------------
    QString PendingControlKind() const;
    void SetPendingControlKind(const QString& kind);
    // A left press on the window at a point in window coordinates; true when
    // it placed a control.
    bool FormDesigner1Message(QPoint windowPoint);
    corvane::FormComponent* FindPanelAt(corvane::FormComponent& container, const corvane::FormComponent* window);
    bool DrawControl(corvane::FormComponent& parent, int x, int y);
    void ShowControl();

    // ---- notifications -----------------------------------------------------
    void FormDesigner1SelectControl(corvane::FormComponent* control);
    void UpdateDeleteButton();
    void FormDesigner1MoveSizeControl(corvane::FormComponent* control);
    void FormResize();
    void FormActivate();

    // ---- popup commands ----------------------------------------------------
    void mnuBringtoFrontClick();
    void mnuSendToBackClick();
    void mnuDeleteClick();

    // ---- undo --------------------------------------------------------------
    // Every change of the design is one command on this stack; its clean
    // state is the design as the project last saved it.
    QUndoStack* UndoStack() const { return UndoStack_; }
    // The history outlives the window: the design page keeps it while
    // another page shows (and across Save), and a window that shows the same
    // design again takes it over. The taker owns the stack it is given.
    QUndoStack* TakeUndoHistory();
    void AdoptUndoHistory(QUndoStack* history);
    // An edit: what changes between the two calls becomes one command named
    // `text`. With `touched` only those components' names and values are
    // kept (property edits); without, the whole design (structural edits).
    // Nested edits belong to the outermost. A command of the same non-empty
    // merge key as the one on top of the stack joins it (typing in a row,
    // nudging the same selection).
    // `mayRestructure` keeps the whole design too, so that EndEdit may still
    // call the edit structural (a drag that ends in another panel).
    void BeginEdit(const QString& text, const QList<corvane::FormComponent*>& touched = {},
                   bool mayRestructure = false);
    void EndEdit(const QString& mergeKey = QString(), bool structural = false);
    bool InEdit() const { return EditDepth_ > 0; }
    // "Move Button0" or "Move 3 Controls".
    static QString CommandText(const QString& verb, const QList<corvane::FormComponent*>& controls);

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
    QPoint ClientOrigin() const { return MenuWindowMetrics::Of(Document_).ClientOrigin(); }
    // The deepest, front-most control under a point in window coordinates.
    corvane::FormComponent* ControlAt(QPoint windowPoint) const;
    QRect ControlRect(const corvane::FormComponent& control) const
    {
        return MenuPainter::ControlRect(Document_, control);
    }

signals:
    // The window's size or position in its host changed.
    void GeometryChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void DecorationChanged() override;

private:
    enum class Drag { None, Pending, Move, Size, Band, WindowSize };
    // Handles: 0..7 clockwise from the top-left corner; -1 none.
    int HandleAt(QPoint windowPoint) const;
    QRect HandleRect(const QRect& control, int handle) const;
    QRect WithHandles(const QRect& r) const { return r.adjusted(-4, -4, 4, 4); }
    void RepaintControls(const QList<corvane::FormComponent*>& controls);
    int Snap(int v) const;
    void SyncGeometry();
    void SelectionChanged();
    void MoveSelection(int dx, int dy, int dw, int dh);
    void SetBoundsTracked(corvane::FormComponent& c, int left, int top, int width, int height);
    // Ends the drag in progress as its button's release does.
    void EndDrag();
    void UncheckPalette();
    friend class DesignCommand;
    void CreateEditActions();
    void ConnectUndoStack();
    void ReportMoveSize();
    void UpdateEditActions();
    // Puts back what a command kept and selects what it names.
    void RestoreSelection(const QList<std::vector<int>>& paths);
    QList<corvane::FormComponent*> TopLevelSelection() const;
    void PasteText(const std::string& text, corvane::FormComponent& parent, QPoint offset, bool atPoint);
    corvane::FormComponent* PanelUnder(QPoint windowPoint, const QList<corvane::FormComponent*>& excluded) const;
    void Reparent(const QPoint& dropPoint);
    // The offset to move the selection by: the grid's (dx, dy), or the guide
    // lines' within reach of the raw drag offset.
    QPoint GuideSnap(const QPoint& rawDelta, int dx, int dy);

    QUndoStack* UndoStack_ = nullptr;
    QAction* UndoAction_ = nullptr;
    QAction* RedoAction_ = nullptr;
    int EditDepth_ = 0;
    bool Restoring_ = false; // a command is putting the design back
    struct PendingEdit;
    std::unique_ptr<PendingEdit> Edit_;
    QList<QAction*> EditActions_;
    QList<QAction*> AlignActions_;
    QList<QLine> Guides_;
    corvane::FormComponent* BandContainer_ = nullptr;
    bool BandPending_ = false; // Ctrl-press on a panel: band or toggle
    corvane::FormComponent* BandToggle_ = nullptr;
    bool DragEdit_ = false;  // the drag's command is open
    QRect DragScreen_;        // the first selected control at the press, window coordinates
    QPoint PopupPoint_;

    TfrmMain* Main_;
    bool PreviewMode_;
    bool Locked_ = false;
    QString PendingNoMain_;
    std::unique_ptr<PropertyPanel> Properties_;
    QMenu* PopupMenu_ = nullptr;
    QList<corvane::FormComponent*> Selection_;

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
