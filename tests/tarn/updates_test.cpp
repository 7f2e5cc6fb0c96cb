// The "Check for Updates" dialog against a version document served from 127.0.0.1.
#include "scripted_prompt.h"
#include "tarn/update/updates.h"

#include "core/update/app_config.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace corvane::tarn;

namespace {

// Answers every GET with one canned answer, after an optional delay.
class DocumentServer : public QObject {
public:
    // The complete raw response, status line and headers included; serve() builds it.
    QByteArray answer;
    int delayMs = 0;
    // Counted when a request arrives, before the delay, so a request aborted while waiting still
    // counts.
    int requests = 0;

    bool start()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // One line end is enough, since the answer does not depend on what was asked.
                    // The property keeps further data on the same connection from being counted or
                    // answered again.
                    if (s->property("answered").toBool() || !s->readAll().contains("\r\n"))
                        return;
                    s->setProperty("answered", true);
                    ++requests;
                    // With the socket as context, the delayed answer is dropped if the client has
                    // gone and the socket was deleted meanwhile.
                    QTimer::singleShot(delayMs, s, [this, s] {
                        s->write(answer);
                        // Closes only after the pending bytes have been written.
                        s->disconnectFromHost();
                    });
                });
            }
        });
        // Port 0 lets the system pick a free port, so url() is valid only after start() has
        // succeeded.
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QString("http://127.0.0.1:%1/versions.txt").arg(server_.serverPort()); }
    void serve(const QByteArray& body, int status = 200)
    {
        // The length is taken from the body, so "oops" with status 500 gives "HTTP/1.1 500 X" and
        // Content-Length 4. The reason text is a fixed "X".
        answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer server_;
};

// Compared as a whole with the message shown, so the wording and the CR LF must match the dialog's
// exactly.
const char* const CommunicationError = "There was an error with communicating with the Halvern Website.\r\n"
                                       "If you are currently connected to the internet, you may want to try again later.";

// Builds one program entry of the version document. Entries can be joined with + to make a
// document with several products; the values go in unescaped.
QByteArray block(const char* name, const char* version, const char* beta, const char* location = "http://x/files/setup.exe")
{
    return QByteArray("<PROGRAM><NAME>") + name + "</NAME><VERSION>" + version + "</VERSION><LOCATION>" + location +
           "</LOCATION><BETA>" + beta + "</BETA></PROGRAM>\r\n";
}

} // namespace

