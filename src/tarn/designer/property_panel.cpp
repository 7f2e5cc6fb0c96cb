/*
 * Shows the properties of the selected controls, or of the window when nothing is selected, as
 * rows of a caption and an editor, and writes edits back to the design document. A selection
 * signal clears the rows and builds them anew. A row's object name is its caption without blanks,
 * and the handlers choose the property by that name. They make their changes between BeginEdit and
 * EndEdit, so the document gets them as commands. Depth_ is above zero while a handler runs, which
 * keeps the document's change signals from rebuilding the rows under the editor in use.
 */
#include "tarn/designer/property_panel.h"
#include "tarn/shell/documents_folder.h"

#include "tarn/designer/action_dialog.h"
#include "tarn/designer/design_document.h"
#include "core/designer/disc_code_page.h"
#include "core/designer/form_binary.h"
#include "core/designer/menu_controls.h"
#include "tarn/designer/tab_order_dialog.h"
#include "core/project/data_store.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "core/util/text.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>

#include <vector>

namespace corvane::tarn {

namespace {

// Captions have this height and the rows are stacked by it: the first starts at 0, the second at
// 21, the third at 42.
constexpr int RowHeight = 21;
// Marks the plain widget that holds an edit and its button, so that Editor, SetPropertyText and
// the event filter know to look at its children.
constexpr char RowPanelTag[] = "propertyRowPanel";
// Marks the read-only edits that show a file or picture, where the event filter takes Delete and
// Backspace as removal. Colour and font rows do not carry it.
constexpr char FileRowTag[] = "propertyFileRow";

const char* const True = "True";

// A filter in the platform's notation ("Text|*.ext|...") as Qt's file dialog
// takes it ("Text (*.ext);;...").
QString QtFilter(const QString& vcl)
{
    // Texts and patterns alternate, so the loop takes them in pairs. "Wav Files(*.wav)|*.wav|"
    // splits into three parts, the last one empty; the first two give "Wav Files(*.wav) (*.wav)"
    // and the lone third is dropped. Semicolons between patterns become the blanks that Qt
    // expects.
    const QStringList parts = vcl.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            out << parts[i] + " (" + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + ")";
    return out.join(QStringLiteral(";;"));
}

// These texts show a state and are not paths. The handlers write them into the row themselves,
// which fires textChanged once more; this test makes that second run change nothing.
bool IsMarker(const QString& text) { return text == "(None)" || text == "(Picture)"; }

QString BrowseFile(QWidget* parent, const QString& current, const QString& filter)
{
    // The picture row's markers are no place to start from.
    const QString folder = current.isEmpty() || IsMarker(current) ? DocumentsFolder() : current;
    return Prompt::instance().openFileName(parent, QString(), folder, filter);
}

// The width a "..." button takes at the right of its edit: 17 at the
// least, more when the font needs it.
int BrowseButtonRoom(const QWidget* w)
{
    // With a frame of 1, dots 9 pixels wide need 9 + 2 + 3 = 14 and get the minimum of 17, while
    // dots 15 wide get 20.
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    return qMax(17, w->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 2 * frame + 3);
}

QString NoBlanks(const QString& caption)
{
    // Turns a caption into the object name the handlers compare with, such as "Round Border" into
    // "RoundBorder". Whoever changes a caption has to change the name in the handlers too.
    QString s = caption;
    return s.remove(QLatin1Char(' '));
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The whole-number rule of the size, position and grid rows.
std::optional<int> WholeNumber(const QString& text)
{
    // Empty or unreadable text gives no value, and the callers then leave the property as it was.
    // A row emptied before a new number is typed thus writes nothing in between.
    if (text.isEmpty())
        return std::nullopt;
    return TryStrToInt(DiscText::FromQString(text));
}

bool Is(const FormComponent& c, const char* cls) { return c.ClassName() == cls; }
bool IsAnyOf(const FormComponent& c, std::initializer_list<const char*> classes)
{
    for (const char* cls : classes)
        if (c.ClassName() == cls)
            return true;
    return false;
}

// The property holding a kind's text alignment, nullptr for none.
const char* AlignmentProperty(const FormComponent& c)
{
    if (IsAnyOf(c, {"TCoolLabel", "TKyLink", "TdxfGroupBox"}))
        return "Alignment";
    if (IsAnyOf(c, {"TKyEdit", "TKyMemo"}))
        return "TextAlign";
    return nullptr;
}

// The panel's alignment texts in enumeration order.
const QStringList& PanelAlignmentByValue()
{
    // Position carries the meaning: the text at index i belongs to entry i of the property's
    // domain, both when reading and when writing. Sorting these texts to suit the drop-down would
    // store wrong alignments.
    static const QStringList texts = {"Top Left",    "Top Center",    "Top Right",    "Bottom Left",
                                      "Bottom Center", "Bottom Right", "Left Top",     "Left Center",
                                      "Left Bottom", "Right Top",     "Right Center", "Right Bottom"};
    return texts;
}

void SetEditColor(QLineEdit* edit, int32_t color)
{
    // The number itself is kept as a property of the edit, because the palette holds just the
    // colour on screen and the row's text stays blank. EditColor reads it back from here.
    edit->setProperty("tcolor", color);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    edit->setPalette(pal);
    edit->setAutoFillBackground(true);
}

// An edit that was never given a colour, such as a row shared by controls of different colours,
// reads as 0.
int32_t EditColor(const QWidget* edit) { return edit->property("tcolor").toInt(); }

// A picker's file goes into its row; Cancel (no file) keeps the row's value.
void TakeChosenFile(QLineEdit* edit, const QString& chosen)
{
    // Setting the text is also what applies the choice: it fires textChanged, and that runs the
    // row's handler.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

} // namespace

// ------------------------------------------------------------ choice lists

QStringList PropertyChoices::Boolean() { return {"True", "False"}; }
// The order counts, as DesignFormPropertiesChange goes by the index: 0 for Sizable, 1 for None.
QStringList PropertyChoices::Border() { return {"Sizable", "None"}; }
// These words are also the stored values: the row shows ShowFileTitle as it is and writes the
// chosen word back unchanged.
QStringList PropertyChoices::ShowFile() { return {"Title", "Description"}; }
QStringList PropertyChoices::TextAlignment() { return {"Left", "Center", "Right"}; }
QStringList PropertyChoices::PanelAlignment()
{
    // The order the drop-down offers, which is not that of PanelAlignmentByValue: "Left Top" is
    // fourth here and seventh there. The texts must be the same in both lists, since a choice is
    // translated by its text.
    return {"Top Left",   "Top Center",   "Top Right",   "Left Top",    "Left Center",   "Left Bottom",
            "Right Top",  "Right Center", "Right Bottom", "Bottom Left", "Bottom Center", "Bottom Right"};
}

// ------------------------------------------------------------- alignment

QString AlignmentText(const FormComponent& c)
{
    const char* prop = AlignmentProperty(c);
    if (!prop)
        return QString();
    const std::string v = c.GetString(prop);
    if (Is(c, "TdxfGroupBox")) {
        // The value's place in the domain selects the text at the same place in
        // PanelAlignmentByValue, so a value found at index 3 shows as "Bottom Left". A domain
        // longer than the list gives an empty text, not a read past its end.
        const PropertyDef* def = c.Definition(prop);
        for (size_t i = 0; def && i < def->domain.size(); ++i)
            if (def->domain[i] == v)
                return PanelAlignmentByValue().value(int(i));
        return QString();
    }
    if (v == "taLeftJustify")
        return QStringLiteral("Left");
    if (v == "taRightJustify")
        return QStringLiteral("Right");
    if (v == "taCenter")
        return QStringLiteral("Center");
    // For an unknown value the text is empty; the drop-down finds no such entry and shows none.
    return QString();
}

void ApplyAlignment(FormComponent& c, const QString& text)
{
    const char* prop = AlignmentProperty(c);
    if (!prop)
        return;
    if (Is(c, "TdxfGroupBox")) {
        const PropertyDef* def = c.Definition(prop);
        // Written first as the fallback: a text that is not in the list, or has no counterpart in
        // the domain, leaves the panel at the top left. "Left Top", at index 6, goes on to store
        // the domain's entry 6.
        c.SetString(prop, "alTopLeft");
        const int i = PanelAlignmentByValue().indexOf(text);
        if (def && i >= 0 && size_t(i) < def->domain.size())
            c.SetString(prop, def->domain[size_t(i)]);
        return;
    }
    // The same pattern as for the panel: left is the result for any text other than Center and
    // Right.
    c.SetString(prop, "taLeftJustify");
    if (text == "Center")
        c.SetString(prop, "taCenter");
    else if (text == "Right")
        c.SetString(prop, "taRightJustify");
}

// ------------------------------------------------------- pictures, pickers

std::optional<std::string> LoadPictureFile(const QString& path, QWidget* parent)
{
    // No path means no picture and is not an error, so it passes without a message. Callers turn
    // this result and a failed load alike into an empty picture.
    if (path.isEmpty())
        return std::nullopt;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A .gif file is given to the GIF decoder by name; for other files the format is left open and
    // the extension may guide the reader. One read() follows, so an animated file yields its first
    // frame.
    QImageReader reader(path, suffix == "gif" ? QByteArray("gif") : QByteArray());
    if (suffix != "gif")
        reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        Prompt::instance().message(parent, Prompt::Kind::Notice, QStringLiteral("Unable to Load Image"));
        return std::nullopt;
    }
    // The file keeps pictures as 24-bit Windows bitmaps.
    image = image.convertToFormat(QImage::Format_RGB32);
    // One entry per pixel, row by row from the top. The size is widened to size_t before
    // multiplying, so the product is not computed in int.
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The top byte of an RGB32 pixel is filler and is cut off: pure red, 0xFFFF0000, becomes
        // 0x00FF0000.
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(line[x] & 0xFFFFFFu);
    }
    return MakeBitmapFile(image.width(), image.height(), pixels);
}

QString PictureFilter()
{
    return QtFilter("All(*.gif;*.bmp;*.png;*.jpg;*.jpeg)|*.gif;*.bmp;*.png;*.jpg;*.jpeg|GIF Image File(*.gif)|*.gif|"
                    "Bitmaps(*.bmp)|*.bmp|PNG Image File(*.png)|*.png|JPEG Image File(*.jpg;*.jpeg)|*.jpg;*.jpeg|");
}
QString SoundFilter() { return QtFilter("Wav Files(*.wav)|*.wav|"); }
QString MovieFilter() { return QtFilter("Avi Files(*.avi)|*.avi|"); }

QString BrowsePicture(QWidget* parent, const QString& current) { return BrowseFile(parent, current, PictureFilter()); }
QString BrowseSound(QWidget* parent, const QString& current) { return BrowseFile(parent, current, SoundFilter()); }
QString BrowseMovie(QWidget* parent, const QString& current) { return BrowseFile(parent, current, MovieFilter()); }

int32_t PickColor(QWidget* parent, int32_t current)
{
    const QColor c = Prompt::instance().color(parent, ToQColor(current));
    // Cancel keeps the colour.
    return c.isValid() ? RgbColor(c.red(), c.green(), c.blue()) : current;
}

QFont ToQFont(const FontInfo& f)
{
    QFont q(FormText::ToQString(f.name));
    // QFont refuses sizes of zero or less, so a font without a usable size is shown at 1 point.
    q.setPointSize(qMax(1, f.PointSize()));
    q.setBold(f.style & FontInfo::Bold);
    q.setItalic(f.style & FontInfo::Italic);
    q.setUnderline(f.style & FontInfo::Underline);
    q.setStrikeOut(f.style & FontInfo::StrikeOut);
    return q;
}

FontInfo PickFont(QWidget* parent, const FontInfo& current)
{
    FontInfo result = current;
    QFont q = ToQFont(current);
    QColor color = ToQColor(current.color);
    if (!Prompt::instance().font(parent, q, &color))
        return result;
    // The comparison is made on screen colours, and an unchanged one keeps its stored number.
    // Converting it regardless would replace a number that stands for a colour in another way by
    // plain RGB.
    if (color.isValid() && color != ToQColor(current.color))
        result.color = RgbColor(color.red(), color.green(), color.blue());
    result.name = FormText::FromQString(q.family());
    // A QFont set in pixels reports -1 as its point size. Its pixel size is then stored as a
    // negative height, 13 pixels as -13, the Windows way of giving the height of the characters
    // without the leading.
    if (q.pointSize() > 0)
        result.SetPointSize(q.pointSize());
    else if (q.pixelSize() > 0)
        result.height = -q.pixelSize();
    result.style = (q.bold() ? FontInfo::Bold : 0) | (q.italic() ? FontInfo::Italic : 0)
                   | (q.underline() ? FontInfo::Underline : 0) | (q.strikeOut() ? FontInfo::StrikeOut : 0);
    return result;
}

// ================================================================ the panel

TPropertyPanel::TPropertyPanel(TfrmMain* main, DesignDocument& design) : Main_(main), Design_(design)
{
    // Changes the panel makes itself are shown already; the others show
    // their values anew.
    connect(&Design_, &DesignDocument::selectionChanged, this, [this] { ShowSelection(); });
    connect(&Design_, &DesignDocument::structureChanged, this, [this] {
        // A rebuild here would remove the editor whose handler is making the change, along with
        // its cursor and focus. The selection signal above has no such test, since other controls
        // need other rows even in the middle of a handler.
        if (Depth_ == 0)
            ShowSelection();
    });
    connect(&Design_, &DesignDocument::changed, this, [this] {
        if (Depth_ == 0)
            ShowSelection();
    });
    connect(&Design_, &DesignDocument::gridChanged, this, [this] {
        // The grid settings appear among the window's rows only, so nothing needs to be redrawn
        // while a control is shown.
        if (Depth_ == 0 && !Control_)
            ShowSelection();
    });
    if (main) {
        Panel2_ = main->PropertyCaptions();
        Panel3_ = main->PropertyEditors();
    }
    // Without a main window, or with one that lacks the columns, the panel builds its own pair.
    // OwnColumns_ owns those, whereas the main window's columns are only borrowed.
    if (!Panel2_ || !Panel3_) {
        OwnColumns_ = std::make_unique<QSplitter>(Qt::Horizontal);
        OwnColumns_->setHandleWidth(1);
        Panel2_ = new QWidget(OwnColumns_.get());
        Panel2_->setObjectName(QStringLiteral("Panel2"));
        Panel3_ = new QWidget(OwnColumns_.get());
        Panel3_->setObjectName(QStringLiteral("Panel3"));
        OwnColumns_->addWidget(Panel2_);
        OwnColumns_->addWidget(Panel3_);
        OwnColumns_->resize(220, 400);
        OwnColumns_->setSizes({104, 115});
    }
    // The filter sees the columns' resize events, by which the rows follow their width; there is
    // no layout to do it.
    Panel2_->installEventFilter(this);
    Panel3_->installEventFilter(this);
}

TPropertyPanel::~TPropertyPanel()
{
    // The rows are children of the columns, which may belong to the main window and outlive the
    // panel, so they have to be removed by hand.
    ClearProperties();
    if (Panel2_)
        Panel2_->removeEventFilter(this);
    if (Panel3_)
        Panel3_->removeEventFilter(this);
}

bool TPropertyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Panel2_)
            Panel2Resize();
        else if (watched == Panel3_)
            Panel3Resize();
        else if (auto* row = qobject_cast<QWidget*>(watched); row && row->property(RowPanelTag).toBool()) {
            // PanelResize: the edit, then the button at its right.
            auto* edit = row->findChild<QLineEdit*>();
            auto* button = row->findChild<QPushButton*>();
            if (edit && button) {
                // A row 115 wide with 17 for the button gives the edit 98; the button starts there
                // and is 16 wide, one pixel short of the edge. Its height of 19 leaves one pixel
                // above and below within the 21.
                edit->setGeometry(0, 0, qMax(0, row->width() - BrowseButtonRoom(button)), RowHeight);
                button->setGeometry(edit->width(), 1, qMax(0, row->width() - edit->width() - 1), 19);
            }
        }
    }
    // Delete or Backspace in a file row removes the file (the picker's
    // Cancel keeps it).
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && edit->property(FileRowTag).toBool() && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            // Emptying the text runs the row's handler, which takes an empty file name as removal.
            // A row that is blank or shows "(None)" has nothing to remove, but the key is
            // swallowed all the same.
            if (!edit->text().isEmpty() && edit->text() != QLatin1String("(None)"))
                edit->setText(QString());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TPropertyPanel::Panel2Resize()
{
    for (const auto& p : CaptionPanels_)
        if (p)
            p->resize(Panel2_->width(), p->height());
}

