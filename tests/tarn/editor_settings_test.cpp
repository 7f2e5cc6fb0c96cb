// The editor settings over a settings store in a temporary folder: load
// rules, saving, the recent list, the recent menu and the main window's use.
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace corvane::tarn;

namespace {

// Default project folder handed to the settings objects. It differs from the path in fullKey(), so
// a test can tell a kept default from a value that was read.
const QString Program = QStringLiteral("/opt/corvane/");

// Writes raw values into the settings key (a null QVariant removes one).
void writeKey(const QVariantMap& values)
{
    // Only the names in the map are touched. Values written earlier stay, so a second call in one
    // test lays its changes over the first.
    auto key = SettingsStore::open();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // QVariant("") is not null and is stored as an empty value, while QVariant() deletes the
        // name. The "empty" and "missing" cases below depend on that difference.
        if (it.value().isNull())
            key->remove(it.key());
        else
            key->setValue(it.key(), it.value());
    }
    // Pushes the pending changes out before the settings under test read the store.
    key->sync();
}

// Reads through a newly opened store, so a test sees what Save() left behind and not the fields of
// a settings object. An absent name comes back as an invalid QVariant.
QVariant stored(const QString& name) { return SettingsStore::open()->value(name); }

// A complete set of values in which each one differs from what a new object holds, such as width
// 933 against 705 or ShowNewProject 0 against true. A getter that still shows the default
// therefore proves the value was not read. Tests copy this map and alter single names.
QVariantMap fullKey()
{
    return {{"Left", 11},
            {"Top", 22},
            {"Width", 933},
            {"Height", 744},
            {"Maximized", 1},
            {"DefaultProjectPath", "/home/me/Menus/"},
            {"RecentFile0", "/home/me/Menus/Games/Games"},
            {"RecentFile1", "/home/me/Menus/Tools/Tools"},
            {"ShowNewProject", 0},
            {"DefaultLanguage", "Deutsch"},
            {"LockToolbars", 1}};
}

QStringList recentOf(const EditorSettings& s)
{
    // Starts with an entry so that the comparison fails if GetRecentFiles() appends to the
    // caller's list instead of replacing its content. An empty recent list must clear it too.
    QStringList list{"left over"};
    s.GetRecentFiles(list);
    return list;
}

} // namespace

// Runs EditorSettings, the recent menu helpers and the show and hide functions of the main window
// against an ini file in a fresh temporary folder. init() redirects the static SettingsStore there
// before each test, so writeKey(), stored() and the code under test all meet in the same file. A
// typical test prepares raw values, lets the code load or save, then checks either the getters or
// the raw values. Load() reads in a fixed order and stops at the first unusable number, which many
// expected values here rely on.
class EditorSettingsTest : public QObject {
    Q_OBJECT
private:
    // Owns the folder of the current test. Assigning a new one in init() destroys the previous
    // object, which deletes its folder with the settings file inside.
    std::unique_ptr<QTemporaryDir> dir;

    // Checks the values that Load() reads after the five placement values. It fits both a store
    // without values and a load that ended within the placement, since neither gets this far. A
    // failed QCOMPARE leaves only this helper: the calling test runs on, but is already marked as
    // failed.
    void expectDefaultsAfterPlacement(const EditorSettings& s)
    {
        QCOMPARE(s.GetDefaultProjectPath(), Program);
        QCOMPARE(recentOf(s), QStringList());
        QCOMPARE(s.GetShowNewProject(), true);
        QCOMPARE(s.GetDefaultLanguage(), QString("English"));
        QCOMPARE(s.GetLockToolbars(), false);
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so rows never
    // see each other's stored values.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        SettingsStore::redirect(dir->filePath("settings.ini"));
    }
    // Also runs after a failed test. The redirect is static and would otherwise outlive the test
    // whose folder it names.
    void cleanup() { SettingsStore::redirect(QString()); }

