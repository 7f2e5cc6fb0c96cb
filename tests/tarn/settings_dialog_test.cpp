// The Settings dialog and the Settings command, driven through their widgets.
#include "scripted_prompt.h"
#include "tarn/shell/documents_folder.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/settings_dialog.h"
#include "tarn/shell/settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace corvane::tarn;

namespace {

// Runs the action on the settings dialog once the command has shown it.
void whenDialogShows(std::function<void(TfrmSettings*)> action)
{
    // The zero-delay timer fires only when an event loop turns. A test therefore calls this before
    // RunSettingsCommand, and the action runs while that command waits on its dialog. Called after
    // the command it would come too late, since nothing else would press a button.
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Both checks matter: the cast passes over other top-level windows, and isVisible
            // passes over a settings dialog that exists but has not been shown.
            if (auto* dialog = qobject_cast<TfrmSettings*>(w); dialog && dialog->isVisible()) {
                action(dialog);
                // Leaves at once, because the action may have closed the dialog, and so that the
                // failure below is reached only when no dialog matched.
                return;
            }
        }
        QFAIL("the settings dialog is not showing");
    });
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that does not exist apart from an empty one, so a cancelled command
    // that creates an empty file on a first run still shows up as a difference.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every run starts
// with a new folder and no settings file. Settings written by one test cannot reach the next.
class SettingsDialogTest : public QObject {
    Q_OBJECT
private:
    // Replaced by each init; destroying the previous object removes its folder along with the
    // settings file in it.
    std::unique_ptr<QTemporaryDir> dir;
    QString iniFile;

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        iniFile = dir->filePath("settings.ini");
        // Must come before a test touches EditorSettings or runs the command, so that what they
        // save lands in the temporary folder.
        SettingsStore::redirect(iniFile);
    }
    void cleanup() { SettingsStore::redirect(QString()); }

    void controls()
    {
        TfrmSettings dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Settings"));
        // 386 wide at the least; its texts decide the rest.
        dialog.show();
        QVERIFY(dialog.width() >= 386);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("Default Project Directory:"));
        auto* edit = dialog.findChild<QLineEdit*>("txtDefaultProjectDirectory");
        QVERIFY(edit->isReadOnly());
        // With no typing and no focus, Browse is the way for a user to change the folder. The
        // palette check below holds the field to the button colour, so that it also looks fixed.
        QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        QCOMPARE(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnProjectDirBrowse")->text(), QString("&Browse..."));
        QCOMPARE(dialog.findChild<QCheckBox*>("chkShowNewProject")->text(),
                 QString("Show the New Project Wizard on start of application."));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnOK")->text(), QString("&OK"));
        QCOMPARE(dialog.findChild<QPushButton*>("bttnCancel")->text(), QString("&Cancel"));
        // A new dialog: empty folder, wizard on, no language.
        QCOMPARE(dialog.GetDefaultProjectDirectory(), QString());
        QCOMPARE(dialog.GetShowNewProject(), true);
        QCOMPARE(dialog.GetLanguage(), QString());
    }

    void okTakesTheControlsAndCarriesTheLanguage()
    {
        ScriptedPrompt prompt;
        const QString chosen = dir->filePath("Menus");
        // This folder is never created. The scripted prompt hands the queued name back as it
        // stands, so the test needs no real directory for the choice.
        prompt.fileNames << chosen;
        TfrmSettings dialog(nullptr);
        dialog.SetDefaultProjectDirectory(dir->path());
        dialog.SetShowNewProject(true);
        dialog.SetLanguage("Deutsch");
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit*>("txtDefaultProjectDirectory")->text(), dir->path());
        QVERIFY(dialog.findChild<QCheckBox*>("chkShowNewProject")->isChecked());

        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnProjectDirBrowse"), Qt::LeftButton);
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked[0].what, QString("folder"));
        QCOMPARE(prompt.asked[0].text, QString("Select Default Project Directory"));
        // The existing start folder is preselected, with its separator.
        QCOMPARE(prompt.lastFolder, QDir::toNativeSeparators(dir->path()) + QDir::separator());
        // The picker's answer has no trailing separator and the dialog adds one: "/tmp/x/Menus" is
        // shown as "/tmp/x/Menus/". The getter must later return the same form.
        QCOMPARE(dialog.findChild<QLineEdit*>("txtDefaultProjectDirectory")->text(),
                 QDir::toNativeSeparators(chosen) + QDir::separator());

        // The box starts ticked, so one click clears it. The getter can return false after OK only
        // if it took the new state of the control.
        QTest::mouseClick(dialog.findChild<QCheckBox*>("chkShowNewProject"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.GetDefaultProjectDirectory(), QDir::toNativeSeparators(chosen) + QDir::separator());
        QCOMPARE(dialog.GetShowNewProject(), false);
        // No control is touched for the language, so the value set before the dialog was shown has
        // to come back unchanged after OK.
        QCOMPARE(dialog.GetLanguage(), QString("Deutsch"));
    }

    void cancelKeepsTheValues()
    {
        ScriptedPrompt prompt;
        prompt.fileNames << dir->filePath("Elsewhere");
        TfrmSettings dialog(nullptr);
        dialog.SetDefaultProjectDirectory("/srv/menus/");
        dialog.SetShowNewProject(false);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnProjectDirBrowse"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QCheckBox*>("chkShowNewProject"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Browse and the check box were both used before Cancel, so the controls no longer match
        // the values that were set. The getters must still give "/srv/menus/" and false, which
        // shows that edits count only after OK.
        QCOMPARE(dialog.GetDefaultProjectDirectory(), QString("/srv/menus/"));
        QCOMPARE(dialog.GetShowNewProject(), false);
    }

    void browseFromAMissingFolderAndCancelled()
    {
        ScriptedPrompt prompt;
        prompt.fileNames << QString(); // the user cancels the browser
        TfrmSettings dialog(nullptr);
        dialog.SetDefaultProjectDirectory(dir->filePath("gone"));
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("bttnProjectDirBrowse"), Qt::LeftButton);
        // The folder "gone" does not exist, so the browser has to start in the documents folder
        // instead. The null answer then leaves the field showing the missing path, not the
        // fallback.
        QCOMPARE(prompt.lastFolder, DocumentsFolder());
        QCOMPARE(dialog.findChild<QLineEdit*>("txtDefaultProjectDirectory")->text(), dir->filePath("gone"));
    }

    void f1AsksForHelp()
    {
        TfrmSettings dialog(nullptr);
        // The spy has to be connected before the key press, as it counts only signals sent after
        // its construction.
        QSignalSpy help(&dialog, &TfrmSettings::helpRequested);
        dialog.show();
        // The key goes to a child button rather than to the dialog, so the test also covers F1
        // pressed while a control has the focus.
        QTest::keyClick(dialog.findChild<QPushButton*>("bttnOK"), Qt::Key_F1);
        QCOMPARE(help.count(), 1);
        QVERIFY(dialog.isVisible());
    }

    void commandStoresTheDialogsValues()
    {
        // The language and the recent file are not edited in the dialog. Storing them first lets
        // the end of the test prove that the command keeps settings it does not change.
        EditorSettings before("/opt/corvane/");
        before.SetDefaultLanguage("Deutsch");
        before.AddRecentFile("/m/A/A");
        QVERIFY(before.Save());

        ScriptedPrompt prompt;
        const QString chosen = dir->filePath("Menus");
        prompt.fileNames << chosen;
        int helps = 0;
        // Queued ahead of the command, which returns only after the dialog is closed. The order
        // inside matters too: OK comes last because it ends the dialog.
        whenDialogShows([](TfrmSettings* dialog) {
            // No project folder was set above, so the field starts with the program folder that
            // was passed in.
            QCOMPARE(dialog->findChild<QLineEdit*>("txtDefaultProjectDirectory")->text(), QString("/opt/corvane/"));
            QTest::keyClick(dialog, Qt::Key_F1);
            QTest::mouseClick(dialog->findChild<QPushButton*>("bttnProjectDirBrowse"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QCheckBox*>("chkShowNewProject"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>("bttnOK"), Qt::LeftButton);
        });
        QVERIFY(RunSettingsCommand(nullptr, "/opt/corvane/", [&] { ++helps; }));
        QCOMPARE(helps, 1);

        // Built with a different folder on purpose: if the stored path were not read back, the
        // fallback "/elsewhere/" would appear and the comparison would fail.
        EditorSettings after("/elsewhere/");
        QVERIFY(after.Load());
        QCOMPARE(after.GetDefaultProjectPath(), QDir::toNativeSeparators(chosen) + QDir::separator());
        QCOMPARE(after.GetShowNewProject(), false);
        QCOMPARE(after.GetDefaultLanguage(), QString("Deutsch"));
        QStringList recent;
        after.GetRecentFiles(recent);
        QCOMPARE(recent, QStringList({"/m/A/A"}));
    }

    void commandCancelledLeavesTheStoreUntouched_data()
    {
        // Without a stored file the cancelled command must not create one; with a stored file it
        // must not rewrite it.
        QTest::addColumn<bool>("existing");
        QTest::newRow("first run") << false;
        QTest::newRow("stored settings") << true;
    }
    void commandCancelledLeavesTheStoreUntouched()
    {
        QFETCH(bool, existing);
        if (existing) {
            EditorSettings s("/opt/corvane/");
            s.SetDefaultLanguage("Deutsch");
            QVERIFY(s.Save());
        }
        // Taken after the optional save and before the command. On a first run this is the
        // "<missing>" marker, so the final comparison also requires that there is still no file.
        const QByteArray bytes = fileBytes(iniFile);
        ScriptedPrompt prompt;
        // Gives Browse a real answer, so that there is a changed folder in the dialog for Cancel
        // to throw away.
        prompt.fileNames << dir->filePath("Menus");
        whenDialogShows([](TfrmSettings* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("bttnProjectDirBrowse"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>("bttnCancel"), Qt::LeftButton);
        });
        QVERIFY(!RunSettingsCommand(nullptr, "/opt/corvane/", {}));
        QCOMPARE(fileBytes(iniFile), bytes);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
