/*
 * Plays a menu in its own window, and opens that window for the project's design or its last
 * build. Mouse and key events go to Session_, which answers with effects; Queue performs these on
 * the next turn of the event loop, through Perform. After input that may change the session,
 * Rebuild makes a new Scene_ from the document and the session, and painting, hit tests and the
 * window's shape read that scene. A build's own player is run under wine instead where that is
 * possible.
 */
#include "tarn/player/menu_player_window.h"
#include "tarn/player/host_programs.h"

#include "tarn/designer/design_page.h"
#include "tarn/designer/design_document.h"
#include "core/designer/menu_form_file.h"
#include "core/project/project_config.h"
#include "tarn/shell/desktop.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "core/exe/exe_version.h"
#include "core/util/file_util.h"
#include "core/zip/zip_reader.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QRegion>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

namespace corvane::tarn {

// Answers what the session asks about the computer it runs on; a folder does not count as a file.
class TfrmMenuPlayer::Host : public PlayerHost {
public:
    bool FileExists(const std::string& path) const override { return QFileInfo(HostPath::ToQString(path)).isFile(); }
    // The desktop opens any file it has a program for; asking it is not
    // possible without opening the file, so every type counts as handled.
    bool HasProgramFor(const std::string&) const override { return true; }
};

TfrmMenuPlayer::TfrmMenuPlayer(std::unique_ptr<MenuDocument> doc, std::unique_ptr<DataStore> store,
                               PlayerFiles files, QWidget* parent)
    : QWidget(parent, Qt::Window), Document_(std::move(doc)), Store_(std::move(store)), Host_(std::make_unique<Host>())
{
    setObjectName(QStringLiteral("frmMenuPlayer"));
    // Closing deletes the window, so a pointer returned by the open functions is good only until
    // then.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt sends moves only while a button is held, and the hand cursor would not
    // appear on hovering.
    setMouseTracking(true);
    // The order matters: the session is built from the members initialised above, Rebuild needs
    // the session, and the size and the mask below need the scene.
    Session_ = std::make_unique<MenuSession>(*Document_, *Store_, std::move(files), *Host_, Measure_);
    const QString caption = FormText::ToQString(Document_->Window().Caption());
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Test Menu") : caption);
    Rebuild();
    setFixedSize(Scene_.window.client.w, Scene_.window.client.h);
    // Cut as the disc's player cuts its window, so the author sees what a
    // skin takes away.
    if (const QRegion shape = MenuShape(Scene_); !shape.isEmpty())
        setMask(shape);
}

TfrmMenuPlayer::~TfrmMenuPlayer() = default;

// The part of the client area that stays visible. An empty region means the plain rectangle, and
// the constructor then sets no mask. A skin that cannot be decoded or is too large falls through
// to the rounded corners.
QRegion MenuShape(const MenuScene& scene)
{
    const SceneWindow& w = scene.window;
    const QRect client(0, 0, w.client.w, w.client.h);
    // The sign is tested before the cast: -1 as size_t would be a huge index.
    if (w.shaped && w.skinImage >= 0 && size_t(w.skinImage) < scene.images.size()) {
        const std::string& bmp = scene.images[size_t(w.skinImage)].bmp;
        // In RGB32 a pixel is one integer with a full alpha byte, so the colour test below is a
        // single comparison. Data that does not decode gives a null image, caught next.
        const QImage skin = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP")
                                .convertToFormat(QImage::Format_RGB32);
        // A skin is the window's size; one far beyond any screen is not cut.
        if (!skin.isNull() && qint64(skin.width()) * skin.height() <= 4096 * 4096) {
            // Only the low 24 bits of the colour count; the alpha byte is set to match the RGB32
            // pixels. 0x00FF00FF becomes 0xFFFF00FF.
            const QRgb cut = 0xFF000000u | (w.transparentColor & 0xFFFFFFu);
            QRegion region;
            // Each row is split into runs of kept pixels, one rectangle per run, which is far
            // cheaper than one per pixel. In a row of 6 with pixels 0, 1 and 4 in the cut colour,
            // the runs are x 2 width 2 and x 5 width 1. A row that ends in the cut colour leaves
            // start at the width, and the empty run is skipped.
            for (int y = 0; y < skin.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
                for (int x = 0; x < skin.width();) {
                    while (x < skin.width() && line[x] == cut)
                        ++x;
                    const int start = x;
                    while (x < skin.width() && line[x] != cut)
                        ++x;
                    if (x > start)
                        region += QRect(start, y, x - start, 1);
                }
            }
            // Clipped, since the skin's picture may be larger than the client area.
            return region & client;
        }
    }
    // Rounding applies only to a window with neither border nor caption.
    if (w.rounded && w.border == 0 && w.caption == 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(client), WindowCornerRadius, WindowCornerRadius);
        return QRegion(path.toFillPolygon().toPolygon());
    }
    return QRegion();
}

