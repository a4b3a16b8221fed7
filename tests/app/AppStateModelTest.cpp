/*
 * Exercises the application model through its public setters and getters, each test on a Harness
 * with its own scratch settings file. Tests prepare the store or the document factory first, then
 * call make(), and judge the result by getters, recorded signals, log lines and the presence of
 * the settings file. The theme palette and the interface language live outside the model and are
 * shared by the whole process, so tests that change the language put it back at the end.
 */
#include "ItemFileNames.h"
#include "AppTestSupport.h"

#include "subtitles/document/SubtitleState.h"
#include "app/ThemePalette.h"
#include "services/HttpUserAgent.h"
#include "transcode/queue/QueueManager.h"

#include <QFile>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>

using namespace apptest;

namespace {

// Turns the path into an item through a file URL; nothing is created on disk, so the made-up paths
// below are enough.
MediaItem itemAt(const QString &path)
{
    return MediaItem::make(fileUrl(path));
}

using apptest::fileNames;

} // namespace

// Pins the state of a model over an empty store. Reading a default must not save it, which is why
// the missing settings file is checked last, after the getters have run.
TEST(AppStateModel, FreshInstallationStartsWithTheDefaultsAndWritesNothing)
{
    Harness h;
    AppState &app = h.make();

    EXPECT_EQ(app.mode(), AppState::Mode::convert);
    EXPECT_TRUE(app.isShowingHome());
    EXPECT_FALSE(app.isQueuePopoverPresented());
    EXPECT_FALSE(app.isEditSidebarCollapsed());
    EXPECT_TRUE(app.isSubtitleSidebarCollapsed());
    EXPECT_FALSE(app.isFloatingPreviewOpen());
    EXPECT_FALSE(app.isSubtitleExportSheetPresented());
    EXPECT_FALSE(app.isSubtitleWorkspaceExpanded());
    EXPECT_TRUE(app.searchText().isEmpty());
    EXPECT_TRUE(app.items().isEmpty());
    EXPECT_FALSE(app.selectedID());
    EXPECT_TRUE(app.selectedIDs().isEmpty());
    EXPECT_FALSE(app.selectionAnchorID());
    EXPECT_FALSE(app.pendingExternalRequest());
    EXPECT_FALSE(app.isScanningImportFolders());

    EXPECT_EQ(app.theme(), ThemeKind::softGray);
    EXPECT_EQ(app.appLanguage(), AppLanguage::system);
    EXPECT_EQ(app.subtitleLayoutDensity(), SubtitleLayoutDensity::roomy);
    EXPECT_EQ(app.subtitleColumnWidths(), SubtitleColumnWidths{});
    EXPECT_EQ(app.subtitleColumnWidths().time, 132);
    EXPECT_EQ(app.subtitleColumnWidths().action, 160);
    EXPECT_TRUE(app.includeSubfoldersOnImport());
    EXPECT_TRUE(app.notifyOnBatchCompletion());
    // The key joins theme and language with a bar, so a change of either one yields a new key.
    EXPECT_EQ(app.appearanceKey(), QStringLiteral("softGray|system"));
    EXPECT_EQ(ThemePalette::current(), ThemePalette::softGray());

    EXPECT_EQ(app.detailLoadSlots().limit(), 4);
    EXPECT_EQ(app.detailLoadSlots().inUse(), 0);
    EXPECT_EQ(app.subtitleStateCount(), 0);
    EXPECT_EQ(app.editStateCount(), 0);

    EXPECT_FALSE(QFile::exists(h.settingsPath)) << "start-up wrote the settings file";
    EXPECT_TRUE(h.logs.lines().empty());
}