    void firstRunKeepsNewObjectValues()
    {
        EditorSettings s(Program);
        // False means that the stored values were not read to the end. The object stays usable
        // with its defaults, as the getters below show.
        QVERIFY(!s.Load());
        QCOMPARE(s.GetLeft(), 0);
        QCOMPARE(s.GetTop(), 0);
        QCOMPARE(s.GetWidth(), 705);
        QCOMPARE(s.GetHeight(), 496);
        QCOMPARE(s.GetMaximized(), false);
        expectDefaultsAfterPlacement(s);
    }

    void firstSaveCreatesEveryValue()
    {
        EditorSettings s(Program);
        QVERIFY(!s.Load());
        // Saving does not depend on an earlier successful load. The defaults are written out, with
        // the switches as 0 or 1.
        QVERIFY(s.Save());
        QCOMPARE(stored("Left").toInt(), 0);
        QCOMPARE(stored("Width").toInt(), 705);
        QCOMPARE(stored("Height").toInt(), 496);
        QCOMPARE(stored("Maximized").toInt(), 0);
        QCOMPARE(stored("DefaultProjectPath").toString(), Program);
        QCOMPARE(stored("ShowNewProject").toInt(), 1);
        QCOMPARE(stored("DefaultLanguage").toString(), QString("English"));
        QCOMPARE(stored("LockToolbars").toInt(), 0);
        // An empty recent list writes no entry at all, not an empty RecentFile0.
        QVERIFY(!stored("RecentFile0").isValid());
    }

