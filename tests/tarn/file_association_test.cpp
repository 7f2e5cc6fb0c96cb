// The file association of the running program: the registry store's keys
// (checked over a settings file) and the freedesktop files of this platform.
#include "tarn/auxiliary/registry_association_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane::tarn;

// Checks both ways of registering the program for its project files. The registry layout is tested
// on any platform by giving RegistryAssociationStore an ini file through QSettings, where
// "Default" stands for a key's default value. The freedesktop variant runs outside Windows only
// and writes below temporary folders set through the environment.
class FileAssociationStoreTest : public QObject {
    Q_OBJECT
private slots:
    void registryStoreWritesDefaultValues()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("classes.ini");
        {
            // Each step has its own QSettings in its own scope. Its destructor writes pending
            // changes, so the next step works from the saved state.
            QSettings root(file, QSettings::IniFormat);
            // An entry left from another path of the program, which registering has to remove. The
            // entry of the other program must survive.
            root.setValue("Applications/CDCorvane.exe/shell/open/command/Default", "\"C:\\Old\\CDCorvane.exe\" \"%1\"");
            root.setValue("Applications/Other.exe/Default", "kept");
        }
        {
            QSettings root(file, QSettings::IniFormat);
            RegistryAssociationStore store(root);
            QVERIFY(corvane::FileAssociation().Register(store, "C:\\Tools\\tarn.exe"));
        }
        QSettings root(file, QSettings::IniFormat);
        QCOMPARE(root.value(".cdprj/Default").toString(), QString("Corvane file"));
        QCOMPARE(root.value("Corvane file/DefaultIcon/Default").toString(), QString("C:\\Tools\\tarn.exe,3"));
        // The quotes keep a program path or file name containing blanks together as one argument.
        QCOMPARE(root.value("Corvane file/shell/open/command/Default").toString(),
                 QString("\"C:\\Tools\\tarn.exe\" \"%1\""));
        root.beginGroup("Applications");
        // Compares the remaining groups, not single values, so a leftover empty branch of the old
        // entry would also be noticed.
        QCOMPARE(root.childGroups(), QStringList({"Other.exe"}));
    }

    void readOnlyStoreSkipsTheKeys()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("classes.ini");
        // Creates the empty file; the temporary QFile closes it at the end of the statement,
        // before the permissions change.
        QFile(file).open(QIODevice::WriteOnly);
        QFile::setPermissions(file, QFile::ReadOwner);
        QSettings root(file, QSettings::IniFormat);
        // Privileged users can write despite the permissions, which would leave nothing to test.
        if (root.isWritable())
            QSKIP("this user may write read-only files");
        RegistryAssociationStore store(root);
        QVERIFY(!store.WriteDefaultValue(".cdprj", "Corvane file"));
    }

#ifndef Q_OS_WIN
    void startRegistersInTheUsersDataFolder()
    {
        QTemporaryDir data;
        QTemporaryDir home;
        // Points the home folder at a temporary one, so the test does not write into the real
        // user's data.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QVERIFY(RegisterFileAssociation(false));
        QFile desktop(data.filePath("applications/corvane-tarn.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        // The desktop file must start this very executable, with its path quoted and %f standing
        // for the opened file.
        QVERIFY(desktop.readAll().contains(
            "Exec=\"" + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\" %f\n"));
        QVERIFY(QFile::exists(data.filePath("mime/packages/corvane-project.xml")));

        // A relative data folder is ignored in favour of ~/.local/share.
        qputenv("XDG_DATA_HOME", "relative/share");
        QVERIFY(RegisterFileAssociation(false));
        QVERIFY(QFile::exists(home.filePath(".local/share/applications/corvane-tarn.desktop")));
        // A relative value would have been resolved against the current folder, so that is where a
        // wrongly accepted one would show.
        QVERIFY(!QFile::exists("relative/share"));
    }
#endif
};

QTEST_MAIN(FileAssociationStoreTest)
#include "file_association_test.moc"