void TPropertyPanel::Panel3Resize()
{
    // The 4 pixels are the same margin AddPropertyRow leaves at the right, so a resize and a
    // rebuild give equal widths.
    for (const auto& e : Editors_)
        if (e)
            e->resize(qMax(0, Panel3_->width() - 4), e->height());
}

void TPropertyPanel::ClearProperties()
{
    // A handler may clear the rows from inside one of them (a dialog that
    // changes the selection); the editor then goes when the handler is done.
    auto drop = [this](QPointer<QWidget>& w) {
        if (!w)
            return;
        // Inside a handler the widget may be the very one whose signal is being delivered, and
        // deleting it would return into a dead object. It is hidden and loses its names, so that
        // no search by name finds it beside its successor, and is deleted later from the event
        // loop.
        if (Depth_ > 0) {
            w->hide();
            w->setObjectName(QString());
            for (QObject* child : w->children())
                child->setObjectName(QString());
            w->deleteLater();
        } else {
            // No handler is on the stack here, so the row can go at once.
            delete w.data();
        }
    };
    for (auto& p : CaptionPanels_)
        drop(p);
    for (auto& e : Editors_)
        drop(e);
    CaptionPanels_.clear();
    Editors_.clear();
    // The targets and the filter of a multiple selection go with the rows, so they cannot be
    // applied to whatever is shown next.
    Control_ = nullptr;
    Targets_.clear();
    Only_.reset();
    SharedValues_.clear();
    // The dock scrolls over the rows when they do not fit.
    if (Panel2_)
        Panel2_->setMinimumHeight(0);
    if (Panel3_)
        Panel3_->setMinimumHeight(0);
}