// The tests share one temporary folder, which plays the program folder, and one server. init()
// puts both back in a known state, so a test may change them but must not leave behind anything
// init() does not undo.
class UpdatesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    DocumentServer server;
    // The same object enciphers the links file and is handed to the dialogs, so both sides work
    // with one key and IV.
    LinksCipher cipher;

    // Writes the links file that tells the dialog where to ask. Opening it for writing empties it
    // first, so an earlier address does not survive.
    void writeLinks(const QString& updateUrl)
    {
        corvane::AppConfig c(cipher.Key, cipher.IV);
        std::string text;
        QVERIFY(c.Encipher("[UPDATE FILE]\r\n" + updateUrl.toStdString() + "\r\n\r\n", text));
        QFile f(QDir(folder.path()).filePath("App.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    ProgramIdentity identity(const QString& version, const QString& build = "7")
    {
        return {"Corvane", version, build, "Copyright (C) Halvern", "5"};
    }

private slots:
    void initTestCase()
    {
        // Redirects the standard paths to test locations, away from the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        // Has to come before the first init(), which needs the port for the address it writes.
        QVERIFY(server.start());
    }
    void init()
    {
        // Runs before every test and every data row. A long delay, a request count or a missing
        // links file from the previous one would otherwise carry over.
        server.delayMs = 0;
        server.requests = 0;
        writeLinks(server.url());
        // Without this, a hand-over file or start marker from an earlier test could make a later
        // one pass.
        QFile::remove(QDir(folder.path()).filePath("update.cfg"));
        QFile::remove(QDir(folder.path()).filePath("started.txt"));
    }

    void controlsAndVersionText_data()
    {
        QTest::addColumn<QString>("productVersion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("beta");
        // A release shows its version alone; a beta also gets the build number, so "5.1 Beta" with
        // build 7 reads "5.1 Beta Build 7".
        QTest::newRow("release") << "5.0.3" << "5.0.3" << false;
        QTest::newRow("beta") << "5.1 Beta" << "5.1 Beta Build 7" << true;
    }
    void controlsAndVersionText()
    {
        QFETCH(QString, productVersion);
        QFETCH(QString, text);
        QFETCH(bool, beta);
        TfrmUpdates dlg(nullptr, identity(productVersion), folder.path(), cipher);
        QCOMPARE(dlg.windowTitle(), QString("Check for Updates"));
        QCOMPARE(dlg.findChild<QLabel*>("Label2")->text(), QString("You will need to be connected to the internet to use this."));
        QCOMPARE(dlg.findChild<QGroupBox*>("dxfGroupBox1")->title(), QString("Installed"));
        QCOMPARE(dlg.findChild<QGroupBox*>("dxfGroupBox2")->title(), QString("Available"));
        QCOMPARE(dlg.findChild<QLabel*>("Label3")->text(), QString("Software Version:"));
        QCOMPARE(dlg.findChild<QLabel*>("Label6")->text(), QString("Software Version:"));
        auto* current = dlg.findChild<QLineEdit*>("txtCurrentVersion");
        QCOMPARE(current->text(), text);
        QVERIFY(current->isReadOnly());
        QVERIFY(dlg.findChild<QLineEdit*>("txtAvailVersion")->isReadOnly());
        QCOMPARE(dlg.findChild<QPushButton*>("bttnUpdate")->text(), QString("Check"));
        QCOMPARE(dlg.findChild<QPushButton*>("bttnClose")->text(), QString("&Close"));
        QCOMPARE(dlg.RunningBeta(), beta);
        // No check has run yet, so nothing is known about an available version.
        QVERIFY(!dlg.AvailableBeta());
        QCOMPARE(dlg.DownloadLocation(), QString());
    }

    void checkSetsTheButton_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("available");
        QTest::addColumn<bool>("enabled");
        // Stands first in the document and has a higher version, so a check that simply took the
        // first entry would fail.
        QByteArray other = block("Other 5", "9.9", "0", "http://x/other.exe");
        QTest::newRow("second block names the product") << "5.0.3" << other + block("Corvane 5", "5.0.4", "0") << "5.0.4" << true;
        QTest::newRow("same version") << "5.0.3" << block("Corvane 5", "5.0.3", "0") << "5.0.3" << false;
        // Versions are compared as text: "5.10" against "5.9" is decided at "1" before "9", so it
        // does not count as newer.
        QTest::newRow("text order, not numbers") << "5.9" << block("Corvane 5", "5.10", "0") << "5.10" << false;
        // The running text is "5.1 Beta Build 7". Build 12 is greater as a number, but "1" sorts
        // before "7", so the button stays disabled.
        QTest::newRow("beta build greater, text before") << "5.1 Beta" << block("Corvane 5", "5.1 Beta Build 12", "1")
                                                         << "5.1 Beta Build 12" << false;
        // A beta may move to a release even when that sorts lower, here from 5.1 Beta to 5.0.
        QTest::newRow("beta to a release") << "5.1 Beta" << block("Corvane 5", "5.0", "0") << "5.0" << true;
        // The beta's version is still shown; only the button stays disabled.
        QTest::newRow("release never to a beta") << "5.0.3" << block("Corvane 5", "6.0 Beta Build 1", "1")
                                                 << "6.0 Beta Build 1" << false;
        // An entry for "Corvane 6" does not match, which leaves the available version empty and is
        // not reported as an error.
        QTest::newRow("no block for this major") << "5.0.3" << block("Corvane 6", "6.0", "0") << "" << false;
    }
    void checkSetsTheButton()
    {
        QFETCH(QString, running);
        QFETCH(QByteArray, document);
        QFETCH(QString, available);
        QFETCH(bool, enabled);
        ScriptedPrompt prompt;
        server.serve(document);
        TfrmUpdates dlg(nullptr, identity(running), folder.path(), cipher);
        dlg.show();
        // The results are read right after the click with no waiting, so the click handler must
        // not return before the request has finished.
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QCOMPARE(dlg.bttnUpdate->text(), QString("Update"));
        QCOMPARE(dlg.txtAvailVersion->text(), available);
        QCOMPARE(dlg.bttnUpdate->isEnabled(), enabled);
        QCOMPARE(prompt.messages(), QStringList());
        QCOMPARE(server.requests, 1);
    }

    void responsiveAndNoSecondRequest()
    {
        ScriptedPrompt prompt;
        server.serve(block("Corvane 5", "5.0.4", "0"));
        // At one tick every 50 ms, 400 ms has room for about eight ticks; the three demanded below
        // leave a margin for a slow machine.
        server.delayMs = 400;
        TfrmUpdates dlg(nullptr, identity("5.0.3"), folder.path(), cipher);
        dlg.show();
        int ticks = 0;
        bool disabledMeanwhile = false;
        QTimer ticker;
        // The ticker can fire only if the click handler keeps events running while it waits, so
        // the tick count shows that the window stays responsive.
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            disabledMeanwhile = disabledMeanwhile || !dlg.bttnUpdate->isEnabled();
            // A second click while the first request runs.
            dlg.bttnUpdateClick();
        });
        ticker.start(50);
        // Returns when the first request is done; all the ticks happen inside this call.
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        ticker.stop();
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY(disabledMeanwhile);
        // The handler was called again at every tick, so a count of one proves that those calls
        // started no request of their own.
        QCOMPARE(server.requests, 1);
        QCOMPARE(dlg.bttnUpdate->text(), QString("Update"));
    }

    void failuresShowTheMessageAndKeepCheck_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << QByteArray("oops") << 500;
        // The transfer succeeds here, but a BETA value of "maybe" cannot be used and must lead to
        // the same message as a server error.
        QTest::newRow("bad BETA") << block("Corvane 5", "5.0.4", "maybe") << 200;
    }
    void failuresShowTheMessageAndKeepCheck()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, status);
        ScriptedPrompt prompt;
        server.serve(document, status);
        TfrmUpdates dlg(nullptr, identity("5.0.3"), folder.path(), cipher);
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QCOMPARE(prompt.messages(), QStringList(CommunicationError));
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Notice);
        // The caption stays "Check", so the next click asks again instead of starting an update.
        QCOMPARE(dlg.bttnUpdate->text(), QString("Check"));
        QVERIFY(dlg.bttnUpdate->isEnabled());
        QCOMPARE(dlg.txtAvailVersion->text(), QString());
        // The user may try again.
        server.serve(block("Corvane 5", "5.0.4", "0"));
        // The same dialog is used again, which shows that the failed attempt left no state that
        // blocks a new one.
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QCOMPARE(dlg.bttnUpdate->text(), QString("Update"));
        QVERIFY(dlg.bttnUpdate->isEnabled());
    }

    // Without a readable links file the check cannot ask anyone: it says so
    // and how to get one, and stays ready for another try.
    void missingOrUnreadableLinksFileIsReported_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << false << "is not in the program folder";
        QTest::newRow("unreadable") << true << "cannot be read";
    }

    void missingOrUnreadableLinksFileIsReported()
    {
        QFETCH(bool, present);
        QFETCH(QString, says);
        ScriptedPrompt prompt;
        const QString links = QDir(folder.path()).filePath("App.dll");
        QFile::remove(links);
        // A directory with the file's name exists but cannot be opened as a file, which gives an
        // unreadable links file without touching permissions.
        if (present)
            QVERIFY(QDir().mkpath(links)); // there, but no file to read
        TfrmUpdates dlg(nullptr, identity("5.0.3"), folder.path(), cipher);
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Notice);
        const QString text = prompt.asked.first().text;
        QVERIFY2(text.contains("\"App.dll\"") && text.contains(says), qPrintable(text));
        // The message must name the folder in the platform's own notation, so the expected path is
        // converted the same way.
        QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(folder.path()).absolutePath())), qPrintable(text));
        QVERIFY2(text.contains("install Corvane again"), qPrintable(text));
        // With no address to ask, the check must stop before any network traffic.
        QCOMPARE(server.requests, 0);
        QCOMPARE(dlg.bttnUpdate->text(), QString("Check"));
        QVERIFY(dlg.bttnUpdate->isEnabled());
        // Clears away the directory, because init() could not write the links file while it stands
        // there. In the "missing" row there is nothing to remove.
        QDir(links).removeRecursively();
    }

    void betaWithoutBuildNumberReportsTheConversion()
    {
        ScriptedPrompt prompt;
        // The document says beta, but "5.2 Beta" carries no build number to convert.
        server.serve(block("Corvane 5", "5.2 Beta", "1"));
        TfrmUpdates dlg(nullptr, identity("5.1 Beta"), folder.path(), cipher);
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QCOMPARE(dlg.bttnUpdate->text(), QString("Update"));
        QVERIFY(!dlg.bttnUpdate->isEnabled());
        // The failed conversion is shown as an Error, unlike the Notice for a failed transfer. The
        // check still counts as done: the caption changes, but the button is disabled.
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Error);
        QVERIFY(prompt.asked.first().text.contains("is not a valid integer value"));
    }

    void updateWritesTheHandOverAndStartsTheUpdater()
    {
        ScriptedPrompt prompt;
        server.serve(block("Corvane 5", "5.0.4", "0", "http://example.com/files/setup.exe"));
        // Stands in for the updater in the program folder: notes that it ran
        // and with which arguments.
        QString updater = QDir(folder.path()).filePath("Update");
        QFile script(updater);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes "args=" and its arguments, joined by spaces, to started.txt beside
        // itself. It needs a Unix shell at /bin/sh.
        script.write("#!/bin/sh\nprintf 'args=%s' \"$*\" > \"$(dirname \"$0\")/started.txt\"\n");
        // Closed before the dialog can start it, so the whole script is on disk by then.
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        // An old hand-over file is replaced.
        QFile old(QDir(folder.path()).filePath("update.cfg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Any remainder of this text would fail the exact comparison below.
        old.write("[APP Name]\r\nOld name that is longer\r\n");
        old.close();

        TfrmUpdates dlg(nullptr, identity("5.0.3"), folder.path(), cipher);
        // The first click checks and turns the button into "Update"; the second writes the
        // hand-over file, starts the updater and accepts the dialog.
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QVERIFY(dlg.bttnUpdate->isEnabled());
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QFile cfg(QDir(folder.path()).filePath("update.cfg"));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        // Fixes the exact format of the hand-over: the order of the sections, CR LF line ends and
        // a blank line between sections. An update started from the dialog is not silent, hence 0.
        QCOMPARE(cfg.readAll(), QByteArray("[APP Name]\r\nCorvane\r\n\r\n[URL]\r\nhttp://example.com/files/setup.exe\r\n\r\n"
                                           "[SILENT]\r\n0\r\n"));
        // A missing file yields a text of its own, so a failure shows whether the updater never
        // ran or ran with arguments.
        auto started = [&] {
            QFile f(QDir(folder.path()).filePath("started.txt"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not started>");
        };
        // The updater is a separate process and may finish after the click returns, so the file is
        // polled. "args=" alone means it was started without arguments.
        QTRY_COMPARE(started(), QByteArray("args="));
        // The folder is shared and init() does not remove this script.
        QFile::remove(updater);
    }

    void startUpdaterFailsQuietlyWithoutTheUpdater()
    {
        // A folder of its own, so that no updater can be in it.
        QTemporaryDir empty;
        // The start fails, yet the hand-over file checked below has been written. The last
        // argument sets the silent flag, which gives 1 here against 0 from the dialog.
        QVERIFY(!StartUpdater(empty.path(), "Corvane", "http://x/setup.exe", true));
        QFile cfg(QDir(empty.path()).filePath("update.cfg"));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        QVERIFY(cfg.readAll().endsWith("[SILENT]\r\n1\r\n"));
    }

    void closeDuringTheRequestAbortsIt()
    {
        ScriptedPrompt prompt;
        server.serve(block("Corvane 5", "5.0.4", "0"));
        server.delayMs = 2000;
        TfrmUpdates dlg(nullptr, identity("5.0.3"), folder.path(), cipher);
        dlg.show();
        // The close click comes from a timer that fires while the handler of the update click is
        // still waiting for the answer.
        QTimer::singleShot(100, &dlg, [&] { QTest::mouseClick(dlg.bttnClose, Qt::LeftButton); });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dlg.bttnUpdate, Qt::LeftButton);
        // The answer is due after 2000 ms, so returning within 1500 ms proves that the wait was
        // cut short.
        QVERIFY(clock.elapsed() < 1500);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Closing is the user's own choice, so the aborted request must not bring up the
        // communication error.
        QCOMPARE(prompt.asked.size(), 0);
    }
};

QTEST_MAIN(UpdatesTest)
#include "updates_test.moc"
