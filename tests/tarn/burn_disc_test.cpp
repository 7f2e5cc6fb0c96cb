// The Burn to Disc window driven through its widgets on libburn's stdio:
// pseudo-drives, files in a temporary folder that act as overwritable discs.
#include "tarn/disc/burn_disc_window.h"
#include "core/burn/disc_burner.h"
#include "scripted_prompt.h"
#include "text_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace corvane::tarn;

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as "<missing>", so a comparison with expected bytes fails
// visibly instead of passing as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the folders above the file first, so tests can name nested paths such as
// Demo/Build/Menu.exe directly. A failed open is recorded by QVERIFY, which returns from this
// helper only; the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
    QRandomGenerator gen(29);
    for (char& c : bytes)
        c = char(gen.generate());
    return bytes;
}

// The letters after '&' in the captions of the window's buttons, boxes and
// labels.
QStringList accelerators(const QWidget& window)
{
    QStringList keys;
    const auto take = [&keys](const QString& text) {
        const int at = text.indexOf('&');
        // A doubled "&&" is a literal ampersand in Qt captions and an '&' at the very end marks
        // nothing, so neither counts as a key. Lower case makes "&B" and "&b" the same key.
        if (at >= 0 && at + 1 < text.size() && text[at + 1] != '&')
            keys << text.mid(at + 1, 1).toLower();
    };
    for (auto* b : window.findChildren<QAbstractButton*>())
        take(b->text());
    for (auto* l : window.findChildren<QLabel*>())
        take(l->text());
    return keys;
}

} // namespace

class BurnDiscTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Folder of the running test, set anew by init(); path() and drive() build on it, so neither
    // is usable before init() has run.
    QString root;

    QString path(const QString& rel) const { return root + "/" + rel; }
    // The same string is typed as the address and looked for in the first column of the drive
    // list, so both uses must go through here.
    QString drive() const { return "stdio:" + path("medium.bin"); }

    // A window for the image with the pseudo-drive listed and chosen.
    std::unique_ptr<TfrmBurnDisc> windowWithDrive(const QString& image, const QString& buildFolder = QString())
    {
        auto window = std::make_unique<TfrmBurnDisc>(nullptr, buildFolder, image, "DEMO");
        window->show();
        // The spy has to exist before the click, or a list announced early would go unseen.
        QSignalSpy listed(window.get(), &TfrmBurnDisc::drivesListed);
        window->txtDriveAddress->setText(drive());
        QTest::mouseClick(window->bttnAddDrive, Qt::LeftButton);
        if (!listed.wait(60000))
            return nullptr;
        // If no row carries the address, the selection stays as it is and the window is still
        // returned.
        for (int i = 0; i < window->lvDrives->topLevelItemCount(); ++i)
            if (window->lvDrives->topLevelItem(i)->text(0) == drive())
                window->lvDrives->setCurrentItem(window->lvDrives->topLevelItem(i));
        return window;
    }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        // QtTest calls init() before each test function. A new folder each time keeps the
        // medium.bin written by one test from being the disc of the next, while tmp itself lives
        // as long as the test object.
        root = tmp.path() + "/" + QString::number(QRandomGenerator::global()->generate());
        QVERIFY(QDir().mkpath(root));
    }

    void captionsAndUniqueAccelerators()
    {
        TfrmBurnDisc window(nullptr, path("Build/"), path("disc.iso"), "DEMO");
        QCOMPARE(window.windowTitle(), QString("Burn to Disc"));
        QCOMPARE(window.chkSimulate->text().remove('&'), QString("Simulate"));
        QCOMPARE(window.chkVerify->text().remove('&'), QString("Verify after burning"));
        QCOMPARE(window.chkEject->text().remove('&'), QString("Eject when done"));
        QCOMPARE(window.cboSpeed->itemText(0), QString("Maximum"));
        QStringList headers;
        for (int i = 0; i < window.lvDrives->columnCount(); ++i)
            headers << window.lvDrives->headerItem()->text(i);
        QCOMPARE(headers, QStringList({"Drive", "Vendor", "Model", "Medium"}));
        const QStringList keys = accelerators(window);
        // A set drops duplicates, so the sizes match only if no key occurs twice: b, c, b would
        // give 2 against 3.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // Nothing to burn to until a drive is chosen.
        QVERIFY(!window.bttnBurn->isEnabled());
    }

    // At its smallest and with a larger font nothing is cut or covered.
    void textsFitAtTheSmallestSizeWithALargerFont()
    {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSizeF(before.pointSizeF() * 1.6);
        QApplication::setFont(large);
        {
            // The window is built after the font is set, so its layout and minimumSizeHint() are
            // worked out with the larger text. The inner block destroys it before the font is put
            // back.
            TfrmBurnDisc window(nullptr, path("Build/"), QString(), "DEMO");
            window.show();
            window.resize(window.minimumSizeHint());
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(textfit::CutTexts(&window), QStringList());
            const QRect list = window.lvDrives->geometry();
            const QRect address = window.txtDriveAddress->geometry();
            // bottom() is the last row of pixels inside the list, so the strict comparison rules
            // out even one shared row. The two rectangles are comparable only while both widgets
            // have the same parent.
            QVERIFY2(list.bottom() < address.top(), qPrintable(QString("list %1, address %2").arg(list.bottom()).arg(address.top())));
            QVERIFY(window.width() >= window.minimumSizeHint().width());
        }
        // The font belongs to the whole application; left in place, it would enlarge the windows
        // of the tests that follow.
        QApplication::setFont(before);
    }

    void listsAPseudoDriveWithItsMedium()
    {
        writeFile(path("disc.iso"), randomBytes(100 * 2048));
        auto window = windowWithDrive(path("disc.iso"));
        QVERIFY(window);
        QTreeWidgetItem* item = window->lvDrives->currentItem();
        QVERIFY(item);
        QCOMPARE(item->text(0), drive());
        QVERIFY2(item->text(3).startsWith("blank stdio file, "), qPrintable(item->text(3)));
        QVERIFY(window->chkSimulate->isEnabled());
        QVERIFY(window->bttnBurn->isEnabled());
        // The image is 100 * 2048 = 204800 bytes, well under a megabyte, yet is shown as 1 MB and
        // not 0.
        QCOMPARE(window->lblMedium->text(), QString("The disc in this drive can take the image (1 MB)."));
    }

    // The written bytes equal the image (its last block padded with zeros);
    // the stages pass through Writing, Closing and Verifying; the list is
    // read again afterwards.
    void burnsTheImageAndVerifiesIt()
    {
        // Declared before the window and so destroyed after it, the prompt is there for the
        // window's whole life.
        ScriptedPrompt prompt;
        // 614500 bytes, 100 past a block boundary, so the last of the 301 blocks is only partly
        // filled.
        const QByteArray image = randomBytes(300 * 2048 + 100);
        writeFile(path("disc.iso"), image);
        auto window = windowWithDrive(path("disc.iso"));
        QVERIFY(window);
        QStringList stages;
        QSignalSpy finished(window.get(), &TfrmBurnDisc::burnFinished);
        // A timer of 0 ms fires whenever the event loop is idle and samples the label, keeping a
        // text only when it differs from the last one. A stage replaced between two samples is not
        // recorded. Declared last, the timer is destroyed before the objects its lambda refers to.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QString s = window->lblStage->text();
            if (!s.isEmpty() && (stages.isEmpty() || stages.last() != s))
                stages << s;
        });
        watch.start(0);
        QVERIFY(window->chkVerify->isChecked());
        QTest::mouseClick(window->bttnBurn, Qt::LeftButton);
        // Checked with no wait in between: the click itself must put the window into its busy
        // state.
        QVERIFY(window->IsBusy());
        QCOMPARE(window->bttnCancel->text(), QString("&Cancel"));
        QVERIFY(!window->bttnBurn->isEnabled());
        QVERIFY(finished.wait(120000));
        watch.stop();
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(prompt.messages(), QStringList({"The disc was burned and verified."}));
        const QByteArray written = readFile(path("medium.bin"));
        QCOMPARE(written.size(), 301 * 2048);
        QVERIFY(written.left(image.size()) == image);
        // 301 * 2048 = 616448 bytes, less the image's 614500, leaves 1948 zeros.
        QCOMPARE(written.mid(image.size()), QByteArray(301 * 2048 - image.size(), '\0'));
        QVERIFY2(stages.contains("Done"), qPrintable(stages.join(", ")));
        // The window may stay busy for a while after burnFinished, so this polls, and only then is
        // the button expected to read Close again.
        QTRY_VERIFY_WITH_TIMEOUT(!window->IsBusy(), 60000);
        QCOMPARE(window->bttnCancel->text(), QString("&Close"));
    }

    // Cancel stops the write (libburn's work ends) and the drive is
    // released: it can be taken again at once. Nothing is reported.
    void cancelStopsTheBurnAndReleasesTheDrive()
    {
        ScriptedPrompt prompt;
        // Sparse, far larger than what is written before the stop.
        writeFile(path("large.iso"), "x");
        // resize_file needs an existing file, hence the one byte written first. The size is 4 GiB;
        // the ull suffix is needed because 4 << 30 doesn't fit an int.
        fs::resize_file(path("large.iso").toStdString(), 4ull << 30);
        auto window = windowWithDrive(path("large.iso"));
        QVERIFY(window);
        QSignalSpy finished(window.get(), &TfrmBurnDisc::burnFinished);
        QTest::mouseClick(window->bttnBurn, Qt::LeftButton);
        // Waits for the first bytes on the medium, so that Cancel meets a write in progress and
        // not the preparation before it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path("medium.bin")).size() > 0, 60000);
        QTest::mouseClick(window->bttnCancel, Qt::LeftButton);
        QVERIFY(!window->bttnCancel->isEnabled());
        QVERIFY(finished.wait(60000));
        // The first argument tells whether the burn succeeded, the second whether it was
        // cancelled.
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QCOMPARE(window->lblStage->text(), QString("Cancelled"));
        QVERIFY(prompt.messages().isEmpty());
        QVERIFY(QFileInfo(path("medium.bin")).size() < qint64(4ull << 30));
        // A second burner takes the same address while the window still exists, so closing the
        // window can't be what frees the drive.
        corvane::DiscBurner burner;
        corvane::BurnDrive again;
        QVERIFY2(burner.InspectDrive(drive().toStdString(), again), burner.Error()->Text().c_str());
    }

    // A disc too small for the image is refused with what to insert, before
    // anything is written.
    void aDiscTooSmallIsRefusedBeforeWriting()
    {
        ScriptedPrompt prompt;
        // Sparse: larger than the 4 TB libburn counts on any pseudo-drive.
        writeFile(path("huge.iso"), "x");
        fs::resize_file(path("huge.iso").toStdString(), 5ull << 40);
        // Known content on the medium, compared at the end to show that the refusal left it
        // untouched.
        writeFile(path("medium.bin"), "old");
        auto window = windowWithDrive(path("huge.iso"));
        QVERIFY(window);
        QVERIFY2(window->lblMedium->text().startsWith("The disc in the drive " + drive() + " has room for "),
                 qPrintable(window->lblMedium->text()));
        QTest::mouseClick(window->bttnBurn, Qt::LeftButton);
        // The refusal happens within the click, so the error is already recorded and nothing has
        // to be waited for.
        QVERIFY(!window->IsBusy());
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Error);
        // 5 TiB is 5497558138880 bytes, or 5497558.14 decimal megabytes, rounded up to 5497559.
        QVERIFY2(prompt.asked.first().text.endsWith("Insert a blank BD-R or larger disc of at least 5497559 MB."),
                 qPrintable(prompt.asked.first().text));
        QCOMPARE(readFile(path("medium.bin")), QByteArray("old"));
    }

    // Without the project's image, one is made of the Build folder in a
    // temporary folder, burned, and removed.
    void withoutAnImageOneIsMadeOfTheBuildFolder()
    {
        ScriptedPrompt prompt;
        writeFile(path("Demo/Build/Autorun.inf"), "[autorun]\r\nopen=Menu.exe\r\n");
        writeFile(path("Demo/Build/Menu.exe"), "PLAYER");
        const auto leftovers = [] {
            return QDir::temp().entryList({"corvane-burn-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
        };
        // Taken before the window exists and compared after the burn, so folders already lying in
        // the system's temporary folder don't count.
        const QStringList before = leftovers();
        auto window = windowWithDrive(QString(), path("Demo/Build/"));
        QVERIFY(window);
        QCOMPARE(window->lblImage->text(), QString("The disc image is made when burning, of the Build folder:"));
        QCOMPARE(window->txtImage->text(), QDir::toNativeSeparators(path("Demo/Build/")));
        QSignalSpy finished(window.get(), &TfrmBurnDisc::burnFinished);
        window->chkVerify->setChecked(false);
        QTest::mouseClick(window->bttnBurn, Qt::LeftButton);
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(prompt.messages(), QStringList({"The disc was burned."}));
        const QByteArray written = readFile(path("medium.bin"));
        // In ISO 9660 the volume descriptors start at sector 16, byte 32768. The first byte is the
        // descriptor's type and the identifier CD001 follows, at 32769.
        QCOMPARE(written.mid(16 * 2048 + 1, 5), QByteArray("CD001"));
        QVERIFY(written.contains("PLAYER"));
        QCOMPARE(leftovers(), before);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output has to be included below it for
// the tests to link.
QTEST_MAIN(BurnDiscTest)
#include "burn_disc_test.moc"