QStringList TPropertyPanel::Captions() const
{
    QStringList out;
    for (const auto& p : CaptionPanels_)
        if (auto* label = qobject_cast<QLabel*>(p.data()))
            out << label->text();
    return out;
}

QWidget* TPropertyPanel::Editor(const QString& name) const
{
    for (const auto& e : Editors_) {
        if (!e)
            continue;
        if (e->objectName() == name)
            return e;
        // The holder of an edit and a button has no name of its own; its children do. "SoundFile"
        // thus finds the edit and "SoundFilebttn" the button beside it.
        if (e->property(RowPanelTag).toBool())
            for (QWidget* child : e->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly))
                return child;
    }
    return nullptr;
}

QString TPropertyPanel::EditorText(const QWidget* editor)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    // A drop-down without a current entry, as for differing values, reads as empty. Buttons have
    // no text value and give the same.
    if (auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentIndex() >= 0 ? combo->currentText() : QString();
    return QString();
}

void TPropertyPanel::SetEditorText(QWidget* editor, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(text); // runs the row's handler when the text differs
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(text));
}

void TPropertyPanel::AddPropertyRow(const QString& caption, const QString& shownValue, EditorKind kind,
                                    const QStringList& choices, Handler handler)
{
    // In collecting mode the row is only noted down and no widget is made. ShowControls uses this
    // to learn the rows and values of several controls through the same code that shows them.
    if (Collect_) {
        *Collect_ << caption;
        if (CollectValues_)
            *CollectValues_ << shownValue;
        return;
    }
    // With several controls selected, only the rows that they share get through.
    if (Only_ && !Only_->contains(caption))
        return;
    // Several controls: the value they share, blank where they differ.
    const QString value = Only_ && SharedValues_.contains(caption) ? SharedValues_.value(caption) : shownValue;
    if (!Panel2_ || !Panel3_)
        return;
    int top = 0;
    // QRect's bottom is the last pixel inside, hence the + 1: a caption from 0 with height 21 ends
    // at 20 and the next row starts at 21.
    if (!CaptionPanels_.isEmpty() && CaptionPanels_.last())
        top = CaptionPanels_.last()->geometry().bottom() + 1;

    auto* captionPanel = new QLabel(caption, Panel2_);
    captionPanel->setAlignment(Qt::AlignCenter);
    captionPanel->setFrameStyle(QFrame::Panel | QFrame::Plain);
    captionPanel->setLineWidth(0);
    captionPanel->setGeometry(0, top, Panel2_->width(), RowHeight);
    captionPanel->show();
    // The caption column is at least as wide as its longest caption, and the
    // editors' column keeps room for some ten characters and a "..." button.
    const int captionWidth = captionPanel->fontMetrics().horizontalAdvance(caption) + 8;
    // The minimum only grows, and clearing the rows does not reset it, so the column does not jump
    // when the selection moves between controls with long and short captions.
    if (Panel2_->minimumWidth() < captionWidth)
        Panel2_->setMinimumWidth(captionWidth);
    const int editorsWidth = Panel3_->fontMetrics().averageCharWidth() * 10 + BrowseButtonRoom(Panel3_) + 4;
    if (Panel3_->minimumWidth() < editorsWidth)
        Panel3_->setMinimumWidth(editorsWidth);
    // The dock opens wide enough for both columns, the editors' "..." and
    // drop-down buttons and a scroll bar: its scroll area would otherwise
    // cut them at the dock's first width.
    for (QWidget* w = Panel3_->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            // The nearest scroll area above the editors is widened, and the search ends there.
            const int needed = Panel2_->minimumWidth() + Panel3_->minimumWidth() + 8 +
                               scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth();
            if (scroll->minimumWidth() < needed)
                scroll->setMinimumWidth(needed);
            break;
        }
    CaptionPanels_ << captionPanel;

    const QString name = NoBlanks(caption);
    const int width = qMax(0, Panel3_->width() - 4);
    QWidget* editor = nullptr;
    switch (kind) {
    case EditorKind::Text: {
        auto* edit = new QLineEdit(Panel3_);
        edit->setObjectName(name);
        edit->setGeometry(0, top, width, qMax(10, edit->sizeHint().height()));
        // The text is set before the signal is connected, so that filling a row does not count as
        // an edit. The other kinds of row keep the same order.
        edit->setText(value);
        // A name is whole only when typed out: it is checked once, at Enter
        // or when the focus leaves the row.
        if (caption == QLatin1String("Name"))
            connect(edit, &QLineEdit::editingFinished, this, [this, handler, edit] { RunHandler(handler, edit); });
        else
            connect(edit, &QLineEdit::textChanged, this, [this, handler, edit] { RunHandler(handler, edit); });
        editor = edit;
        break;
    }
    case EditorKind::Browse: {
        auto* row = new QWidget(Panel3_);
        row->setProperty(RowPanelTag, true);
        auto* edit = new QLineEdit(row);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        auto* button = new QPushButton(QStringLiteral("..."), row);
        button->setObjectName(name + "bttn");
        // A colour row has no text: its colour fills the edit's background. The value comes from
        // ColorValue as a name or a decimal number, so the name is tried first.
        if (caption.endsWith(QLatin1String("Color"))) {
            int32_t color = 0;
            if (!ColorFromName(DiscText::FromQString(value), color))
                color = int32_t(value.toLongLong());
            // Several controls of different colours show none.
            if (!value.isEmpty())
                SetEditColor(edit, color);
        } else if (caption == "Font") {
            // The name in its own face, at the panel's size, read from its
            // start; the whole name shows as a tip.
            QFont face = ToQFont(EditFont_);
            // The font row borrows the face and style but not the size, since a large font would
            // not fit the fixed row height.
            face.setPointSizeF(edit->font().pointSizeF());
            edit->setFont(face);
            edit->setText(value);
            edit->setCursorPosition(0);
            edit->setToolTip(value);
        } else {
            edit->setText(value);
            // What is left here are the picture, sound and movie rows. The edit needs the event
            // filter itself, because key presses go to it and not to the row around it.
            edit->setProperty(FileRowTag, true);
            edit->setToolTip(QStringLiteral("Delete removes the file"));
            edit->installEventFilter(this);
        }
        row->installEventFilter(this);
        row->setGeometry(0, top, width, RowHeight);
        edit->setGeometry(0, 0, qMax(0, width - BrowseButtonRoom(button)), RowHeight);
        button->setGeometry(edit->width(), 1, qMax(0, width - edit->width() - 1), 19);
        connect(edit, &QLineEdit::textChanged, this, [this, handler, edit] { RunHandler(handler, edit); });
        // The handler tells window rows from control rows, which have separate pickers because
        // names such as "BackgroundColor" and "SoundFile" occur in both.
        connect(button, &QPushButton::clicked, this, [this, handler, button] {
            if (handler == Handler::DesignFormControlPropertiesChange)
                DesignFormControlBrowseClick(button);
            else
                DesignFormBrowseClick(button);
        });
        editor = row;
        break;
    }
    case EditorKind::DropDown: {
        auto* combo = new QComboBox(Panel3_);
        combo->setObjectName(name);
        combo->setEditable(false);
        combo->addItems(choices);
        // A value that is not among the choices, such as the blank for differing controls, gives
        // -1 and leaves the box without an entry.
        combo->setCurrentIndex(choices.indexOf(value));
        combo->setGeometry(0, top, width, RowHeight);
        // activated comes from the user's picks only, not from setCurrentIndex. Code that sets an
        // entry and wants it applied has to run the handler or emit the signal itself.
        connect(combo, &QComboBox::activated, this, [this, handler, combo] { RunHandler(handler, combo); });
        editor = combo;
        break;
    }
    case EditorKind::Button: {
        auto* button = new QPushButton(QStringLiteral("..."), Panel3_);
        button->setObjectName(name);
        button->setGeometry(0, top, width, 19);
        connect(button, &QPushButton::clicked, this, [this, handler, button] { RunHandler(handler, button); });
        editor = button;
        break;
    }
    }
    editor->show();
    // The handlers build the command's text from the caption with its blanks, which the object
    // name has lost. The children get it too, as a handler is given the edit and not the row
    // around it.
    editor->setProperty("rowCaption", caption);
    for (QWidget* child : editor->findChildren<QWidget*>())
        child->setProperty("rowCaption", caption);
    Editors_ << editor;
    // The columns are kept as tall as the rows added so far, 63 pixels after the third, so that
    // the scroll area has something to scroll.
    Panel2_->setMinimumHeight(top + RowHeight);
    Panel3_->setMinimumHeight(top + RowHeight);
}

