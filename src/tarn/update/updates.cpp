/*
 * Checks for a newer release in two clicks of one button and then starts the separate updater. The
 * first click runs CheckForUpdate, which takes the server's address from the links file, fetches
 * the version document and fills Available_; comparing that with Running_ decides whether the
 * button may be used again. The second click passes the found location to StartUpdater and closes
 * the dialog. Since the request leaves the dialog usable, Checking_ and Closed_ record what
 * happened while it ran.
 */
#include "tarn/update/updates.h"
#include "tarn/shell/qt_text.h"

#include "tarn/shell/prompt.h"
#include "core/update/app_config.h"
#include "core/update/update_cfg.h"

#include "net/http_client.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane::tarn {

namespace {

// These captions are also the dialog's state: bttnUpdateClick compares the button's text with
// CheckCaption to tell a check from an update, so the text may be changed only through them.
const char* const CheckCaption = "Check";
const char* const UpdateCaption = "Update";


QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Face colour, as a box one cannot type into.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

} // namespace

bool StartUpdater(const QString& folder, const QString& name, const QString& url, bool silent)
{
    corvane::CustomError error;
    // The updater gets no arguments, so its file has to be complete before it starts; a failed
    // write therefore starts nothing.
    if (!corvane::WriteUpdateCfg(HostPath::FromQString(QDir(folder).filePath("update.cfg")),
                                 {DiscText::FromQString(name), HostPath::FromQString(url), silent}, error))
        return false;
#if defined(Q_OS_WIN)
    const QString updater = QDir(folder).filePath("Update.exe");
#else
    const QString updater = QDir(folder).filePath("Update");
#endif
    // Detached, so the updater goes on running after this program has ended. Its working directory
    // is the folder holding "update.cfg".
    return QProcess::startDetached(updater, {}, folder);
}

