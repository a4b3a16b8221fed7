/*
 * Sends clicks, keys, drags and drops to the main window's home cards, sidebar and toolbar, and to
 * the about view and shortcut sheet, then checks the model, the shown texts and the selection. The
 * fixture builds the model first and the windows on top of it, and takes them down in the reverse
 * order. Requests that would leave the window, such as revealing or opening a file, land in lists
 * the tests read back. Language, palette, version override and license folder are process-wide, so
 * a value changed by one test is put back by that test, by TearDown or by the next SetUp.
 */
#include "ShellHarness.h"
#include "ShellTestSupport.h"

#include "QueueTestFakes.h"

#include "app/AppInfo.h"
#include "app/ThemePalette.h"
#include "services/AppLanguage.h"
#include "transcode/queue/QueueManager.h"
#include "ui/shell/AboutView.h"
#include "ui/shell/toolbar/AppToolbar.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/shell/HomeIllustrations.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KeyboardShortcutsView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/SidebarView.h"
#include "ui/shell/WindowScenes.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using shelltest::waitUntil;

// The main window with this area's chrome; the desktop and the queue's
// popover are stand-ins that record what they were asked.
class Chrome : public ::testing::Test {
public:
    // The order matters: process-wide settings come first, then the model, then the windows that
    // refer to it. A fatal assertion here skips the test body but TearDown still runs, so TearDown
    // has to cope with pointers that were never filled.
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        // The expected texts in these tests are Simplified Chinese literals, so the language is
        // fixed before a view is built.
        AppLanguage::apply(AppLanguage::zhHans);
        ThemePalette::current() = ThemePalette::softGray();
        LicenseFiles::setDirectoryForTesting(QStringLiteral(KLEMVO_LICENSE_DIR));
        // The queue factory and the engine are put on the harness before make() is called. The
        // queue gets a log callback that discards its lines.
        harness.makeQueue = [this](TranscodeEngine &queueEngine) {
            QueueManager::Services services;
            services.log = [](KlemvoLogger::Level, const QString &) {};
            return std::make_unique<QueueManager>(queueEngine, services);
        };
        harness.engine = engine;
        app = harness.make();
        ShellViews::Services services;
        // These callbacks capture the fixture and append to its lists. That holds because TearDown
        // destroys the windows while the fixture is still alive.
        services.revealFiles = [this](const QList<QUrl> &urls) { revealed << urls; };
        services.openFile = [this](const QUrl &url) { opened << url; };
        services.queuePopover = [this](AppState &, QWidget *anchor) -> QWidget * {
            // Parenting the popover to its anchor button lets Qt delete it with the button if
            // nothing closed it earlier.
            auto *popover = new QWidget(anchor, Qt::Popup);
            popover->setObjectName(QStringLiteral("fakeQueuePopover"));
            popover->resize(360, 420);
            // A popup is a top-level window and is placed in screen coordinates, so the point 4
            // pixels below the anchor's lower edge is mapped from the anchor to the screen.
            popover->move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
            popover->show();
            // Counting creations lets a test notice a popover that was closed and made again,
            // which a look at the current pointer would miss.
            ++popoversMade;
            return popover;
        };
        windows = std::make_unique<WindowScenes>(*app, ShellViews::standard(std::move(services)));
        // The cast is unchecked and relies on the "main" scene being a MainWindow. A null result
        // stays null through static_cast, so the assertion after it still catches a window that
        // did not open.
        main = static_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        // The windows were built with a reference to the model, so they must be gone before it is.
        windows.reset();
        app.reset();
        // Passes nullopt, not the empty strings the version test uses, since an empty string is
        // itself an override that makes the version unknown.
        AppInfo::overrideForTesting(std::nullopt, std::nullopt);
        LicenseFiles::setDirectoryForTesting({});
    }

    // Writes a four-byte file and returns its URL. The QFile closes when it goes out of scope, so
    // the content is on disk before the caller uses the URL. Calling it again with the same name
    // overwrites the file and gives an equal URL.
    QUrl makeFile(const QString &name)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("clip");
        return QUrl::fromLocalFile(path);
    }

    RootView &root() { return *main->rootView(); }
    // The views are looked up afresh on each call instead of being kept, because the root view's
    // content can change between steps. The cast gives null when there is no such view or it has
    // another type, so a test asserts on the result where that is in question.
    HomeView *home() { return qobject_cast<HomeView *>(root().homeView()); }
    SidebarView *sidebar() { return qobject_cast<SidebarView *>(root().sidebarView()); }
    AppToolbar *toolbar() { return main->toolbar()->findChild<AppToolbar *>(); }

    // Walks the item list and not the selection set, so the names come out in list order whatever
    // order they were selected in. That lets tests compare against a fixed list.
    QStringList selectedNames()
    {
        QStringList names;
        for (const MediaItem &item : app->items()) {
            if (app->selectedIDs().contains(item.id))
                names << item.url.fileName();
        }
        return names;
    }

    // Four files a–d in convert mode with nothing selected.
    void importFour()
    {
        // The mode is entered first, so the files arrive with the convert list already in place.
        app->enterMode(AppState::Mode::convert);
        app->importURLs({makeFile(QStringLiteral("a.mp4")), makeFile(QStringLiteral("b.mp4")),
                         makeFile(QStringLiteral("c.mp4")), makeFile(QStringLiteral("d.mp4"))});
        // An import can leave the new files selected, so the selection is cleared to give the
        // click tests a known start.
        app->selectItem(std::nullopt);
        // processEvents does not deliver DeferredDelete events, so widgets given to deleteLater
        // are destroyed here explicitly. Otherwise replaced widgets could linger while the test
        // looks up rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns the first item with this file name, or a null QUuid when none is listed. Ids are
    // made on import, so tests name files and translate here.
    QUuid idOf(const QString &name)
    {
        for (const MediaItem &item : app->items()) {
            if (item.url.fileName() == name)
                return item.id;
        }
        return {};
    }

    // Clicks 4 pixels from the row's right edge at half its height. The assertion leaves only this
    // helper when the row is missing; the calling test runs on and fails at its own checks.
    void clickRow(const QString &name, Qt::KeyboardModifiers modifiers)
    {
        SidebarRow *row = sidebar()->row(idOf(name));
        ASSERT_NE(row, nullptr) << name.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, modifiers, QPoint(row->width() - 4, row->height() / 2));
    }

    // Imitates a drag by sending the enter event and then the drop straight to the widget, without
    // move events in between. As in a real drag, a refused enter means no drop is sent. Returns
    // true only if both events were accepted.
    static bool drop(QWidget *target, const QList<QUrl> &urls, QPoint at)
    {
        // The events keep just a pointer to this data, so it has to live until both have been
        // handled.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        return dropEvent.isAccepted();
    }

    // Members are destroyed in reverse order of declaration: windows go before the model, the
    // model before the harness and engine, and the folder with the files last.
    QTemporaryDir files;
    std::shared_ptr<queuetest::FakeEngine> engine = std::make_shared<queuetest::FakeEngine>();
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    // Owned by windows, and dangling once windows is reset.
    MainWindow *main = nullptr;
    QList<QUrl> revealed;
    QList<QUrl> opened;
    int popoversMade = 0;
};

