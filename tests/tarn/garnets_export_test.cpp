// The archive export dialog: browse, export and close, and the command that
// saves a modified project before showing it.
#include "tarn/auxiliary/garnets_export.h"
#include "tarn/shell/documents_folder.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/progress_window.h"
#include "scripted_prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace corvane::tarn;

using namespace corvane;

namespace {

// An unreadable file gives "<missing>", which no expected content equals, while an empty file
// gives an empty array. A comparison can therefore tell a lost file from an emptied one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncate replaces whatever the file held. The Text flag is left out, so "\r\n" reaches the disk
// as written on each platform. The file is flushed and closed when f goes out of scope, before the
// caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Each test drives the real dialog through its widgets' object names and then reads two things
// back: the messages recorded by the ScriptedPrompt and the bytes of garnet.dat. The prompt has to
// exist before the first click that may ask something.
class GarnetsExportTest : public QObject {
    Q_OBJECT
private:
    // Owns the folder that holds Menu.cfg and the data file. Replacing the pointer deletes the
    // previous test's folder with all its files.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ProjectConfig> project;
    std::unique_ptr<DataStore> store;
    QString dataFile;

    // The click is delivered synchronously, so the export has ended and its messages are recorded
    // when this returns. findChild gives null for an unknown name, so both object names must match
    // the dialog's.
    void exportTo(TfrmGarnetsExport& dialog, const QString& file)
    {
        dialog.findChild<QLineEdit*>("txtGarnetFile")->setText(file);
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnExport"), Qt::LeftButton);
    }

private slots:
    // Runs before each test function and each data row. Lines appended by one test therefore never
    // show up in the next.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        project = std::make_unique<ProjectConfig>();
        // The folder is passed as encoded bytes and ends with a slash. Menu.cfg, written below,
        // lies directly in it.
        project->SetProjectFolder(QFile::encodeName(dir->path() + "/").toStdString());
        store = std::make_unique<DataStore>();
        // The line break inside this description is deliberate: the exported line must hold "A
        // classic.Two players." on a single line. The true here is false in the Zip record, yet
        // both records are expected in the export.
        store->AddRecord("C:\\Games\\pong.exe", "\\Games\\pong.exe", "Pong", "A classic.\r\nTwo players.", "Games",
                         true, "", false, "", "");
        store->AddRecord("C:\\Tools\\zip.exe", "\\Tools\\zip.exe", "Zip", "Packs files", "Tools", false, "", false,
                         "", "");
        // The caption becomes the first field of each exported line, here "Fun Disc". Without this
        // file the export stops with an error, as the "no menu file" row shows.
        writeFile(dir->filePath("Menu.cfg"),
                  "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Fun Disc'\r\nend\r\n");
        dataFile = dir->filePath("garnet.dat");
        // The header line shows whether an export keeps what was there: new lines must follow it,
        // and a failed or cancelled export must leave exactly these bytes.
        writeFile(dataFile, "HEADER\r\n");
    }

