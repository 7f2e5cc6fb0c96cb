#pragma once
// The font picker of the property panel. The menu is shown on another
// computer, so it offers first the faces every Windows player has, marks the
// others as possibly missing, and offers every style for every face: the
// chosen face goes into the menu file by name, whatever this computer has.
#include <QDialog>
#include <QFont>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace corvane::tarn {

// The faces a menu can count on, in the order the picker offers them.
const QStringList& WindowsFonts();
// The note after a face the disc may not have.
inline constexpr const char* MayBeMissingNote = "may be missing on the disc";

class TfrmFontPicker : public QDialog {
    Q_OBJECT
public:
    // With a valid colour the picker offers the text colour too.
    TfrmFontPicker(QWidget* parent, const QFont& current, const QColor& color = QColor());

    // The face by name, the size in points and the styles.
    QFont ChosenFont() const;
    QColor ChosenColor() const { return Color_; }
    // Selects a face by name (added, marked, when the list lacks it).
    void SelectFace(const QString& face);

    QListWidget* lstFaces = nullptr;
    QSpinBox* spnSize = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    QCheckBox* chkUnderline = nullptr;
    QCheckBox* chkStrikeOut = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* lblPreview = nullptr;
    QPushButton* bttnOK = nullptr;
    QPushButton* bttnCancel = nullptr;
    QPushButton* bttnColor = nullptr; // only with a colour

private:
    void bttnColorClick();
    QColor Color_;
    void UpdatePreview();
    QString Face() const;
};

} // namespace corvane::tarn