// Saves the widget as a PNG in the test output folder. A failed write fails the test but does not
// stop it.
void saveShot(QWidget &widget, const QString &name)
{
    widget.resize(widget.size());
    // Lets pending layout and style work run before the picture is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png")));
}

} // namespace

// The names are out of alphabetical order on purpose of the check: a list sorted by name would
// start with "a-first.mp4" and fail. Starting from player mode shows that the card itself switches
// to convert.
TEST_F(Chrome, ThreeClipsDroppedOnTheConvertCardOpenConvertWithThemSelectedInDropOrder)
{
    ASSERT_NE(home(), nullptr);
    // The tests address cards by position: 0 is convert, 1 is subtitles and 2 is batch subtitles.
    ASSERT_EQ(home()->cards().size(), 3);
    const QList<QUrl> clips = {makeFile(QStringLiteral("b-second.mp4")), makeFile(QStringLiteral("a-first.mp4")),
                               makeFile(QStringLiteral("c-third.mp4"))};
    app->setMode(AppState::Mode::player);
    HomeCard *convert = home()->cards()[0];
    ASSERT_TRUE(drop(convert, clips, convert->rect().center()));

    EXPECT_EQ(app->mode(), AppState::Mode::convert);
    EXPECT_FALSE(app->isShowingHome());
    QStringList names;
    for (const MediaItem &item : app->items())
        names << item.url.fileName();
    EXPECT_EQ(names, (QStringList{"b-second.mp4", "a-first.mp4", "c-third.mp4"}));
    ASSERT_NE(sidebar(), nullptr);
    // The header appends the selected count after the file count; here both are 3, so the drop
    // selected what it imported.
    EXPECT_EQ(sidebar()->headerText(), QStringLiteral("文件 · 3  已选 3"));
    EXPECT_EQ(sidebar()->rows().size(), 3);
}

