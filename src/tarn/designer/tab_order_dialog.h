#pragma once
// The Tab Order dialog: orders the tab stops of a control and its siblings.
// It has no Cancel: closing it applies the order shown.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace corvane {
class FormComponent;
class MenuDocument;
} // namespace corvane

namespace corvane::tarn {

class TfrmTabOrder : public QDialog {
    Q_OBJECT
public:
    // selected is the control the row belongs to; parent the container whose
    // controls are listed.
    TfrmTabOrder(QWidget* owner, corvane::MenuDocument& doc, corvane::FormComponent* selected,
                 corvane::FormComponent& parent);

    // The list text of a control ("Button0:OK"), "" for controls never listed.
    static QString ItemText(const corvane::FormComponent& control);
    // The control an item stands for.
    corvane::FormComponent* ItemControl(int row) const;

    QListWidget* lstControls = nullptr;
    QPushButton* bttnUp = nullptr;
    QPushButton* bttnDown = nullptr;
    QPushButton* bttnOK = nullptr;

    void UpdateMoveButtons();
    void lstControlsClick() { UpdateMoveButtons(); }
    void bttnUpClick() { Exchange(-1); }
    void bttnDownClick() { Exchange(1); }
    void bttnOKClick();

private:
    void Exchange(int step);

    corvane::MenuDocument& Doc_;
};

} // namespace corvane::tarn