void TPropertyPanel::RunHandler(Handler handler, QWidget* editor)
{
    // The editor that runs the handler stays while it runs: what the
    // document announces meanwhile is this panel's own change.
    ++Depth_;
    switch (handler) {
    case Handler::ChangeDesignCaption: ChangeDesignCaption(editor); break;
    case Handler::DesignFormPropertiesChange: DesignFormPropertiesChange(editor); break;
    case Handler::DesignFormControlPropertiesChange: DesignFormControlPropertiesChange(editor); break;
    }
    --Depth_;
}

// The colour rows carry their value as a colour name or a number.
static QString ColorValue(int32_t color)
{
    // A colour without a name is written as a signed decimal number, which AddPropertyRow can read
    // back.
    const std::string name = ColorName(color);
    return name.empty() ? QString::number(color) : DiscText::ToQString(name);
}

void TPropertyPanel::ShowProperties(FormComponent* control)
{
    // Existing rows are not removed here; ShowSelection clears them first. A null control stands
    // for the window.
    Control_ = control;
    Targets_.clear();
    Only_.reset();
    if (!control) {
        SetTitle(QStringLiteral("Properties"));
        AddWindowRows();
        return;
    }
    Targets_ << control;
    const ControlKind* kind = ControlKindOfClass(control->ClassName());
    // The title is the name, a colon and the kind. ApplyName relies on the name coming first.
    SetTitle(DiscText::ToQString(control->Name()) + QStringLiteral(": ")
             + (kind ? QString::fromLatin1(kind->paletteHint) : DiscText::ToQString(control->ClassName())));
    AddControlRows(*control);
}

