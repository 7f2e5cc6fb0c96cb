// The "CD Icon:" group that the New Project wizard and the Appearance page
// share: its controls, its browsing, and that both windows hold this one.
#include "tarn/catalogue/cd_icon_group.h"
#include "tarn/catalogue/new_project_wizard.h"
#include "tarn/catalogue/project_settings_pages.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "scripted_prompt.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane::tarn;

class CdIconGroupTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;

private slots:
    void controls()
    {
        CdIconGroup group(QStringLiteral("&Browse..."), nullptr);
        QCOMPARE(group.title(), QString("CD Icon:"));
        QCOMPARE(group.optHasIcon->text(), QString("Icon:"));
        QCOMPARE(group.optNoIcon->text(), QString("No Icon"));
        QCOMPARE(group.bttnIconFile->text(), QString("&Browse..."));
        QVERIFY(group.optNoIcon->isChecked());
        QVERIFY(group.txtIconFile->isReadOnly());
        // Looks the controls up by object name, as the check on both windows does further down;
        // the name doubles as the failure message.
        for (const char* name : {"optHasIcon", "txtIconFile", "bttnIconFile", "optNoIcon"})
            QVERIFY2(group.findChild<QWidget*>(name), name);
    }

    // The picker starts where the current icon is, else in the folder given;
    // a cancelled picker leaves the icon as it was.
    void browse_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("folderAsked");
        QTest::addColumn<QString>("after");
        // With no current icon the picker opens in the folder passed to Browse(). The chosen path
        // is expected in native form, with backslashes on Windows.
        QTest::newRow("first icon") << "" << "/icons/disc.ico" << "/program/" << QDir::toNativeSeparators("/icons/disc.ico");
        // The starting point is the full path of the current icon, file name included, not just
        // its folder.
        QTest::newRow("another") << "/icons/disc.ico" << "/icons/other.ico" << "/icons/disc.ico"
                                 << QDir::toNativeSeparators("/icons/other.ico");
        // The expected text is not converted to native separators here, since a cancelled picker
        // must not rewrite the field at all.
        QTest::newRow("cancelled") << "/icons/disc.ico" << "" << "/icons/disc.ico" << "/icons/disc.ico";
    }
    void browse()
    {
        QFETCH(QString, current);
        QFETCH(QString, chosen);
        QFETCH(QString, folderAsked);
        QFETCH(QString, after);
        ScriptedPrompt prompt;
        // The answer has to be queued before Browse() asks for it; an empty name plays the user
        // cancelling.
        prompt.fileNames.enqueue(chosen);
        CdIconGroup group(QStringLiteral("B&rowse..."), nullptr);
        group.txtIconFile->setText(current);
        // Browse() returns true only when a file was chosen, which lets its caller tell a change
        // from a cancel.
        QCOMPARE(group.Browse(nullptr, "/program/"), !chosen.isEmpty());
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.first().text, QString("Select the Icon File"));
        QCOMPARE(prompt.lastFilter, QString("Icon Files (*.ico)"));
        QCOMPARE(prompt.lastFolder, folderAsked);
        QCOMPARE(group.txtIconFile->text(), after);
    }

    // Both windows hold the one group, each with its own button words.
    void bothWindowsHoldTheGroup()
    {
        corvane::ProjectConfig project;
        corvane::DataStore store;
        const WizardContext context{temp_.path() + "/", {}};
        TfrmMenuInfo wizardStep(nullptr, context, project);
        // The page is given the main window, project and store, so they are declared first and
        // outlive it.
        TfrmMain main(TfrmMain::Options{{}, false, temp_.path()});
        TfrmAppearance page(main, project, store, nullptr);
        const std::pair<QWidget*, QString> windows[] = {{&wizardStep, "B&rowse..."}, {&page, "&Browse..."}};
        for (const auto& [window, browse] : windows) {
            const QList<CdIconGroup*> groups = window->findChildren<CdIconGroup*>();
            QCOMPARE(groups.size(), 1);
            // Compares pointers: the button found by name in the whole window must be the group's
            // own, not another of the same name beside it.
            QCOMPARE(groups.first()->bttnIconFile, window->findChild<QPushButton*>("bttnIconFile"));
            QCOMPARE(groups.first()->bttnIconFile->text(), browse);
            // A second radio button of this name would mean the window still builds icon controls
            // of its own next to the shared group.
            QCOMPARE(window->findChildren<QRadioButton*>("optHasIcon").size(), 1);
        }
    }
};

// The group and both windows are widgets, so they need the QApplication that this macro creates
// before running the tests.
QTEST_MAIN(CdIconGroupTest)
#include "cd_icon_group_test.moc"