TEST_F(Chrome, HomeCardsHandFilesOverTheWayTheirModeExpects)
{
    const QUrl first = makeFile(QStringLiteral("first.mp4"));
    const QUrl second = makeFile(QStringLiteral("second.mp4"));

    // A click only enters the mode.
    QTest::mouseClick(home()->cards()[1], Qt::LeftButton, {}, home()->cards()[1]->rect().center());
    EXPECT_EQ(app->mode(), AppState::Mode::subtitles);
    EXPECT_TRUE(app->items().isEmpty());

    // The subtitle card selects the first dropped file, also one already listed.
    app->importURLs({second});
    app->setShowingHome(true);
    // One dropped file is already listed and one is new, so the list grows from 1 to 2 and not to
    // 3. The selection goes to "second.mp4" because it comes first in the drop, although it was
    // not the file added.
    ASSERT_TRUE(drop(home()->cards()[1], {second, first}, home()->cards()[1]->rect().center()));
    EXPECT_EQ(app->items().size(), 2);
    ASSERT_TRUE(app->selectedItem());
    EXPECT_EQ(app->selectedItem()->url.fileName(), QStringLiteral("second.mp4"));

    // The batch card hands everything to the batch pipeline.
    app->setShowingHome(true);
    // The second URL is the folder itself. One hand-over with two URLs shows that the card passes
    // the folder on unexpanded, and the convert list stays at 2 items.
    ASSERT_TRUE(drop(home()->cards()[2], {first, QUrl::fromLocalFile(files.path())}, home()->cards()[2]->rect().center()));
    EXPECT_EQ(app->mode(), AppState::Mode::batchSubtitles);
    ASSERT_EQ(harness.parts.batch->handed.size(), 1u);
    EXPECT_EQ(harness.parts.batch->handed[0].size(), 2);
    EXPECT_EQ(app->items().size(), 2);
}

// The point (2, 2) lies in the home view's margin, outside the cards. The view must turn the drag
// down there instead of picking a mode by itself.
TEST_F(Chrome, ADropBesideTheCardsIsRefused)
{
    EXPECT_FALSE(drop(home(), {makeFile(QStringLiteral("x.mp4"))}, QPoint(2, 2)));
    EXPECT_TRUE(app->isShowingHome());
    EXPECT_TRUE(app->items().isEmpty());
}