    void storeThatCannotBeWrittenFailsTheSave()
    {
        // A settings file whose folder cannot exist: a file stands in its place.
        QFile blocker(dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore::redirect(dir->filePath("blocker/settings.ini"));
        EditorSettings s(Program);
        QVERIFY(!s.Load());
        // Load() was false merely because nothing is stored. The write error has to show in the
        // result of Save() itself.
        QVERIFY(!s.Save());
    }

    void loadsEveryValue()
    {
        writeKey(fullKey());
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(s.GetLeft(), 11);
        QCOMPARE(s.GetTop(), 22);
        QCOMPARE(s.GetWidth(), 933);
        QCOMPARE(s.GetHeight(), 744);
        QCOMPARE(s.GetMaximized(), true);
        QCOMPARE(s.GetDefaultProjectPath(), QString("/home/me/Menus/"));
        // RecentFile0 is the head of the list, so the stored numbering and the list order agree.
        QCOMPARE(recentOf(s), QStringList({"/home/me/Menus/Games/Games", "/home/me/Menus/Tools/Tools"}));
        QCOMPARE(s.GetShowNewProject(), false);
        QCOMPARE(s.GetDefaultLanguage(), QString("Deutsch"));
        QCOMPARE(s.GetLockToolbars(), true);
    }

    void saveAndLoadGiveBackTheValues()
    {
        EditorSettings a(Program);
        // A negative position is legal, for instance on a screen to the left of the primary one.
        // It must come back as -8, without being clamped to 0.
        a.SetLeft(-8);
        a.SetTop(40);
        a.SetWidth(1000);
        a.SetHeight(800);
        a.SetMaximized(true);
        a.SetDefaultProjectPath("/srv/menus/");
        a.AddRecentFile("/srv/menus/A/A");
        a.AddRecentFile("/srv/menus/B/B");
        a.SetShowNewProject(false);
        a.SetDefaultLanguage("Fran\u00e7ais");
        a.SetLockToolbars(true);
        QVERIFY(a.Save());
        // B was added last and therefore takes number 0: the numbering runs from newest to oldest.
        QCOMPARE(stored("RecentFile0").toString(), QString("/srv/menus/B/B"));
        QCOMPARE(stored("RecentFile1").toString(), QString("/srv/menus/A/A"));

        // A second object starts from the defaults, so whatever it returns below can only have
        // come from the store.
        EditorSettings b(Program);
        QVERIFY(b.Load());
        QCOMPARE(b.GetLeft(), -8);
        QCOMPARE(b.GetTop(), 40);
        QCOMPARE(b.GetWidth(), 1000);
        QCOMPARE(b.GetHeight(), 800);
        QCOMPARE(b.GetMaximized(), true);
        QCOMPARE(b.GetDefaultProjectPath(), QString("/srv/menus/"));
        QCOMPARE(recentOf(b), QStringList({"/srv/menus/B/B", "/srv/menus/A/A"}));
        QCOMPARE(b.GetShowNewProject(), false);
        QCOMPARE(b.GetDefaultLanguage(), QString("Fran\u00e7ais"));
        QCOMPARE(b.GetLockToolbars(), true);
    }

    // Builds 15 rows: five placement names, each removed, set to text that is no number, and set
    // to an empty string. All three count as broken in the same way.
    void brokenPlacementValueEndsTheLoad_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QVariant>("value");
        const QStringList names{"Left", "Top", "Width", "Height", "Maximized"};
        for (const QString& name : names) {
            QTest::newRow(qPrintable(name + " missing")) << name << QVariant();
            QTest::newRow(qPrintable(name + " text")) << name << QVariant("wide");
            QTest::newRow(qPrintable(name + " empty")) << name << QVariant("");
        }
    }
    void brokenPlacementValueEndsTheLoad()
    {
        QFETCH(QString, broken);
        QFETCH(QVariant, value);
        QVariantMap key = fullKey();
        key[broken] = value;
        writeKey(key);

        EditorSettings s(Program);
        QVERIFY(!s.Load());
        // Values before the broken one are read, the rest keep their defaults.
        const QStringList order{"Left", "Top", "Width", "Height", "Maximized"};
        // Position of the broken value in the reading order. For "Width" it is 2: Left and Top
        // give 11 and 22, while Width stays 705 and Height stays 496 although 744 is stored.
        const int at = order.indexOf(broken);
        QCOMPARE(s.GetLeft(), at > 0 ? 11 : 0);
        QCOMPARE(s.GetTop(), at > 1 ? 22 : 0);
        QCOMPARE(s.GetWidth(), at > 2 ? 933 : 705);
        QCOMPARE(s.GetHeight(), at > 3 ? 744 : 496);
        // False in all rows, because Maximized is read last of the five: either the load ended
        // before it or it is the broken value itself.
        QCOMPARE(s.GetMaximized(), false);
        expectDefaultsAfterPlacement(s);

        // The next save replaces the broken value and stores the defaults of
        // what was not read.
        QVERIFY(s.Save());
        // Load() now succeeds because the save wrote all five placement values as numbers. The
        // language and the switch show that the stored "Deutsch" and 0 were overwritten with
        // defaults, not merged with them.
        EditorSettings again(Program);
        QVERIFY(again.Load());
        QCOMPARE(again.GetDefaultProjectPath(), Program);
        QCOMPARE(again.GetDefaultLanguage(), QString("English"));
        QCOMPARE(again.GetShowNewProject(), true);
    }

    void wholeNumberTextCountsAsNumber()
    {
        QVariantMap key = fullKey();
        // The leading blank is skipped and the text converted, giving 12. Text without a number,
        // like "wide" above, ends the load instead.
        key["Left"] = " 12";
        key["LockToolbars"] = "0";
        writeKey(key);
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(s.GetLeft(), 12);
        QCOMPARE(s.GetLockToolbars(), false);
    }

    // Unlike the placement values, an empty path or a missing language does not end the load. The
    // default stays in place and Load() still returns true.
    void emptyPathAndLanguageAreNotTaken()
    {
        QVariantMap key = fullKey();
        key["DefaultProjectPath"] = "";
        key["DefaultLanguage"] = QVariant();
        writeKey(key);
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(s.GetDefaultProjectPath(), Program);
        QCOMPARE(s.GetDefaultLanguage(), QString("English"));
    }