// Fills the store before the model exists and checks what the start makes of it: valid values are
// taken over, widths out of range are pulled to a bound, and values of the wrong type or an
// unknown word fall back to the default.
TEST(AppStateModel, StoredSettingsAreReadWithTheirFallbacks)
{
    Harness h;
    h.defaults->setString(QStringLiteral("appearance.themeKind"), QStringLiteral("dark"));
    h.defaults->setString(QStringLiteral("appearance.uiLanguage"), QStringLiteral("zh-Hant"));
    h.defaults->setString(QStringLiteral("subtitle.layoutDensity"), QStringLiteral("compact"));
    // Too wide on purpose: 500 comes back as 260 below, while the 10 stored for charCount comes
    // back as 60.
    h.defaults->setDouble(QStringLiteral("subtitle.columnWidth.time"), 500);
    h.defaults->setDouble(QStringLiteral("subtitle.columnWidth.charCount"), 10);
    // Stored as an integer although widths are read as doubles; 200 must still arrive unchanged.
    h.defaults->setInteger(QStringLiteral("subtitle.columnWidth.action"), 200);
    // Not a Bool: reads as on.
    h.defaults->setString(QStringLiteral("import.includeSubfolders"), QStringLiteral("false"));
    h.defaults->setBool(QStringLiteral("notify.onBatchCompletion"), false);

    // The palette outlives any single model. Starting from softGray makes sure that the dark
    // colours seen below were put there by this start.
    ThemePalette::current() = ThemePalette::softGray();
    AppState &app = h.make();
    EXPECT_EQ(app.theme(), ThemeKind::dark);
    EXPECT_EQ(ThemePalette::current().windowBackground, QColor(0x1C, 0x1C, 0x1E));
    EXPECT_EQ(ThemePalette::current().hairline, QColor(Qt::black));
    EXPECT_EQ(app.appLanguage(), AppLanguage::zhHant);
    EXPECT_EQ(app.appearanceKey(), QStringLiteral("dark|zh-Hant"));
    EXPECT_EQ(app.subtitleLayoutDensity(), SubtitleLayoutDensity::compact);
    EXPECT_EQ(app.subtitleColumnWidths().time, 260);
    EXPECT_EQ(app.subtitleColumnWidths().charCount, 60);
    // No value was stored for this column, so it keeps its default of 72 beside the stored ones.
    EXPECT_EQ(app.subtitleColumnWidths().charsPerSecond, 72);
    EXPECT_EQ(app.subtitleColumnWidths().action, 200);
    EXPECT_TRUE(app.subtitleColumnWidths().showsMetaColumns);
    EXPECT_TRUE(app.includeSubfoldersOnImport());
    EXPECT_FALSE(app.notifyOnBatchCompletion());

    // The same word with a capital letter is not a theme.
    h.app.reset();
    // The store object stays the same across the restart. Only the theme word and the subfolder
    // switch change, the latter now to a real Bool, so false is respected this time.
    h.defaults->setString(QStringLiteral("appearance.themeKind"), QStringLiteral("Dark"));
    h.defaults->setBool(QStringLiteral("import.includeSubfolders"), false);
    AppState &again = h.make();
    EXPECT_EQ(again.theme(), ThemeKind::softGray);
    EXPECT_EQ(ThemePalette::current(), ThemePalette::softGray());
    EXPECT_FALSE(again.includeSubfoldersOnImport());
    // The language was applied beyond this model, so it is reset for the tests that follow.
    AppLanguage::apply(AppLanguage::system);
}

