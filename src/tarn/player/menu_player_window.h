#pragma once
// The Qt front end of the menu player: a framed window that draws the menu's
// scene and hands every click and key to the session, then carries out the
// effects it returns. Test Menu and Test Built Disc open it.
#include "tarn/shell/main_window_fwd.h"
#include "tarn/player/host_programs.h"
#include "core/designer/menu_document.h"
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"
#include "tarn/player/scene_painter.h"
#include "core/project/data_store.h"

#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QTemporaryDir;

namespace corvane::tarn {

class TfrmMenuPlayer : public QWidget {
    Q_OBJECT
public:
    // Owns the menu and the catalogue it plays: a snapshot, so the project may
    // change underneath without touching the running menu.
    TfrmMenuPlayer(std::unique_ptr<corvane::MenuDocument> doc, std::unique_ptr<corvane::DataStore> store,
                   corvane::PlayerFiles files, QWidget* parent = nullptr);
    ~TfrmMenuPlayer() override;

    const corvane::MenuDocument& Document() const { return *Document_; }
    const corvane::MenuSession& Session() const { return *Session_; }
    const corvane::MenuScene& Scene() const { return Scene_; }
    // A control's rectangle in the window, empty for an unknown name.
    QRect ControlRect(const QString& name) const;
    // Every effect carried out so far, as "PlaySound <file>" and the like.
    const QStringList& EffectLog() const { return EffectLog_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    const corvane::FormComponent* ControlAt(const QPoint& pt, QPoint* local = nullptr) const;
    // Effects are carried out after the input handler returns: a message box
    // never runs inside a mouse or key handler.
    void Queue(corvane::PlayerEffects effects);
    void Perform(const corvane::PlayerEffect& effect);
    void RunFile(const QString& path);
    // A zip entry: extracted into a temporary folder, then its setup runs.
    void Extract(const QString& archive);

    std::unique_ptr<corvane::MenuDocument> Document_;
    std::unique_ptr<corvane::DataStore> Store_;
    QtTextMeasure Measure_;
    class Host;
    std::unique_ptr<Host> Host_;
    std::unique_ptr<corvane::MenuSession> Session_;
    corvane::MenuScene Scene_;
    ScenePainter Painter_;
    bool Started_ = false;
    QStringList EffectLog_;
    // Folders zip entries were extracted into, removed with the window.
    std::vector<std::unique_ptr<QTemporaryDir>> Extracted_;
};

// The window's shape as the disc's player cuts it, in client coordinates: a
// skin's pixels but its see-through colour, or the rounded corners of a
// window without a frame; empty for a plain rectangle.
QRegion MenuShape(const corvane::MenuScene& scene);

// Project menu "&Test Menu": the current design with the current catalogue,
// entries' files from their file paths. Null when no project is open or the
// design cannot be read (the reason is shown).
TfrmMenuPlayer* OpenTestMenu(TfrmMain& main);
// Project menu "Test Built &Disc": the Build folder's "Menu.exe" under wine
// when it is our player, wine is there and the machine runs its kind of
// program (returns null), else this window over "Build/Data/". runs32Bit
// tells whether 32-bit programs run here.
TfrmMenuPlayer* OpenBuiltDisc(TfrmMain& main, bool (*runs32Bit)() = &Runs32BitPrograms);
// Whether the project has been built (the Build folder holds the menu's data).
bool HasBuiltDisc(TfrmMain& main);
// Adds both items to the Project menu (F9 for Test Menu) and Test Menu to the tool bar.
void InstallPlayerCommands(TfrmMain& main);

} // namespace corvane::tarn