TEST_F(Chrome, HoverRisesTheCardOverItsAnimationAndDropTargetingShowsAtOnce)
{
    HomeCard *card = home()->cards()[0];
    // The enter event is sent directly, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    // The hovered flag is set at once while the progress takes time. Comparing with exactly 1.0
    // waits for the animation to land on its end value, not just near it; the way back to 0.0 is
    // checked likewise.
    EXPECT_TRUE(waitUntil([&] { return card->hoverProgress() == 1.0; }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_TRUE(waitUntil([&] { return card->hoverProgress() == 0.0; }));

    QMimeData data;
    data.setUrls({makeFile(QStringLiteral("y.mp4"))});
    QDragEnterEvent dragEnter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &dragEnter);
    // Checked without waiting, since drop feedback must be there as soon as the drag enters.
    EXPECT_TRUE(card->isDropTargeted());
    QDragLeaveEvent dragLeave;
    QApplication::sendEvent(card, &dragLeave);
    EXPECT_FALSE(card->isDropTargeted());
}

TEST_F(Chrome, RowClicksFollowShiftThenCtrl)
{
    // One row of the table: before builds the starting selection and anchor, then clicked is
    // clicked with modifiers, and selected lists the expected names in list order.
    struct Case {
        const char *name;
        std::function<void(Chrome &)> before;
        const char *clicked;
        Qt::KeyboardModifiers modifiers;
        QStringList selected;
    };
    // The third case traces the anchor: a plain click selects a, Ctrl on c makes {a, c} and moves
    // the anchor to c, and Shift+Ctrl on d adds the range c to d. The result is {a, c, d}; b stays
    // out because the range starts at c and not at a.
    const Case cases[] = {
        {"plain click selects one", [](Chrome &t) { t.clickRow("b.mp4", {}); }, "d.mp4", Qt::NoModifier, {"d.mp4"}},
        {"shift extends from the anchor", [](Chrome &t) { t.clickRow("b.mp4", {}); }, "d.mp4", Qt::ShiftModifier,
         {"b.mp4", "c.mp4", "d.mp4"}},
        {"shift beats ctrl: shift+ctrl adds the range",
         [](Chrome &t) {
             t.clickRow("a.mp4", {});
             t.clickRow("c.mp4", Qt::ControlModifier);
         },
         "d.mp4", Qt::ShiftModifier | Qt::ControlModifier, {"a.mp4", "c.mp4", "d.mp4"}},
        {"ctrl on the only selected row empties the selection", [](Chrome &t) { t.clickRow("b.mp4", {}); }, "b.mp4",
         Qt::ControlModifier, {}},
        {"shift with the anchor hidden by the search selects only the row",
         [](Chrome &t) {
             // The search "c" leaves only c.mp4 listed, so the anchor a has no visible row to
             // start a range from.
             t.clickRow("a.mp4", {});
             t.app->setSearchText(QStringLiteral("c"));
         },
         "c.mp4", Qt::ShiftModifier, {"c.mp4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no filter and newly imported items, so neither the search text nor
        // the selection and anchor of an earlier case can affect it.
        app->setSearchText({});
        app->setItems({});
        importFour();
        c.before(*this);
        clickRow(QString::fromUtf8(c.clicked), c.modifiers);
        EXPECT_EQ(selectedNames(), c.selected);
        if (c.selected.isEmpty()) {
            EXPECT_EQ(app->selectedID(), std::nullopt) << "no selection leaves no focus";
        }
    }
}

// Ctrl+A is tried in four situations: focus in the workspace, focus in the search field, another
// window in front, and an empty filtered list. The selection in the model tells who acted on the
// key.
TEST_F(Chrome, CtrlASelectsTheListedFilesOnlyWhereItShould)
{
    importFour();
    main->show();
    main->activateWindow();
    // Keyboard focus and shortcuts depend on the active window, and activation is asynchronous, so
    // the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_NE(sidebar(), nullptr);
    QLineEdit *search = toolbar()->searchField();
    search->setText(QStringLiteral("mp4"));
    // QLineEdit::setText does not emit textEdited, the signal for typing, so the model's filter is
    // set as well. "mp4" matches the four imported names, hence the 4 selected ids below.
    app->setSearchText(QStringLiteral("mp4"));
    QWidget *workspace = root().modeWorkspace();
    workspace->setFocusPolicy(Qt::StrongFocus);

    // Ctrl+Shift+A passes; Ctrl+A selects.
    workspace->setFocus();
    QTest::keyClick(workspace, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    QTest::keyClick(workspace, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(app->selectedIDs().size(), 4);

    // The focused search field keeps Ctrl+A and selects its text.
    app->selectItem(std::nullopt);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(search->selectedText(), QStringLiteral("mp4"));
    EXPECT_TRUE(app->selectedIDs().isEmpty());

    // Another window in front: passes.
    QWidget settings;
    auto *field = new QLineEdit(&settings);
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    field->setFocus();
    QTest::keyClick(&settings, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    settings.close();

    // An empty filtered list: consumed, nothing changes.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    app->setSearchText(QStringLiteral("nothing matches"));
    workspace->setFocus();
    int reached = 0;
    // Counts presses of A that arrive at the workspace. It returns false so that it only watches
    // and lets the event continue. A count of 0 therefore means the key was consumed before the
    // workspace received it.
    struct Recorder : QObject {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_A)
                ++*count;
            return false;
        }
    } recorder;
    recorder.count = &reached;
    workspace->installEventFilter(&recorder);
    QTest::keyClick(workspace, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    workspace->removeEventFilter(&recorder);
}

TEST_F(Chrome, SidebarMenuActsOnItsRowAndTheFooterShowsTheVersion)
{
    importFour();
    clickRow(QStringLiteral("a.mp4"), {});
    // The row acted on is c while a is selected. Reveal and remove must go by the id they are
    // given, so the revealed file is c, and removing c leaves a selected.
    sidebar()->revealItem(idOf(QStringLiteral("c.mp4")));
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed[0].fileName(), QStringLiteral("c.mp4"));
    sidebar()->removeItem(idOf(QStringLiteral("c.mp4")));
    EXPECT_EQ(app->items().size(), 3);
    EXPECT_EQ(selectedNames(), QStringList{"a.mp4"});
    // With a single file selected the header carries no selected count, unlike the header after
    // three files were dropped.
    EXPECT_EQ(sidebar()->headerText(), QStringLiteral("文件 · 3"));

    AppInfo::overrideForTesting(QStringLiteral("1.4.2"), QString());
    EXPECT_EQ(SidebarView::versionText(), QStringLiteral("v1.4.2"));
    EXPECT_EQ(AboutView::versionText(), QStringLiteral("版本 1.4.2"));
    // An empty version is shown as a placeholder, and the two views use different ones: "--" in
    // the sidebar and a dash after the label in the about view.
    AppInfo::overrideForTesting(QString(), QString());
    EXPECT_EQ(SidebarView::versionText(), QStringLiteral("--"));
    EXPECT_EQ(AboutView::versionText(), QStringLiteral("版本 —"));
}

TEST_F(Chrome, QueueButtonCountsJobsAndClearsTheBadgeOnlyWhenItOpensThePopover)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QueueManager &queue = app->queue();
    QueuePopoverButton *button = toolbar()->queueButton();
    EXPECT_EQ(button->labelText(), QStringLiteral("队列 · 0"));
    EXPECT_EQ(button->badgeCount(), 0);
    for (int i = 0; i < 3; ++i) {
        auto job = std::make_shared<TranscodeJob>(MediaItem::make(makeFile(QStringLiteral("q%1.mp4").arg(i))),
                                                  QUrl::fromLocalFile(files.filePath(QStringLiteral("o%1.mkv").arg(i))),
                                                  TranscodeOperation::remux(QStringLiteral("mkv"), {}), false);
        queue.enqueue(job);
        // The jobs are ended by hand but stay listed, so the label still counts 3.
        job->setStatus(TranscodeJobStatus::cancelled());
    }
    // Set directly so that the badge has a known value of 2, whatever cancelling the jobs did to
    // the count.
    queue.setUnseenFinishedCount(2);
    EXPECT_EQ(button->labelText(), QStringLiteral("队列 · 3"));
    EXPECT_EQ(button->badgeCount(), 2);

    // Presented from elsewhere ("查看队列"): the badge stays.
    app->setQueuePopoverPresented(true);
    ASSERT_TRUE(waitUntil([&] { return button->popover() && button->popover()->isVisible(); }));
    EXPECT_EQ(queue.unseenFinishedCount(), 2);
    app->setQueuePopoverPresented(false);
    ASSERT_TRUE(waitUntil([&] { return !button->popover(); }));

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitUntil([&] { return button->popover() && button->popover()->isVisible(); }));
    EXPECT_TRUE(app->isQueuePopoverPresented());
    EXPECT_EQ(queue.unseenFinishedCount(), 0);
    EXPECT_EQ(button->badgeCount(), 0);

    // The click that closes the popover does not open it again.
    const int made = popoversMade;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !app->isQueuePopoverPresented(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isQueuePopoverPresented());
    EXPECT_EQ(popoversMade, made);
    EXPECT_EQ(button->popover(), nullptr);
}

TEST_F(Chrome, AQueueAskedForWhileTheToolbarWasHiddenDoesNotSwallowTheNextClick)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QueuePopoverButton *button = toolbar()->queueButton();
    // Asked for while the toolbar is away (专注 hides it): nothing can open.
    main->toolbar()->hide();
    // The model now says "presented" although no popover could be made. If that request were left
    // standing, the next click would count as closing and appear to do nothing.
    app->setQueuePopoverPresented(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->popover(), nullptr);
    main->toolbar()->show();
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));

    // One click opens the queue, the next closes it.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitUntil([&] { return button->popover() && button->popover()->isVisible(); }));
    EXPECT_TRUE(app->isQueuePopoverPresented());
    // Closes the popover itself and not through the model, so the model's flag has to follow the
    // popover.
    button->popover()->close();
    ASSERT_TRUE(waitUntil([&] { return !app->isQueuePopoverPresented(); }));
    EXPECT_EQ(button->popover(), nullptr);
}