// The scene is a snapshot: without this call after a change in the session, the window would go on
// drawing and hit-testing the old state. update() only schedules the repaint, so several rebuilds
// in one turn cost one painting.
void TfrmMenuPlayer::Rebuild()
{
    Scene_ = MenuScene::Build(*Document_, Measure_, SceneOptions{false, false}, Session_.get());
    update();
}

// Where the named control lies in the window; an empty rectangle when the scene has none of that
// name.
QRect TfrmMenuPlayer::ControlRect(const QString& name) const
{
    const int i = Scene_.FindControl(DiscText::FromQString(name));
    return i < 0 ? QRect() : ToQRect(Scene_.controls[size_t(i)].rect);
}

// The control under the point, or null. local receives the point relative to the control's corner:
// with a control at (40, 30), the point (45, 32) gives (5, 2). It is left untouched when nothing
// is hit, so callers start it at (0, 0).
const FormComponent* TfrmMenuPlayer::ControlAt(const QPoint& pt, QPoint* local) const
{
    const int i = Scene_.ControlAt(pt.x(), pt.y());
    if (i < 0)
        return nullptr;
    const SceneControl& c = Scene_.controls[size_t(i)];
    if (local)
        *local = pt - QPoint(c.rect.x, c.rect.y);
    return c.component;
}

void TfrmMenuPlayer::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    Painter_.Paint(p, Scene_, event->rect());
    // The focused control shows a dotted frame, as Windows draws it.
    if (hasFocus())
        if (const FormComponent* focus = Session_->Focus()) {
            // The focused control may have no place in the current scene; then no frame is drawn.
            const int i = Scene_.FindControl(*focus);
            if (i >= 0) {
                p.setPen(QPen(Qt::black, 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                // A one-pixel pen draws past the right and bottom edges: a 20 by 10 rectangle
                // would cover 21 by 11 pixels without the adjustment.
                p.drawRect(ToQRect(FocusFrame(Scene_.controls[size_t(i)].rect)).adjusted(0, 0, -1, -1));
            }
        }
}

void TfrmMenuPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QPoint local;
    const FormComponent* c = ControlAt(event->position().toPoint(), &local);
    // A press on empty ground is passed on too, as a null control at (0, 0). The effects wait for
    // the event loop, so the scene below is rebuilt before any of them runs.
    Queue(Session_->Press(c, local.x(), local.y()));
    Rebuild();
}

void TfrmMenuPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The session compares the release with the press and names the control whose click is due;
    // null means that nothing was clicked.
    if (const FormComponent* due = Session_->Release(ControlAt(event->position().toPoint()))) {
        Queue(Session_->Click(*due));
        Rebuild();
    }
}

void TfrmMenuPlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QPoint local;
    const FormComponent* c = ControlAt(event->position().toPoint(), &local);
    // Qt sends a double click in place of the second press. For a clickable control, or empty
    // ground, it is therefore handled as a press, so two quick clicks on a button count as two.
    if (c && !MenuSession::IsClickable(*c)) {
        Queue(Session_->DoubleClick(*c, local.x(), local.y()));
        Rebuild();
    } else {
        mousePressEvent(event);
    }
}

