#pragma once
// Asks in which direction the catalogue is to be sorted by title.
#include "tarn/shell/main_window_fwd.h"
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace corvane::tarn {

class TfrmSortFiles : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSortFiles(TfrmMain* owner);

    // "Ascend", "Decend", or empty while no direction is chosen.
    QString Answer() const { return Answer_; }

public slots:
    void optAscendClick();
    void optDescendClick();

private:
    QString Answer_;
    QRadioButton* optAscend_;
    QRadioButton* optDescend_;
    QPushButton* bttnOK_;
    QPushButton* bttnCancel_;
};

} // namespace corvane::tarn