// Checks that setters compare before they act. The same round of assignments runs twice, once on
// the defaults and once after real changes, and must leave no signal and no settings file either
// time.
TEST(AppStateModel, AssigningEqualValuesNotifiesNobodyAndWritesNothing)
{
    Harness h;
    AppState &app = h.make();
    const QList<MediaItem> items{itemAt(QStringLiteral("/media/a.mp4"))};
    app.setItems(items);
    app.selectItem(items.first().id);

    // The getters are read when the lambda runs, so each round assigns whatever is current at that
    // moment. Text, lists and widths go in as separate objects, so a setter has to compare by
    // value.
    auto assignCurrentValues = [&app] {
        app.setMode(app.mode());
        app.enterMode(app.mode()); // the home screen is already gone
        app.setShowingHome(app.isShowingHome());
        app.setQueuePopoverPresented(app.isQueuePopoverPresented());
        app.setEditSidebarCollapsed(app.isEditSidebarCollapsed());
        app.setSubtitleSidebarCollapsed(app.isSubtitleSidebarCollapsed());
        app.setFloatingPreviewOpen(app.isFloatingPreviewOpen());
        app.setSubtitleExportSheetPresented(app.isSubtitleExportSheetPresented());
        app.setSubtitleWorkspaceExpanded(app.isSubtitleWorkspaceExpanded());
        app.setSearchText(QString(app.searchText()));
        app.setItems(QList<MediaItem>(app.items()));
        app.setSelectedID(app.selectedID());
        app.setSelectedIDs(app.selectedIDs());
        app.setSelectionAnchorID(app.selectionAnchorID());
        app.setPendingExternalRequest(app.pendingExternalRequest());
        app.setTheme(app.theme());
        app.setAppLanguage(app.appLanguage());
        app.setSubtitleLayoutDensity(app.subtitleLayoutDensity());
        app.setSubtitleColumnWidths(SubtitleColumnWidths(app.subtitleColumnWidths()));
        app.setIncludeSubfoldersOnImport(app.includeSubfoldersOnImport());
        app.setNotifyOnBatchCompletion(app.notifyOnBatchCompletion());
    };

    // A new model shows the home screen, and entering a mode hides it. Hiding it before the
    // recorder is attached keeps that change out of the count.
    app.setShowingHome(false);
    SignalRecorder spy(&app);
    // Drops whatever the preparation above logged, so the check below sees this round alone.
    h.logs.clear();
    assignCurrentValues();
    EXPECT_TRUE(spy.emitted().isEmpty()) << spy.emitted().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(h.settingsPath));
    EXPECT_TRUE(h.logs.lines().empty());

    // After real changes the store holds the values; with the file removed,
    // assigning them again must not bring it back.
    app.setTheme(ThemeKind::dark);
    app.setAppLanguage(AppLanguage::en);
    app.setSubtitleLayoutDensity(SubtitleLayoutDensity::compact);
    SubtitleColumnWidths widths;
    widths.time = 150;
    app.setSubtitleColumnWidths(widths);
    app.setIncludeSubfoldersOnImport(false);
    app.setNotifyOnBatchCompletion(false);
    // Proves that the changes did write the file; without that, its absence after the second round
    // would mean nothing.
    ASSERT_TRUE(QFile::exists(h.settingsPath));
    ASSERT_TRUE(QFile::remove(h.settingsPath));
    // Forgets the signals of the real changes above; the recorder stays attached.
    spy.reset();
    assignCurrentValues();
    EXPECT_TRUE(spy.emitted().isEmpty()) << spy.emitted().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(h.settingsPath));

    // The meta-column flag alone makes the value different, but nothing new
    // is stored for it beyond the four widths.
    SubtitleColumnWidths hidden = app.subtitleColumnWidths();
    // The widths stay equal, so the one signal expected below can come from this flag alone.
    hidden.showsMetaColumns = false;
    app.setSubtitleColumnWidths(hidden);
    EXPECT_EQ(spy.count(QStringLiteral("subtitleColumnWidthsChanged")), 1);
    AppLanguage::apply(AppLanguage::system);
}

