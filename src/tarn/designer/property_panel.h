#pragma once
// The property panel: the two-column grid of the Properties dock. One row per
// setting of the selected control (or of the menu window when none is
// selected), each with its own caption, editor and effect on the document.
#include "tarn/shell/main_window_fwd.h"
#include "core/designer/menu_document.h"
#include "tarn/designer/menu_painter.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QSplitter;
class QWidget;

namespace corvane::tarn {

class DesignDocument;

// The choice lists of the drop-down rows.
namespace PropertyChoices {
QStringList Boolean();
QStringList Border();
QStringList ShowFile();
QStringList TextAlignment();
// In the panel's order (which is not the enumeration's).
QStringList PanelAlignment();
} // namespace PropertyChoices

// The panel's text of a control's alignment ("" for kinds without one).
QString AlignmentText(const corvane::FormComponent& control);
void ApplyAlignment(corvane::FormComponent& control, const QString& text);

// A picture file as a Windows BMP file; none (after "Unable to Load Image")
// when it cannot be read, none without a message for an empty path.
std::optional<std::string> LoadPictureFile(const QString& path, QWidget* parent = nullptr);

// The pickers of the browse buttons. A cancelled file dialog gives "", a
// cancelled colour dialog clBtnFace; the font is the current one when the
// font dialog is cancelled.
QString BrowsePicture(QWidget* parent, const QString& current);
QString BrowseSound(QWidget* parent, const QString& current);
QString BrowseMovie(QWidget* parent, const QString& current);
int32_t PickColor(QWidget* parent, int32_t current);
corvane::FontInfo PickFont(QWidget* parent, const corvane::FontInfo& current);

// The file filters of the three file pickers, as the dialog shows them.
QString PictureFilter();
QString SoundFilter();
QString MovieFilter();

// A font of the model as the font dialog takes it (ToQColor: menu_painter.h).
QFont ToQFont(const corvane::FontInfo& font);

// A view of the design document: it shows the rows of the selection and
// edits through the document, whose announcements it follows.
class TPropertyPanel : public QObject {
    Q_OBJECT
public:
    // Without a main window the panel makes its own two columns (tests,
    // tools); Columns() then holds them.
    TPropertyPanel(TfrmMain* main, DesignDocument& design);
    ~TPropertyPanel() override;

    // Empties the panel.
    void ClearProperties();
    // Shows the rows of a control, or of the menu window itself for none.
    void ShowProperties(corvane::FormComponent* control);
    // Shows the rows that several controls share; a change applies to all.
    void ShowControls(const std::vector<corvane::FormComponent*>& controls);
    // Shows the rows of the document's selection anew.
    void ShowSelection();
    // What the dock's title shows: "Button0: Button", "3 Controls", "Properties".
    QString Title() const { return Title_; }

    // Writes a row's text and runs its apply handler.
    void SetPropertyText(const QString& row, const QString& text);

    enum class EditorKind { Text, Browse, DropDown, Button };
    enum class Handler { ChangeDesignCaption, DesignFormPropertiesChange, DesignFormControlPropertiesChange };
    void AddPropertyRow(const QString& caption, const QString& value, EditorKind kind, const QStringList& choices,
                        Handler handler);

    // The change handlers, called with the editor of the row that changed.
    void DesignFormPropertiesChange(QWidget* editor);
    void DesignFormControlPropertiesChange(QWidget* editor);
    void ChangeDesignCaption(QWidget* editor);
    // The browse buttons ("...") of the window's and the controls' rows.
    void DesignFormBrowseClick(QWidget* button);
    void DesignFormControlBrowseClick(QWidget* button);

    QWidget* Panel2() const { return Panel2_; }
    QWidget* Panel3() const { return Panel3_; }
    QSplitter* Columns() const { return OwnColumns_.get(); }
    // The row captions, top to bottom.
    QStringList Captions() const;
    // The editor of a row by its name ("GridSize", "SoundFile"...).
    QWidget* Editor(const QString& name) const;
    // The text an editor shows (a drop-down's selected item).
    static QString EditorText(const QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddWindowRows();
    void AddControlRows(corvane::FormComponent& c);
    void Panel2Resize();
    void Panel3Resize();
    void RunHandler(Handler handler, QWidget* editor);
    void SetEditorText(QWidget* editor, const QString& text);
    void ApplyControlPicture(const QList<corvane::FormComponent*>& targets, QLineEdit* edit);
    void ApplyControlChange(corvane::FormComponent& c, const QString& name, const QString& text);
    // The Name row: a valid identifier that no other component has, or a
    // message that says why not and the old name back.
    void ApplyName(corvane::FormComponent& c, QLineEdit* edit);
    void SetTitle(const QString& title);
    // The window's components a window row changes, or none when one is
    // missing (the change may then add it, so the whole design is kept).
    QList<corvane::FormComponent*> WindowParts() const;
    void ActionRow(corvane::FormComponent& c);
    void TabOrderRow(corvane::FormComponent& c);
    QWidget* DialogOwner() const;

    TfrmMain* Main_;
    DesignDocument& Design_;
    std::unique_ptr<QSplitter> OwnColumns_;
    QPointer<QWidget> Panel2_;
    QPointer<QWidget> Panel3_;
    QList<QPointer<QWidget>> CaptionPanels_;
    QList<QPointer<QWidget>> Editors_;
    // The font the "Font" row's edit shows, with the parts Qt has no word for.
    corvane::FontInfo EditFont_;
    corvane::FormComponent* Control_ = nullptr; // whose rows are shown
    QList<corvane::FormComponent*> Targets_;     // every control a change applies to
    QStringList* Collect_ = nullptr;             // set: rows are only listed
    QStringList* CollectValues_ = nullptr;       // with Collect_: each row's value
    std::optional<QStringList> Only_;            // set: the rows several controls share
    QHash<QString, QString> SharedValues_;       // their values, "" where the controls differ
    QString Title_;
    int Depth_ = 0; // nested handler runs
};

} // namespace corvane::tarn