void TPropertyPanel::ShowSelection()
{
    ClearProperties();
    const QList<FormComponent*>& selection = Design_.Selection();
    // One control or none takes the plain path, where the values are shown without comparing.
    if (selection.size() <= 1)
        ShowProperties(selection.isEmpty() ? nullptr : selection.first());
    else
        ShowControls(std::vector<FormComponent*>(selection.begin(), selection.end()));
}

void TPropertyPanel::ShowControls(const std::vector<FormComponent*>& controls)
{
    if (controls.size() <= 1) {
        ShowProperties(controls.empty() ? nullptr : controls.front());
        return;
    }
    // The rows every one of them has, with the value they share or none;
    // the name and the tab order are each control's own.
    QStringList shared;
    QHash<QString, QString> values;
    for (size_t i = 0; i < controls.size(); ++i) {
        // Each control is run through AddControlRows in collecting mode, and the lists are cut
        // down to what they have in common. Given Text, Font and Left on one control and Font,
        // Left and Top on another, Font and Left remain; if Left is 8 on one and 16 on the other,
        // it is shown blank.
        QStringList rows, rowValues;
        Collect_ = &rows;
        CollectValues_ = &rowValues;
        AddControlRows(*controls[i]);
        // The pointers refer to lists local to this turn of the loop and must be cleared, or the
        // final pass would write to them instead of making rows.
        Collect_ = nullptr;
        CollectValues_ = nullptr;
        if (i == 0) {
            shared = rows;
            for (int r = 0; r < rows.size(); ++r)
                values.insert(rows[r], rowValues[r]);
        } else {
            QStringList both;
            for (const QString& row : shared)
                if (rows.contains(row)) {
                    // The order is that of the first control. A value once blanked stays blank,
                    // whatever later controls hold.
                    both << row;
                    if (values.value(row) != rowValues[rows.indexOf(row)])
                        values.insert(row, QString());
                }
            shared = both;
        }
    }
    shared.removeAll(QStringLiteral("Name"));
    shared.removeAll(QStringLiteral("Tab Order"));
    // The first control stands for the group when the rows are built, while the changes go to
    // Targets_.
    Control_ = controls.front();
    Targets_ = QList<FormComponent*>(controls.begin(), controls.end());
    SetTitle(QStringLiteral("%1 Controls").arg(controls.size()));
    Only_ = shared;
    SharedValues_ = values;
    // This pass makes the widgets, filtered by Only_. It also sets EditFont_ back to the first
    // control's font, since the collecting passes left it at that of a later one.
    AddControlRows(*Control_);
}

void TPropertyPanel::SetTitle(const QString& title)
{
    Title_ = title;
    if (Main_)
        if (QDockWidget* dock = Main_->PropertiesPanel())
            dock->setWindowTitle(title);
}

// The components that a change to the window rows may touch, as handed to BeginEdit. If the hook
// or the skin is missing the list is empty.
QList<FormComponent*> TPropertyPanel::WindowParts() const
{
    MenuDocument& doc = Design_.Document();
    FormComponent* hook = doc.CoolFormHook();
    FormComponent* skin = doc.BitmapFormSkin();
    if (!hook || !skin)
        return {};
    return {&doc.Window(), hook, skin};
}

void TPropertyPanel::AddWindowRows()
{
    using K = EditorKind;
    const Handler h = Handler::DesignFormPropertiesChange;
    const QStringList yesNo = PropertyChoices::Boolean();
    // Some values come from the window component, others from the document or the design around
    // it; DesignFormPropertiesChange sends each back to where it was read.
    FormComponent& w = Design_.Document().Window();
    const std::string border = w.GetString("BorderStyle");
    AddPropertyRow("Text", FormText::ToQString(w.Caption()), K::Text, {}, Handler::ChangeDesignCaption);
    AddPropertyRow("Show Text", BoolText(Design_.Document().IsShowCaption()), K::DropDown, yesNo, h);
    AddPropertyRow("Background Image", Design_.Document().IsBackGround() ? "(Picture)" : "(None)", K::Browse, {}, h);
    AddPropertyRow("Background Color", ColorValue(w.GetColor("Color")), K::Browse, {}, h);
    AddPropertyRow("Shaped", BoolText(Design_.Shaped()), K::DropDown, yesNo, h);
    AddPropertyRow("Transparent Color", ColorValue(Design_.Document().GetIgnoreColor()), K::Browse, {}, h);
    // A border style other than these two gives an empty text, and the drop-down then shows no
    // entry.
    AddPropertyRow("Border Style", border == "bsSizeable" ? "Sizable" : border == "bsNone" ? "None" : "", K::DropDown,
                   PropertyChoices::Border(), h);
    // The document stores the opposite, a square window, so the value is inverted here and again
    // when it is written.
    AddPropertyRow("Round Border", BoolText(!Design_.Document().IsSquare()), K::DropDown, yesNo, h);
    AddPropertyRow("Sound File", FormText::ToQString(Design_.SoundFile()), K::Browse, {}, h);
    AddPropertyRow("Show Grid", BoolText(Design_.ShowGrid()), K::DropDown, yesNo, h);
    AddPropertyRow("Snap To Grid", BoolText(Design_.SnapToGrid()), K::DropDown, yesNo, h);
    AddPropertyRow("Grid Size", QString::number(Design_.GridSize()), K::Text, {}, h);
    AddPropertyRow("Width", QString::number(w.Width()), K::Text, {}, h);
    AddPropertyRow("Height", QString::number(w.Height()), K::Text, {}, h);
    // The menu's repeat switch has no other place to be set.
    AddPropertyRow("Repeat Sound", BoolText(Design_.RepeatSoundFile()), K::DropDown, yesNo, h);
}