// Follows each setting from its setter to the stored key and then through a restart, where a
// second model must read the same values from the file.
TEST(AppStateModel, ChangedSettingsAreStoredUnderTheirKeysAndReadBackOnTheNextStart)
{
    Harness h;
    AppState &app = h.make();
    SignalRecorder spy(&app);

    // Listeners of the theme find the new palette already in force.
    QColor seenOnSignal;
    QObject::connect(&app, &AppState::themeChanged, [&seenOnSignal] {
        seenOnSignal = ThemePalette::current().windowBackground;
    });
    app.setTheme(ThemeKind::dark);
    EXPECT_EQ(seenOnSignal, QColor(0x1C, 0x1C, 0x1E));
    EXPECT_EQ(h.defaults->stringValue(QStringLiteral("appearance.themeKind")), QStringLiteral("dark"));
    EXPECT_EQ(app.appearanceKey(), QStringLiteral("dark|system"));
    EXPECT_EQ(spy.count(QStringLiteral("themeChanged")), 1);
    EXPECT_EQ(spy.count(QStringLiteral("appearanceKeyChanged")), 1);
    // Going back to the default theme still stores the word softGray; the key is not removed.
    app.setTheme(ThemeKind::softGray);
    EXPECT_EQ(h.defaults->stringValue(QStringLiteral("appearance.themeKind")), QStringLiteral("softGray"));
    EXPECT_EQ(ThemePalette::current(), ThemePalette::softGray());

    app.setAppLanguage(AppLanguage::en);
    EXPECT_EQ(h.defaults->stringValue(QStringLiteral("appearance.uiLanguage")), QStringLiteral("en"));
    EXPECT_EQ(app.appearanceKey(), QStringLiteral("softGray|en"));
    // Three changes of the key so far: to dark, back to softGray, then to English.
    EXPECT_EQ(spy.count(QStringLiteral("appearanceKeyChanged")), 3);

    app.setSubtitleLayoutDensity(SubtitleLayoutDensity::compact);
    EXPECT_EQ(h.defaults->stringValue(QStringLiteral("subtitle.layoutDensity")), QStringLiteral("compact"));

    // One resized column writes all four widths.
    SubtitleColumnWidths widths = app.subtitleColumnWidths();
    // A fractional width shows that nothing is rounded on the way to the file and back. The other
    // three columns are expected at their defaults of 132, 72 and 160.
    widths.charCount = 99.5;
    app.setSubtitleColumnWidths(widths);
    EXPECT_EQ(h.defaults->doubleValue(QStringLiteral("subtitle.columnWidth.time")), 132.0);
    EXPECT_EQ(h.defaults->doubleValue(QStringLiteral("subtitle.columnWidth.charCount")), 99.5);
    EXPECT_EQ(h.defaults->doubleValue(QStringLiteral("subtitle.columnWidth.charsPerSecond")), 72.0);
    EXPECT_EQ(h.defaults->doubleValue(QStringLiteral("subtitle.columnWidth.action")), 160.0);

    app.setIncludeSubfoldersOnImport(false);
    EXPECT_EQ(h.defaults->boolValue(QStringLiteral("import.includeSubfolders")), false);
    app.setNotifyOnBatchCompletion(false);
    EXPECT_EQ(h.defaults->boolValue(QStringLiteral("notify.onBatchCompletion")), false);

    // The order matters: the model holds a plain pointer to the store, so it has to go before the
    // store is replaced. The new store reads the file afresh, which shows that the values reached
    // the disk.
    h.app.reset();
    h.defaults = h.reopenDefaults();
    AppState &next = h.make();
    EXPECT_EQ(next.theme(), ThemeKind::softGray);
    EXPECT_EQ(next.appLanguage(), AppLanguage::en);
    EXPECT_EQ(next.subtitleLayoutDensity(), SubtitleLayoutDensity::compact);
    EXPECT_EQ(next.subtitleColumnWidths().charCount, 99.5);
    EXPECT_FALSE(next.includeSubfoldersOnImport());
    EXPECT_FALSE(next.notifyOnBatchCompletion());
    AppLanguage::apply(AppLanguage::system);
}

// Separates setMode() from enterMode(): both change the mode, but entering one also leaves the
// home screen, even when the mode stays the same. A log line appears only for a real change.
TEST(AppStateModel, ModeChangesAreLoggedOnceAndEnteringAModeLeavesTheHomeScreen)
{
    Harness h;
    AppState &app = h.make();

    // A new model is already in convert mode, so neither this nor the next call changes the mode;
    // the second one just hides the home screen.
    app.setMode(AppState::Mode::convert);
    EXPECT_TRUE(h.logs.lines().empty());
    app.enterMode(AppState::Mode::convert);
    EXPECT_FALSE(app.isShowingHome());
    EXPECT_TRUE(h.logs.lines().empty());

    app.setShowingHome(true);
    app.enterMode(AppState::Mode::subtitles);
    EXPECT_EQ(app.mode(), AppState::Mode::subtitles);
    EXPECT_FALSE(app.isShowingHome());
    const auto lines = h.logs.lines();
    // Stops the test here if the count is off, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, KlemvoLogger::Level::note);
    EXPECT_EQ(lines[0].message, QStringLiteral("切换 Tab：convert → subtitles"));

    // Names and titles are listed in the order of allModes(), so a reordered or added mode has to
    // be carried over to both lists.
    const QStringList names{QStringLiteral("player"), QStringLiteral("edit"), QStringLiteral("subtitles"),
                            QStringLiteral("convert"), QStringLiteral("batchSubtitles")};
    const QStringList titles{QStringLiteral("播放器"), QStringLiteral("剪辑"), QStringLiteral("字幕"),
                             QStringLiteral("转换"), QStringLiteral("批量字幕")};
    const QList<AppState::Mode> modes = AppState::allModes();
    // The loop indexes the two lists of five by the position in modes, so a different size must
    // end the test first.
    ASSERT_EQ(modes.size(), 5);
    for (qsizetype i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(AppState::modeName(modes[i]), names[i]);
        EXPECT_EQ(AppState::modeTitle(modes[i]), titles[i]);
    }
}

