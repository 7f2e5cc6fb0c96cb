#pragma once
// The Menu Designer page of the project explorer: hosts the design window at
// its position in the main window's client panel, reads the menu form file
// when it opens and writes the working copy "Menutemp.cfg" when it closes.
#include "tarn/shell/project_page.h"

class QLabel;
class QScrollArea;
class TfrmDesignClassic;

class TfrmDesignPage : public ProjectPage {
    Q_OBJECT
public:
    TfrmDesignPage(const PageContext& context, QWidget* parent);
    ~TfrmDesignPage() override;

    TfrmDesignClassic* Window() const { return Window_; }
    // The file the page reads: "Menutemp.cfg" when present, else "Menu.cfg".
    QString DesignFile() const;
    QString WorkingCopy() const;

    void ClosePage() override;
    // True when the design file did not read completely: the page shows what
    // went wrong and changes nothing.
    bool IsReadOnly() const { return ReadOnly_; }

private:
    void FitHost();
    // Fills the main window's Edit menu and its tool bars with the window's actions.
    void InstallEditCommands();
    void ShowLoadFailure(const QString& file, const QString& reason);
    // Takes over the undo history kept when this design was last closed.
    void TakeKeptHistory(const QString& file);

    PageContext Context_;
    QLabel* Notice_ = nullptr;
    QScrollArea* Scroll_ = nullptr;
    QWidget* Host_ = nullptr;
    TfrmDesignClassic* Window_ = nullptr;
    bool Closed_ = false;
    bool ReadOnly_ = false;
};

// The design window of the main window while it is open, else null.
TfrmDesignClassic* DesignWindowOf(TfrmMain& main);
// Closes and opens the design window again (the build calls it at its end).
void ReloadDesignWindow(TfrmMain& main);
// Registers the page for the explorer's Menu Designer node.
void RegisterDesignPage();
