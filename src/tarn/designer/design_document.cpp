/*
 * Holds the menu design being edited and turns edits into undo steps. BeginEdit captures the state
 * before a change, the caller changes Document_, and EndEdit pushes a DesignCommand if something
 * differs; pairs may nest, and only the outermost one counts. Undo and redo go through
 * DesignCommand::Apply, which writes the stored states or form text back and lets Restore find the
 * selection again. Selection_ and LastControl point into Document_, so they are dropped before
 * what they point to is replaced or removed, while the history keeps paths.
 */
#include "tarn/designer/design_document.h"

#include "core/designer/menu_form_file.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"

#include <QUndoStack>
#include <QWidget>

namespace corvane::tarn {

void FormPromptSink::ShowMessage(const std::string& text)
{
    Prompt::instance().message(owner_, Prompt::Kind::Notice, HostPath::ToQString(text));
}

namespace {

// A component counts as inside itself; a null c is inside nothing.
bool Inside(const FormComponent* c, const FormComponent* ancestor)
{
    for (const FormComponent* p = c; p; p = p->Parent())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

// ============================================================ the commands

struct DesignDocument::PendingEdit {
    QString text;
    bool document = false;
    // Filled only when the edit covers the whole design or may restructure it, as composing the
    // text means writing out the entire form.
    std::string beforeText;
    std::vector<ComponentState> before;
    // Paths instead of pointers, since undoing a structural edit reads the design anew.
    QList<std::vector<int>> selection;
};

// One change of the design. Property edits keep the states of the
// components they touched; structural edits keep the whole design as the
// menu form text, which reads back to the same document byte for byte.
class DesignCommand : public QUndoCommand {
public:
    DesignCommand(DesignDocument& design, const QString& text, QString mergeKey)
        : QUndoCommand(text), design_(&design), key_(std::move(mergeKey))
    {
    }
    // The undo stack offers two commands for merging only when their ids are equal and not -1, so
    // an empty key keeps a command separate.
    int id() const override { return key_.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        auto* o = static_cast<const DesignCommand*>(other);
        // The shared id says only that both have a key; the key itself decides here. Both must
        // also store their change in the same form.
        if (o->key_ != key_ || o->document_ != document_)
            return false;
        if (!document_) {
            if (o->after_.size() != after_.size())
                return false;
            for (size_t i = 0; i < after_.size(); ++i)
                if (o->after_[i].path != after_[i].path)
                    return false;
            // Only the after side is taken over. Moves from 10 to 11 and from 11 to 12 become one
            // step that undoes from 12 to 10.
            after_ = o->after_;
        } else {
            afterText_ = o->afterText_;
        }
        selectionAfter_ = o->selectionAfter_;
        return true;
    }
    void undo() override { Apply(false); }
    void redo() override
    {
        // Pushing the command finds its change done already.
        if (first_) {
            first_ = false;
            return;
        }
        Apply(true);
    }
    // The history goes on in another document that holds the same design.
    void Retarget(DesignDocument& design) { design_ = &design; }

    bool document_ = false;
    std::string beforeText_, afterText_;
    std::vector<ComponentState> before_, after_;
    QList<std::vector<int>> selectionBefore_, selectionAfter_;

private:
    void Apply(bool forward)
    {
        MenuDocument& doc = design_->Document_;
        // While this is set, BeginEdit captures nothing, so the replay is not recorded as a new
        // edit.
        design_->Restoring_ = true;
        // Reading the form back may replace the components, so the pointers go first; Restore
        // selects again by path.
        design_->Selection_.clear();
        design_->LastControl = nullptr;
        QList<FormComponent*> touched;
        if (document_) {
            CustomError error;
            ReadMenuForm(doc, forward ? afterText_ : beforeText_, error);
        } else {
            for (const ComponentState& state : forward ? after_ : before_)
                if (FormComponent* c = doc.RestoreState(state))
                    touched << c;
        }
        design_->Restoring_ = false;
        // Runs after Restoring_ is off, because it sends signals whose receivers may begin edits
        // of their own.
        design_->Restore(forward ? selectionAfter_ : selectionBefore_, document_, touched);
    }

    DesignDocument* design_;
    QString key_;
    bool first_ = true;
};

// ========================================================== DesignDocument

DesignDocument::DesignDocument(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DesignDocument"));
    UndoStack_ = new QUndoStack(this);
    UndoStack_->setObjectName(QStringLiteral("UndoStack"));
}

DesignDocument::~DesignDocument()
{
    // The stack goes first: its last signals must not reach a document half gone.
    UndoStack_->disconnect();
    delete UndoStack_;
}

bool DesignDocument::Load(const QString& path, QWidget* owner, CustomError* error)
{
    // The old steps hold paths and texts of the previous design and would not fit the one being
    // loaded.
    UndoStack_->clear();
    Selection_.clear();
    LastControl = nullptr;
    FormPromptSink sink(owner);
    const bool ok = corvane::LoadMenuForm(Document_, HostPath::ToFsPath(path), sink, error);
    // The grid would cover a background picture.
    if (Document_.IsBackGround())
        ShowGrid_ = false;
    // Sent whether or not loading succeeded, since the old selection and history are gone in
    // either case.
    emit structureChanged();
    emit gridChanged();
    emit selectionChanged();
    return ok;
}

bool DesignDocument::Save(const QString& path, QWidget* owner)
{
    // The selection is dropped before writing and is not put back afterwards.
    ClearSelection();
    FormPromptSink sink(owner);
    return corvane::SaveMenuForm(Document_, HostPath::ToFsPath(path), sink);
}

// ------------------------------------------------------------- decoration

void DesignDocument::ShowCaption(bool show)
{
    // This setter and those below change the document directly and push no undo step; a caller
    // that wants one wraps the call in BeginEdit and EndEdit.
    Document_.ShowCaption(show);
    emit changed({&Document_.Window()});
}

void DesignDocument::ShowSquare(bool square)
{
    Document_.ShowSquare(square);
    emit changed({&Document_.Window()});
}

void DesignDocument::ShowFlatBorder(bool flat)
{
    Document_.ShowFlatBorder(flat);
    emit changed({&Document_.Window()});
}

void DesignDocument::ShowBackGround(const std::string& bmpFile)
{
    Document_.ShowBackGround(bmpFile);
    emit changed({&Document_.Window()});
}

void DesignDocument::SetIgnoreColor(int32_t color)
{
    Document_.SetIgnoreColor(color);
    emit changed({&Document_.Window()});
}

void DesignDocument::SetShaped(bool on)
{
    Document_.Window().SetBool("Shaped", on);
    emit changed({&Document_.Window()});
}

void DesignDocument::SetSoundFile(const std::string& file)
{
    Document_.Window().SetString("SoundFile", file);
    emit changed({&Document_.Window()});
}

void DesignDocument::SetRepeatSoundFile(bool on)
{
    Document_.Window().SetBool("RepeatSoundFile", on);
    emit changed({&Document_.Window()});
}

// ------------------------------------------------------------------ grid

void DesignDocument::SetShowGrid(bool on)
{
    ShowGrid_ = on;
    emit gridChanged();
}

void DesignDocument::SetSnapToGrid(bool on)
{
    SnapToGrid_ = on;
    emit gridChanged();
}

void DesignDocument::SetGridSize(int size)
{
    GridSize_ = size;
    emit gridChanged();
}

// -------------------------------------------------------------- selection

bool DesignDocument::Contains(const FormComponent* component) const
{
    // The window itself counts as contained, and null does not. The walk reads the component, so a
    // pointer to a freed one must not be passed.
    for (const FormComponent* p = component; p; p = p->Parent())
        if (p == &Document_.Window())
            return true;
    return false;
}

void DesignDocument::SetSelection(const QList<FormComponent*>& controls)
{
    // The list passed in must not be Selection_ itself, as it would be emptied here before it is
    // read. Nulls, non-controls and repeats are skipped: A, null, A, B gives A, B.
    Selection_.clear();
    for (FormComponent* c : controls)
        if (c && c->IsControl() && !Selection_.contains(c))
            Selection_ << c;
    emit selectionChanged();
}

void DesignDocument::SelectControl(FormComponent* control, bool add)
{
    if (!control) {
        ClearSelection();
        return;
    }
    // Adding a control that is already selected keeps it selected; this does not toggle. The copy
    // also keeps SetSelection from clearing its own input.
    QList<FormComponent*> next = add ? Selection_ : QList<FormComponent*>();
    if (!next.contains(control))
        next << control;
    SetSelection(next);
}

void DesignDocument::ClearSelection() { SetSelection({}); }

QList<FormComponent*> DesignDocument::TopLevelSelection() const
{
    // In the order of the document, so that pasted controls stack as the
    // copied ones did.
    QList<FormComponent*> out;
    Document_.ForEachControl([&](FormComponent& c) {
        if (!Selection_.contains(&c))
            return;
        // With a panel and a button inside it both selected, the button finds its panel here and
        // is left out, so only the panel is returned.
        for (FormComponent* p = c.Parent(); p; p = p->Parent())
            if (Selection_.contains(p))
                return;
        out << &c;
    });
    return out;
}

// ------------------------------------------------------------------ edits

QString DesignDocument::CommandText(const QString& verb, const QList<FormComponent*>& controls)
{
    // One control gives "Delete" and its name, three give "Delete 3 Controls".
    if (controls.size() == 1)
        return verb + QLatin1Char(' ') + DiscText::ToQString(controls.first()->Name());
    return verb + QStringLiteral(" %1 Controls").arg(controls.size());
}

void DesignDocument::BeginEdit(const QString& text, const QList<FormComponent*>& touched, bool mayRestructure)
{
    // The depth grows even when nothing is captured, so each call needs its EndEdit. For two
    // nested pairs it goes 1, 2, 1, 0, and the step is made at 0.
    if (EditDepth_++ > 0 || Restoring_)
        return;
    Edit_ = std::make_unique<PendingEdit>();
    Edit_->text = text;
    // An empty list means that the touched components are not known, so the whole design is kept
    // as text.
    Edit_->document = touched.isEmpty();
    // EndEdit can store a structural change only with this text, so a caller that may pass
    // structural there has to pass mayRestructure here.
    if (Edit_->document || mayRestructure)
        Edit_->beforeText = ComposeMenuForm(Document_);
    for (FormComponent* c : touched)
        Edit_->before.push_back(Document_.CaptureState(*c));
    for (FormComponent* c : Selection_)
        Edit_->selection << Document_.PathOf(*c);
}

void DesignDocument::RenameEdit(const QString& text)
{
    // An inner edit cannot rename the step of the outer one.
    if (Edit_ && EditDepth_ == 1)
        Edit_->text = text;
}

void DesignDocument::EndEdit(const QString& mergeKey, bool structural)
{
    // Also returns when the edit began during a replay: the depth is brought back, but there is
    // nothing to push. The merge key and structural flag of the outermost call are the ones used.
    if (EditDepth_ == 0 || --EditDepth_ > 0 || !Edit_)
        return;
    std::unique_ptr<PendingEdit> edit = std::move(Edit_);
    auto command = std::make_unique<DesignCommand>(*this, edit->text, mergeKey);
    QList<FormComponent*> touched;
    if (edit->document || structural) {
        command->document_ = true;
        command->afterText_ = ComposeMenuForm(Document_);
        // Equal texts mean that the edit changed nothing, and no empty step is pushed.
        if (command->afterText_ == edit->beforeText)
            return;
        command->beforeText_ = std::move(edit->beforeText);
    } else {
        bool changed = false;
        for (const ComponentState& before : edit->before) {
            FormComponent* c = Document_.AtPath(before.path);
            // If the path leads nowhere any more, the old state stands in for the new one, so the
            // component counts as unchanged. The entry still goes in, which keeps before_ and
            // after_ the same length.
            command->after_.push_back(c ? Document_.CaptureState(*c) : before);
            changed = changed || !(command->after_.back() == before);
            if (c)
                touched << c;
        }
        if (!changed)
            return;
        command->before_ = std::move(edit->before);
    }
    command->selectionBefore_ = edit->selection;
    for (FormComponent* c : Selection_)
        command->selectionAfter_ << Document_.PathOf(*c);
    // Read before the push, because the stack deletes the command when it merges it into the
    // previous one.
    const bool document = command->document_;
    UndoStack_->push(command.release());
    if (document)
        emit structureChanged();
    else
        emit changed(touched);
}

void DesignDocument::Restore(const QList<std::vector<int>>& paths, bool structural,
                             const QList<FormComponent*>& touched)
{
    // Paths that no longer lead to a control are dropped. selectionChanged is sent last, after
    // listeners have heard of the restored components.
    Selection_.clear();
    for (const auto& path : paths)
        if (FormComponent* c = Document_.AtPath(path); c && c->IsControl())
            Selection_ << c;
    if (structural)
        emit structureChanged();
    else
        emit changed(touched);
    emit selectionChanged();
}

void DesignDocument::Undo()
{
    // An open edit has its before state captured already, and a step back now would make that
    // state wrong.
    if (!InEdit())
        UndoStack_->undo();
}

void DesignDocument::Redo()
{
    if (!InEdit())
        UndoStack_->redo();
}

QUndoStack* DesignDocument::TakeUndoHistory()
{
    // The caller owns the returned stack. Its commands still point to this document, so it must
    // not be undone or redone until AdoptUndoHistory of another document has redirected them.
    QUndoStack* history = UndoStack_;
    history->setParent(nullptr);
    UndoStack_ = new QUndoStack(this);
    UndoStack_->setObjectName(QStringLiteral("UndoStack"));
    // Listeners hear of the new stack before the old one is disconnected, which lets them switch
    // over first.
    emit undoStackReplaced();
    history->disconnect();
    return history;
}

void DesignDocument::AdoptUndoHistory(QUndoStack* history)
{
    // The stack must hold nothing but DesignCommands, as the cast does not check, and this
    // document must hold the same design, as the stored paths refer to it.
    for (int i = 0; i < history->count(); ++i)
        static_cast<DesignCommand*>(const_cast<QUndoCommand*>(history->command(i)))->Retarget(*this);
    QUndoStack* old = UndoStack_;
    UndoStack_ = history;
    UndoStack_->setParent(this);
    UndoStack_->setObjectName(QStringLiteral("UndoStack"));
    // Sent while the old stack still exists, so listeners can let go of it before it is deleted.
    // history must therefore not be the current stack.
    emit undoStackReplaced();
    old->disconnect();
    delete old;
}

// --------------------------------------------------------------- commands

void DesignDocument::DeleteSelection()
{
    if (Selection_.isEmpty())
        return;
    // A control inside a selected panel goes with the panel: only the
    // outermost are removed, and they are known before any goes (a panel
    // frees what it holds).
    const QList<FormComponent*> doomed = TopLevelSelection();
    // Begun while the selection still stands, so that its paths are noted and undo selects the
    // deleted controls again.
    BeginEdit(CommandText(QStringLiteral("Delete"), Selection_));
    // Listeners are told of the empty selection before any control is freed, so they need not hold
    // on to one that is going.
    Selection_.clear();
    emit selectionChanged();
    for (FormComponent* c : doomed) {
        // LastControl may sit deep inside a removed panel and is freed with it, so the whole chain
        // of parents is tested.
        if (LastControl && Inside(LastControl, c))
            LastControl = nullptr;
        Document_.RemoveComponent(*c);
    }
    EndEdit();
}

} // namespace corvane::tarn