void TPropertyPanel::AddControlRows(FormComponent& c)
{
    using K = EditorKind;
    const Handler h = Handler::DesignFormControlPropertiesChange;
    const QStringList yesNo = PropertyChoices::Boolean();
    const auto option = [&c](const char* element) { return BoolText(c.HasElement("Options", element)); };

    // These small functions each add one kind of row, and the class decides further down which are
    // called. They hold the control by reference and are used only within this call.
    const auto text = [&] { AddPropertyRow("Text", FormText::ToQString(c.Caption()), K::Text, {}, h); };
    AddPropertyRow("Name", DiscText::ToQString(c.Name()), K::Text, {}, h);
    const auto font = [&] {
        // The font has to be set before the row is added, because the row draws the name in it.
        // The picker and ApplyControlChange use the same EditFont_ later.
        EditFont_ = c.EffectiveFont();
        AddPropertyRow("Font", FormText::ToQString(EditFont_.name), K::Browse, {}, h);
    };
    const auto alignment = [&] {
        AddPropertyRow("Text Alignment", AlignmentText(c), K::DropDown,
                       Is(c, "TdxfGroupBox") ? PropertyChoices::PanelAlignment() : PropertyChoices::TextAlignment(), h);
    };
    const auto picture = [&] {
        // TKyImage has its picture in a place of its own, the others in Wallpaper.Data.
        // ApplyControlPicture makes the same distinction when writing.
        const bool has = Is(c, "TKyImage") ? !c.GetPicture().empty() : !c.GetBitmap("Wallpaper.Data").empty();
        AddPropertyRow("Background Image", has ? "(Picture)" : "(None)", K::Browse, {}, h);
    };
    const auto color = [&] { AddPropertyRow("Background Color", ColorValue(c.GetColor("Color")), K::Browse, {}, h); };
    const auto transparent = [&] {
        // TCoolLabel has a property of its own for this, while the other classes keep it as a
        // member of their Options set.
        AddPropertyRow("Transparent",
                       Is(c, "TCoolLabel") ? BoolText(c.GetBool("Transparent")) : option("ocPaintTransparently"),
                       K::DropDown, yesNo, h);
    };
    const auto round = [&] { AddPropertyRow("Round Border", option("ocRoundedForm"), K::DropDown, yesNo, h); };
    const auto flat = [&] { AddPropertyRow("Flat Border", option("ocFlatBorder"), K::DropDown, yesNo, h); };
    const auto sound = [&] { AddPropertyRow("Sound File", FormText::ToQString(c.GetString("SoundFile")), K::Browse, {}, h); };
    const auto showFile = [&] {
        AddPropertyRow("Show File", DiscText::ToQString(c.GetString("ShowFileTitle")), K::DropDown, PropertyChoices::ShowFile(), h);
    };
    const auto bounds = [&] {
        AddPropertyRow("Left", QString::number(c.Left()), K::Text, {}, h);
        AddPropertyRow("Top", QString::number(c.Top()), K::Text, {}, h);
        AddPropertyRow("Width", QString::number(c.Width()), K::Text, {}, h);
        AddPropertyRow("Height", QString::number(c.Height()), K::Text, {}, h);
    };
    const auto action = [&] { AddPropertyRow("Action", QString(), K::Button, {}, h); };
    const auto tabOrder = [&] { AddPropertyRow("Tab Order", QString(), K::Button, {}, h); };

    const std::string& cls = c.ClassName();
    // The calls run from left to right and so give the order of the rows. A class that is not
    // listed gets the Name row alone, which was added above.
    if (cls == "TCoolLabel") {
        text(), font(), alignment(), picture(), color(), transparent(), bounds();
    } else if (cls == "TKyLink") {
        text(), font(), alignment(), color(), sound(), bounds(), action(), tabOrder();
    } else if (cls == "TKyButton") {
        text(), font(), picture(), color(), round(), transparent(), flat(), sound(), bounds(), action(), tabOrder();
    } else if (cls == "TdxfGroupBox") {
        text(), font(), alignment(), color(), bounds(), tabOrder();
    } else if (cls == "TKyTreeView") {
        font(), color(), sound(), bounds(), tabOrder();
    } else if (cls == "TKyListBox") {
        font(), picture(), color(), transparent(), flat(), sound(), bounds(), tabOrder();
    } else if (cls == "TKyImage") {
        picture(), bounds();
    } else if (cls == "TKyFileImage") {
        bounds();
    } else if (cls == "TKyEdit" || cls == "TKyMemo") {
        font(), alignment(), picture(), color(), showFile(), transparent(), flat(), bounds(), tabOrder();
    } else if (cls == "TActiveMovie") {
        color();
        AddPropertyRow("Show Controls", BoolText(c.GetBool("ShowControls")), K::DropDown, yesNo, h);
        AddPropertyRow("Play On Start", BoolText(c.GetBool("AutoStart")), K::DropDown, yesNo, h);
        // ApplyControlChange compares with this caption letter by letter, less its blanks, so both
        // places have to agree.
        AddPropertyRow("Play Continious", BoolText(c.GetBool("Loop")), K::DropDown, yesNo, h);
        AddPropertyRow("AVI File", FormText::ToQString(c.GetString("FileName")), K::Browse, {}, h);
        bounds(), tabOrder();
    }
}

void TPropertyPanel::SetPropertyText(const QString& row, const QString& text)
{
    // A handler started from the loop may clear the rows, so the loop goes over a copy. Its
    // guarded pointers turn null when an editor is deleted, which the first test catches.
    const QList<QPointer<QWidget>> editors = Editors_;
    for (const auto& e : editors) {
        if (!e)
            continue;
        if (e->objectName() == row) {
            if (auto* combo = qobject_cast<QComboBox*>(e.data())) {
                // An equal text does nothing, just as setText on an edit emits nothing for the
                // same text. For a new one the signal is emitted by hand, because setting the
                // index alone would not run the handler.
                if (EditorText(combo) != text) {
                    SetEditorText(combo, text);
                    emit combo->activated(combo->currentIndex());
                }
            } else {
                SetEditorText(e, text);
            }
        } else if (e->property(RowPanelTag).toBool()) {
            for (QWidget* child : e->findChildren<QWidget*>(row, Qt::FindDirectChildrenOnly))
                SetEditorText(child, text);
        }
    }
}

QWidget* TPropertyPanel::DialogOwner() const
{
    // The cast gives both branches one type. Without a main window the editors' column is the
    // parent of the dialogs.
    return Main_ ? static_cast<QWidget*>(Main_) : Panel3_.data();
}

// ------------------------------------------------------------- the window

void TPropertyPanel::ChangeDesignCaption(QWidget* editor)
{
    // The key given to EndEdit is the same for each keystroke, so typing a caption counts as one
    // command and not one per letter.
    Design_.BeginEdit(QStringLiteral("Set Window Text"), {&Design_.Document().Window()});
    Design_.Document().Window().SetString("Caption", FormText::FromQString(EditorText(editor)));
    Design_.EndEdit(QStringLiteral("window Text"));
}

