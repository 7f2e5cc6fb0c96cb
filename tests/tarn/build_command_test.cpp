// The build dialog, the status window and the build command driven through
// their real widgets on a temporary project and program folder.
#include "build/build_command.h"
#include "build/build_project.h"
#include "build/disc_image_window.h"
#include "build/project_build_status.h"
#include "project/data_store.h"
#include "project/project_config.h"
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
#include <QtTest>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    fs::create_directories(fs::path(path.toStdString()).parent_path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Answers the next modal build dialog as a person would: ticks the boxes if
// asked, then presses the button.
void answerDialog(bool tick, const QString& button, bool image = false)
{
    QTimer::singleShot(0, [tick, button, image] {
        auto* dialog = qobject_cast<TfrmBuildProject*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerDialog(tick, button, image);
            return;
        }
        if (tick)
            QTest::mouseClick(dialog->findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
        if (image)
            QTest::mouseClick(dialog->findChild<QCheckBox*>("chkDiscImage"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

} // namespace

class BuildCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString root;

    QString path(const QString& rel) const { return root + "/" + rel; }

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
        store.AddRecord(path("Media/setup.exe").toStdString(), "..\\Tools\\setup.exe", "Setup", "", "", true,
                        path("Media/pic.bmp").toStdString(), false, "", "");
    }

private slots:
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
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }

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
        QCOMPARE(dialog.copyFileList(), tick);
    }

    void statusWindowShowsTheStepReadOnlyAndOnTop()
    {
        TfrmProjectBuildStatus window;
        QCOMPARE(window.windowTitle(), QString("Bulding Project...."));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* edit = window.findChild<QLineEdit*>("Edit1");
        QVERIFY(edit && edit->isReadOnly());
        QCOMPARE(edit->palette().color(QPalette::Base), window.palette().color(QPalette::Window));
        QSignalSpy spy(&window, &TfrmProjectBuildStatus::statusChanged);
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
        hooks.closeDesignWindow = [&] {
            calls << "close";
            writeFile(path("Demo/Menutemp.cfg"), "object F: TfrmDesignClassic\r\n  OnResize = FormResize\r\nend\r\n");
        };
        hooks.reloadDesignWindow = [&] { calls << "reload"; };
        BuildCommand command(nullptr, config, store, path("Program"), hooks);
        QPointer<TfrmProjectBuildStatus> status;
        connect(&command, &BuildCommand::statusWindowOpened, this, [&](TfrmProjectBuildStatus* window) {
            QVERIFY(window->isVisible());
            status = window;
            connect(window, &TfrmProjectBuildStatus::statusChanged, this, [&](const QString& s) { statuses << s; });
        });
        // The status window, which stays on top, is gone before the summary.
        bool statusShownAtSummary = true;
        prompt.onMessage = [&](const QString&) { statusShownAtSummary = status && status->isVisible(); };
        answerDialog(true, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);

        QCOMPARE(calls, QStringList({"close", "reload"}));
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
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmProjectBuildStatus*>(w));
    }

    void buildDialogOffersTheDiscImageBesideTheProjectFile()
    {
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
        QSignalSpy done(window.data(), &TfrmDiscImage::finished);
        int barAtEnd = -1, barMaximum = 0;
        connect(window.data(), &TfrmDiscImage::finished, this, [&] {
            barAtEnd = window->ProgressBar1->value();
            barMaximum = window->ProgressBar1->maximum();
        });
        QCOMPARE(done.count(), 0); // the outcome comes through the event loop
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(barAtEnd, barMaximum);
        QCOMPARE(qint64(barMaximum) * 2048, QFileInfo(path("Demo/Demo.iso")).size());
        QTRY_VERIFY(!window);
        // One summary names both, once the image is done.
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/") +
                                                 "\r\n\r\nThe disc image was written to:\r\n" +
                                                 path("Demo/Demo.iso")}));

        const QString out = path("Extracted");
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
        QVERIFY(!window->bttnCancel->isEnabled());
        QSignalSpy done(window.data(), &TfrmDiscImage::finished);
        QVERIFY(done.wait(30000));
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
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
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
        writeFile(path("Demo/Menu.cfg"), "object F: TfrmDesignClassic\r\n  SoundFile = 'C:\\gone.wav'\r\nend\r\n");
        BuildCommand command(nullptr, config, store, path("Program"));
        answerDialog(false, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Failed);
        QCOMPARE(prompt.messages(), QStringList({"Unable to Copy File:C:\\gone.wav",
                                                 "There was an error in creating the built files"}));
        QCOMPARE(prompt.asked[0].kind, Prompt::Kind::Notice);
    }
};

QTEST_MAIN(BuildCommandTest)
#include "build_command_test.moc"