void TfrmMenuPlayer::mouseMoveEvent(QMouseEvent* event)
{
    const FormComponent* c = ControlAt(event->position().toPoint());
    setCursor(c && MenuSession::IsClickable(*c) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfrmMenuPlayer::wheelEvent(QWheelEvent* event)
{
    if (const FormComponent* c = ControlAt(event->position().toPoint())) {
        // A wheel turned away from the user gives a positive delta and scrolls back by 3; the size
        // of the delta does not matter.
        Session_->Scroll(*c, event->angleDelta().y() > 0 ? -3 : 3);
        Rebuild();
    }
}

void TfrmMenuPlayer::keyPressEvent(QKeyEvent* event)
{
    // Alt and the underlined letter of a button or a link act as its click.
    if (event->modifiers() & Qt::AltModifier) {
        // Qt's key codes for letters and digits equal their upper-case ASCII codes, so the cast
        // below yields the character itself: Alt+b asks for 'B'. An Alt combination that no
        // control claims goes on to the table of keys.
        const int key = event->key();
        const bool letterOrDigit = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
        if (const FormComponent* c = letterOrDigit ? Session_->MnemonicControl(char32_t(key)) : nullptr) {
            Session_->SetFocus(*c);
            Queue(Session_->Click(*c));
            Rebuild();
            return;
        }
    }
    static const std::pair<int, PlayerKey> keys[] = {
        {Qt::Key_Tab, PlayerKey::Tab},         {Qt::Key_Backtab, PlayerKey::BackTab}, {Qt::Key_Up, PlayerKey::Up},
        {Qt::Key_Down, PlayerKey::Down},       {Qt::Key_PageUp, PlayerKey::PageUp},   {Qt::Key_PageDown, PlayerKey::PageDown},
        {Qt::Key_Home, PlayerKey::Home},       {Qt::Key_End, PlayerKey::End},         {Qt::Key_Return, PlayerKey::Enter},
        {Qt::Key_Enter, PlayerKey::Enter},     {Qt::Key_Space, PlayerKey::Space},     {Qt::Key_Escape, PlayerKey::Escape},
    };
    for (const auto& [qtKey, key] : keys)
        if (event->key() == qtKey) {
            // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both move the
            // focus backwards.
            const PlayerKey k = (key == PlayerKey::Tab && (event->modifiers() & Qt::ShiftModifier)) ? PlayerKey::BackTab
                                                                                                    : key;
            Queue(Session_->Key(k));
            Rebuild();
            return;
        }
    QWidget::keyPressEvent(event);
}

// Tab moves the menu's own focus, not Qt's.
bool TfrmMenuPlayer::focusNextPrevChild(bool) { return false; }

void TfrmMenuPlayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again, for instance after the window was hidden; the menu must be centred
    // and started only once.
    if (Started_)
        return;
    Started_ = true;
    // The menu opens in the middle of the screen.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Queue(Session_->Start());
}

// Performs the effects on the next turn of the event loop, when the event handler has returned and
// the scene is up to date. A message box or a close would otherwise happen in the middle of the
// handler. The window is the timer's context, so nothing runs if it is destroyed first.
void TfrmMenuPlayer::Queue(PlayerEffects effects)
{
    if (effects.empty())
        return;
    QTimer::singleShot(0, this, [this, effects = std::move(effects)] {
        for (const PlayerEffect& e : effects) {
            // Logged before it is performed, so the log also names effects that do nothing here,
            // such as sounds.
            EffectLog_ << HostPath::ToQString(Describe(e));
            Perform(e);
            // The window has been told to close; whatever follows an exit is dropped.
            if (e.kind == PlayerEffect::Exit)
                break;
        }
    });
}

// Hands the file to the desktop. Outside Windows, a program with one of the suffixes below is only
// named in a message; lower-casing makes SETUP.EXE match as well.
void TfrmMenuPlayer::RunFile(const QString& path)
{
#ifndef Q_OS_WIN
    // Windows programs do not run here; say what the disc would do.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("exe") || suffix == QLatin1String("com") || suffix == QLatin1String("bat")) {
        Prompt::instance().message(this, Prompt::Kind::Notice, QStringLiteral("Would run on the disc: ") + path);
        return;
    }
#endif
    if (!Desktop::Open(QUrl::fromLocalFile(path)))
        Prompt::instance().message(this, Prompt::Kind::Error,
                                   QStringLiteral("Unable to open %1: no program on this computer opens such a "
                                                  "file.\n\nInstall a program for it, or open the file by hand.")
                                       .arg(QDir::toNativeSeparators(path)));
}

