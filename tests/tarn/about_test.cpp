// The about box: its caption, the release and beta forms of the version
// line, and its close button.
#include "tarn/auxiliary/about.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace corvane::tarn;

// Builds the about box from an identity made up in each test and reads its labels and button back
// by object name. The version line test runs once for each data row, comparing the whole text; the
// layout test checks flags, colours and labels, then closes the box through its own button.
class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void versionLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("release") << "5.0.3" << "Corvane 5.0.3\n\nCopyright (C) Halvern";
        // The identity in versionLine carries build "117" for every row, yet the build shows just
        // here: "Beta" with a capital B brings it in.
        QTest::newRow("beta") << "5.1 Beta 2" << "Corvane 5.1 Beta 2 Build 117\n\nCopyright (C) Halvern";
        QTest::newRow("lower-case beta is a release") << "5.1 beta" << "Corvane 5.1 beta\n\nCopyright (C) Halvern";
    }
    void versionLine()
    {
        QFETCH(QString, version);
        QFETCH(QString, expected);
        const ProgramIdentity id{"Corvane", version, "117", "Copyright (C) Halvern", "5"};
        TfrmAbout about(nullptr, id);
        about.show();
        QCOMPARE(about.windowTitle(), QString("About Corvane"));
        QCOMPARE(about.findChild<QLabel*>("lblProductandVersionInfo")->text(), expected);
    }

    // A plain dialog in the main window's colours: one picture, the name,
    // the version and the copyright, and a standard Close button.
    void layoutAndClose()
    {
        const ProgramIdentity id{"Corvane", "5.0.3", "0", "(C)", "5"};
        TfrmAbout about(nullptr, id);
        about.show();
        QVERIFY(about.width() >= 381);
        QVERIFY(!(about.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(about.palette().color(QPalette::Window), QColor(0xee, 0xf1, 0xf6));
        QCOMPARE(about.palette().color(QPalette::WindowText), QColor(0x28, 0x35, 0x4a));
        int pictures = 0;
        // Counts the labels that hold a pixmap, so a second picture fails the test as surely as a
        // missing one.
        for (QLabel* label : about.findChildren<QLabel*>())
            pictures += label->pixmap().isNull() ? 0 : 1;
        QCOMPARE(pictures, 1);
        QCOMPARE(about.findChild<QLabel*>("lblProductName")->text(), QString("Corvane"));
        QVERIFY(about.findChild<QLabel*>("lblCopyright")->wordWrap());
        auto* close = about.findChild<QPushButton*>("mnuClose");
        QCOMPARE(close->text(), QString("&Close"));
        QCOMPARE(QString(close->metaObject()->className()), QString("QPushButton"));
        // exec blocks until the box closes, so the click is queued first and arrives once exec
        // runs its event loop.
        QTimer::singleShot(0, &about, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it.
QTEST_MAIN(AboutTest)
#include "about_test.moc"
