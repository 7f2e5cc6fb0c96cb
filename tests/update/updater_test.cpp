// The updater end to end: "update.cfg" in a temporary program folder, the
// setup program served from 127.0.0.1, started for real as a small script.
#include "update/http_get.h"
#include "recording_prompt.h"
#include "signing.h"
#include "test_http_server.h"
#include "update/update_status.h"
#include "update/updater_main.h"

#include "core/update/close_request.h"
#include "core/update/update_cfg.h"

#include <QDir>
#include <QLocalServer>
#include <QTimer>
#include <QLocalSocket>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane::updater;

namespace {

// The "setup program": writes its arguments into the folder it was started
// in (the program folder).
QByteArray setupScript(int size)
{
    // "$*" joins the arguments with spaces and printf adds no line end, so the file holds exactly
    // "/S" or nothing. It is created even without arguments, so its existence shows that the
    // script ran.
    QByteArray script = "#!/bin/sh\nprintf '%s' \"$*\" > started.txt\nexit 0\n";
    // The padding stands after "exit 0" and consists of comment lines, so it changes the size but
    // not what the script does. Whole lines are added, so the result can be a little longer than
    // asked for; the tests compare with script.size().
    while (script.size() < size)
        script += "# padding so the download takes several chunks\n";
    return script;
}

// Writes "update.cfg" through the same core function that the programs share, so the form reads a
// file in the real format. A failing QVERIFY leaves this helper but not the test that called it.
void writeCfg(const QString& folder, const QString& name, const QString& url, bool silent)
{
    corvane::CustomError e;
    QVERIFY(corvane::WriteUpdateCfg(QFile::encodeName(QDir(folder).filePath("update.cfg")).toStdString(),
                                    {name.toStdString(), url.toStdString(), silent}, e));
}

QString readFile(const QString& path)
{
    QFile f(path);
    // The marker tells a missing file from an empty one. That matters for "started.txt", which is
    // empty when the setup program ran without arguments.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<missing>");
}

} // namespace

namespace {

// Proof that the event loop has run: a "nothing happened" check follows it.
void LetEventsRun()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

} // namespace

// Each test builds its own server, temporary folder, prompt and form, and shares just the signer,
// the script and the application name. Run() comes back when the update has ended, so results are
// checked right after it; the started script is a process of its own and has to be waited for.
class UpdaterTest : public QObject {
    Q_OBJECT

    TestSigner signer;
    QByteArray script = setupScript(96 * 1024);
    // The process id makes the name differ between test runs at the same time, since the name is
    // also part of what identifies a running program's close request socket.
    QString appName = QString("CorvaneTest%1").arg(QCoreApplication::applicationPid());