void TPropertyPanel::DesignFormPropertiesChange(QWidget* editor)
{
    if (!editor)
        return;
    const QString name = editor->objectName();
    const QString text = EditorText(editor);
    const bool yes = text == True;
    FormComponent& w = Design_.Document().Window();

    // Resizing the window while a change is applied must not write back into
    // the rows; only the outermost run unlocks them again.
    ++Depth_;
    // There is no early return from here on: BeginEdit needs its EndEdit and the raised Depth_ has
    // to come down again. Calls of this method from within itself open and close their own pair
    // inside this one.
    Design_.BeginEdit(QStringLiteral("Set Window ") + editor->property("rowCaption").toString(), WindowParts());
    if (name == "ShowText") {
        Design_.ShowCaption(yes);
    } else if (name == "BackgroundImage") {
        if (!IsMarker(text)) {
            auto* edit = qobject_cast<QLineEdit*>(editor);
            QWidget* grid = Editor(QStringLiteral("ShowGrid"));
            // An empty path removes the background. The grid is switched on along with it, and off
            // again when a picture is chosen, both within the same command as the picture.
            if (text.isEmpty()) {
                Design_.ShowBackGround(std::string());
                // This fires textChanged and enters the handler again, which stops at the marker
                // test.
                edit->setText(QStringLiteral("(None)"));
                if (auto* combo = qobject_cast<QComboBox*>(grid)) {
                    // Entry 0 is "True". Setting it does not run the drop-down's handler, so that
                    // is called directly on the next line.
                    combo->setCurrentIndex(0);
                    DesignFormPropertiesChange(combo);
                }
            } else {
                const auto picture = LoadPictureFile(text, DialogOwner());
                Design_.ShowBackGround(picture.value_or(std::string()));
                edit->setText(QStringLiteral("(Picture)"));
                if (auto* combo = qobject_cast<QComboBox*>(grid)) {
                    // Entry 1 is "False", so the dots do not cover the picture.
                    combo->setCurrentIndex(1);
                    DesignFormPropertiesChange(combo);
                }
            }
        }
    } else if (name == "BackgroundColor") {
        // The colour comes from the number stored on the edit; the text of a colour row is blank.
        w.SetColor("Color", EditColor(editor));
    } else if (name == "Shaped") {
        Design_.SetShaped(yes);
    } else if (name == "TransparentColor") {
        Design_.SetIgnoreColor(EditColor(editor));
    } else if (name == "BorderStyle") {
        // Without a drop-down or a current entry the index is -1, and the border stays as it is.
        const int i = qobject_cast<QComboBox*>(editor) ? qobject_cast<QComboBox*>(editor)->currentIndex() : -1;
        if (i == 0)
            w.SetString("BorderStyle", "bsSizeable");
        else if (i == 1)
            w.SetString("BorderStyle", "bsNone");
    } else if (name == "RoundBorder") {
        Design_.ShowSquare(!yes);
    } else if (name == "SoundFile") {
        Design_.SetSoundFile(FormText::FromQString(text));
    } else if (name == "RepeatSound") {
        Design_.SetRepeatSoundFile(yes);
    } else if (name == "ShowGrid") {
        Design_.SetShowGrid(yes);
    } else if (name == "SnapToGrid") {
        Design_.SetSnapToGrid(yes);
    } else if (name == "GridSize") {
        // A text that is no whole number changes nothing, so a half-typed value does no harm to
        // the grid.
        if (auto v = WholeNumber(text))
            Design_.SetGridSize(*v);
    } else if (name == "Width" || name == "Height") {
        if (auto v = WholeNumber(text))
            w.SetInt(DiscText::FromQString(name), *v);
    }
    // Typing in a row makes one command of the value.
    auto* typed = qobject_cast<QLineEdit*>(editor);
    // Only a typed row gives a key: going from 1 to 12 to 120 in Width shares "window Width".
    // Picker rows are read-only and drop-downs are no edits, so each of their changes has an empty
    // key and stands alone.
    Design_.EndEdit(typed && !typed->isReadOnly() ? QStringLiteral("window ") + name : QString());
    --Depth_;
}

void TPropertyPanel::DesignFormBrowseClick(QWidget* button)
{
    const QString name = button->objectName();
    // The button is named after its edit with "bttn" added, so taking off four characters leads
    // from "SoundFilebttn" to "SoundFile".
    auto* edit = button->parentWidget()->findChild<QLineEdit*>(name.left(name.size() - 4));
    if (!edit)
        return;
    if (name == "BackgroundImagebttn") {
        TakeChosenFile(edit, BrowsePicture(DialogOwner(), edit->text()));
    } else if (name == "BackgroundColorbttn" || name == "TransparentColorbttn") {
        const int32_t color = PickColor(DialogOwner(), EditColor(edit));
        // A new colour does not alter the text, so no signal would report it and the handler is
        // called directly. That is why the handler raises Depth_ itself and does not leave it to
        // RunHandler.
        if (color != EditColor(edit)) {
            SetEditColor(edit, color);
            DesignFormPropertiesChange(edit);
        }
    } else if (name == "SoundFilebttn") {
        TakeChosenFile(edit, BrowseSound(DialogOwner(), edit->text()));
    }
}

// ----------------------------------------------------------- the controls

void TPropertyPanel::ApplyControlPicture(const QList<FormComponent*>& targets, QLineEdit* edit)
{
    const QString text = edit->text();
    // The file is read once for all the targets, so a failure shows one message and not one per
    // control. An empty path gives an empty picture, which takes the old one away.
    const std::string picture = LoadPictureFile(text, DialogOwner()).value_or(std::string());
    for (FormComponent* target : targets) {
        FormComponent& c = *target;
        if (Is(c, "TCoolLabel")) {
            c.SetBitmap("Wallpaper.Data", picture);
        } else if (IsAnyOf(c, {"TKyButton", "TKyListBox", "TKyEdit", "TKyMemo"})) {
            c.SetBitmap("Wallpaper.Data", picture);
            // These classes also have a switch for painting the picture, which has to follow it:
            // on with a file, off when the row was emptied.
            c.SetElement("Options", "ocPaintWallpaper", !text.isEmpty());
        } else if (Is(c, "TKyImage")) {
            c.SetPicture(picture);
        }
    }
    // The path gives way to the marker, since the document keeps the picture and not where it came
    // from. The handler runs again for this text and does nothing.
    edit->setText(text.isEmpty() ? QStringLiteral("(None)") : QStringLiteral("(Picture)"));
}

void TPropertyPanel::DesignFormControlPropertiesChange(QWidget* editor)
{
    FormComponent* c = Control_;
    if (!editor || !c)
        return;
    const QString name = editor->objectName();
    const QString text = EditorText(editor);
    // Targets_ holds the whole selection; the shown control alone is the fallback if it is empty.
    const QList<FormComponent*> targets = Targets_.isEmpty() ? QList<FormComponent*>{c} : Targets_;
    ++Depth_;
    // One command per committed value; the tab order changes the siblings too.
    if (name == "Name") {
        // The name goes its own way before BeginEdit, because it may be refused, and a refused
        // name must not leave a command behind.
        ApplyName(*c, qobject_cast<QLineEdit*>(editor));
        --Depth_;
        return;
    }
    const bool tabOrder = name == "TabOrder";
    // The command's text names the control or the selection. For the tab order the list of
    // components stays empty, since naming the one control would leave out its siblings.
    Design_.BeginEdit(tabOrder ? DesignDocument::CommandText(QStringLiteral("Tab Order of"), {c})
                               : DesignDocument::CommandText(
                                     QStringLiteral("Set ") + editor->property("rowCaption").toString(), targets),
                      tabOrder ? QList<FormComponent*>() : targets);
    if (name == "BackgroundImage") {
        if (!IsMarker(text))
            ApplyControlPicture(targets, qobject_cast<QLineEdit*>(editor));
    } else if (name == "Action") {
        // The dialogs of this row and the next run between BeginEdit and EndEdit, so what they
        // change belongs to this one command.
        ActionRow(*c);
    } else if (tabOrder) {
        TabOrderRow(*c);
    } else {
        for (FormComponent* target : targets)
            ApplyControlChange(*target, name, text);
    }
    auto* typed = qobject_cast<QLineEdit*>(editor);
    // As in the window rows, the key joins the keystrokes of a typed row and is empty for the
    // rest.
    Design_.EndEdit(typed && !typed->isReadOnly() ? QStringLiteral("control ") + name : QString());
    --Depth_;
}