    // Earlier versions kept projects in the program's own folder, which a
    // packaged install cannot write: a stored path naming it gives way to the
    // default (the documents folder's projects folder).
    void theProgramsOwnFolderIsNotTaken_data()
    {
        QTest::addColumn<QString>("stored");
        // The real folder of the test executable, which is not the folder in Program. A rejected
        // path is thus recognised by Program coming back.
        const QString program = QCoreApplication::applicationDirPath();
        QTest::newRow("as given") << program;
        QTest::newRow("with a separator") << QDir::toNativeSeparators(program) + QDir::separator();
        // Names the same folder only once the path is cleaned, so a plain text comparison would
        // let it through.
        QTest::newRow("not clean") << program + QStringLiteral("/./");
    }
    void theProgramsOwnFolderIsNotTaken()
    {
        QFETCH(QString, stored);
        QVariantMap key = fullKey();
        key["DefaultProjectPath"] = stored;
        writeKey(key);
        EditorSettings s(Program);
        QVERIFY(s.Load());
        // Rejecting the path does not fail the load; only this one value falls back.
        QCOMPARE(s.GetDefaultProjectPath(), Program);
        // A folder inside it is the author's choice.
        key["DefaultProjectPath"] = QCoreApplication::applicationDirPath() + QStringLiteral("/Menus/");
        writeKey(key);
        // The comparison covers the whole path and is no prefix test: a subfolder is taken, with
        // its closing slash kept.
        EditorSettings inside(Program);
        QVERIFY(inside.Load());
        QCOMPARE(inside.GetDefaultProjectPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Menus/"));
    }

    // A missing switch keeps its default and lets the load finish, whereas a missing placement
    // value ends it.
    void keyOfAnEarlierVersionWithoutSwitches()
    {
        QVariantMap key = fullKey();
        key["LockToolbars"] = QVariant();
        key["ShowNewProject"] = QVariant();
        writeKey(key);
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(s.GetLockToolbars(), false);
        QCOMPARE(s.GetShowNewProject(), true);
    }

    void brokenSwitchEndsTheLoad()
    {
        QVariantMap key = fullKey();
        key["LockToolbars"] = "yes";
        writeKey(key);
        EditorSettings s(Program);
        // A switch that is present but not a number does end the load, unlike one that is missing.
        QVERIFY(!s.Load());
        QCOMPARE(s.GetDefaultLanguage(), QString("Deutsch")); // read before the switch
    }

    // Load() goes on past an empty or missing entry instead of stopping there, so RecentFile2
    // alone still gives a list with one entry.
    void gapsInTheRecentListCloseUp()
    {
        QVariantMap key = fullKey();
        key["RecentFile0"] = "";
        key["RecentFile1"] = QVariant();
        key["RecentFile2"] = "/m/Two/Two";
        writeKey(key);
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(recentOf(s), QStringList({"/m/Two/Two"}));
        // Saving writes only as many entries as the list has; RecentFile2
        // stays, so the entry now comes back twice.
        QVERIFY(s.Save());
        QCOMPARE(stored("RecentFile0").toString(), QString("/m/Two/Two"));
        QCOMPARE(stored("RecentFile2").toString(), QString("/m/Two/Two"));
        EditorSettings again(Program);
        QVERIFY(again.Load());
        QCOMPARE(recentOf(again), QStringList({"/m/Two/Two", "/m/Two/Two"}));
    }

    // Loading does not merge entries that differ only in case. That rule belongs to
    // AddRecentFile(), so both spellings survive here.
    void storedEntriesAreTakenAsTheyAre()
    {
        QVariantMap key = fullKey();
        key["RecentFile0"] = "/m/Disc/Disc";
        key["RecentFile1"] = "/M/DISC/DISC";
        writeKey(key);
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(recentOf(s), QStringList({"/m/Disc/Disc", "/M/DISC/DISC"}));
    }

    void addRecentFile_data()
    {
        // Both lists are written newest first, the order in which GetRecentFiles() returns them.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << QStringList() << "/a/A" << QStringList({"/a/A"});
        QTest::newRow("third moves to the top")
            << QStringList({"/a/A", "/b/B", "/c/C", "/d/D"}) << "/c/C" << QStringList({"/c/C", "/a/A", "/b/B", "/d/D"});
        QTest::newRow("already first") << QStringList({"/a/A", "/b/B"}) << "/a/A" << QStringList({"/a/A", "/b/B"});
        // The list holds five entries at most: "/6/6" goes to the top and "/5/5" falls off the
        // end.
        QTest::newRow("sixth drops the oldest")
            << QStringList({"/1/1", "/2/2", "/3/3", "/4/4", "/5/5"}) << "/6/6"
            << QStringList({"/6/6", "/1/1", "/2/2", "/3/3", "/4/4"});
        // The match ignores case: "/b/Disc" is taken out and the entry goes to the top spelled as
        // it was passed in.
        QTest::newRow("other case replaces, new spelling kept")
            << QStringList({"/a/A", "/b/Disc", "/c/C"}) << "/B/DISC" << QStringList({"/B/DISC", "/a/A", "/c/C"});
        // A listed entry only moves, so a full list loses nothing: "/5/5" goes from last to first
        // and the other four remain.
        QTest::newRow("listed entry in a full list")
            << QStringList({"/1/1", "/2/2", "/3/3", "/4/4", "/5/5"}) << "/5/5"
            << QStringList({"/5/5", "/1/1", "/2/2", "/3/3", "/4/4"});
    }
    void addRecentFile()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, entry);
        QFETCH(QStringList, after);
        EditorSettings s(Program);
        // Adds from last to first, because each new entry goes to the top. For "/a/A", "/b/B" this
        // adds "/b/B" and then "/a/A".
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            s.AddRecentFile(*it);
        // Confirms the starting list, so that a failure further down can be blamed on the one call
        // that follows.
        QCOMPARE(recentOf(s), before);
        s.AddRecentFile(entry);
        QCOMPARE(recentOf(s), after);
    }

    void recentMenuCaptions_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("one") << QStringList({"/m/Games/Games"});
        QTest::newRow("three") << QStringList({"/m/C/C", "/m/B/B", "/m/A/A"});
        QTest::newRow("five") << QStringList({"/5/5", "/4/4", "/3/3", "/2/2", "/1/1"});
    }
    void recentMenuCaptions()
    {
        QFETCH(QStringList, entries);
        QMenu menu;
        QStringList chosen;
        // The callback keeps a reference to the local list, which is filled only when items are
        // triggered at the end of the test.
        CreateRecentFileItems(&menu, [&](const QString& e) { chosen << e; });
        // A longer list shown before must not leave items behind.
        EditorSettings longer(Program);
        for (const char* e : {"/x/1", "/x/2", "/x/3", "/x/4", "/x/5"})
            longer.AddRecentFile(e);
        // Makes all five items visible first. The second refresh then has to hide the surplus
        // ones, not just fill in captions.
        RefreshRecentMenu(&menu, longer);

        EditorSettings s(Program);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            s.AddRecentFile(*it);
        RefreshRecentMenu(&menu, s);
        QVERIFY(menu.menuAction()->isEnabled());
        for (int i = 0; i < 5; ++i) {
            auto* item = menu.findChild<QAction*>(QString("mnuRecentFile%1").arg(i));
            QVERIFY(item);
            // Unused items are hidden, not removed, so all five names must be found even when one
            // entry is listed.
            QCOMPARE(item->isVisible(), i < entries.size());
            // The ampersand makes the digit the item's access key: the first entry reads "&1
            // /m/Games/Games".
            if (i < entries.size())
                QCOMPARE(item->text(), QString("&%1 ").arg(i + 1) + entries[i]);
        }
        // The callback must receive the bare entry without the "&1 " of the caption. Triggering in
        // order makes the collected list equal to the entries.
        for (int i = 0; i < entries.size(); ++i)
            menu.findChild<QAction*>(QString("mnuRecentFile%1").arg(i))->trigger();
        QCOMPARE(chosen, entries);
    }

    void emptyRecentListDisablesTheSubmenu()
    {
        QMenu menu;
        CreateRecentFileItems(&menu, {});
        RefreshRecentMenu(&menu, EditorSettings(Program));
        // The action checked is the submenu's own entry in a parent menu, so an empty list greys
        // out the whole submenu.
        QVERIFY(!menu.menuAction()->isEnabled());
        // The items keep their design captions.
        QCOMPARE(menu.findChild<QAction*>("mnuRecentFile0")->text(), QString("&1 RecentFile1"));
        QCOMPARE(menu.findChild<QAction*>("mnuRecentFile4")->text(), QString("&5 RecentFile5"));
    }

    void showWithoutKeyUsesNewObjectPlacement()
    {
        QWidget window;
        // Starts away from the expected placement, so that the comparisons below prove the window
        // was moved and resized.
        window.move(300, 200);
        window.resize(100, 100);
        QMenu menu;
        CreateRecentFileItems(&menu, {});
        bool hooked = false;
        // False reports that nothing could be loaded. Neither hook is called then, but the
        // placement and the menu are still set from the defaults.
        QVERIFY(!ApplyEditorSettingsAtShow(&window, &menu, Program,
                                           {[&](bool) { hooked = true; }, [&](bool) { hooked = true; }}));
        QVERIFY(!hooked);
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), QSize(705, 496));
        QVERIFY(!menu.menuAction()->isEnabled());
    }

    void showAppliesLockBeforePlacement()
    {
        QVariantMap key = fullKey();
        key["Left"] = 30;
        key["Top"] = 40;
        key["Width"] = 640;
        key["Height"] = 480;
        writeKey(key); // stored as maximised
        QWidget window;
        window.move(300, 200);
        QMenu menu;
        CreateRecentFileItems(&menu, {});
        // Starts as the opposite of the stored 0, so the later check fails if the hook is not
        // called.
        bool newProjectAtStart = true;
        QPoint posAtLock;
        bool locked = false;
        // The first hook receives ShowNewProject and the second LockToolbars. The second also
        // records where the window stands at that moment, which is how the order of the steps
        // becomes visible.
        QVERIFY(ApplyEditorSettingsAtShow(&window, &menu, Program,
                                          {[&](bool v) { newProjectAtStart = v; },
                                           [&](bool v) {
                                               locked = v;
                                               posAtLock = window.pos();
                                           }}));
        QVERIFY(!newProjectAtStart);
        QVERIFY(locked);
        // Still the position from before the call: the toolbars are locked first and the window is
        // placed afterwards.
        QCOMPARE(posAtLock, QPoint(300, 200));
        // The window is never shown, so its position and size keep the normal placement while the
        // maximised state is merely set on it.
        QCOMPARE(window.pos(), QPoint(30, 40));
        QCOMPARE(window.size(), QSize(640, 480));
        // Maximised as it was left, over the normal placement above.
        QVERIFY(window.isMaximized());
        QCOMPARE(menu.findChild<QAction*>("mnuRecentFile1")->text(), QString("&2 /home/me/Menus/Tools/Tools"));
    }

    void hideStoresPlacement_data()
    {
        // The limit for the bottom edge depends on the primary screen, so the rows are computed
        // from its height instead of using fixed numbers.
        const int desktop = QGuiApplication::primaryScreen()->geometry().height();
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("inside") << QRect(15, 25, 600, 400) << 15 << 25;
        // Left is stored only when above 0; otherwise the 11 from fullKey() stays. The two
        // directions are decided separately, so Top still becomes 25.
        QTest::newRow("left at 0 is not stored") << QRect(0, 25, 600, 400) << 11 << 25;
        QTest::newRow("left beyond the edge") << QRect(-20, 25, 600, 400) << 11 << 25;
        // Top plus height must stay below the screen height minus 10. On a screen 1080 high, top
        // 669 gives 1069 and is stored.
        QTest::newRow("bottom just above the limit") << QRect(15, desktop - 411, 600, 400) << 15 << desktop - 411;
        // One pixel lower the sum is 1070, which reaches the limit, so Top keeps the stored 22
        // while Left is still updated.
        QTest::newRow("bottom at the limit is not stored") << QRect(15, desktop - 410, 600, 400) << 15 << 22;
    }
    void hideStoresPlacement()
    {
        QFETCH(QRect, geometry);
        QFETCH(int, left);
        QFETCH(int, top);
        // Supplies the 11 and 22 that remain when a coordinate is not stored.
        writeKey(fullKey());
        QWidget window;
        window.move(geometry.topLeft());
        window.resize(geometry.size());
        QVERIFY(StoreEditorSettingsAtHide(&window, Program, "/m/New/New", false));
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(s.GetLeft(), left);
        QCOMPARE(s.GetTop(), top);
        // Size is stored in all rows, including those where a coordinate is held back.
        QCOMPARE(s.GetWidth(), geometry.width());
        QCOMPARE(s.GetHeight(), geometry.height());
        // fullKey() holds 1 for both this and LockToolbars, so the zeros prove that the window
        // state and the passed lock flag were written.
        QCOMPARE(stored("Maximized").toInt(), 0);
        QCOMPARE(stored("LockToolbars").toInt(), 0);
        QCOMPARE(recentOf(s).first(), QString("/m/New/New"));
    }

    void hideWhileMaximizedKeepsNormalPlacement()
    {
        QVariantMap key = fullKey();
        // Turned off beforehand, so the 1 found afterwards can only come from the maximised
        // window.
        key["Maximized"] = 0;
        writeKey(key);
        QWidget window;
        window.move(50, 60);
        window.resize(300, 200);
        window.setWindowState(Qt::WindowMaximized);
        QVERIFY(window.isMaximized());
        QVERIFY(StoreEditorSettingsAtHide(&window, Program, QString(), true));
        QCOMPARE(stored("Maximized").toInt(), 1);
        // The window stood at 50, 60 with size 300 by 200. None of this is stored while it is
        // maximised; the earlier normal placement remains for a later restore.
        QCOMPARE(stored("Left").toInt(), 11);
        QCOMPARE(stored("Top").toInt(), 22);
        QCOMPARE(stored("Width").toInt(), 933);
        QCOMPARE(stored("Height").toInt(), 744);
        QCOMPARE(stored("LockToolbars").toInt(), 1);
        // No project open: the recent list is as it was.
        QCOMPARE(stored("RecentFile0").toString(), QString("/home/me/Menus/Games/Games"));

        // The next start opens maximised again, over that normal placement.
        QWidget next;
        // Works without a menu and with empty hooks, so a caller may leave out either.
        ApplyEditorSettingsAtShow(&next, nullptr, Program, {});
        QVERIFY(next.isMaximized());
        QCOMPARE(next.pos(), QPoint(11, 22));
    }

    // Leaving without stored values writes a complete set, mixing the window's placement with
    // defaults such as ShowNewProject, so the next Load() succeeds.
    void firstExitCreatesTheKey()
    {
        QWidget window;
        window.move(5, 6);
        window.resize(700, 500);
        QVERIFY(StoreEditorSettingsAtHide(&window, Program, "/m/P/P", false));
        EditorSettings s(Program);
        QVERIFY(s.Load());
        QCOMPARE(s.GetLeft(), 5);
        QCOMPARE(recentOf(s), QStringList({"/m/P/P"}));
        QCOMPARE(s.GetShowNewProject(), true);
    }
};

// Supplies main() with the application object that widgets need, then runs the private slots. The
// moc include below is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(EditorSettingsTest)
#include "editor_settings_test.moc"
