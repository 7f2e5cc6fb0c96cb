#pragma once
// The design document: the menu window being designed (a MenuDocument),
// its undo history, the edit bracket that turns changes into commands, the
// selection and the designer's grid. It announces every change; the design
// window, the property panel, the palette, the Objects tree and Test Menu
// observe it and never talk to each other (as a map document in a tile
// editor).
#include "core/designer/menu_document.h"
#include "core/designer/menu_form_file.h"
#include "core/project/custom_error.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QUndoStack;
class QWidget;

namespace corvane::tarn {

// Where the menu file's reader and writer report: a plain message through
// the prompt, owned by the widget.
class FormPromptSink : public corvane::FormMessageSink {
public:
    explicit FormPromptSink(QWidget* owner) : owner_(owner) {}
    void ShowMessage(const std::string& text) override;

private:
    QWidget* owner_;
};

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);
    ~DesignDocument() override;

    corvane::MenuDocument& Document() { return Document_; }
    const corvane::MenuDocument& Document() const { return Document_; }
    corvane::FormComponent& Window() { return Document_.Window(); }

    // ---- the file ----------------------------------------------------------
    // Reads the menu form file anew: nothing to undo, nothing selected.
    // Failures show their own message (owned by `owner`); `error` receives
    // where a failed read stopped.
    bool Load(const QString& path, QWidget* owner, corvane::CustomError* error = nullptr);
    // Writes the design; the selection goes first. The clean state is the
    // caller's to mark (a working copy is no save).
    bool Save(const QString& path, QWidget* owner);

    // ---- the window's decoration -------------------------------------------
    void ShowCaption(bool show);
    void ShowSquare(bool square);
    void ShowFlatBorder(bool flat);
    // A BMP file, or "" for none.
    void ShowBackGround(const std::string& bmpFile);
    void SetIgnoreColor(int32_t color);
    void SetShaped(bool on);
    void SetSoundFile(const std::string& file);
    void SetRepeatSoundFile(bool on);
    bool Shaped() const { return Document_.Window().GetBool("Shaped"); }
    std::string SoundFile() const { return Document_.Window().GetString("SoundFile"); }
    bool RepeatSoundFile() const { return Document_.Window().GetBool("RepeatSoundFile"); }

    // ---- the grid ----------------------------------------------------------
    bool ShowGrid() const { return ShowGrid_; }
    bool SnapToGrid() const { return SnapToGrid_; }
    int GridSize() const { return GridSize_; }
    void SetShowGrid(bool on);
    void SetSnapToGrid(bool on);
    void SetGridSize(int size);

    // ---- the selection -----------------------------------------------------
    const QList<corvane::FormComponent*>& Selection() const { return Selection_; }
    // Replaces the selection (controls only, each once) and announces it.
    void SetSelection(const QList<corvane::FormComponent*>& controls);
    // Selects one control (none: the bare window); add keeps the others.
    void SelectControl(corvane::FormComponent* control, bool add = false);
    void ClearSelection();
    // The selected controls without those inside another selected one, in
    // the order of the document.
    QList<corvane::FormComponent*> TopLevelSelection() const;
    // The control placed last; null when it is gone.
    corvane::FormComponent* LastControl = nullptr;
    // Whether the component is still part of the design.
    bool Contains(const corvane::FormComponent* component) const;

    // ---- edits -------------------------------------------------------------
    // Every change of the design is one command on this stack; its clean
    // state is the design as the project last saved it.
    QUndoStack* UndoStack() const { return UndoStack_; }
    // An edit: what changes between the two calls becomes one command named
    // `text`. With `touched` only those components' names and values are
    // kept (property edits); without, the whole design (structural edits).
    // Nested edits belong to the outermost. A command of the same non-empty
    // merge key as the one on top of the stack joins it (typing in a row,
    // nudging the same selection).
    // `mayRestructure` keeps the whole design too, so that EndEdit may still
    // call the edit structural (a drag that ends in another panel).
    // The outermost EndEdit announces what changed.
    void BeginEdit(const QString& text, const QList<corvane::FormComponent*>& touched = {},
                   bool mayRestructure = false);
    void EndEdit(const QString& mergeKey = QString(), bool structural = false);
    bool InEdit() const { return EditDepth_ > 0; }
    // A command is putting the design back.
    bool Restoring() const { return Restoring_; }
    // Renames the edit being made (its text was not known at its start).
    void RenameEdit(const QString& text);
    void Undo();
    void Redo();
    // "Move Button0" or "Move 3 Controls".
    static QString CommandText(const QString& verb, const QList<corvane::FormComponent*>& controls);

    // The history outlives the design window: the design page keeps it
    // while another page shows (and across Save), and a document that shows
    // the same design again takes it over. The taker owns the stack.
    QUndoStack* TakeUndoHistory();
    void AdoptUndoHistory(QUndoStack* history);

    // ---- commands several views share --------------------------------------
    // Deletes the selected controls (a control inside a selected panel goes
    // with the panel) as one command.
    void DeleteSelection();

    // Announces changes made outside an edit (a drag in progress).
    void Announce(const QList<corvane::FormComponent*>& components) { emit changed(components); }

signals:
    // Values of these components changed (the window: its size, caption,
    // decoration); they are all alive.
    void changed(const QList<corvane::FormComponent*>& components);
    // Controls came, went or moved to another parent, or the design was
    // read anew: pointers other than the selection's may be gone.
    void structureChanged();
    void selectionChanged();
    void gridChanged();
    // The undo stack is another object (a history taken over).
    void undoStackReplaced();

private:
    friend class DesignCommand;
    struct PendingEdit;
    // Puts back what a command kept and selects what it names.
    void Restore(const QList<std::vector<int>>& selection, bool structural,
                 const QList<corvane::FormComponent*>& touched);

    corvane::MenuDocument Document_;
    QUndoStack* UndoStack_ = nullptr;
    int EditDepth_ = 0;
    bool Restoring_ = false;
    std::unique_ptr<PendingEdit> Edit_;
    QList<corvane::FormComponent*> Selection_;
    bool ShowGrid_ = true;
    bool SnapToGrid_ = true;
    int GridSize_ = 8;
};

} // namespace corvane::tarn