TEST_F(Chrome, ToolbarShowsWhatTheModeAndHomeAllowAndKeepsTheSearchText)
{
    AppToolbar *bar = toolbar();
    ASSERT_NE(bar, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // Home (in convert mode): only the queue and settings buttons.
    EXPECT_FALSE(bar->homeButton()->isVisible());
    EXPECT_FALSE(bar->searchBox()->isVisible());
    EXPECT_TRUE(bar->queueButton()->isVisible());
    EXPECT_TRUE(bar->settingsButton()->isVisible());
    EXPECT_EQ(bar->settingsButton()->toolTip(), QStringLiteral("设置（Ctrl+,）"));

    app->enterMode(AppState::Mode::convert);
    EXPECT_TRUE(bar->homeButton()->isVisible());
    EXPECT_EQ(bar->titleLabel()->text(), AppState::modeTitle(AppState::Mode::convert));
    EXPECT_TRUE(bar->importButton()->isVisible());
    EXPECT_TRUE(bar->searchBox()->isVisible());
    // The letters are typed as key events, so the path from the field to the model is covered too.
    QTest::keyClicks(bar->searchField(), QStringLiteral("ab"));
    EXPECT_EQ(app->searchText(), QStringLiteral("ab"));

    // The search box is hidden in player mode and on the home screen, but the text "ab" must
    // survive both, which the check after the home click shows.
    app->enterMode(AppState::Mode::player);
    EXPECT_FALSE(bar->importButton()->isVisible());
    EXPECT_FALSE(bar->searchBox()->isVisible());
    QTest::mouseClick(bar->homeButton(), Qt::LeftButton);
    EXPECT_TRUE(app->isShowingHome());
    EXPECT_EQ(app->searchText(), QStringLiteral("ab"));

    QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
    // The window is looked up by its scene name, so non-null means the click really opened it.
    EXPECT_NE(windows->window(QStringLiteral("settings")), nullptr);
}

TEST_F(Chrome, NoticesAreShownVerbatimAndOnlyValidUtf8Counts)
{
    AboutView about([this](const QUrl &url) { opened << url; });
    ASSERT_GE(about.licenses().size(), 3);
    EXPECT_EQ(about.licenses()[0].id, QStringLiteral("ffmpeg"));
    EXPECT_EQ(about.licenses()[0].licenseType, QStringLiteral("GPL 2.0+"));
    EXPECT_EQ(about.licenses()[1].id, QStringLiteral("sourcehansans"));
    EXPECT_EQ(about.licenses()[2].id, QStringLiteral("localai"));
    // Dividers stand only between rows: three licenses would give two.
    EXPECT_EQ(about.dividers().size(), about.licenses().size() - 1);

    // The shipped notice, raw Markdown and all.
    QFile shipped(LicenseFiles::locate(QStringLiteral("FFMPEG-LICENSE"), QStringLiteral("md")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "the notices sit beside the built program";
    const QString expected = QString::fromUtf8(shipped.readAll());
    // Makes sure the source has the heading mark. Without it, the later check that the rendered
    // text lacks "# FFmpeg" would pass without proving anything.
    ASSERT_TRUE(expected.contains(QStringLiteral("# FFmpeg")));
    QTest::mouseClick(about.rows()[0], Qt::LeftButton);
    ASSERT_NE(about.presentedSheet(), nullptr);
    EXPECT_EQ(about.presentedSheet()->noticeText(), expected);
    // Rendered, not shown as Markdown source: the title without its "# ",
    // emphasis without its asterisks.
    const QString shown = about.presentedSheet()->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("FFmpeg"))) << shown.left(40).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("# FFmpeg")));
    EXPECT_FALSE(shown.contains(QStringLiteral("**")));
    ASSERT_NE(about.presentedSheet()->fullTextButton(), nullptr);
    EXPECT_EQ(about.presentedSheet()->fullTextButton()->text(), QStringLiteral("在系统默认应用中查看 GPL 2.0+ 完整法律文本"));
    QTest::mouseClick(about.presentedSheet()->fullTextButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fileName(), QStringLiteral("GPL-2.txt"));
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    QTest::mouseClick(about.presentedSheet()->doneButton(), Qt::LeftButton);
    // The sheet is not necessarily gone when the click returns, so the test waits for the view to
    // drop its pointer.
    EXPECT_TRUE(waitUntil([&] { return about.presentedSheet() == nullptr; }));

    // The second and third rows ship no full text.
    about.select(1);
    ASSERT_NE(about.presentedSheet(), nullptr);
    EXPECT_EQ(about.presentedSheet()->fullTextButton(), nullptr);
    about.presentedSheet()->reject();
    EXPECT_TRUE(waitUntil([&] { return about.presentedSheet() == nullptr; }));

    // A Latin-1 notice and a missing full text, from a folder of our own.
    QTemporaryDir folder;
    QFile latin1(folder.filePath(QStringLiteral("FFMPEG-LICENSE.md")));
    ASSERT_TRUE(latin1.open(QIODevice::WriteOnly));
    latin1.write("Copyright \xa9 FFmpeg\n");
    latin1.close();
    // The view is kept and only the folder changes, so the notice has to be read at selection
    // time. TearDown resets the folder.
    LicenseFiles::setDirectoryForTesting(folder.path());
    about.select(0);
    ASSERT_NE(about.presentedSheet(), nullptr);
    EXPECT_EQ(about.presentedSheet()->noticeText(), QStringLiteral("找不到许可证说明文件（FFMPEG-LICENSE.md）"));
    // This folder has no full text, so nothing may be opened and the count stays at the 1 from the
    // earlier click.
    about.presentedSheet()->openFullText();
    EXPECT_EQ(opened.size(), 1);
    // Selected while the previous sheet is still up, so the view must present the new one. A
    // missing notice gives the same kind of message as an undecodable one, with its own file name.
    about.select(2);
    EXPECT_EQ(about.presentedSheet()->noticeText(), QStringLiteral("找不到许可证说明文件（THIRD-PARTY-LOCAL-AI.md）"));
}