TfrmUpdates::TfrmUpdates(QWidget* owner, const ProgramIdentity& identity, const QString& programFolder,
                         const LinksCipher& cipher)
    : QDialog(owner), Identity_(identity), ProgramFolder_(programFolder), Cipher_(cipher),
      Client_(new corvane::net::HttpClient(this))
{
    setObjectName("frmUpdates");
    setWindowTitle("Check for Updates");
    // Naming the hints one by one leaves the close button out of the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label2 = new QLabel("You will need to be connected to the internet to use this.", this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);

    dxfGroupBox1 = new QGroupBox("Installed", this);
    dxfGroupBox1->setObjectName("dxfGroupBox1");
    Label3 = new QLabel("Software Version:", dxfGroupBox1);
    Label3->setObjectName("Label3");
    txtCurrentVersion = readOnlyEdit(dxfGroupBox1, "txtCurrentVersion");
    auto* installed = new QHBoxLayout(dxfGroupBox1);
    installed->addWidget(Label3);
    installed->addWidget(txtCurrentVersion, 1);

    dxfGroupBox2 = new QGroupBox("Available", this);
    dxfGroupBox2->setObjectName("dxfGroupBox2");
    Label6 = new QLabel("Software Version:", dxfGroupBox2);
    Label6->setObjectName("Label6");
    txtAvailVersion = readOnlyEdit(dxfGroupBox2, "txtAvailVersion");
    auto* available = new QHBoxLayout(dxfGroupBox2);
    available->addWidget(Label6);
    available->addWidget(txtAvailVersion, 1);

    bttnUpdate = new QPushButton(CheckCaption, this);
    bttnUpdate->setObjectName("bttnUpdate");
    bttnUpdate->setDefault(true);
    bttnClose = new QPushButton("&Close", this);
    bttnClose->setObjectName("bttnClose");
    connect(bttnUpdate, &QPushButton::clicked, this, &TfrmUpdates::bttnUpdateClick);
    connect(bttnClose, &QPushButton::clicked, this, &TfrmUpdates::bttnCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnUpdate);
    buttons->addWidget(bttnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(dxfGroupBox1);
    layout->addWidget(dxfGroupBox2);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    // Creation: the running version text.
    Running_ = corvane::MakeRunningVersion(DiscText::FromQString(Identity_.ProductVersion), DiscText::FromQString(Identity_.Build));
    txtCurrentVersion->setText(DiscText::ToQString(Running_.Text));
}

// Clears the mark of an earlier close, without which a dialog shown again would drop the result of
// its next check. It is then centred on the primary screen, not on its owner: with a free area of
// 1920 by 1040 at 0,0 and a dialog of 340 by 200, the corner goes to 959 - 169 = 790 and 519 - 99
// = 420.
void TfrmUpdates::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Closed_ = false;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// False covers three cases: the links file did not load, the dialog was closed during the request,
// or the request or its document failed. The first and last show a notice; the closed dialog stays
// silent.
bool TfrmUpdates::CheckForUpdate()
{
    setCursor(Qt::WaitCursor);
    corvane::AppConfig config(Cipher_.Key, Cipher_.IV);
    const QString links = QDir(ProgramFolder_).filePath("App.dll");
    if (!config.Load(HostPath::FromQString(links))) {
        // The wait cursor is taken back before the notice, so it does not stay while the user
        // reads.
        unsetCursor();
        // Without the links file the program does not know whom to ask: say
        // so, and how to get one, instead of doing nothing.
        const QString where = QDir::toNativeSeparators(QDir(ProgramFolder_).absolutePath());
        const QString what = QFile::exists(links)
                                 ? QStringLiteral("The links file \"App.dll\" in %1 cannot be read, so the program "
                                                  "does not know where to look for updates.")
                                 : QStringLiteral("The links file \"App.dll\" is not in the program folder %1, so "
                                                  "the program does not know where to look for updates.");
        Prompt::instance().message(this, Prompt::Kind::Notice,
                                   what.arg(where) +
                                       QStringLiteral("\n\nTo get it back, install Corvane again, or copy "
                                                      "\"App.dll\" from its setup into that folder; then check "
                                                      "again."));
        return false;
    }
    // The dialog keeps repainting and answering while the request runs.
    QByteArray document;
    bool ok = Client_->Get(HostPath::ToQString(config.GetUpdateFile()), document) == corvane::net::HttpClient::Outcome::Done;
    unsetCursor();
    // bttnCloseClick can run while Get is waiting. The user has then left, so neither a result nor
    // an error is shown.
    if (Closed_)
        return false;
    corvane::CustomError error;
    if (ok) {
        // The release is looked up by product name and major version joined by one space, so the
        // document's entry has to match that form.
        std::string target = DiscText::FromQString(Identity_.ProductName + " " + Identity_.MajorVersion);
        ok = corvane::FindAvailableRelease(document.toStdString(), target, Available_, error);
    }
    if (!ok) {
        // Puts back an empty release, so that AvailableBeta and DownloadLocation do not report
        // leftovers of a failed check.
        Available_ = corvane::AvailableRelease();
        Prompt::instance().message(this, Prompt::Kind::Notice, corvane::UpdateCommunicationError);
        return false;
    }
    // A release that was not found still counts as a finished check: the field keeps its text and
    // the caller decides about the button.
    if (Available_.Found)
        txtAvailVersion->setText(DiscText::ToQString(Available_.Version));
    return true;
}

void TfrmUpdates::bttnUpdateClick()
{
    // The slot is public and can be called without the button, so disabling the button alone would
    // not keep a second check out.
    if (Checking_)
        return;
    if (bttnUpdate->text() == CheckCaption) {
        // No second request while one runs.
        Checking_ = true;
        bttnUpdate->setEnabled(false);
        bool checked = CheckForUpdate();
        Checking_ = false;
        // A failed check leaves the caption at "Check", so with the button enabled again the user
        // can retry.
        if (!checked) {
            if (!Closed_)
                bttnUpdate->setEnabled(true);
            return;
        }
        bttnUpdate->setText(UpdateCaption);
        // Starts as false, so a failed comparison that leaves it alone keeps the button disabled.
        bool enabled = false;
        corvane::CustomError error;
        if (!corvane::DecideUpdateEnabled(Running_, Available_, enabled, error)) {
            QString text = HostPath::ToQString(error.Text()).trimmed();
            Prompt::instance().message(this, Prompt::Kind::Error, text);
        }
        // The caption stays "Update" from here on. Without a usable update the button is therefore
        // disabled for good and this dialog object makes no further check.
        bttnUpdate->setEnabled(enabled);
        return;
    }
    // Reached only with the caption "Update", so DownloadLocation comes from the check that
    // enabled the button.
    StartUpdater(ProgramFolder_, Identity_.ProductName, DownloadLocation(), false);
    accept();
}

void TfrmUpdates::bttnCloseClick()
{
    // Set before Abort, so that CheckForUpdate already sees it when the broken-off request
    // returns, and does not report the abort as a communication error.
    Closed_ = true;
    Client_->Abort();
    reject();
}

} // namespace corvane::tarn