// Runs several search texts against one fixed list. The third item has MP4 only in its folder
// name, which tells a match on the file name from a match on the path.
TEST(AppStateModel, FilteredItemsMatchTrimmedFileNamesIgnoringCase)
{
    Harness h;
    AppState &app = h.make();
    app.setItems({itemAt(QStringLiteral("/media/clip.mp4")), itemAt(QStringLiteral("/media/CLIP.MP4.mov")),
                  itemAt(QStringLiteral("/media/MP4/other.mkv")), itemAt(QStringLiteral("/media/notes.avi"))});

    struct Case {
        QString search;
        QStringList expected;
    };
    // The first search is trimmed to .MP4 and finds clip.mp4 as well as CLIP.MP4.mov. The second
    // is blank once trimmed, so it filters nothing out and all four files remain.
    const Case cases[] = {
        {QStringLiteral(" .MP4 \n"), {QStringLiteral("clip.mp4"), QStringLiteral("CLIP.MP4.mov")}},
        {QStringLiteral("   "),
         {QStringLiteral("clip.mp4"), QStringLiteral("CLIP.MP4.mov"), QStringLiteral("other.mkv"),
          QStringLiteral("notes.avi")}},
        {QStringLiteral("OTHER"), {QStringLiteral("other.mkv")}},
        {QStringLiteral("mp4/"), {}}, // folder names are not searched
    };
    for (const Case &c : cases) {
        // Names the search text in a failure message, as the cases share the same check.
        SCOPED_TRACE(c.search.toStdString());
        app.setSearchText(c.search);
        EXPECT_EQ(fileNames(app.filteredItems()), c.expected);
    }
}

TEST(AppStateModel, SelectedItemsFollowListOrderAndSkipMissingIDs)
{
    Harness h;
    AppState &app = h.make();
    const QList<MediaItem> items{itemAt(QStringLiteral("/m/a.mp4")), itemAt(QStringLiteral("/m/b.mp4")),
                                 itemAt(QStringLiteral("/m/c.mp4"))};
    app.setItems(items);
    // Given as c, an unknown ID, a. The result must be a, c: sorted by the list, with the unknown
    // ID dropped without an error.
    app.setSelectedIDs({items[2].id, QUuid::createUuid(), items[0].id});
    EXPECT_EQ(fileNames(app.selectedItems()), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("c.mp4")}));
    // A selected ID that matches no item is accepted, but gives no selected item.
    app.setSelectedID(QUuid::createUuid());
    EXPECT_FALSE(app.selectedItem());
    app.setSelectedID(items[1].id);
    EXPECT_EQ(app.selectedItem()->url.fileName(), QStringLiteral("b.mp4"));
}