    void controls()
    {
        // The dialog isn't shown: its title, texts and child widgets must be complete once the
        // constructor returns.
        TfrmGarnetsExport dialog(nullptr, *project, *store);
        QCOMPARE(dialog.windowTitle(), QString("Export To GARNETS Archive"));
        QCOMPARE(dialog.findChild<QLabel*>("Label2")->text(),
                 QString("Select the Garnet for Windows Data file to import the data into:"));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnGarnetBrowse")->text(), QString("B&rowse..."));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnExport")->text(), QString("&Export"));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnCancel")->text(), QString("&Close"));
        QVERIFY(dialog.findChild<QLineEdit*>("txtGarnetFile")->text().isEmpty());
    }

    void browsePutsTheChosenFileIntoTheEdit()
    {
        ScriptedPrompt prompt;
        // The answers are used in order, one for each click on Browse: first a real file, then an
        // empty name, which stands for a cancelled picker.
        prompt.fileNames << dataFile << QString();
        TfrmGarnetsExport dialog(nullptr, *project, *store);
        auto* browse = dialog.findChild<QPushButton*>("bttnGarnetBrowse");
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(prompt.asked.last().what, QString("open"));
        QCOMPARE(prompt.lastFilter, QString("Garnet For Windows Data files (*.dat)"));
        // Without a file the picker starts in the documents folder.
        QCOMPARE(prompt.lastFolder, DocumentsFolder());
        QCOMPARE(dialog.findChild<QLineEdit*>("txtGarnetFile")->text(), dataFile);
        // Cancelling the picker keeps the name; it started at the file.
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(prompt.lastFolder, dataFile);
        QCOMPARE(dialog.findChild<QLineEdit*>("txtGarnetFile")->text(), dataFile);
    }

    // An empty file name must end in a request for one, with no "Processing Finished" after it and
    // no byte written.
    void exportWithoutFileAsksForOne()
    {
        ScriptedPrompt prompt;
        TfrmGarnetsExport dialog(nullptr, *project, *store);
        exportTo(dialog, QString());
        QCOMPARE(prompt.messages(), QStringList({"Please Select a Garnet For Windows data file to Process"}));
        QCOMPARE(fileBytes(dataFile), QByteArray("HEADER\r\n"));
    }

    void exportAppendsEveryTime()
    {
        ScriptedPrompt prompt;
        TfrmGarnetsExport dialog(nullptr, *project, *store);
        // Shown here so that the visibility checks mean something: the dialog must stay open after
        // an export and disappear only on Close.
        dialog.show();
        exportTo(dialog, dataFile);
        QCOMPARE(prompt.messages(), QStringList({"Processing Finished"}));
        QVERIFY(dialog.isVisible());
        // No override cursor may be left behind, since it would cover the whole application and
        // not just this dialog.
        QVERIFY(!QApplication::overrideCursor());
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnExport"), Qt::LeftButton);
        // One line for each record: a quote, then caption, category, title and description, each
        // followed by a tab, then the closing quote and "\r\n". Pong gives Fun Disc, Games, Pong
        // and the description without its line break. Two exports give this pair twice.
        const QByteArray lines = "\"Fun Disc\tGames\tPong\tA classic.Two players.\t\"\r\n"
                                 "\"Fun Disc\tTools\tZip\tPacks files\t\"\r\n";
        QCOMPARE(fileBytes(dataFile), "HEADER\r\n" + lines + lines);
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnCancel"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // Close counts as a rejection even after successful exports, so the dialog's result
        // doesn't tell whether anything was written.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // With no records there is nothing to append, so the data file keeps its header alone, but the
    // user still gets the closing message.
    void emptyCatalogueStillFinishes()
    {
        ScriptedPrompt prompt;
        DataStore empty;
        TfrmGarnetsExport dialog(nullptr, *project, empty);
        exportTo(dialog, dataFile);
        QCOMPARE(prompt.messages(), QStringList({"Processing Finished"}));
        QCOMPARE(fileBytes(dataFile), QByteArray("HEADER\r\n"));
    }

    void failures_data()
    {
        QTest::addColumn<bool>("removeMenu");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        // A data file that can't be opened is reported and the run still ends with the finished
        // message. A missing menu file gives a single error and no finished message.
        QTest::newRow("data file cannot be opened")
            << false << "missing.dat"
            << QStringList({"Unable to open the Garnet for Windows Data File", "Processing Finished"});
        QTest::newRow("no menu file") << true << "garnet.dat" << QStringList({"Error processing"});
    }
    void failures()
    {
        QFETCH(bool, removeMenu);
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        if (removeMenu)
            QVERIFY(QFile::remove(dir->filePath("Menu.cfg")));
        ScriptedPrompt prompt;
        TfrmGarnetsExport dialog(nullptr, *project, *store);
        exportTo(dialog, dir->filePath(file));
        QCOMPARE(prompt.messages(), messages);
        // Only the first prompt has to be an error; in the first row the finished message follows
        // it.
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Error);
        // Opening a file for writing would normally create it, so this shows that a wrong name
        // leaves no new file behind.
        QVERIFY(!QFile::exists(dir->filePath("missing.dat")));
        QCOMPARE(fileBytes(dataFile), QByteArray("HEADER\r\n"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A big catalogue's lines are made on a worker behind a modal progress
    // window: timers run meanwhile, and Cancel stops the export with the
    // data file as it was and no "finished" said.
    void bigExportRunsOnAWorkerAndCancels_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void bigExportRunsOnAWorkerAndCancels()
    {
        QFETCH(bool, cancel);
        ScriptedPrompt prompt;
        // With the two records from init this makes 80002, and the descriptions alone come to
        // 80000 * 200 = 16,000,000 bytes. That keeps the export busy long enough for the timer to
        // see the progress window.
        for (int k = 0; k < 80000; ++k)
            store->AddRecord("C:\\Tools\\tool.exe", "\\Tools\\tool.exe", "Tool " + std::to_string(k),
                             std::string(200, 'd'), "Tools", true, "", false, "", "");
        TfrmGarnetsExport dialog(nullptr, *project, *store);
        int ticks = 0;
        QString title;
        QTimer timer;
        // Runs on the GUI thread inside the event loop that the modal progress window keeps going.
        // Before that window is up, the active modal widget is null or of another type and the
        // tick isn't counted.
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<TfrmProgress*>(QApplication::activeModalWidget());
            if (!window)
                return;
            ++ticks;
            title = window->windowTitle();
            // Waiting for a value above 0 makes the cancel arrive when part of the work is done,
            // not before it starts. A disabled button would swallow the click.
            if (cancel && window->ProgressBar1->value() > 0 && window->bttnCancel->isEnabled())
                QTest::mouseClick(window->bttnCancel, Qt::LeftButton);
        });
        // Must start before exportTo, which blocks until the export is over. An interval of 0
        // fires whenever the event loop has nothing else to do, so ticks above 0 prove that events
        // were handled meanwhile.
        timer.start(0);
        exportTo(dialog, dataFile);
        timer.stop();
        QVERIFY(ticks > 0);
        QCOMPARE(title, QString("Export To GARNETS Archive"));
        if (cancel) {
            QCOMPARE(prompt.messages(), QStringList());
            QCOMPARE(fileBytes(dataFile), QByteArray("HEADER\r\n"));
        } else {
            QCOMPARE(prompt.messages(), QStringList({"Processing Finished"}));
            // Titles count from 0, so the last one is "Tool 79999". Finding it at the very end
            // shows that the lines were written through to the last record and in catalogue order.
            QVERIFY(fileBytes(dataFile).endsWith("\"Fun Disc\tTools\tTool 79999\t" + QByteArray(200, 'd') +
                                                 "\t\"\r\n"));
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmProgress*>(w) || !w->isVisible());
    }

    void commandSavesAModifiedProjectFirst_data()
    {
        QTest::addColumn<bool>("projectModified");
        QTest::addColumn<bool>("catalogueModified");
        QTest::newRow("unchanged") << false << false;
        QTest::newRow("project changed") << true << false;
        QTest::newRow("catalogue changed") << false << true;
    }
    // The first row also relies on a new ProjectConfig and a new DataStore counting as unmodified:
    // it expects no save at all.
    void commandSavesAModifiedProjectFirst()
    {
        QFETCH(bool, projectModified);
        QFETCH(bool, catalogueModified);
        ProjectConfig fresh;
        if (projectModified)
            fresh.SetName("Demo");
        DataStore catalogue;
        if (catalogueModified)
            catalogue.SetModified();
        int saves = 0;
        bool savedBeforeShowing = false;
        // Queued before RunGarnetsExport, which blocks while the dialog is open, so it fires
        // inside the dialog's own event loop. The click on Close is what lets the call return.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmGarnetsExport*>(w); d && d->isVisible()) {
                    // Taken while the dialog is visible. A save made only after closing would
                    // still bring the count to 1, but would leave this false.
                    savedBeforeShowing = saves == 1;
                    QTest::mouseClick(d->findChild<QPushButton*>("bttnCancel"), Qt::LeftButton);
                }
        });
        RunGarnetsExport(nullptr, fresh, catalogue, [&] { ++saves; });
        // The || binds before the ?:, so a change in either object asks for exactly one save.
        QCOMPARE(saves, projectModified || catalogueModified ? 1 : 0);
        if (saves)
            QVERIFY(savedBeforeShowing);
    }
};

// Makes the QApplication that widgets need, then runs the private slots. The moc output is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(GarnetsExportTest)
#include "garnets_export_test.moc"