// Unpacks the archive and asks the session what to do with its files; the answer is queued like
// any other effect, so it runs after the rest of the current batch.
void TfrmMenuPlayer::Extract(const QString& archive)
{
    if (!archive.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        // RAR archives open on the disc through the RAR maker's library.
        Prompt::instance().message(this, Prompt::Kind::Notice,
                                   QStringLiteral("Would extract on the disc and run its setup: ") + archive);
        return;
    }
    // As the disc does: every entry into a fresh folder, checked as it is
    // written, then its setup runs (or the folder opens).
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/corvane-test-menu-XXXXXX"));
    player::ZipReader zip;
    // The reader refuses what passes its limits; memory may still run out,
    // which fails this extraction, not the program.
    bool extracted = false;
    std::string failure;
    try {
        // The order of the tests keeps the reader from starting without a folder. In that case the
        // reason shown comes from the folder, not from the reader.
        extracted = folder->isValid() && zip.OpenFile(QFile::encodeName(archive).toStdString()) &&
                    zip.ExtractAll(QFile::encodeName(folder->path()).toStdString());
        failure = zip.Error();
    } catch (const std::bad_alloc&) {
        failure = "There is not enough memory to extract the archive.";
    }
    if (!extracted) {
        const QString reason = folder->isValid() ? QString::fromStdString(failure) : folder->errorString();
        Prompt::instance().message(this, Prompt::Kind::Error,
                                   QStringLiteral("Unable to extract ") + archive + QStringLiteral(": ") + reason);
        // The temporary folder goes out of scope here and takes any partly extracted files with
        // it.
        return;
    }
    std::vector<std::string> names;
    // Only files are handed on; folder entries are left out.
    for (const player::ZipEntry& entry : zip.Entries())
        if (!entry.folder)
            names.push_back(HostPath::FromQString(QString::fromStdU16String(entry.name)));
    const std::string path = HostPath::FromQString(folder->path() + QLatin1Char('/'));
    // The window keeps the folder, since a QTemporaryDir deletes its contents when it is destroyed
    // and the setup still has to run from it. The path is taken before the move, which leaves the
    // local pointer null.
    Extracted_.push_back(std::move(folder));
    Queue(Session_->AfterExtract(path, names));
}

void TfrmMenuPlayer::Perform(const PlayerEffect& e)
{
    // Addresses and sounds come from the menu file (Unicode); the other
    // targets are host paths.
    const bool formText = e.kind == PlayerEffect::OpenUrl || e.kind == PlayerEffect::PlaySound;
    const QString target = formText ? FormText::ToQString(e.target) : HostPath::ToQString(e.target);
    switch (e.kind) {
    case PlayerEffect::RunFile:
        RunFile(target);
        break;
    case PlayerEffect::RunViewer:
        // The question's text is in the disc's code page, unlike the target, which is a host path.
        // The file is run only on Yes.
        if (Prompt::instance().question(this, DiscText::ToQString(e.text, Session_->DiscCodePage())) ==
            Prompt::Answer::Yes)
            RunFile(target);
        break;
    case PlayerEffect::Browse:
        if (!Desktop::Open(QUrl::fromLocalFile(target)))
            Prompt::instance().message(this, Prompt::Kind::Error,
                                       QStringLiteral("Unable to show the folder %1: no file manager could be "
                                                      "started.\n\nOpen the folder by hand.")
                                           .arg(QDir::toNativeSeparators(target)));
        break;
    case PlayerEffect::OpenUrl:
        if (!Desktop::Open(QUrl(target)))
            Prompt::instance().message(this, Prompt::Kind::Error,
                                       QStringLiteral("Unable to open the web address %1: no web browser could be "
                                                      "started.\n\nOpen the address in a browser by hand.")
                                           .arg(target));
        break;
    case PlayerEffect::PlaySound:
        // The authoring program plays no sound; the log shows what would play.
        break;
    case PlayerEffect::ExtractAndRun:
        Extract(target);
        break;
    case PlayerEffect::Exit:
        // Closing also deletes the window, by the attribute set in the constructor; Queue stops
        // its loop after this effect.
        close();
        break;
    case PlayerEffect::ShowMessage:
        Prompt::instance().message(this, Prompt::Kind::Notice, DiscText::ToQString(e.text, Session_->DiscCodePage()));
        break;
    }
}

