// The two-answer question: the clicked button's caption becomes Response.
#include "tarn/auxiliary/two_responce_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace corvane::tarn;

// Each test builds its own dialog and finds the controls by object name, so renaming a control in
// the dialog breaks these tests.
class TwoResponceDlgTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTexts()
    {
        TfrmTwoResponceDlg dlg(nullptr, "Search for files", "Delete the list or append to it?", "&Delete", "&Append");
        QCOMPARE(dlg.windowTitle(), QString("Search for files"));
        QCOMPARE(dlg.findChild<QLabel*>("lblText")->text(), QString("Delete the list or append to it?"));
        // 285 x 73 at the least; a longer question makes it larger.
        dlg.show();
        QVERIFY(dlg.findChild<QLabel*>("lblText")->width() >= 285);
        QVERIFY(dlg.findChild<QLabel*>("lblText")->height() >= 73);
        QVERIFY(dlg.findChild<QLabel*>("lblText")->wordWrap());
        QCOMPARE(dlg.findChild<QPushButton*>("bttn1")->text(), QString("&Delete"));
        QCOMPARE(dlg.findChild<QPushButton*>("bttn2")->text(), QString("&Append"));
        QCOMPARE(dlg.findChild<QPushButton*>("bttnCancel")->text(), QString("&Cancel"));
        // Nothing has been answered yet, so a caller can tell an unanswered dialog from a
        // cancelled one, whose Response is "&Cancel".
        QVERIFY(dlg.Response().isEmpty());
        // No close box: the buttons are the only way out.
        QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
    }

    // QtTest calls this first and then runs the test of the same name once for each row.
    void answerSetsResponseAndResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("response");
        QTest::addColumn<int>("result");
        // Both answers end with Accepted, so only Response tells them apart. It keeps the
        // ampersand of the caption.
        QTest::newRow("first") << "bttn1" << "&Delete" << int(QDialog::Accepted);
        QTest::newRow("second") << "bttn2" << "&Append" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "bttnCancel" << "&Cancel" << int(QDialog::Rejected);
        // Escape presses no button, yet must leave the same result and Response as Cancel.
        QTest::newRow("escape") << "escape" << "&Cancel" << int(QDialog::Rejected);
    }
    void answerSetsResponseAndResult()
    {
        QFETCH(QString, how);
        QFETCH(QString, response);
        QFETCH(int, result);
        TfrmTwoResponceDlg dlg(nullptr, "Question", "Which?", "&Delete", "&Append");
        // exec() blocks in its own event loop, so the answer is scheduled beforehand and the timer
        // fires once that loop runs.
        QTimer::singleShot(0, &dlg, [&] {
            if (how == "escape")
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                QTest::mouseClick(dlg.findChild<QPushButton*>(how), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), result);
        QCOMPARE(dlg.Response(), response);
    }

    void defaultCaptionIsQuestion()
    {
        // An empty caption selects the default title.
        TfrmTwoResponceDlg dlg(nullptr, QString(), "Which?", "&Yes", "&No");
        QCOMPARE(dlg.windowTitle(), QString("Question"));
    }
};

QTEST_MAIN(TwoResponceDlgTest)
#include "two_responce_dlg_test.moc"