TEST_F(Chrome, CheatSheetUsesLinuxKeysAndKeepsItsColumnsInEveryLanguage)
{
    const auto sections = KeyboardShortcutsView::sections();
    ASSERT_EQ(sections.size(), 5);
    QStringList caps;
    for (const auto &section : sections)
        for (const auto &item : section.items)
            caps << item.keys;
    // QStringList::contains compares whole entries, so this finds a cap that is exactly one of
    // these signs, not one that merely includes it.
    for (const char *macKey : {"⌘", "⌥", "⇧", "⌃", "⌫", "↩", "esc"})
        EXPECT_FALSE(caps.contains(QString::fromUtf8(macKey))) << macKey;
    const auto &alignment = sections[3].items[0];
    EXPECT_EQ(alignment.keys, (QStringList{"Ctrl", "Shift", "L"}));
    EXPECT_EQ(sections[4].items[1].note, QStringLiteral("Delete 键同样可用"));

    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
        AppLanguage::apply(language);
        KeyboardShortcutsView sheet;
        // The parent widget shows which column a card sits in: two sections on the right, three on
        // the left, the same in both languages.
        for (auto id : {KeyboardShortcutsView::SectionID::subtitleList, KeyboardShortcutsView::SectionID::fileList})
            EXPECT_EQ(sheet.card(id)->parentWidget(), sheet.rightColumn());
        for (auto id : {KeyboardShortcutsView::SectionID::general, KeyboardShortcutsView::SectionID::alignment,
                        KeyboardShortcutsView::SectionID::edit})
            EXPECT_EQ(sheet.card(id)->parentWidget(), sheet.leftColumn());
    }
    AppLanguage::apply(AppLanguage::zhHans);
}