// ---- the commands -----------------------------------------------------------

namespace {

// The test menu owns its own catalogue, so it cannot alter the project's records and does not
// depend on them while it is open. The flags are not part of the records and are copied
// separately.
std::unique_ptr<DataStore> CopyCatalogue(const DataStore& store)
{
    auto copy = std::make_unique<DataStore>();
    for (int i = 0; i < store.Count(); ++i)
        copy->AppendRecord(std::make_unique<ApplicationRecord>(store.Record(i)));
    copy->SetHasZipSupport(store.GetHasZipSupport());
    copy->SetHasRarSupport(store.GetHasRarSupport());
    copy->SetHasCategories(store.GetHasCategories());
    return copy;
}

// Ends in a separator because the callers append file names directly; Qt's forward slashes are
// used on every platform.
QString Folder(const std::string& folder) { return QDir::fromNativeSeparators(HostPath::ToQString(IncludeTrailingSeparator(folder))); }

} // namespace

// Opens the project's menu as it stands now. Returns nullptr without a project, and after a
// message when the menu cannot be read.
TfrmMenuPlayer* OpenTestMenu(TfrmMain& main)
{
    if (!main.IsProjectOpen())
        return nullptr;
    auto doc = std::make_unique<MenuDocument>();
    CustomError error;
    std::string text;
    QString file;
    if (DesignDocument* design = DesignDocumentOf(main)) {
        // An open design is turned into text and read back below, so the player shows unsaved
        // changes yet works on a document of its own.
        text = ComposeMenuForm(design->Document());
    } else {
        const QString folder = Folder(main.Project().GetProjectFolder());
        // The temporary menu file is preferred to Menu.cfg when both exist.
        file = folder + QStringLiteral("Menutemp.cfg");
        if (!QFileInfo::exists(file))
            file = folder + QStringLiteral("Menu.cfg");
        if (!ReadFileBytes(HostPath::ToFsPath(file), text)) {
            Prompt::instance().message(&main, Prompt::Kind::Error,
                                       QStringLiteral("Unable to read the menu: ") + QDir::toNativeSeparators(file));
            return nullptr;
        }
    }
    if (!ReadMenuForm(*doc, text, error)) {
        Prompt::instance().message(&main, Prompt::Kind::Error,
                                   QStringLiteral("Unable to read the menu: ") + HostPath::ToQString(error.Text()).trimmed());
        return nullptr;
    }
    PlayerFiles files;
    files.disc = false;
    // Nothing is built yet, so the project folder stands for both the disc's root and its data
    // folder.
    files.discFolder = files.dataFolder = HostPath::FromQString(Folder(main.Project().GetProjectFolder()));
    files.escapeCloses = true;
    auto* window = new TfrmMenuPlayer(std::move(doc), CopyCatalogue(main.Store()), std::move(files), &main);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->activateWindow();
    window->setFocus();
    return window;
}

namespace {

QString BuildFolder(TfrmMain& main) { return Folder(main.Project().GetProjectFolder()) + QStringLiteral("Build/"); }

} // namespace