void TPropertyPanel::ApplyName(FormComponent& c, QLineEdit* edit)
{
    if (!edit)
        return;
    const QString old = DiscText::ToQString(c.Name());
    const QString name = edit->text().trimmed();
    // editingFinished comes at Enter and again when the focus leaves, so the second call usually
    // finds the name already in place. Blanks around the name are not a change either.
    if (name == old)
        return;
    QString why;
    const std::string wanted = DiscText::FromQString(name);
    if (!corvane::IsValidComponentName(wanted))
        why = QStringLiteral("\"%1\" is not a valid name. A name starts with a letter or an underscore (_) and "
                             "goes on with letters, digits and underscores only.")
                  .arg(name);
    else if (FormComponent* other = Design_.Document().FindComponent(wanted); other && other != &c)
        why = QStringLiteral("The name \"%1\" is taken: %2 already has it. Each name is used once in the menu window.")
                  .arg(name, DiscText::ToQString(other->Name()));
    if (!why.isEmpty()) {
        {
            // The old name is put back before the message appears. The dialog takes the focus from
            // the row, which can fire editingFinished again; that call then finds the old name and
            // returns, where the refused one would bring a second message.
            const QSignalBlocker quiet(edit);
            edit->setText(old);
        }
        Prompt::instance().message(DialogOwner(), Prompt::Kind::Error, why);
        return;
    }
    Design_.BeginEdit(QStringLiteral("Rename %1 to %2").arg(old, name), {&c});
    Design_.Document().RenameComponent(c, wanted);
    Design_.EndEdit();
    // The rename's own signal is ignored while Depth_ is raised, so the title is mended by hand.
    // Its first characters are the old name: for "Button1: Button" the first 7 are replaced.
    SetTitle(Title_.replace(0, old.size(), name));
}

void TPropertyPanel::ApplyControlChange(FormComponent& target, const QString& name, const QString& text)
{
    // Runs once per target inside a command the caller has opened. A name that matches none of the
    // branches changes nothing.
    FormComponent* c = &target;
    const bool yes = text == True;
    if (name == "Text") {
        c->SetString("Caption", FormText::FromQString(text));
    } else if (name == "Font") {
        // The row's text is just the font's name; size, style and colour come with EditFont_,
        // which the picker filled before.
        c->SetFont(EditFont_);
    } else if (name == "TextAlignment") {
        ApplyAlignment(*c, text);
    } else if (name == "BackgroundColor") {
        // The text of a colour row is blank, so the number is fetched from the row's edit, and
        // each target gets the same one.
        c->SetColor("Color", EditColor(Editor(QStringLiteral("BackgroundColor"))));
    } else if (name == "SoundFile") {
        c->SetString("SoundFile", FormText::FromQString(text));
    } else if (name == "ShowFile") {
        c->SetString("ShowFileTitle", DiscText::FromQString(text));
    } else if (name == "RoundBorder") {
        c->SetElement("Options", "ocRoundedForm", yes);
    } else if (name == "FlatBorder") {
        c->SetElement("Options", "ocFlatBorder", yes);
    } else if (name == "Transparent") {
        if (Is(*c, "TCoolLabel"))
            c->SetBool("Transparent", yes);
        else
            c->SetElement("Options", "ocPaintTransparently", yes);
    } else if (name == "ShowControls") {
        c->SetBool("ShowControls", yes);
    } else if (name == "PlayOnStart") {
        c->SetBool("AutoStart", yes);
    } else if (name == "PlayContinious") {
        c->SetBool("Loop", yes);
    } else if (name == "AVIFile") {
        c->SetString("FileName", FormText::FromQString(text));
    } else if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
        // Here the row's name is also that of the property. Unreadable text is passed over, as in
        // the window rows.
        if (auto v = WholeNumber(text))
            c->SetInt(DiscText::FromQString(name), *v);
    }
}

void TPropertyPanel::DesignFormControlBrowseClick(QWidget* button)
{
    const QString name = button->objectName();
    // The same naming rule as in the window rows: the edit's name is the button's without "bttn".
    auto* edit = button->parentWidget()->findChild<QLineEdit*>(name.left(name.size() - 4));
    if (!edit)
        return;
    if (name == "BackgroundImagebttn") {
        TakeChosenFile(edit, BrowsePicture(DialogOwner(), edit->text()));
    } else if (name == "BackgroundColorbttn") {
        const int32_t color = PickColor(DialogOwner(), EditColor(edit));
        if (color != EditColor(edit)) {
            // As with the window's colours, the text stays blank and emits nothing, so the handler
            // has to be called.
            SetEditColor(edit, color);
            DesignFormControlPropertiesChange(edit);
        }
    } else if (name == "SoundFilebttn") {
        TakeChosenFile(edit, BrowseSound(DialogOwner(), edit->text()));
    } else if (name == "AVIFilebttn") {
        TakeChosenFile(edit, BrowseMovie(DialogOwner(), edit->text()));
    } else if (name == "Fontbttn") {
        // EditFont_ has to hold the new font before the text is set, because a new name runs the
        // handler at once.
        EditFont_ = PickFont(DialogOwner(), EditFont_);
        edit->setFont(ToQFont(EditFont_));
        edit->setText(FormText::ToQString(EditFont_.name));
        // A change of size, style or colour leaves the font's name and so the text as it was, and
        // would go unnoticed without this call.
        DesignFormControlPropertiesChange(edit);
    }
}

void TPropertyPanel::ActionRow(FormComponent& c)
{
    // Without a main window there is no store to take the titles from, and a null is passed in its
    // place. The document's code page goes along with it.
    const QStringList titles =
        ActionFileTitles(Main_ ? &Main_->Store() : nullptr, corvane::DiscCodePage(Design_.Document()));
    EditControlAction(DialogOwner(), titles, c,
                      Targets_.isEmpty() ? QList<FormComponent*>{&c} : Targets_);
}

void TPropertyPanel::TabOrderRow(FormComponent& c)
{
    // The tab order is one among siblings, so a control without a parent has none to edit.
    if (!c.Parent())
        return;
    TfrmTabOrder dialog(DialogOwner(), Design_.Document(), &c, *c.Parent());
    // exec() handles events while the dialog is open, so rows can be cleared in the meantime.
    // Depth_ is above zero then, and ClearProperties puts off deleting the button that opened the
    // dialog.
    dialog.exec();
}

} // namespace corvane::tarn
