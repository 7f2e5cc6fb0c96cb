// The web commands open the addresses of "App.dll"; the updater's close
// request reaches the main window's normal close.
#include "tarn/update/close_listener.h"
#include "tarn/update/links_settings.h"

#include "core/update/app_config.h"

#include <QDesktopServices>
#include <QDir>
#include <QLocalSocket>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane::tarn;

// Stands in for the web browser. setUrlHandler() finds open() by its name at run time, so it has
// to remain a slot that takes one QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class WebLinksTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    UrlCatcher catcher;

    // Enciphers the plain text with the given cipher and replaces "App.dll" in the shared folder,
    // so each test sets the file it needs before it reads. The file is closed when f goes out of
    // scope, which puts the bytes on disk before the caller opens it. A failing QVERIFY here
    // leaves just this helper; the calling test goes on.
    void writeLinks(const LinksCipher& cipher, const std::string& plain)
    {
        corvane::AppConfig c(cipher.Key, cipher.IV);
        std::string text;
        QVERIFY(c.Encipher(plain, text));
        QFile f(QDir(folder.path()).filePath("App.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The handler covers the scheme "http" alone. An address with another scheme would go to
        // the desktop's own handler and not reach the catcher, so the test addresses all begin
        // with http.
        QDesktopServices::setUrlHandler("http", &catcher, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("http"); }
    // Runs before each test function and each data row, so a comparison with "opened" covers just
    // the calls of that row.
    void init() { catcher.opened.clear(); }

    void cipherComesFromSettingsWithShippedDefaults()
    {
        QTemporaryDir store;
        QSettings settings(QDir(store.path()).filePath("settings.ini"), QSettings::IniFormat);
        LinksCipher shipped = ReadLinksCipher(settings);
        QCOMPARE(QByteArray::fromStdString(shipped.Key), QByteArray("kwr3tmubz"));
        QCOMPARE(QByteArray::fromStdString(shipped.IV), QByteArray("pqm839w"));
        // Both values are set through the same QSettings object that is read next, so the second
        // read sees them without a sync to the file.
        settings.setValue("Links/Key", "abc4defgh");
        settings.setValue("Links/IV", "zzz111z");
        LinksCipher own = ReadLinksCipher(settings);
        QCOMPARE(QByteArray::fromStdString(own.Key), QByteArray("abc4defgh"));
        QCOMPARE(QByteArray::fromStdString(own.IV), QByteArray("zzz111z"));
    }

    void eachCommandOpensItsAddress_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("address");
        QTest::newRow("news") << int(WebLink::News) << "http://example.com/news";
        QTest::newRow("software") << int(WebLink::Software) << "http://example.com/software";
        QTest::newRow("forums") << int(WebLink::Forums) << "http://example.com/forums";
        QTest::newRow("support") << int(WebLink::SupportOnLine) << "http://example.com/support";
        QTest::newRow("suggestion") << int(WebLink::BetaSupportOnLine) << "http://example.com/beta";
        QTest::newRow("homepage") << int(WebLink::Homepage) << "http://example.com/";
    }
    void eachCommandOpensItsAddress()
    {
        QFETCH(int, link);
        QFETCH(QString, address);
        LinksCipher cipher;
        // The whole set of sections is written for each row. A command that looked up the wrong
        // section would then open a different address and fail the comparison, not just find
        // nothing.
        writeLinks(cipher, "[HELP NEWS]\r\nhttp://example.com/news\r\n\r\n"
                           "[HELP Software]\r\nhttp://example.com/software\r\n\r\n"
                           "[HELP Forums]\r\nhttp://example.com/forums\r\n\r\n"
                           "[HELP Support On Line]\r\nhttp://example.com/support\r\n\r\n"
                           "[Beta HELP Support On Line]\r\nhttp://example.com/beta\r\n\r\n"
                           "[HELP Homepage]\r\nhttp://example.com/\r\n\r\n"
                           "[UPDATE FILE]\r\nhttp://example.com/versions.txt\r\n\r\n");
        QVERIFY(OpenWebLink(folder.path(), WebLink(link), cipher));
        // Compares the whole list, so opening the address twice or opening a second one fails too.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(address)});
    }

    void failedLoadOpensNothing()
    {
        LinksCipher cipher;
        writeLinks(cipher, "[HELP NEWS]\r\nhttp://example.com/news\r\n\r\n");
        LinksCipher other;
        // Only the key differs; the IV keeps its default, so the key alone makes the text
        // unreadable.
        other.Key = "other1key";
        // Deciphered with another key the text is noise: the load may
        // succeed without finding the address, but never opens it.
        OpenWebLink(folder.path(), WebLink::News, other);
        QCOMPARE(catcher.opened, QList<QUrl>());
        // Without the file the load itself must fail, so here the return value is checked as well,
        // with the right cipher.
        QFile::remove(QDir(folder.path()).filePath("App.dll"));
        QVERIFY(!OpenWebLink(folder.path(), WebLink::News, cipher));
        QCOMPARE(catcher.opened, QList<QUrl>());
    }

    void closeRequestRunsTheNormalClose_data()
    {
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("closes") << true << QByteArray("closed\n");
        QTest::newRow("save question cancelled") << false << QByteArray("kept\n");
    }
    void closeRequestRunsTheNormalClose()
    {
        QFETCH(bool, closes);
        QFETCH(QByteArray, reply);
        int asked = 0;
        // The callback's result picks the answer: true gives "closed", false gives "kept". The
        // counter shows how often the listener asked.
        TarnCloseListener listener("Corvane listener test", [&] {
            ++asked;
            return closes;
        });
        QVERIFY(listener.start());
        QLocalSocket socket;
        socket.connectToServer(listener.socketPath());
        QVERIFY(socket.waitForConnected(2000));
        socket.write("close\n");
        // QTRY_VERIFY runs the event loop while it waits, so the listener can accept the
        // connection and answer although the client is in the same thread.
        QTRY_VERIFY(socket.canReadLine());
        QCOMPARE(socket.readLine(), reply);
        QCOMPARE(asked, 1);
        // Anything else is ignored: the next "close" is answered, and only it
        // is asked about.
        socket.write("hello\nclose\n");
        // Both lines go out in one write and may arrive together. The first line read back must
        // already be the answer to "close", and the count goes from 1 to 2, not to 3.
        QTRY_VERIFY(socket.canReadLine());
        QCOMPARE(socket.readLine(), reply);
        QCOMPARE(asked, 2);
    }
};

QTEST_MAIN(WebLinksTest)
#include "web_links_test.moc"