    // Serves the script at /download/setup.sh with its signature, slowly
    // enough for several progress reports.
    void serveSetup(TestHttpServer& server, int pauseMs = 60)
    {
        TestHttpServer::Route setup;
        setup.body = script;
        // The script is slightly longer than 96 KiB, so it goes out in nine chunks. With eight
        // pauses of 60 ms the download takes about half a second, enough for the three reports
        // that downloadsChecksAndStarts() asks for.
        setup.chunkSize = 12 * 1024; // Qt reports progress at most every 100 ms
        setup.pauseMs = pauseMs;
        server.setRoute("/download/setup.sh", setup);
        TestHttpServer::Route sig;
        // The signature covers exactly the bytes served. A test that wants a bad or missing one
        // replaces this route afterwards.
        sig.body = signer.sign(script);
        server.setRoute("/download/setup.sh.sig", sig);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void missingCfgEndsAtOnce()
    {
        QTemporaryDir dir;
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        form.Run();
        QVERIFY(!form.StatusWindow);
        // Looks at all top-level widgets, so a window other than the status window that stayed
        // open is found too.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QVERIFY(prompt.messages.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    void downloadsChecksAndStarts_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("normal") << false << "";
        QTest::newRow("silent") << true << "/S";
    }
    void downloadsChecksAndStarts()
    {
        QFETCH(bool, silent);
        QFETCH(QString, arguments);
        TestHttpServer server;
        QVERIFY(server.start());
        serveSetup(server);
        QTemporaryDir dir;
        // An older download of the same name is replaced.
        QVERIFY(QDir(dir.path()).mkpath("Downloads"));
        QFile old(QDir(dir.path()).filePath("Downloads/setup.sh"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old setup");
        old.close();
        writeCfg(dir.path(), appName, server.url("/download/setup.sh"), silent);
        // The prompt has to be installed before Run(), or messages would not be recorded; its
        // destructor takes it out again.
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        QList<int> values;
        QString caption;
        int maximum = 0;
        // The window is gone once Run() returns, so what it shows is copied out while the download
        // is under way.
        connect(form.HTTPGet1, &HTTPGet::OnProgress, this, [&] {
            // Runs after the form's own handler has moved the bar.
            caption = form.StatusWindow->windowTitle();
            maximum = form.StatusWindow->ProgressBar1->maximum();
            values << form.StatusWindow->ProgressBar1->value();
            QVERIFY(form.StatusWindow->isVisible());
        });
        QStringList started;
        connect(&form, &TfrmMain::SetupStarted, this, [&](const QString&, const QStringList& args) { started = args; });
        form.Run();
        QCOMPARE(caption, appName + " - Retrieving Updates");
        // The bar's maximum is the announced length in bytes, so its last value must equal the
        // size of the script.
        QCOMPARE(maximum, script.size());
        QVERIFY2(values.size() >= 3, qPrintable(QString::number(values.size())));
        QCOMPARE(values.last(), script.size());
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(!form.StatusWindow);
        QCOMPARE(prompt.messages, QStringList());
        // In the "normal" row this list would be empty even if the signal had not come. The check
        // of "started.txt" below settles it, because a setup that did not run reads as
        // "<missing>".
        QCOMPARE(started, arguments.isEmpty() ? QStringList() : QStringList{arguments});
        QCOMPARE(readFile(QDir(dir.path()).filePath("Downloads/setup.sh")).toLatin1(), script);
        // The script may still be running when Run() returns, so its file is waited for.
        QTRY_COMPARE(readFile(QDir(dir.path()).filePath("started.txt")), arguments);
        // The hand-over file stays as it was.
        QVERIFY(QFile::exists(QDir(dir.path()).filePath("update.cfg")));
        // The order matters: the signature is asked for after the setup program, and each of them
        // once.
        QCOMPARE(server.requests, QStringList({"/download/setup.sh", "/download/setup.sh.sig"}));
    }

    void cancelEndsWithoutMessageOrStart()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        // Nine chunks with pauses of 200 ms take about 1.6 seconds, so the first progress report
        // comes long before the end and Cancel meets an unfinished download.
        serveSetup(server, 200);
        QTemporaryDir dir;
        writeCfg(dir.path(), appName, server.url("/download/setup.sh"), false);
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        int reports = 0;
        connect(form.HTTPGet1, &HTTPGet::OnProgress, this, [&] {
            // Clicks on the first report only; a further report that was already on its way must
            // not click again.
            if (++reports == 1)
                QTest::mouseClick(form.StatusWindow->bttnCancel, Qt::LeftButton);
        });
        bool started = false;
        connect(&form, &TfrmMain::SetupStarted, this, [&] { started = true; });
        form.Run();
        QVERIFY(reports >= 1);
        QVERIFY(!started);
        QCOMPARE(prompt.messages, QStringList());
        QVERIFY(!form.StatusWindow);
        // The unfinished download does not stay behind.
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("Downloads/setup.sh")));
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("setup.sh")));
        LetEventsRun(); // a setup started by mistake would have written its file
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("started.txt")));
    }

    void sizeOtherThanAnnouncedIsNotStarted_data()
    {
        QTest::addColumn<bool>("announce");
        QTest::addColumn<qint64>("announced");
        // The announced number plays no part in this row, because the server leaves the
        // Content-Length header out.
        QTest::newRow("no size announced") << false << qint64(-1);
        // The connection closes 100 bytes short of the promise, as when a download breaks off.
        QTest::newRow("announced more than sent") << true << qint64(script.size() + 100);
    }
    void sizeOtherThanAnnouncedIsNotStarted()
    {
        QFETCH(bool, announce);
        QFETCH(qint64, announced);
        TestHttpServer server;
        QVERIFY(server.start());
        serveSetup(server);
        TestHttpServer::Route setup;
        setup.body = script;
        setup.announceLength = announce;
        setup.announcedLength = announced;
        // Replaces just the setup route. The valid signature from serveSetup() stays in place, so
        // the size is the one thing wrong with this download.
        server.setRoute("/download/setup.sh", setup);
        QTemporaryDir dir;
        writeCfg(dir.path(), appName, server.url("/download/setup.sh"), false);
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        bool started = false;
        connect(&form, &TfrmMain::SetupStarted, this, [&] { started = true; });
        form.Run();
        QVERIFY(!started);
        QCOMPARE(prompt.messages, QStringList());
        // The size is judged before the signature, so the signature file is not even asked for.
        QVERIFY(!server.requests.contains("/download/setup.sh.sig"));
        LetEventsRun(); // a setup started by mistake would have written its file
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("started.txt")));
    }

    // The program folder holds the programs and the files they deliver; an
    // update's address that names one of them must never touch it, whether
    // the server answers or not.
    void programFilesAreNeverReplaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("served");
        for (const char* name : {"Menu.exe", "UnzDll.dll", "UNRAR.dll", "App.dll", "update.cfg", "Update", "tarn",
                                 "publisher.pem"}) {
            // Each name gets two rows. In the "not found" row the server has no route for it, so a
            // file touched before the answer arrives would show up as well.
            QTest::addRow("%s not found", name) << QString(name) << false;
            QTest::addRow("%s served", name) << QString(name) << true;
        }
        // Windows ignores case and drops a trailing dot in file names, so there both names mean
        // "Menu.exe". They must be refused on other systems too, where they would be separate
        // files.
        QTest::newRow("other case served") << "menu.EXE" << true;
        QTest::newRow("trailing dot served") << "Menu.exe." << true;
    }
    void programFilesAreNeverReplaced()
    {
        QFETCH(QString, name);
        QFETCH(bool, served);
        TestHttpServer server;
        QVERIFY(server.start());
        // The served file carries a valid signature, so its name is the sole ground for refusing
        // it.
        if (served) {
            TestHttpServer::Route setup;
            setup.body = script;
            server.setRoute("/download/" + name, setup);
            TestHttpServer::Route sig;
            sig.body = signer.sign(script);
            server.setRoute("/download/" + name + ".sig", sig);
        }
        QTemporaryDir dir;
        // "update.cfg" is missing from this list because writeCfg() creates it below; its bytes
        // are read before Run() and compared separately.
        const QStringList delivered = {"Menu.exe", "UnzDll.dll", "UNRAR.dll", "App.dll", "Update", "tarn",
                                       "publisher.pem"};
        for (const QString& file : delivered) {
            QFile f(QDir(dir.path()).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("delivered " + file.toLatin1());
        }
        writeCfg(dir.path(), appName, server.url("/download/" + name), false);
        QByteArray cfg = readFile(QDir(dir.path()).filePath("update.cfg")).toLatin1();
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        bool started = false;
        connect(&form, &TfrmMain::SetupStarted, this, [&] { started = true; });
        form.Run();
        QVERIFY(!started);
        for (const QString& file : delivered)
            QCOMPARE(readFile(QDir(dir.path()).filePath(file)), "delivered " + file);
        QCOMPARE(readFile(QDir(dir.path()).filePath("update.cfg")).toLatin1(), cfg);
        // Nothing is asked for under such a name, and the user is told why.
        QCOMPARE(server.requests, QStringList());
        QCOMPARE(prompt.messages.size(), 1);
        // The message must hold the name as the address spells it, including other case or a
        // trailing dot.
        QVERIFY2(prompt.messages[0].contains(name), qPrintable(prompt.messages[0]));
        LetEventsRun(); // a setup started by mistake would have written its file
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("started.txt")));
    }

    // A signed file served under the name of any other file of the program
    // folder (the manual, a library the programs load) lands in the download
    // folder and leaves that file as it was.
    void otherFilesOfTheProgramFolderStay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a text file") << "README.txt";
        QTest::newRow("a library") << "libQt6Core.so.6";
        QTest::newRow("the manual") << "index.html";
    }
    void otherFilesOfTheProgramFolderStay()
    {
        QFETCH(QString, name);
        TestHttpServer server;
        QVERIFY(server.start());
        TestHttpServer::Route file;
        file.body = script;
        server.setRoute("/download/" + name, file);
        TestHttpServer::Route sig;
        sig.body = signer.sign(script);
        server.setRoute("/download/" + name + ".sig", sig);
        QTemporaryDir dir;
        // Puts a file of the same name beside the programs, so a download written straight into
        // the program folder would overwrite it.
        QFile own(QDir(dir.path()).filePath(name));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the program's own");
        own.close();
        writeCfg(dir.path(), appName, server.url("/download/" + name), false);
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        form.Run();
        QCOMPARE(readFile(QDir(dir.path()).filePath(name)), QString("the program's own"));
        QCOMPARE(readFile(QDir(dir.path()).filePath("Downloads/" + name)).toLatin1(), script);
        QCOMPARE(prompt.messages, QStringList());
        // Nothing else appeared beside the programs.
        QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The setup may or may not have written its file by now, since it runs on its own after
        // Run() returns. Removing the entry makes the comparison hold in both cases.
        entries.removeAll("started.txt");
        entries.sort();
        QStringList expected{"Downloads", "update.cfg", name};
        // Both lists are sorted, because the place of the tested name among the others differs
        // from row to row.
        expected.sort();
        QCOMPARE(entries, expected);
    }

    void uncheckedFileIsKeptButNotStarted_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("says");
        QTest::newRow("signature of other bytes") << "tampered" << "does not carry a valid signature";
        QTest::newRow("another publisher") << "otherKey" << "does not carry a valid signature";
        QTest::newRow("no signature file") << "noSig" << "could not be checked";
        QTest::newRow("no publisher key") << "noKey" << "could not be checked";
    }
    void uncheckedFileIsKeptButNotStarted()
    {
        QFETCH(QString, problem);
        QFETCH(QString, says);
        TestHttpServer server;
        QVERIFY(server.start());
        // Starts from a download that would pass; each problem then changes one thing. For "noKey"
        // the routes stay as they are and just the form's key is missing.
        serveSetup(server);
        TestHttpServer::Route sig;
        if (problem == "tampered")
            sig.body = signer.sign(script + "x");
        else if (problem == "otherKey")
            sig.body = TestSigner().sign(script);
        if (problem == "tampered" || problem == "otherKey")
            server.setRoute("/download/setup.sh.sig", sig);
        if (problem == "noSig")
            server.setRoute("/download/setup.sh.sig", TestHttpServer::Route{404, "missing"});
        QTemporaryDir dir;
        // An older setup program stays as it was: the unchecked file does not take its place.
        QVERIFY(QDir(dir.path()).mkpath("Downloads"));
        QFile old(QDir(dir.path()).filePath("Downloads/setup.sh"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old setup");
        old.close();
        // The update is a silent one, yet exactly one message is expected: silent mode does not
        // hide a failed check.
        writeCfg(dir.path(), appName, server.url("/download/setup.sh"), true);
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), problem == "noKey" ? QString() : signer.publicKeyPem());
        bool started = false;
        connect(&form, &TfrmMain::SetupStarted, this, [&] { started = true; });
        form.Run();
        QVERIFY(!started);
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages[0].contains(says), qPrintable(prompt.messages[0]));
        QCOMPARE(readFile(QDir(dir.path()).filePath("Downloads/setup.sh")), QString("old setup"));
        // It is kept apart, in a folder of its own inside the program folder.
        const QString keptAt = "It was kept at:\r\n";
        QVERIFY2(prompt.messages[0].contains(keptAt), qPrintable(prompt.messages[0]));
        // The path is the last thing in the message, so all text after the marker is taken. Native
        // separators are turned into "/" so that the comparisons below work on Windows too.
        QString path = QDir::fromNativeSeparators(prompt.messages[0].mid(prompt.messages[0].indexOf(keptAt) + keptAt.size()));
        QCOMPARE(QFileInfo(path).fileName(), QString("setup.sh"));
        QVERIFY2(QFileInfo(path).absolutePath() != QFileInfo(dir.path()).absoluteFilePath(), qPrintable(path));
        QVERIFY2(QFileInfo(path).absolutePath() != QDir(dir.path()).absoluteFilePath("Downloads"), qPrintable(path));
        // Together with the two checks above, this places the file below the program folder but
        // neither directly in it nor directly in "Downloads".
        QVERIFY2(path.startsWith(dir.path() + "/"), qPrintable(path));
        QCOMPARE(readFile(path).toLatin1(), script);
        LetEventsRun(); // a setup started by mistake would have written its file
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("started.txt")));
    }

    void runningProgramIsClosedFirst()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        serveSetup(server);
        QTemporaryDir dir;
        writeCfg(dir.path(), appName, server.url("/download/setup.sh"), false);

        // A running authoring program that refuses the first request (its
        // save question cancelled) and closes on the second.
        QDir().mkpath(QString::fromStdString(corvane::CloseRequestFolder().string()));
        // The socket is named after the test's application, as a running program's would be, but
        // with a process number other than this process's own.
        QString socketPath = QString::fromStdString(
            corvane::CloseRequestSocket(appName.toStdString(), QCoreApplication::applicationPid() + 1000000).string());
        // A socket file left by a run that broke off would make listen() fail on Unix.
        QLocalServer::removeServer(socketPath);
        auto* instance = new QLocalServer(this);
        QVERIFY(instance->listen(socketPath));
        int requests = 0;
        bool closedBeforeStart = false;
        connect(instance, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* s = instance->nextPendingConnection();
            connect(s, &QLocalSocket::readyRead, this, [&, s] {
                // A line can arrive in pieces, so nothing is counted until its line end is there.
                if (!s->canReadLine())
                    return;
                QCOMPARE(s->readLine(), QByteArray("close\n"));
                if (++requests == 1) {
                    // After "kept" the server goes on listening, so the updater still finds a
                    // running program and has to ask again.
                    s->write("kept\n");
                    s->flush();
                    return;
                }
                s->write("closed\n");
                s->flush();
                // The program ends: its socket goes with it.
                instance->close();
                s->disconnectFromServer();
            });
        });
        TfrmMain form(dir.path(), signer.publicKeyPem());
        RecordingPrompt prompt;
        // Takes the state at the moment of the start; a check after Run() could not tell whether
        // the program closed before or after it.
        connect(&form, &TfrmMain::SetupStarted, this, [&] { closedBeforeStart = !instance->isListening(); });
        form.Run();
        QCOMPARE(requests, 2);
        QVERIFY(closedBeforeStart);
        QCOMPARE(prompt.messages, QStringList());
        // Waits for an empty file; until the script has run, the text is "<missing>".
        QTRY_COMPARE(readFile(QDir(dir.path()).filePath("started.txt")), QString());
    }

    void unwritableTargetShowsTheMessage()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        serveSetup(server);
        QTemporaryDir dir;
        // A folder in the way of the download cannot be replaced.
        QVERIFY(QDir(dir.path()).mkpath("Downloads/setup.sh/inside"));
        writeCfg(dir.path(), appName, server.url("/download/setup.sh"), false);
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        form.Run();
        // The cause is a local one, but the user gets the message about communication, and gets it
        // once.
        QCOMPARE(prompt.messages,
                 QStringList("There was an error with communicating with the Halvern Website.\r\n"
                             "If you are currently connected to the internet, you may want to try again later."));
        QVERIFY(!form.StatusWindow);
    }

    void notANumberInSilentEndsQuietly()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        serveSetup(server);
        QTemporaryDir dir;
        QFile cfg(QDir(dir.path()).filePath("update.cfg"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // Written by hand, because writeCfg() takes a bool and cannot produce "yes". The address
        // is a good one that the server would answer, so the [SILENT] value alone stops the
        // update.
        cfg.write(("[APP Name]\r\nX\r\n\r\n[URL]\r\n" + server.url("/download/setup.sh") + "\r\n\r\n[SILENT]\r\nyes\r\n").toLatin1());
        cfg.close();
        RecordingPrompt prompt;
        TfrmMain form(dir.path(), signer.publicKeyPem());
        form.Run();
        // The bad value is found while the file is read, so the updater ends before its first
        // request.
        QCOMPARE(server.requests, QStringList());
        QCOMPARE(prompt.messages, QStringList());
    }
};

QTEST_MAIN(UpdaterTest)
#include "updater_test.moc"
