// The build dialog, the status window and the build command driven through
// their real widgets on a temporary project and program folder.
#include "build/build_command.h"
#include "build/build_project.h"
#include "build/project_build_status.h"
#include "project/data_store.h"
#include "project/project_config.h"
#include "scripted_prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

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

// Answers the next modal build dialog as a person would: ticks the box if
// asked, then presses the button.
void answerDialog(bool tick, const QString& button)
{
    QTimer::singleShot(0, [tick, button] {
        auto* dialog = qobject_cast<TfrmBuildProject*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerDialog(tick, button);
            return;
        }
        if (tick)
            QTest::mouseClick(dialog->findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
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
        connect(&command, &BuildCommand::statusWindowOpened, this, [&](TfrmProjectBuildStatus* window) {
            QVERIFY(window->isVisible());
            connect(window, &TfrmProjectBuildStatus::statusChanged, this, [&](const QString& s) { statuses << s; });
        });
        answerDialog(true, "bttnOK");
        QCOMPARE(command.run(), corvane::BuildOutcome::Built);

        QCOMPARE(calls, QStringList({"close", "reload"}));
        QCOMPARE(statuses, QStringList({"Copying DataStore", "Creating Menu", "Copying pic.bmp", "Copying ",
                                        "Copying Zip File", "Copying UnRAR File", "Copying CD Icon",
                                        "Creating Autorun.inf", "Copying setup.exe"}));
        QCOMPARE(prompt.messages(), QStringList({"The project was built at:\r\n" + path("Demo/Build/")}));
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Notice);
        // The design window's working copy was saved and went into the build.
        QCOMPARE(readFile(path("Demo/Build/Data/Menu.cfg")), QByteArray("object F: TfrmDesignClassic\r\nend\r\n"));
        QCOMPARE(readFile(path("Demo/Build/Tools/setup.exe")), QByteArray("SETUP"));
        QCOMPARE(readFile(path("Demo/Build/UnzDll.dll")), QByteArray("ZIP"));
        QVERIFY(!QFile::exists(path("Demo/Build/UNRAR.dll")));
        QCOMPARE(readFile(path("Demo/Build/Autorun.inf")), QByteArray("[autorun]\r\nopen=Menu.exe\r\n"));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmProjectBuildStatus*>(w));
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
