#pragma once
// The "CD Icon:" group of the New Project wizard and the Appearance page: an
// icon file chosen with its button, or no icon.
#include <QGroupBox>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane::tarn {

class CdIconGroup : public QGroupBox {
    Q_OBJECT
public:
    // browseCaption: the button's words, which differ between the two windows
    // only in their accelerator.
    CdIconGroup(const QString& browseCaption, QWidget* parent);

    // Asks for the icon file, starting where the current one is, else in
    // startFolder; the chosen file goes into the edit. False when none was
    // chosen.
    bool Browse(QWidget* owner, const QString& startFolder);

    QRadioButton* optHasIcon = nullptr;
    QLineEdit* txtIconFile = nullptr;
    QPushButton* bttnIconFile = nullptr;
    QRadioButton* optNoIcon = nullptr;

    static const QString IconFilter;
};

} // namespace corvane::tarn
