#pragma once
// The Menu Designer page of the project explorer: hosts the design window at
// its position in the main window's client panel, reads the menu form file
// when it opens and writes the working copy "Menutemp.cfg" when it closes.
#include "core/designer/layout_tools.h"
#include "tarn/shell/project_page.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QDockWidget;
class QLabel;
class QScrollArea;

namespace corvane::tarn {

class DesignDocument;
class TfrmDesignClassic;
class TPropertyPanel;

class TfrmDesignPage : public ProjectPage {
    Q_OBJECT
public:
    TfrmDesignPage(const PageContext& context, QWidget* parent);
    ~TfrmDesignPage() override;

    TfrmDesignClassic* Window() const { return Window_; }
    DesignDocument* Design() const { return Design_; }
    TPropertyPanel* Properties() const { return Properties_.get(); }
    QDockWidget* ObjectsDock() const { return Objects_; }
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
    // The palette follows the document.
    void ConnectPalette();
    // The Objects dock beside the design, while the page shows.
    void ShowObjectsDock();
    // The line that names the controls the window's skin cuts away.
    void UpdateShapeWarning();

    PageContext Context_;
    QLabel* Notice_ = nullptr;
    QLabel* ShapeWarning_ = nullptr;
    QDockWidget* Objects_ = nullptr;
    // The skin the shape was last read from, and the shape.
    std::string ShapeSkin_;
    uint32_t ShapeColor_ = 0;
    bool ShapeRead_ = false;
    corvane::ShapeMask Shape_;
    QScrollArea* Scroll_ = nullptr;
    QWidget* Host_ = nullptr;
    // The document and its views; the page composes them.
    DesignDocument* Design_ = nullptr;
    std::unique_ptr<TPropertyPanel> Properties_;
    TfrmDesignClassic* Window_ = nullptr;
    bool Closed_ = false;
    bool ReadOnly_ = false;
};

// The design window of the main window while it is open, else null.
TfrmDesignClassic* DesignWindowOf(TfrmMain& main);
// The design document of the open Menu Designer page, else null.
DesignDocument* DesignDocumentOf(TfrmMain& main);
// The property panel of the open Menu Designer page, else null.
TPropertyPanel* PropertyPanelOf(TfrmMain& main);
// Closes and opens the design window again (the build calls it at its end).
void ReloadDesignWindow(TfrmMain& main);
// Registers the page for the explorer's Menu Designer node.
void RegisterDesignPage();

} // namespace corvane::tarn