TEST_F(Chrome, CueBlocksNeverGoNegative)
{
    // At 132 the four blocks take 30 + 40 + 30 + 20 = 120, which leaves 12. At 6 there is no room
    // left, and the widths stop at 0.
    EXPECT_EQ(HomeIllustrations::cueBlockWidths(132), (QList<qreal>{30, 40, 30, 20}));
    EXPECT_EQ(HomeIllustrations::cueBlockWidths(6), (QList<qreal>{0, 0, 0, 0}));
    // The fold follows the width, the corner radius does not.
    const QPainterPath glyph = HomeIllustrations::foldedCorner(QRectF(0, 0, 60, 76));
    // Element 0 is the path's start. The fold is 18 for a width of 60: the top edge ends at 60 -
    // 18 = 42 and the cut meets the right side 18 below the top.
    EXPECT_EQ(glyph.elementAt(1), QPointF(42, 0));
    EXPECT_EQ(glyph.elementAt(2), QPointF(60, 18));
}

// Pictures of the home screen, the sidebar and the cheat sheet in both
// themes, for a person to look at.
TEST_F(Chrome, Screenshots)
{
    // The pictures are not compared with anything; the test fails only if a window does not show
    // or a file cannot be saved. Theme and language go into the file names so that the passes do
    // not overwrite each other.
    for (ThemeKind theme : {ThemeKind::softGray, ThemeKind::dark}) {
        const QString suffix = themekind::rawValue(theme);
        app->setTheme(theme);
        app->setShowingHome(true);
        main->resize(1280, 820);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        saveShot(*main, QStringLiteral("chrome-home-") + suffix);
        // The second theme would otherwise start with the four files of the first one still
        // listed.
        app->setItems({});
        importFour();
        app->selectItems({idOf(QStringLiteral("b.mp4")), idOf(QStringLiteral("c.mp4"))});
        saveShot(*main, QStringLiteral("chrome-sidebar-") + suffix);
        for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
            AppLanguage::apply(language);
            KeyboardShortcutsView sheet;
            sheet.resize(700, 520);
            sheet.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            saveShot(sheet, QStringLiteral("chrome-shortcuts-") + suffix + QLatin1Char('-') + language.rawValue());
        }
        // Restored before the about view is built, so its picture is in Chinese in both themes.
        AppLanguage::apply(AppLanguage::zhHans);
        AboutView about({});
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        saveShot(about, QStringLiteral("chrome-about-") + suffix);
    }
}

// The footer's hint is read whole in every language, beside the version.
TEST_F(Chrome, TheSidebarFooterHintFitsInEveryLanguage)
{
    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        AppLanguage::apply(language);
        SidebarView sidebar(*app, [](const QList<QUrl> &) {});
        // Keeps the width the sidebar gives itself, since that is what limits the hint, and sets
        // only a height.
        sidebar.resize(sidebar.width(), 600);
        sidebar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
        auto *hint = sidebar.findChild<ElidedLabel *>(QStringLiteral("sidebarDropHint"));
        ASSERT_TRUE(hint);
        // Measures the text in the label's own font. While the result is no larger than the
        // label's width, nothing needs to be elided.
        EXPECT_LE(QFontMetrics(hint->font()).horizontalAdvance(hint->text()), hint->width())
            << language.rawValue().toStdString() << ": " << hint->text().toStdString();
    }
    AppLanguage::apply(AppLanguage::zhHans);
}