// Covers the states kept per item: made on first request, handed out again afterwards, and treated
// differently on removal, where the subtitle document goes and the edit state stays.
TEST(AppStateModel, PerFileStatesAreMadeOnceAndKept)
{
    Harness h;
    // Has to be set before make(), which copies the factory into the model's dependencies.
    h.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
    AppState &app = h.make();
    SignalRecorder spy(&app);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();

    EditState &edit = app.editState(first, 10);
    // The state for this ID exists already, so the duration of 20 is ignored; 10 stays and no
    // second signal follows.
    EditState &again = app.editState(first, 20);
    EXPECT_EQ(&edit, &again);
    EXPECT_EQ(again.sourceDuration(), 10);
    EXPECT_EQ(spy.count(QStringLiteral("editStatesChanged")), 1);

    SubtitleState *a = app.subtitleState(first);
    SubtitleState *b = app.subtitleState(second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(app.subtitleState(first), a);
    // Two IDs, two documents, two signals; asking for the first one again adds none.
    EXPECT_EQ(spy.count(QStringLiteral("subtitleStatesChanged")), 2);

    // Removing the item ends its subtitle document there: closed (its jobs
    // end), forgotten, and gone once the views made for it are.
    app.setItems({MediaItem{first, fileUrl(QStringLiteral("/m/a.mp4")), std::nullopt, std::nullopt}});
    // Clears itself when the document is deleted, unlike the plain pointer a, which must not be
    // used after that.
    QPointer<SubtitleState> removed(a);
    app.removeItem(first);
    // Right after the removal the object must still be there, because its deletion waits for the
    // event loop. That leaves time to see that it was closed.
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->isClosed());
    EXPECT_FALSE(b->isClosed());
    // The lookup gives null and makes no new document, so the count below is 1, for the second ID.
    EXPECT_EQ(app.existingSubtitleState(first), nullptr);
    EXPECT_EQ(app.subtitleStateCount(), 1);
    EXPECT_EQ(spy.count(QStringLiteral("subtitleStatesChanged")), 3);
    // Handles events in short turns until the document is gone, for 60 seconds at most, so a leak
    // fails the check below and does not hang the test.
    for (QDeadlineTimer deadline(60000); removed && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(removed.isNull());
    // The edit state of the removed item is still held.
    EXPECT_EQ(app.editStateCount(), 1);
}

// With an empty factory a request returns null, adds no entry and sends no signal, so callers have
// to expect null.
TEST(AppStateModel, WithoutADocumentFactoryThereAreNoDocuments)
{
    Harness h;
    AppState &app = h.make();
    SignalRecorder spy(&app);
    EXPECT_EQ(app.subtitleState(QUuid::createUuid()), nullptr);
    EXPECT_EQ(app.subtitleStateCount(), 0);
    EXPECT_EQ(spy.count(QStringLiteral("subtitleStatesChanged")), 0);
}

TEST(AppStateModel, UserAgentNamesTheVersionAndLinux)
{
    const QString agent = httpUserAgent();
    EXPECT_TRUE(agent.startsWith(QStringLiteral("Klemvo/"))) << agent.toStdString();
    EXPECT_TRUE(agent.endsWith(QStringLiteral(" (Linux)"))) << agent.toStdString();
    // Cuts off the 7 characters of the prefix and the 8 of the suffix. With version 1.2 the text
    // has 18 characters, and the 3 from position 7 are the version.
    const QString version = agent.mid(7, agent.size() - 7 - 8);
    // An application without a version reports 0, so the part after the slash is not empty.
    EXPECT_EQ(version, QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("0")
                                                                        : QCoreApplication::applicationVersion());
}

// The model's own watch-folder manager reads the model's settings store and
// runs its jobs on the model's queue.
TEST(AppStateModel, WatchFoldersUseTheModelsStoreAndQueue)
{
    Harness harness;
    WatchFolderConfig stored = WatchFolderConfig::defaultConfig();
    // Makes the stored configuration differ from the default, so the comparison below fails if the
    // model did not read the store.
    stored.failedKeys = {QStringLiteral("/w/a.mp4|1|1")};
    stored.save(*harness.defaults);
    AppState &app = harness.make();
    EXPECT_EQ(app.watchFolder().config(), stored);
    app.watchFolder().startIfEnabled();
    // The default configuration names no workspace, so starting ends with this status and puts no
    // finished-job handler on the queue.
    EXPECT_EQ(app.watchFolder().statusText(), QStringLiteral("未配置工作区"));
    EXPECT_FALSE(app.queue().jobFinishedHandler());
}
