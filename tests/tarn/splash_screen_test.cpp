// The splash: our picture at the window's size, closing by its timer alone.
#include "tarn/auxiliary/artwork.h"
#include "tarn/auxiliary/splash_screen.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace corvane::tarn;

class SplashScreenTest : public QObject {
    Q_OBJECT
private slots:
    void pictureFillsTheWindow()
    {
        TfrmSplashScreen splash;
        QCOMPARE(splash.size(), QSize(300, 362));
        const QPixmap picture = splash.findChild<QLabel*>("Image")->pixmap();
        QCOMPARE(picture.size(), QSize(300, 363));
        QVERIFY(!picture.hasAlphaChannel());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.findChild<QTimer*>("Timer1")->interval(), 4000);
    }

    void picturesAreDrawn()
    {
        // Not a blank: the picture has many colours and its title.
        const QImage image = Artwork::SplashPicture("Corvane", "5.0.3").toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 100);
        QCOMPARE(Artwork::Logo("Corvane").size(), QSize(169, 73));
    }

    void closesByItselfAfterFourSecondsAndNotOnEscape()
    {
        TfrmSplashScreen splash;
        bool shownAfterEscape = false;
        QTimer::singleShot(200, &splash, [&] {
            QTest::keyClick(&splash, Qt::Key_Escape);
            shownAfterEscape = splash.isVisible();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
        QVERIFY(shownAfterEscape);
        // It ran its timer rather than closing at once.
        QVERIFY(clock.elapsed() >= 3900);
    }
};

QTEST_MAIN(SplashScreenTest)
#include "splash_screen_test.moc"
