// The build dialog, the status window and the build command driven through
// their real widgets on a temporary project and program folder.
#include "tarn/disc/build_command.h"
#include "tarn/disc/build_project.h"
#include "tarn/disc/burn_disc_window.h"
#include "tarn/disc/disc_image_window.h"
#include "tarn/disc/project_build_status.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "scripted_prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

using namespace corvane::tarn;

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, so a test can name a path at any depth. Opening with WriteOnly
// truncates, so a second call on the same path replaces the content. Tests rely on this to change
// a file that makeProject() has already written, such as Media/setup.exe or Demo/Menu.cfg.
void writeFile(const QString& path, const QByteArray& bytes)
{
    fs::create_directories(fs::path(path.toStdString()).parent_path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened yields the text "<missing>" instead of an empty array, so a
// comparison with expected content fails and shows the cause in the test log.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Answers the next modal build dialog as a person would: ticks the boxes if
// asked, then presses the button.
void answerDialog(bool tick, const QString& button, bool image = false, bool burn = false)
{
    // The dialog's exec() blocks its caller, so the answer has to be queued beforehand: callers
    // use answerDialog() first, then exec() or run(). The zero timer fires from the event loop
    // that runs while the dialog is open. The arguments are captured by value because this
    // function has long returned by then.
    QTimer::singleShot(0, [tick, button, image, burn] {
        auto* dialog = qobject_cast<TfrmBuildProject*>(QApplication::activeModalWidget());
        if (!dialog) {
            // No build dialog is up yet, for instance because run() is still saving the project.
            // Queue the same answer again and look once more on the next pass of the event loop.
            answerDialog(tick, button, image, burn);
            return;
        }
        if (tick)
            QTest::mouseClick(dialog->findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
        if (image)
            QTest::mouseClick(dialog->findChild<QCheckBox*>("chkDiscImage"), Qt::LeftButton);
        if (burn) {
            // On its box: the row is wider than its words.
            auto* box = dialog->findChild<QCheckBox*>("chkBurnDisc");
            // Clicks 8 pixels from the left edge at half height, so a box 20 pixels high is hit at
            // (8, 10), on the indicator itself.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        // The button comes last because it ends the dialog; the boxes have to be ticked while it
        // is still open.
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

// A self-signed code-signing certificate made with the openssl tool
// (cert.pem) and its PKCS#12 file signer.p12 with the password given.
bool makeSigner(const QString& folder, const QString& password)
{
    // The key is written without a passphrase so that the second command can read it unattended.
    // The single quotes keep a password with a space, such as "pass 3", in one piece for the
    // shell. Because of the &&, the exit status is zero only when both the certificate and the
    // PKCS#12 file were made.
    const QString command =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + folder + "/key.pem' -out '" + folder +
        "/cert.pem' -subj '/CN=Corvane Tarn Signer' -days 30 -addext extendedKeyUsage=codeSigning >/dev/null 2>&1 && "
        "openssl pkcs12 -export -inkey '" + folder + "/key.pem' -in '" + folder + "/cert.pem' -out '" + folder +
        "/signer.p12' -passout 'pass:" + password + "' >/dev/null 2>&1";
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// Searches the application's top-level widgets by type, and skips a burn window that exists but is
// hidden. Returns null while none is shown, so a test can poll it until the window appears.
TfrmBurnDisc* shownBurnWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* burn = qobject_cast<TfrmBurnDisc*>(w); burn && burn->isVisible())
            return burn;
    return nullptr;
}

// Checks the signature with osslsigncode, a separate tool, instead of with the code under test.
// The signer's certificate is self-signed and so its own issuer, which is why cert.pem can be
// passed as the CA file.
bool verifies(const QString& file, const QString& ca)
{
    const QString command = "osslsigncode verify -CAfile '" + ca + "' -in '" + file + "' >/dev/null 2>&1";
    return std::system(command.toLocal8Bit().constData()) == 0;
}

} // namespace

// Each test builds a small project under its own folder, queues the dialog's answer and then calls
// run(), which blocks until the build is over. ScriptedPrompt records the messages and password
// requests, so a test can compare their text, order and kind afterwards. What is left on disk is
// checked as well as the returned outcome. Signals of the command are connected before run(),
// because the windows they announce are opened inside that call.
class BuildCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Folder of the running test, set by init(). It lies inside tmp, which removes the whole tree
    // when the test object is destroyed.
    QString root;

    // Turns a path relative to the test's folder into a full one. It gives a usable result only
    // once init() has set root.
    QString path(const QString& rel) const { return root + "/" + rel; }

    // Writes a program folder, the media and a design, then points config and store at them. The
    // programs and libraries are short texts, which is enough for tests that only copy them. ZIP
    // support is on and RAR support is off, so a build should take UnzDll.dll and leave UNRAR.dll.
    // The caller may still change files or settings before run().
    void makeProject(corvane::ProjectConfig& config, corvane::DataStore& store)
    {
        writeFile(path("Program/Menu.exe"), "PLAYER");
        writeFile(path("Program/UnzDll.dll"), "ZIP");
        writeFile(path("Program/UNRAR.dll"), "RAR");
        writeFile(path("Media/pic.bmp"), "PICTURE");
        writeFile(path("Media/setup.exe"), "SETUP");
        writeFile(path("Demo/Menu.cfg"), "object F: TfrmDesignClassic\r\n  OnActivate = FormActivate\r\nend\r\n");
        config.SetName("Demo");
        config.SetProjectFolder(path("Demo/").toStdString());
        config.SetHasZipSupport(true);
        config.SetHasRarSupport(false);
        // One record with both a file and a picture. The picture ends up in Build/Data. The file's
        // target is relative to that same folder, so "..\Tools\setup.exe" becomes
        // Build/Tools/setup.exe, and it is copied when the file list box is ticked.
        store.AddRecord(path("Media/setup.exe").toStdString(), "..\\Tools\\setup.exe", "Setup", "", "", true,
                        path("Media/pic.bmp").toStdString(), false, "", "");
    }

private slots:
    // Qt Test calls this before each test function and before each data row. The random number
    // gives each of them a new folder, so no run finds a Build folder or image left by an earlier
    // one.
    void init()
    {
        QVERIFY(tmp.isValid());
        root = tmp.path() + "/" + QString::number(QRandomGenerator::global()->generate());
        QVERIFY(QDir().mkpath(root));
    }

    void buildDialogHasItsCaptionsAndStartsUnticked()
    {
        TfrmBuildProject dialog;
        QCOMPARE(dialog.windowTitle(), QString("Build Project"));
        auto* box = dialog.findChild<QCheckBox*>("CheckBox1");
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Copy all the files from the File List to make creating the cd easier."));
        QVERIFY(!box->isChecked());
        QCOMPARE(dialog.findChild<QPushButton*>("bttnOK")->text(), QString("&OK"));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnCancel")->text(), QString("&Cancel"));
        // The title bar has no close button, which leaves OK and Cancel as the visible ways out.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }

    // The "cancel" row ticks the box as well, to show that the tick can still be read after the
    // dialog was rejected.
    void buildDialogButtonsSetTheResult_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << false << "bttnOK" << int(QDialog::Accepted);
        QTest::newRow("ok ticked") << true << "bttnOK" << int(QDialog::Accepted);
        QTest::newRow("cancel") << true << "bttnCancel" << int(QDialog::Rejected);
    }

    void buildDialogButtonsSetTheResult()
    {
        QFETCH(bool, tick);
        QFETCH(QString, button);
        QFETCH(int, result);
        TfrmBuildProject dialog;
        answerDialog(tick, button);
        QCOMPARE(dialog.exec(), result);
        // Read after exec() has returned. In the "cancel" row the result is Rejected, yet
        // copyFileList() is still true, so a caller has to look at the result before it uses the
        // options.
        QCOMPARE(dialog.copyFileList(), tick);
    }

    void statusWindowShowsTheStepReadOnlyAndOnTop()
    {
        TfrmProjectBuildStatus window;
        QCOMPARE(window.windowTitle(), QString("Bulding Project...."));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* edit = window.findChild<QLineEdit*>("Edit1");
        QVERIFY(edit && edit->isReadOnly());
        // The field takes the window's own background colour, so it reads as a label and not as a
        // place to type.
        QCOMPARE(edit->palette().color(QPalette::Base), window.palette().color(QPalette::Window));
        QSignalSpy spy(&window, &TfrmProjectBuildStatus::statusChanged);
        // The byte 0xE9 is not ASCII. The expected text is decoded with fromLocal8Bit, so the
        // comparison follows the locale of the machine instead of assuming one encoding.
        window.SetStatus("Copying caf\xE9.bmp");
        QCOMPARE(edit->text(), QString::fromLocal8Bit("Copying caf\xE9.bmp"));
        QCOMPARE(spy.count(), 1);
    }

    void buildRunsEveryStepAndReloadsTheDesignWindow()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        QStringList calls;
        QStringList statuses;
        BuildCommand::Hooks hooks;
        // Plays the design window, which leaves its working copy in Menutemp.cfg as it closes. The
        // hook has to run before the build reads the design, and the order in calls shows that it
        // comes before the reload.
        hooks.closeDesignWindow = [&] {
            calls << "close";
            writeFile(path("Demo/Menutemp.cfg"), "object F: TfrmDesignClassic\r\n  OnResize = FormResize\r\nend\r\n");
        };
        hooks.reloadDesignWindow = [&] { calls << "reload"; };
        BuildCommand command(nullptr, config, store, path("Program"), hooks);
        QPointer<TfrmProjectBuildStatus> status;
        // Connected before run() because the status window is opened and destroyed inside that
        // call. The inner connection is made as soon as the window is announced, so even the first
        // step, "Copying DataStore", is recorded. The QPointer turns null by itself when the
        // window is deleted.
        connect(&command, &BuildCommand::statusWindowOpened, this, [&](TfrmProjectBuildStatus* window) {
            QVERIFY(window->isVisible());
            status = window;
            connect(window, &TfrmProjectBuildStatus::statusChanged, this, [&](const QString& s) { statuses << s; });
        });
        // The status window, which stays on top, is gone before the summary.
        bool statusShownAtSummary = true;
        // The flag starts as true and is cleared only by a message that finds the window gone, so
        // the check below also fails if no summary ever arrives.
        prompt.onMessage = [&](const QString&) { statusShownAtSummary = status && status->isVisible(); };
        answerDialog(true, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);

        QCOMPARE(calls, QStringList({"close", "reload"}));
        // The steps are compared in order. "Copying UnRAR File" is announced although RAR support
        // is off, and the library itself is not copied, as the check on UNRAR.dll shows. "Copying
        // setup.exe" comes at the end because the file list box was ticked.
        QCOMPARE(statuses, QStringList({"Copying DataStore", "Creating Menu", "Copying pic.bmp", "Copying ",
                                        "Copying Zip File", "Copying UnRAR File", "Copying CD Icon",
                                        "Creating Autorun.inf", "Copying setup.exe"}));
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/")}));
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Notice);
        QVERIFY(!statusShownAtSummary);
        // The design window's working copy was saved and went into the build.
        QCOMPARE(readFile(path("Demo/Build/Data/Menu.cfg")), QByteArray("object F: TfrmDesignClassic\r\nend\r\n"));
        QCOMPARE(readFile(path("Demo/Build/Tools/setup.exe")), QByteArray("SETUP"));
        QCOMPARE(readFile(path("Demo/Build/UnzDll.dll")), QByteArray("ZIP"));
        QVERIFY(!QFile::exists(path("Demo/Build/UNRAR.dll")));
        QCOMPARE(readFile(path("Demo/Build/Autorun.inf")), QByteArray("[autorun]\r\nopen=Menu.exe\r\n"));
        // topLevelWidgets() lists hidden windows too, so this proves the status window was deleted
        // and not merely hidden by the time run() returned.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmProjectBuildStatus*>(w));
    }

    // The Build folder is made on a worker: timers run and the windows
    // repaint while hundreds of files are copied, and the status window is
    // modal meanwhile.
    void buildRunsOnAWorkerWhileTheWindowsStayAlive()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // Adds 400 files of 16 KB to the file list, so the copying lasts long enough for the timer
        // below to fire. The fill letter runs through the alphabet and starts again: tool0 holds
        // 'a', tool25 'z' and tool26 'a'.
        for (int k = 0; k < 400; ++k) {
            const QString name = QString("tool%1.exe").arg(k);
            writeFile(path("Media/" + name), QByteArray(16 * 1024, char('a' + k % 26)));
            store.AddRecord(path("Media/" + name).toStdString(), ("..\\Tools\\" + name).toStdString(),
                            name.toStdString(), "", "", true, "", false, "", "");
        }
        BuildCommand command(nullptr, config, store, path("Program"));
        QPointer<TfrmProjectBuildStatus> status;
        connect(&command, &BuildCommand::statusWindowOpened, this,
                [&](TfrmProjectBuildStatus* window) { status = window; });
        int ticksWhileBuilding = 0;
        bool modal = false;
        QTimer timer;
        // A timer of zero fires whenever the event loop is idle. Ticks count only while the status
        // window is visible, so those that fire while the build dialog is open prove nothing and
        // are ignored. If the copying blocked this thread, the count would stay at zero.
        connect(&timer, &QTimer::timeout, this, [&] {
            if (status && status->isVisible()) {
                ++ticksWhileBuilding;
                modal = QApplication::activeModalWidget() == status;
            }
        });
        timer.start(0);
        answerDialog(true, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);
        QVERIFY(ticksWhileBuilding > 0);
        QVERIFY(modal);
        // 399 % 26 is 9, so tool399.exe must be 16384 bytes of the letter 'j'.
        QCOMPARE(readFile(path("Demo/Build/Tools/tool399.exe")), QByteArray(16 * 1024, char('a' + 399 % 26)));
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/")}));
    }

    // Cancel in the status window stops the build between two files: the
    // half-made Build folder is emptied and nothing says it was built.
    void cancelStopsTheBuildAndEmptiesTheBuildFolder()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // The stand-in library makes the build say that RAR is left out: the
        // worker waits for that message while Cancel is pressed.
        config.SetHasRarSupport(true);
        int reloads = 0;
        BuildCommand::Hooks hooks;
        // Only the reload hook is set; closeDesignWindow stays empty, which run() has to accept.
        // The counter shows that a cancelled build does not reload the design window.
        hooks.reloadDesignWindow = [&] { ++reloads; };
        BuildCommand command(nullptr, config, store, path("Program"), hooks);
        QPointer<TfrmProjectBuildStatus> status;
        connect(&command, &BuildCommand::statusWindowOpened, this,
                [&](TfrmProjectBuildStatus* window) { status = window; });
        // Runs while the worker waits for the answer to the RAR message, so the click lands at a
        // known point in the middle of the build. Without that wait, a build this small could be
        // over before Cancel was pressed.
        prompt.onMessage = [&](const QString& text) {
            if (text.startsWith("RAR support is left out") && status) {
                QCOMPARE(status->bttnCancel->text(), QString("&Cancel"));
                QTest::mouseClick(status->bttnCancel, Qt::LeftButton);
            }
        };
        answerDialog(true, "bttnOK", true);
        QCOMPARE(command.run(), corvane::BuildOutcome::Cancelled);
        // One message in total: the RAR notice. A summary, whether of success or of failure, would
        // make it two.
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY(prompt.messages().first().startsWith("RAR support is left out"));
        QCOMPARE(reloads, 0);
        // The Hidden flag makes dot files count as well, so a leftover of that kind would fail the
        // check.
        QVERIFY(QDir(path("Demo/Build")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // No disc image follows a cancelled build.
        QVERIFY(!QFile::exists(path("Demo/Demo.iso")));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmDiscImage*>(w) && !qobject_cast<TfrmProjectBuildStatus*>(w));
    }

    void buildDialogOffersTheDiscImageBesideTheProjectFile()
    {
        // The second argument is the image path the dialog shows. The field is for reading only
        // and stays disabled until the box is ticked, which the checks after exec() confirm.
        TfrmBuildProject dialog(nullptr, "/discs/Demo/Demo.iso");
        auto* box = dialog.findChild<QCheckBox*>("chkDiscImage");
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Also write a disc image (.iso)"));
        QVERIFY(!box->isChecked());
        auto* file = dialog.findChild<QLineEdit*>("txtImageFile");
        QCOMPARE(file->text(), QString("/discs/Demo/Demo.iso"));
        QVERIFY(file->isReadOnly());
        QVERIFY(!file->isEnabled());
        answerDialog(false, "bttnOK", true);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.writeDiscImage());
        QVERIFY(file->isEnabled());
        QVERIFY(!dialog.copyFileList());
    }

    // The image is written after the build on a worker: run() returns with
    // the progress window up and the event loop running; the outcome arrives
    // later.
    void discImageIsWrittenOnAWorkerWithItsProgressShown()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // Replaces the short text with 3 MB, which is 1536 sectors of 2048 bytes, so the image has
        // some real content to write. The file list box must be ticked below, or this file would
        // not reach the disc.
        writeFile(path("Media/setup.exe"), QByteArray(3 * 1024 * 1024, 'S'));
        BuildCommand command(nullptr, config, store, path("Program"));
        QPointer<TfrmDiscImage> window;
        connect(&command, &BuildCommand::discImageStarted, this, [&](TfrmDiscImage* w) { window = w; });
        answerDialog(true, "bttnOK", true);
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QString("Writing Disc Image"));
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(window->findChild<QLabel*>("lblImageFile")->text(), path("Demo/Demo.iso"));
        // Creating the spy after run() is early enough, because the result is delivered through
        // the event loop and that has not run since.
        QSignalSpy done(window.data(), &TfrmDiscImage::finished);
        int barAtEnd = -1, barMaximum = 0;
        // The bar is read inside the slot because the window deletes itself once it has finished;
        // after the wait it may no longer exist.
        connect(window.data(), &TfrmDiscImage::finished, this, [&] {
            barAtEnd = window->ProgressBar1->value();
            barMaximum = window->ProgressBar1->maximum();
        });
        QCOMPARE(done.count(), 0); // the outcome comes through the event loop
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(barAtEnd, barMaximum);
        // The progress bar counts sectors of 2048 bytes, the block size of a data disc, so its
        // maximum times 2048 has to equal the size of the image file.
        QCOMPARE(qint64(barMaximum) * 2048, QFileInfo(path("Demo/Demo.iso")).size());
        QTRY_VERIFY(!window);
        // One summary names both, once the image is done.
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/") +
                                                 "\r\n\r\nThe disc image was written to:\r\n" +
                                                 path("Demo/Demo.iso")}));

        const QString out = path("Extracted");
        // Reads the image back with osirrox, an outside tool, and compares the extracted files
        // with the Build folder. A fault shared by the writing and reading sides of one program
        // could not hide here.
        const QString extract =
            "osirrox -indev '" + path("Demo/Demo.iso") + "' -extract / '" + out + "' >/dev/null 2>&1";
        QCOMPARE(std::system(extract.toLocal8Bit().constData()), 0);
        for (const char* file : {"Menu.exe", "Autorun.inf", "UnzDll.dll", "Data/Menu.cfg", "Data/data.cdc",
                                 "Data/pic.bmp", "Tools/setup.exe"})
            QCOMPARE(readFile(out + "/" + file), readFile(path("Demo/Build/") + file));
    }

    void cancellingTheDiscImageLeavesNoImageAndNoMessage()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // An image from an earlier build is already there. The check at the end shows that after
        // Cancel the old one is gone too, so nobody can take it for the result of this build.
        writeFile(path("Demo/Demo.iso"), "an older image");
        BuildCommand command(nullptr, config, store, path("Program"));
        QPointer<TfrmDiscImage> window;
        connect(&command, &BuildCommand::discImageStarted, this, [&](TfrmDiscImage* w) {
            window = w;
            // Pressed before the worker writes its first piece.
            QTest::mouseClick(w->bttnCancel, Qt::LeftButton);
        });
        answerDialog(false, "bttnOK", true);
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);
        QVERIFY(window);
        // One press is enough: the button is disabled at once, while the worker still has to
        // notice the request and stop.
        QVERIFY(!window->bttnCancel->isEnabled());
        QSignalSpy done(window.data(), &TfrmDiscImage::finished);
        QVERIFY(done.wait(30000));
        // The first argument of finished tells whether the image was written, the second whether
        // the user cancelled. Here they are false and true; an image that fails for another reason
        // gives false and false.
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(done.first().at(1).toBool(), true);
        QVERIFY(!QFile::exists(path("Demo/Demo.iso")));
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/")}));
    }

    void aDiscImageThatCannotBeWrittenSaysWhy()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // A folder where the image would go.
        QVERIFY(QDir().mkpath(path("Demo/Demo.iso")));
        BuildCommand command(nullptr, config, store, path("Program"));
        QPointer<TfrmDiscImage> window;
        connect(&command, &BuildCommand::discImageStarted, this, [&](TfrmDiscImage* w) { window = w; });
        answerDialog(false, "bttnOK", true);
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);
        QSignalSpy done(window.data(), &TfrmDiscImage::finished);
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(done.first().at(1).toBool(), false);
        // Build and image share one box. The build itself succeeded and run() returned Built, but
        // the box is of the Error kind because the image failed.
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
        // Only the start of the text is compared, since the reason that may follow the path is not
        // fixed by this test. On a mismatch the full text is printed.
        QVERIFY2(prompt.asked.last().text.startsWith("The project was built at:\r\n" + path("Demo/Build/") +
                                                      "\r\n\r\nThe disc image could not be written:\r\nUnable to "
                                                      "create the disc image " + path("Demo/Demo.iso")),
                 qPrintable(prompt.asked.last().text));
    }

    void cancellingLeavesTheProjectSavedAndBuildsNothing()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        int reloads = 0;
        BuildCommand::Hooks hooks;
        hooks.reloadDesignWindow = [&] { ++reloads; };
        BuildCommand command(nullptr, config, store, path("Program"), hooks);
        answerDialog(false, "bttnCancel");
        QCOMPARE(command.run(), corvane::BuildOutcome::Cancelled);
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(reloads, 0);
        QVERIFY(!QFile::exists(path("Demo/Build")));
        // Loads the data file into a fresh store, to prove that it was saved and that the build
        // date is in it. Saving takes place before the dialog is answered, so Cancel does not undo
        // it.
        corvane::DataStore saved;
        QVERIFY(saved.Load(path("Demo/Demo.cdc").toStdString()));
        QVERIFY(!saved.GetBuildDate().IsZero());
        QVERIFY(QFile::exists(path("Demo/Demo.cdprj")));
    }

    void failuresShowTheirBoxKindsThenTheSummary()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // Removed after makeProject(), so the record still names a picture that is no longer
        // there. The failed copy is shown as an Error; the closing summary is a plain Notice.
        QFile::remove(path("Media/pic.bmp"));
        BuildCommand command(nullptr, config, store, path("Program"));
        answerDialog(false, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Failed);
        QCOMPARE(prompt.messages(), QStringList({"Unable to Copy File:\r\n" + path("Media/pic.bmp"),
                                                 "There was an error in creating the built files"}));
        QCOMPARE(prompt.asked[0].kind, Prompt::Kind::Error);
        QCOMPARE(prompt.asked[1].kind, Prompt::Kind::Notice);
    }

    void aMissingSoundIsAPlainMessage()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // Replaces the design with one that names a sound file that does not exist. Unlike the
        // picture's message, this one has no line break before the path and is a Notice, and the
        // build still counts as failed.
        writeFile(path("Demo/Menu.cfg"), "object F: TfrmDesignClassic\r\n  SoundFile = 'C:\\gone.wav'\r\nend\r\n");
        BuildCommand command(nullptr, config, store, path("Program"));
        answerDialog(false, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Failed);
        QCOMPARE(prompt.messages(), QStringList({"Unable to Copy File:C:\\gone.wav",
                                                 "There was an error in creating the built files"}));
        QCOMPARE(prompt.asked[0].kind, Prompt::Kind::Notice);
    }

    void buildDialogOffersToBurnTheDisc()
    {
        TfrmBuildProject dialog;
        auto* box = dialog.findChild<QCheckBox*>("chkBurnDisc");
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Burn the disc when the build is done"));
        QVERIFY(!box->isChecked());
        answerDialog(false, "bttnOK", false, true);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.burnDisc());
        // Burning and writing an image are separate choices in the dialog: ticking one does not
        // report the other as ticked.
        QVERIFY(!dialog.writeDiscImage());
    }

    // The project's certificate signs the Build folder's programs; the
    // password is asked for in a password field, never stored.
    void signingAsksThePasswordAndSignsTheBuildFoldersPrograms_data()
    {
        QTest::addColumn<QString>("variable"); // the project's password variable
        QTest::addColumn<bool>("set");         // whether it is set
        QTest::newRow("asked") << QString() << false;
        QTest::newRow("from the variable") << "CORVANE_TARN_TEST_PASSWORD" << true;
        QTest::newRow("variable not set: asked") << "CORVANE_TARN_TEST_PASSWORD" << false;
    }
    void signingAsksThePasswordAndSignsTheBuildFoldersPrograms()
    {
        QFETCH(QString, variable);
        QFETCH(bool, set);
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        // Signing needs real Windows programs, so the short texts from makeProject() are replaced.
        // The bytes are kept to compare with the originals after the build.
        const QByteArray menu = readFile(QString(CORVANE_TEST_DATA) + "/exe/english32.exe");
        const QByteArray zip = readFile(QString(CORVANE_TEST_DATA) + "/exe/german64.exe");
        writeFile(path("Program/Menu.exe"), menu);
        writeFile(path("Program/UnzDll.dll"), zip);
        QVERIFY(makeSigner(root, "pass 3"));
        config.SetSigningCertificate(path("signer.p12").toStdString());
        config.SetSigningDescription("Demo Disc");
        config.SetSigningPasswordVariable(variable.toStdString());
        // The variable is set or cleared explicitly for each row, so a value inherited from the
        // environment of the test run cannot change the result.
        if (set)
            qputenv("CORVANE_TARN_TEST_PASSWORD", "pass 3");
        else
            qunsetenv("CORVANE_TARN_TEST_PASSWORD");
        // A password is queued only for the rows that should ask. The row with the variable set
        // must manage without one, which the empty list of requests below confirms.
        if (!set)
            prompt.passwords.enqueue("pass 3");
        BuildCommand command(nullptr, config, store, path("Program"));
        answerDialog(false, "bttnOK");
        const corvane::BuildOutcome outcome = command.run();
        // Cleared before the first check, because a failing QCOMPARE returns from the test at once
        // and would leave the variable set for the next row.
        qunsetenv("CORVANE_TARN_TEST_PASSWORD");
        QCOMPARE(outcome, corvane::BuildOutcome::Built);
        // The record in asked mixes messages and password requests; the what field tells them
        // apart. messages() leaves the requests out, so it can be compared with the summary alone.
        QStringList asked;
        for (const auto& a : prompt.asked)
            if (a.what == "password")
                asked << a.text;
        QCOMPARE(asked, set ? QStringList() : QStringList({"Password of the certificate " + path("signer.p12") + ":"}));
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/")}));
        QVERIFY(verifies(path("Demo/Build/Menu.exe"), path("cert.pem")));
        QVERIFY(verifies(path("Demo/Build/UnzDll.dll"), path("cert.pem")));
        QVERIFY(readFile(path("Demo/Build/Menu.exe")).contains("Demo Disc"));
        // The program folder's originals stay as they were.
        QVERIFY(readFile(path("Program/Menu.exe")) == menu);
        QVERIFY(readFile(path("Program/UnzDll.dll")) == zip);
        // Nothing of the password reached the project file.
        QVERIFY(!readFile(path("Demo/Demo.cdprj")).contains("pass 3"));
    }

    // A refused certificate, or a password field left with Cancel, builds
    // nothing; a program the tool cannot sign fails the build with its reason.
    void signingRefusalsAndFailures()
    {
        // The three blocks share one project and depend on their order. The first two check that
        // no Build folder exists, and the third creates one, so it has to stay last. Each block
        // has its own ScriptedPrompt and so starts with an empty record and password queue.
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        QVERIFY(makeSigner(root, "right"));
        config.SetSigningCertificate(path("signer.p12").toStdString());
        {
            ScriptedPrompt prompt;
            prompt.passwords.enqueue("wrong");
            BuildCommand command(nullptr, config, store, path("Program"));
            answerDialog(false, "bttnOK");
            // The password is tried before anything is built, so a wrong one ends as Cancelled
            // with no Build folder, and not as Failed.
            QCOMPARE(command.run(), corvane::BuildOutcome::Cancelled);
            QCOMPARE(prompt.messages(), QStringList({"The disc's programs cannot be signed:\r\nThe password of the "
                                                     "certificate file " + path("signer.p12") + " is wrong."}));
            QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
            QVERIFY(!QFile::exists(path("Demo/Build")));
        }
        {
            ScriptedPrompt prompt;
            // A null string plays the password field left with Cancel. The user already knows, so
            // no message is shown.
            prompt.passwords.enqueue(QString());
            BuildCommand command(nullptr, config, store, path("Program"));
            answerDialog(false, "bttnOK");
            QCOMPARE(command.run(), corvane::BuildOutcome::Cancelled);
            QVERIFY(prompt.messages().isEmpty());
            QVERIFY(!QFile::exists(path("Demo/Build")));
        }
        {
            // "Menu.exe" here is no program: the tool refuses it.
            ScriptedPrompt prompt;
            prompt.passwords.enqueue("right");
            BuildCommand command(nullptr, config, store, path("Program"));
            answerDialog(false, "bttnOK");
            QCOMPARE(command.run(), corvane::BuildOutcome::Failed);
            const QStringList messages = prompt.messages();
            QCOMPARE(messages.size(), 2);
            const QString prefix = "The disc's programs could not be signed:\r\nSigning " +
                                   QDir::toNativeSeparators(path("Demo/Build/Menu.exe")) + " failed: ";
            // The text must go on after the prefix, so the reason given by the tool has to be
            // there whatever its wording.
            QVERIFY2(messages[0].startsWith(prefix) && messages[0].size() > prefix.size(), qPrintable(messages[0]));
            // Counted from the end because the password request is recorded too: with request,
            // error and summary, the size is 3 and index 1 is the error.
            QCOMPARE(prompt.asked[prompt.asked.size() - 2].kind, Prompt::Kind::Error);
            QCOMPARE(messages[1], QString("There was an error in creating the built files"));
        }
    }

    // From the build dialog to a burned, verified disc: the image the build
    // wrote is burned to a pseudo-drive, byte for byte.
    void buildWritesTheImageAndBurnsIt()
    {
        ScriptedPrompt prompt;
        corvane::ProjectConfig config;
        corvane::DataStore store;
        makeProject(config, store);
        BuildCommand command(nullptr, config, store, path("Program"));
        answerDialog(false, "bttnOK", true, true);
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);
        // The Burn window comes once the image is written.
        QTRY_VERIFY_WITH_TIMEOUT(shownBurnWindow() != nullptr, 60000);
        // Held in a QPointer because the window is deleted when it closes, which the last check of
        // this test waits for.
        QPointer<TfrmBurnDisc> window(shownBurnWindow());
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(window->txtImage->text(), QDir::toNativeSeparators(path("Demo/Demo.iso")));
        // Lets the window finish the work it starts with before a drive is added. The spy is
        // created before AddDrive(), so the signal cannot be missed.
        QTRY_VERIFY_WITH_TIMEOUT(!window->IsBusy(), 60000);
        QSignalSpy listed(window.data(), &TfrmBurnDisc::drivesListed);
        // A "stdio:" address lets an ordinary file act as the disc drive, so the test needs no
        // hardware and can read the result back.
        window->AddDrive("stdio:" + path("medium.bin"));
        QVERIFY(listed.wait(60000));
        // value(0) gives null when nothing matches, where indexing an empty list would be invalid,
        // so the next line can report a missing drive as a normal failure.
        QTreeWidgetItem* item = window->lvDrives->findItems("stdio:" + path("medium.bin"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        window->lvDrives->setCurrentItem(item);
        QSignalSpy finished(window.data(), &TfrmBurnDisc::burnFinished);
        QTest::mouseClick(window->bttnBurn, Qt::LeftButton);
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        const QByteArray image = readFile(path("Demo/Demo.iso"));
        const QByteArray written = readFile(path("medium.bin"));
        QVERIFY(image.size() > 0);
        // Only as many bytes as the image has are compared, so the medium may be longer than the
        // image. The size check before it matters because an empty image would match anything.
        QVERIFY(written.left(image.size()) == image);
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/") +
                                                     "\r\n\r\nThe disc image was written to:\r\n" +
                                                     path("Demo/Demo.iso"),
                                                 "The disc was burned and verified."}));
        // The window can still be busy after it has reported the burn, so the test waits until it
        // is idle before closing it.
        QTRY_VERIFY_WITH_TIMEOUT(!window->IsBusy(), 60000);
        window->close();
        QTRY_VERIFY(!window);
    }
};

// Provides main() with a QApplication, which the widgets need, and runs the private slots in the
// order they are declared. The moc output is included because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(BuildCommandTest)
#include "build_command_test.moc"