// Either file is enough, so a true result does not promise that the menu can be loaded;
// OpenBuiltDisc reports that itself.
bool HasBuiltDisc(TfrmMain& main)
{
    if (!main.IsProjectOpen())
        return false;
    const QString build = BuildFolder(main);
    return QFileInfo::exists(build + QStringLiteral("Data/Menu.cfg")) ||
           QFileInfo::exists(build + QStringLiteral("Menu.exe"));
}

// Runs the last build's menu, under wine if it can and else in this window. nullptr is not always
// a failure: it also comes back when wine was started, because there is no window of ours to
// return.
TfrmMenuPlayer* OpenBuiltDisc(TfrmMain& main, bool (*runs32Bit)())
{
    if (!HasBuiltDisc(main))
        return nullptr;
    const QString build = BuildFolder(main);
    const QString exe = build + QStringLiteral("Menu.exe");
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    bool useWine = !wine.isEmpty() && IsMenuPlayerExe(HostPath::FromQString(exe));
    // runs32Bit is called last, only when wine was found and the player is an x86 program, so no
    // other case pays for the question.
    if (useWine && corvane::ReadExeMachine(HostPath::FromQString(exe)) == corvane::ExeMachine::X86 && !runs32Bit()) {
        // The shipped player is 32-bit: where such programs cannot run, the
        // disc's menu plays in our own window instead.
        useWine = false;
        main.statusBar()->showMessage(
            QStringLiteral("This machine cannot run 32-bit programs, so the disc's menu opens in Test Menu."), 15000);
    }
    if (useWine) {
        // The disc's own player, as Windows would start it from the disc.
        // Watched while it runs: wine that fails (a broken prefix, a missing
        // library) says why on its error output, which is shown, not lost.
        auto* run = new QProcess(&main);
        run->setWorkingDirectory(build);
        run->setStandardOutputFile(QProcess::nullDevice());
        QPointer<TfrmMain> owner(&main);
        const QString failure = QStringLiteral("%1\n\nCheck that wine runs Windows programs here (\"wine --version\" "
                                               "in a terminal, then \"winecfg\"), or try the disc's menu with "
                                               "Test Menu, which needs no wine.");
        QObject::connect(run, &QProcess::errorOccurred, run, [run, owner, wine, failure](QProcess::ProcessError error) {
            // A process that never started sends no finished signal, so it is reported and deleted
            // here. Other errors are left to the finished handler, which would otherwise repeat
            // the message.
            if (error != QProcess::FailedToStart || !owner)
                return;
            owner->statusBar()->clearMessage();
            Prompt::instance().message(owner, Prompt::Kind::Error,
                                       failure.arg(QStringLiteral("Unable to start wine (%1) for the disc's menu: %2.")
                                                       .arg(wine, run->errorString())));
            run->deleteLater();
        });
        // Only the end of what wine says is kept: it writes a great deal
        // while a program runs.
        auto said = std::make_shared<QByteArray>();
        // Both output handlers share this buffer, which lives as long as their connections. With
        // 10000 bytes collected, the first 1808 are removed and the last 8192 stay.
        QObject::connect(run, &QProcess::readyReadStandardError, run, [run, said] {
            said->append(run->readAllStandardError());
            if (said->size() > 8192)
                said->remove(0, said->size() - 8192);
        });
        QObject::connect(run, &QProcess::finished, run, [run, owner, failure, said](int code, QProcess::ExitStatus status) {
            // Scheduled first, so that each way out of the handler frees the process.
            run->deleteLater();
            // Output that arrived with the end of the process may not have been read yet.
            said->append(run->readAllStandardError());
            if ((status == QProcess::NormalExit && code == 0) || !owner)
                return;
            // The last lines say what went wrong; wine writes many before.
            QStringList lines = QString::fromLocal8Bit(*said).trimmed().split(QLatin1Char('\n'));
            // Of 9 lines the last 6 are kept, starting at index 3.
            if (lines.size() > 6)
                lines = lines.mid(lines.size() - 6);
            QString text = status == QProcess::CrashExit
                               ? QStringLiteral("Wine stopped while it ran the disc's menu.")
                               : QStringLiteral("Wine could not run the disc's menu (exit code %1).").arg(code);
            if (!lines.join(QString()).trimmed().isEmpty())
                text += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
            owner->statusBar()->clearMessage();
            Prompt::instance().message(owner, Prompt::Kind::Error, failure.arg(text));
        });
        // Returns at once and reports failure through the signals, so the handlers are connected
        // before it.
        run->start(wine, {QDir::toNativeSeparators(exe)});
        main.statusBar()->showMessage(QStringLiteral("Starting the disc's menu under wine: ") +
                                          QDir::toNativeSeparators(exe),
                                      10000);
        return nullptr;
    }
    auto doc = std::make_unique<MenuDocument>();
    auto store = std::make_unique<DataStore>();
    std::string message;
    if (!LoadDiscMenu(HostPath::ToFsPath(build + QStringLiteral("Data")), *doc, *store, message)) {
        Prompt::instance().message(&main, Prompt::Kind::Error, HostPath::ToQString(message));
        return nullptr;
    }
    PlayerFiles files;
    // Unlike the test of a project, a build has the disc's layout: Build is the root and
    // Build/Data holds the menu's data.
    files.disc = true;
    files.discFolder = HostPath::FromQString(build);
    files.dataFolder = HostPath::FromQString(build + QStringLiteral("Data/"));
    files.escapeCloses = true;
    auto* window = new TfrmMenuPlayer(std::move(doc), std::move(store), std::move(files), &main);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->activateWindow();
    window->setFocus();
    return window;
}

// Adds the test commands to the main window. The Project menu and the toolbar are looked up by
// object name, and one that is not found is skipped.
void InstallPlayerCommands(TfrmMain& main)
{
    auto* testMenu = new QAction(QStringLiteral("&Test Menu"), &main);
    testMenu->setObjectName(QStringLiteral("mnuTestMenu"));
    testMenu->setShortcut(QKeySequence(Qt::Key_F9));
    testMenu->setStatusTip(QStringLiteral("Shows the menu as the disc will show it."));
    auto* testBuilt = new QAction(QStringLiteral("Test Built &Disc"), &main);
    testBuilt->setObjectName(QStringLiteral("mnuTestBuiltDisc"));
    testBuilt->setStatusTip(QStringLiteral("Runs the menu of the last build."));
    auto* toolButton = new QAction(QStringLiteral("Test Menu"), &main);
    toolButton->setObjectName(QStringLiteral("ToolBttnTestMenu"));
    toolButton->setToolTip(QStringLiteral("Test Menu (F9)"));
    toolButton->setIcon(main.style()->standardIcon(QStyle::SP_MediaPlay));
    // Registered with the window itself, so F9 works without the menu being open.
    main.addAction(testMenu);
    QObject::connect(testMenu, &QAction::triggered, &main, [&main] {
        if (!main.IsBusy())
            OpenTestMenu(main);
    });
    // The button triggers the menu command instead of opening the window itself, so a disabled
    // command stays without effect from either place.
    QObject::connect(toolButton, &QAction::triggered, testMenu, &QAction::trigger);
    QObject::connect(testBuilt, &QAction::triggered, &main, [&main] {
        if (!main.IsBusy())
            OpenBuiltDisc(main);
    });
    // Test Menu does nothing without a project; Test Built Disc waits for a build.
    const auto refresh = [&main, testBuilt] { testBuilt->setEnabled(HasBuiltDisc(main)); };
    if (auto* project = main.findChild<QMenu*>(QStringLiteral("mnuProject"))) {
        project->addSeparator();
        project->addAction(testMenu);
        project->addAction(testBuilt);
        // A build may have appeared or gone since the last look, so the files are checked each
        // time the menu opens.
        QObject::connect(project, &QMenu::aboutToShow, &main, refresh);
    }
    if (auto* bar = main.findChild<QToolBar*>(QStringLiteral("ToolBar")))
        bar->addAction(toolButton);
    refresh();
    // From now on the main window's command states include them.
    for (QAction* a : {testMenu, toolButton})
        a->setEnabled(main.IsProjectOpen() && !main.IsBusy());
}

} // namespace corvane::tarn
