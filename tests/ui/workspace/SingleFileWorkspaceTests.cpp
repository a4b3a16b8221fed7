/*
 * Checks the workspace shown for one media file, in its edit kind and its subtitle kind, and the
 * view shown when there is no file. The tests write media metadata by hand, put the items into a
 * real AppState over a fake player, and then change either the model or press the buttons and read
 * the result back from the widgets. Changes to the model may reach a view later, so several checks
 * poll with waitFor before they read. One group builds the workspace directly; another goes
 * through the main window, where switching mode or theme replaces the workspace, so it has to be
 * looked up again.
 */
#include "FakeMediaPlayer.h"
#include "InstantProbes.h"
#include "SheetTestKit.h"
#include "ShellHarness.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "media/FFmpegDecoders.h"
#include "playback/PreviewProxyCache.h"
#include "ui/playback/PlaybackTransportBar.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/widgets/PrimaryButton.h"
#include "ui/subtitles/emptyeditor/SubtitleEmptyEditorView.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ViewStyle.h"
#include "workspace/PreviewViewState.h"
#include "ui/workspace/EditModeView.h"
#include "ui/cut/EditPanelView.h"
#include "ui/workspace/EmptyStateView.h"
#include "ui/widgets/EmptyWorkspaceView.h"
#include "ui/workspace/SubtitleModeView.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = SingleFileWorkspace::Kind;
using Area = SingleFileWorkspace::Area;

// Selects the metadata that clip() writes. With none the item carries no metadata at all, which
// the workspace shows as still loading.
enum class Probe { none, playable, proxyOnly, unsupported };

// Builds an item from a path without creating or reading the file, so every property the workspace
// judges by comes from the assignments below.
MediaItem clip(const QString &path, Probe probe)
{
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(path));
    if (probe == Probe::none)
        return item;
    MediaMetadata metadata;
    // False for both proxyOnly and unsupported, so these two differ from each other only in the
    // codec name. That lets the tests tell a file that needs a proxy from one that cannot be
    // handled.
    metadata.isPlayable = probe == Probe::playable;
    metadata.containerFormat =
        probe == Probe::playable ? QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2") : QStringLiteral("matroska,webm");
    // H.264 is expected to be in the fallback decoder list that SetUp installs, and NoSuchCodec is
    // in no list, which leads to the format notice.
    metadata.videoCodec = probe == Probe::unsupported ? QStringLiteral("NoSuchCodec") : QStringLiteral("H.264");
    metadata.width = 1280;
    metadata.height = 720;
    // Together with the size above this gives the summary "1280×720 · 00:08" that the first test
    // compares letter by letter.
    metadata.duration = 8;
    item.metadata = metadata;
    return item;
}

// The last cue ends at 7 seconds, inside the 8 seconds that clip() gives each item with metadata.
const QString threeCues = QStringLiteral("1\n00:00:01,000 --> 00:00:02,500\n第一句\n\n"
                                         "2\n00:00:03,000 --> 00:00:04,500\n第二句\n\n"
                                         "3\n00:00:05,000 --> 00:00:07,000\n第三句\n");

// The application model over a fake player (the real controller around
// it), real subtitle documents and a dialog that records what it was asked.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decoder source is static and so shared by the whole process. Fixing it to the
        // fallback list keeps the results independent of the ffmpeg installed on the machine.
        FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
        AppState::Dependencies deps;
        deps.engine = FFmpegTranscodeEngine::shared();
        deps.defaults = &defaults;
        deps.log = [](KlemvoLogger::Level, const QString &) {};
        deps.probes = testsupport::instantProbes();
        deps.player = std::make_unique<FakeMediaPlayer>();
        PreviewProxyCache::Environment env;
        // The cache lives in the test's temporary directory and goes away with it.
        env.folder = dir.filePath(QStringLiteral("cache"));
        // Reports no ffmpeg, so the cache has no program with which to make a proxy. The proxyOnly
        // item must get its workspace without a finished proxy.
        env.ffmpegPath = [] { return std::optional<QString>(); };
        env.log = [](const QString &) {};
        deps.proxyCache = std::make_shared<PreviewProxyCache>(env);
        deps.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        // The dependencies hold the player in a unique_ptr, so they can only be moved in; deps is
        // not used after this line.
        app = std::make_unique<AppState>(std::move(deps));
        app->setOpenPanelPresenter(openPanel);
        // A known starting density, so that no test depends on a default. The layout test replaces
        // it before it makes its views.
        app->setSubtitleLayoutDensity(SubtitleLayoutDensity::roomy);
    }
    void TearDown() override
    {
        // The model ends while the fixed decoder list still stands; only then is the static source
        // emptied, so that later tests in the process do not inherit it.
        app.reset();
        FFmpegDecoders::setSource({});
    }

    // Appends to the current list by writing the whole list back and leaves the selection alone.
    // The returned copy carries the same id as the listed item, which is how the tests select it
    // later.
    MediaItem add(const QString &name, Probe probe)
    {
        const MediaItem item = clip(dir.filePath(name), probe);
        QList<MediaItem> items = app->items();
        items.append(item);
        app->setItems(items);
        return item;
    }

    // The window callbacks only note the id they were given. No preview window ever exists here,
    // so what the tests see of it is the flag in the model and these two lists.
    SingleFileWorkspace::Services services()
    {
        SingleFileWorkspace::Services result;
        result.openWindow = [this](const QString &id) { opened << id; };
        result.closeWindow = [this](const QString &id) { closed << id; };
        result.defaults = &defaults;
        return result;
    }

    // The workspace keeps working on the fixture's model, so the caller must let go of it before
    // TearDown resets app. A local variable in the test body does that.
    std::unique_ptr<SingleFileWorkspace> show(Kind kind)
    {
        auto workspace = std::make_unique<SingleFileWorkspace>(*app, kind, services());
        viewstyle::setBackground(workspace.get(), ThemePalette::current().windowBackground);
        workspace->resize(1280, 760);
        workspace->show();
        return workspace;
    }

    QTemporaryDir dir;
    // Its initializer reads dir, so dir has to be declared first. The model is given a pointer to
    // this object, so it must also outlive app.
    SettingsStore defaults{dir.filePath(QStringLiteral("settings.json"))};
    // Shared with the model: the view asks through the model, and the test reads the recorded
    // requests here.
    std::shared_ptr<shelltest::RecordingOpenPanel> openPanel = std::make_shared<shelltest::RecordingOpenPanel>();
    std::unique_ptr<AppState> app;
    QStringList opened;
    QStringList closed;
};

// Gives an empty string both when the label is missing and when it is hidden, so an empty expected
// text means that no notice is on screen. A widget is visible only once its parents are shown, so
// root must have been shown before.
QString noticeText(QWidget &root)
{
    auto *label = root.findChild<QLabel *>(QStringLiteral("noticeMessage"));
    return label && label->isVisible() ? label->text() : QString();
}

QString kindName(Kind kind) { return kind == Kind::edit ? QStringLiteral("edit") : QStringLiteral("subtitles"); }

// Runs six selections for both kinds, twelve rounds in all. Each round selects first and builds a
// new workspace afterwards, so this covers the state a workspace starts in; following a live
// change is left to the tests below.
TEST_F(WorkspaceTest, TheModeAreaFollowsTheSelectionInBothKinds)
{
    const MediaItem playable = add(QStringLiteral("playable.mp4"), Probe::playable);
    const MediaItem other = add(QStringLiteral("other.mp4"), Probe::playable);
    const MediaItem loading = add(QStringLiteral("loading.mp4"), Probe::none);
    const MediaItem proxyOnly = add(QStringLiteral("proxy.mkv"), Probe::proxyOnly);
    const MediaItem unsupported = add(QStringLiteral("odd.mkv"), Probe::unsupported);
    // Cues in every document: the export button still keeps away from files it cannot burn.
    for (const MediaItem &item : app->items())
        app->subtitleState(item.id)->loadSRTText(threeCues, QStringLiteral("a.srt"));

    // One selection and what each kind must show for it. The expected export button counts for the
    // subtitle kind only, since the edit kind never shows one.
    struct Case {
        const char *name;
        std::function<void()> select;
        Area editArea;
        Area subtitleArea;
        QString editNotice;
        QString subtitleNotice;
        bool exportButton;
    };
    const QString editNotice = QStringLiteral("当前视频格式暂不支持内置剪辑");
    const QString subtitleNotice = QStringLiteral("当前视频格式暂不支持字幕预览与烧录");
    const QString several = QStringLiteral("已选 3 个文件，剪辑和字幕只能逐个处理");
    // The order matters a little: "none" comes right after three files were selected, so clearing
    // the selection must also clear the set and not only the focused file.
    const std::vector<Case> cases = {
        // The focused file is one of the three: the notice still wins.
        {"three selected",
         [&] {
             app->setSelectedIDs({playable.id, other.id, proxyOnly.id});
             app->setSelectedID(playable.id);
         },
         Area::multipleSelection, Area::multipleSelection, several, several, false},
        {"none", [&] { app->selectItem(std::nullopt); }, Area::empty, Area::empty, {}, {}, false},
        {"no metadata", [&] { app->selectItem(loading.id); }, Area::loading, Area::loading, {}, {}, false},
        // A video ffmpeg decodes in a container the player needs a proxy for
        // is cut as well as subtitled.
        {"proxy only", [&] { app->selectItem(proxyOnly.id); }, Area::workspace, Area::workspace, {}, {}, true},
        {"unsupported", [&] { app->selectItem(unsupported.id); }, Area::formatNotice, Area::formatNotice, editNotice,
         subtitleNotice, false},
        {"playable", [&] { app->selectItem(playable.id); }, Area::workspace, Area::workspace, {}, {}, true},
    };
    for (const Kind kind : {Kind::edit, Kind::subtitles}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + kindName(kind).toStdString());
            c.select();
            const auto view = show(kind);
            const Area area = kind == Kind::edit ? c.editArea : c.subtitleArea;
            // The checks below derive their expectations from the area, so a wrong one ends the
            // test here and does not produce a row of follow-on failures.
            ASSERT_EQ(view->area(), area);
            EXPECT_EQ(noticeText(*view), kind == Kind::edit ? c.editNotice : c.subtitleNotice);
            QWidget *info = view->fileInfoLine();
            // Loading and the format notice both still concern one particular file, so the info
            // line is expected there too, and not just in the full workspace.
            const bool hasFile = area != Area::multipleSelection && area != Area::empty;
            EXPECT_EQ(info != nullptr, hasFile);
            if (hasFile) {
                // The summary stands whatever the file's state.
                EXPECT_EQ(view->summaryLabel()->text(), area == Area::loading ? QStringLiteral("读取中…")
                                                                               : QStringLiteral("1280×720 · 00:08"));
                EXPECT_EQ(view->detailsButton() != nullptr, area != Area::loading);
                EXPECT_EQ(view->importBar() != nullptr, kind == Kind::subtitles);
            }
            auto *loadingText = view->findChild<QLabel *>(QStringLiteral("loadingText"));
            EXPECT_EQ(loadingText != nullptr, area == Area::loading);
            // The picture only for what the player can reach in the mode.
            const bool full = area == Area::workspace;
            // The accessors return null for parts that the area does not have, so these checks ask
            // whether a part exists and not whether it is visible.
            EXPECT_EQ(view->editStage() != nullptr, kind == Kind::edit && full);
            EXPECT_EQ(view->editPanel() != nullptr, kind == Kind::edit && full);
            EXPECT_EQ(view->subtitlePreviewBox() != nullptr, kind == Kind::subtitles && full);
            EXPECT_EQ(view->subtitlePanel() != nullptr, kind == Kind::subtitles && full);
            EXPECT_EQ(view->cueEditor() != nullptr, kind == Kind::subtitles && full);
            // isHidden() reads the button's own flag, whatever its parents do. A missing button
            // and a hidden one both count as not shown.
            const bool exportShown = view->exportVideoButton() && !view->exportVideoButton()->isHidden();
            EXPECT_EQ(exportShown, kind == Kind::subtitles && c.exportButton);
            if (area == Area::empty) {
                if (kind == Kind::edit) {
                    auto *empty = view->findChild<EmptyWorkspaceView *>();
                    ASSERT_TRUE(empty);
                    QTest::mouseClick(empty->chooseButton(), Qt::LeftButton);
                    // back() on an empty list is undefined, so the request must be known to exist
                    // before it is read.
                    ASSERT_FALSE(openPanel->requests.empty());
                    EXPECT_FALSE(openPanel->requests.back().allowsMultipleSelection) << "one file to cut";
                    EXPECT_FALSE(view->findChild<SubtitleEmptyEditorView *>());
                } else {
                    EXPECT_TRUE(view->findChild<SubtitleEmptyEditorView *>());
                    EXPECT_FALSE(view->findChild<EmptyWorkspaceView *>());
                }
            }
            // Pictures all six subtitle cases but only the two notice cases of the edit kind,
            // eight files in all. Spaces in the case name become dashes, as in
            // single-file-edit-three-selected.
            if (kind == Kind::subtitles || area == Area::multipleSelection || area == Area::formatNotice)
                sheettest::screenshot(*view, QStringLiteral("single-file-%1-%2")
                                                 .arg(kindName(kind), QString::fromLatin1(c.name).replace(' ', '-')));
        }
    }
}

// Starts in edit mode so that the jump to convert is a real change, and checks that the jump
// leaves both the selected set and the focused file as they were.
TEST_F(WorkspaceTest, SeveralSelectedLeadToTheConvertTabWithTheSelectionKept)
{
    const MediaItem a = add(QStringLiteral("a.mp4"), Probe::playable);
    const MediaItem b = add(QStringLiteral("b.mp4"), Probe::playable);
    app->setSelectedIDs({a.id, b.id});
    // The focused file is one of the selected ones. It would fill a workspace by itself, but the
    // size of the set decides.
    app->setSelectedID(a.id);
    app->setMode(AppState::Mode::edit);
    const auto view = show(Kind::edit);
    EXPECT_EQ(noticeText(*view), QStringLiteral("已选 2 个文件，剪辑和字幕只能逐个处理"));
    auto *go = view->findChild<QPushButton *>(QStringLiteral("goToConvert"));
    ASSERT_TRUE(go);
    QTest::mouseClick(go, Qt::LeftButton);
    EXPECT_EQ(app->mode(), AppState::Mode::convert);
    EXPECT_EQ(app->selectedIDs(), (QSet<QUuid>{a.id, b.id}));
    EXPECT_EQ(app->selectedID(), a.id);

    // One of them deselected elsewhere: the file's workspace takes the notice's place.
    app->setSelectedIDs({a.id});
    // The same live view has to change its area here, and it may do so only after the event loop
    // has run, so the check polls.
    ASSERT_TRUE(sheettest::waitFor([&] { return view->area() == Area::workspace; }));
    EXPECT_TRUE(view->editPanel());
}

// Follows one live workspace while its document goes from no cues to one cue and back to none.
TEST_F(WorkspaceTest, TheExportButtonComesWithTheFirstCueAndAsksForTheSheet)
{
    const MediaItem item = add(QStringLiteral("clip.mp4"), Probe::playable);
    app->selectItem(item.id);
    const auto view = show(Kind::subtitles);
    // This pointer is kept for the whole test, so the workspace must show and hide the same button
    // and not make a new one when the cues change.
    PrimaryButton *button = view->exportVideoButton();
    ASSERT_TRUE(button);
    // The button exists from the start and is merely hidden while the document is empty, so its
    // text and tooltip can be read before any cue is there.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("压制视频"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("设置容器格式/分辨率后，烧录字幕并导出成新视频"));

    SubtitleState *document = app->subtitleState(item.id);
    document->loadSRTText(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n你好\n"), QStringLiteral("a.srt"));
    ASSERT_TRUE(sheettest::waitFor([&] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(app->isSubtitleExportSheetPresented());

    // Emptying the list must hide the button again; having had a cue once is not enough to keep
    // it.
    document->setCues({});
    EXPECT_TRUE(sheettest::waitFor([&] { return !button->isVisible(); }));
}

// Both workspaces are built on one model, so a click in the subtitle one has to reach the buttons
// of the edit one through the density stored there.
TEST_F(WorkspaceTest, TheLayoutButtonAlternatesTheDensityAndEveryCommandFollows)
{
    const MediaItem item = add(QStringLiteral("clip.mp4"), Probe::playable);
    app->selectItem(item.id);
    // Set before the views are made, so the first click must lead to roomy and the three clicks
    // give roomy, compact, roomy.
    app->setSubtitleLayoutDensity(SubtitleLayoutDensity::compact);
    const auto subtitles = show(Kind::subtitles);
    const auto edit = show(Kind::edit);
    EXPECT_FALSE(edit->layoutButton()) << "the edit kind has only the preview window button";
    EXPECT_FALSE(edit->focusButton());

    // The state after one click. The help and the icon describe the layout that the next click
    // leads to: at roomy the tooltip offers the compact one.
    struct Expected {
        SubtitleLayoutDensity density;
        QString help;
        QString icon;
    };
    const Expected afterClicks[] = {
        {SubtitleLayoutDensity::roomy, QStringLiteral("切换到「紧凑」布局"), QStringLiteral("rectangle.compress.vertical")},
        {SubtitleLayoutDensity::compact, QStringLiteral("切换到「舒展」布局"), QStringLiteral("rectangle.expand.vertical")},
        {SubtitleLayoutDensity::roomy, QStringLiteral("切换到「紧凑」布局"), QStringLiteral("rectangle.compress.vertical")},
    };
    EXPECT_EQ(subtitles->layoutButton()->toolTip(), QStringLiteral("切换到「舒展」布局"));
    EXPECT_EQ(subtitles->layoutButton()->iconName(), QStringLiteral("rectangle.expand.vertical"));
    for (const Expected &expected : afterClicks) {
        QTest::mouseClick(subtitles->layoutButton(), Qt::LeftButton);
        EXPECT_EQ(app->subtitleLayoutDensity(), expected.density);
        const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(expected.density);
        // The layout button is fetched again on every try and tested for null, so the check also
        // holds if the workspace replaces it. The edit workspace is part of the condition because
        // it may follow at a different moment.
        ASSERT_TRUE(sheettest::waitFor([&] {
            return subtitles->layoutButton() && subtitles->layoutButton()->toolTip() == expected.help
                   && edit->floatingPreviewButton()->metrics() == metrics;
        }));
        EXPECT_EQ(subtitles->layoutButton()->iconName(), expected.icon);
        EXPECT_EQ(subtitles->focusButton()->metrics(), metrics);
        EXPECT_EQ(subtitles->floatingPreviewButton()->metrics(), metrics);
    }

    // The focus button flips the expanded flag and names its way back.
    QTest::mouseClick(subtitles->focusButton(), Qt::LeftButton);
    // The flag in the model is expected as soon as the click returns, while the button's new text
    // is waited for.
    EXPECT_TRUE(app->isSubtitleWorkspaceExpanded());
    ASSERT_TRUE(sheettest::waitFor([&] { return subtitles->focusButton()->text() == QStringLiteral("退出专注"); }));
    EXPECT_EQ(subtitles->focusButton()->iconName(), QStringLiteral("arrow.down.right.and.arrow.up.left"));
}

// Opens the preview from one workspace and closes it from the other. The open flag belongs to the
// model, so either button must work whichever one was used to open it.
TEST_F(WorkspaceTest, ThePreviewWindowTakesThePictureAwayAndGivesItBack)
{
    const MediaItem item = add(QStringLiteral("clip.mp4"), Probe::playable);
    app->selectItem(item.id);
    app->subtitleState(item.id)->loadSRTText(threeCues, QStringLiteral("a.srt"));
    const auto subtitles = show(Kind::subtitles);
    const auto edit = show(Kind::edit);
    ASSERT_TRUE(subtitles->subtitlePreviewBox());
    ASSERT_TRUE(subtitles->transportBar());
    ASSERT_TRUE(edit->editStage());
    EXPECT_LE(edit->editStage()->maximumHeight(), 200);
    EXPECT_EQ(subtitles->floatingPreviewButton()->text(), QStringLiteral("预览窗"));
    EXPECT_EQ(subtitles->floatingPreviewButton()->toolTip(), QStringLiteral("在独立窗口里显示视频，可拖到副屏"));

    QTest::mouseClick(subtitles->floatingPreviewButton(), Qt::LeftButton);
    // Compares the whole list, so a second request for the same window would fail as well.
    EXPECT_EQ(opened, QStringList{QStringLiteral("floatingPreview")});
    EXPECT_TRUE(app->isFloatingPreviewOpen());
    ASSERT_TRUE(sheettest::waitFor([&] { return subtitles->floatingPreviewButton()->text() == QStringLiteral("收起"); }));
    EXPECT_EQ(subtitles->floatingPreviewButton()->toolTip(), QStringLiteral("关闭预览窗，视频回到主窗口"));
    EXPECT_EQ(edit->floatingPreviewButton()->text(), QStringLiteral("收起"));
    // The picture and its transport bar are taken out of the workspace and not just hidden: the
    // accessors must return null while the preview is open.
    EXPECT_FALSE(subtitles->subtitlePreviewBox());
    EXPECT_FALSE(subtitles->transportBar());
    EXPECT_FALSE(edit->editStage());
    // The cue editor keeps the column's width.
    ASSERT_TRUE(subtitles->cueEditor());
    EXPECT_TRUE(subtitles->cueEditor()->isVisible());
    // 320 is the default width of the preview box. The column must keep it although the box that
    // gave it is gone, or the cue editor would change its width when the preview opens.
    EXPECT_EQ(subtitles->leftColumn()->width(), 320);
    EXPECT_EQ(subtitles->cueEditor()->width(), 320);
    sheettest::screenshot(*subtitles, QStringLiteral("single-file-subtitles-floating"));

    QTest::mouseClick(edit->floatingPreviewButton(), Qt::LeftButton);
    EXPECT_EQ(closed, QStringList{QStringLiteral("floatingPreview")});
    EXPECT_FALSE(app->isFloatingPreviewOpen());
    // Read without waiting: the parts must exist again by the time the click has returned.
    EXPECT_TRUE(subtitles->subtitlePreviewBox());
    EXPECT_TRUE(subtitles->transportBar());
    EXPECT_TRUE(edit->editStage());

    // The window closed by other means clears the flag itself: the picture comes back as well.
    app->setFloatingPreviewOpen(true);
    app->setFloatingPreviewOpen(false);
    EXPECT_TRUE(subtitles->subtitlePreviewBox());
    EXPECT_EQ(closed.size(), 1) << "only the button closes the window";
}

// Size, turn and speed belong to the workspace and not to the file, so they must outlast a change
// of the selected file while the workspace itself lives on.
TEST_F(WorkspaceTest, TheViewStateStaysWithTheModeAcrossFiles)
{
    const MediaItem first = add(QStringLiteral("first.mp4"), Probe::playable);
    const MediaItem second = add(QStringLiteral("second.mp4"), Probe::playable);
    app->selectItem(first.id);
    const auto view = show(Kind::subtitles);
    ASSERT_TRUE(view->transportBar());
    // The default size. The values set next differ from the defaults, so a silent reset would
    // show.
    EXPECT_EQ(view->viewState().boxSize(), QSizeF(320, 200));
    view->viewState().setBoxSize(QSizeF(400, 300));
    view->viewState().setRotationDegrees(90);
    // Goes through the bar and not the view state, to check that the control writes to the same
    // place the later comparisons read from.
    view->transportBar()->setPlaybackRate(1.5);
    EXPECT_EQ(view->viewState().playbackRate(), 1.5) << "the bar writes the workspace's speed";
    EXPECT_EQ(view->leftColumn()->width(), 400);

    app->selectItem(second.id);
    // The area is the full workspace for both files and cannot tell when the switch has happened;
    // the item held by the subtitle panel can.
    ASSERT_TRUE(sheettest::waitFor([&] { return view->subtitlePanel() && view->subtitlePanel()->item().id == second.id; }));
    EXPECT_EQ(view->viewState().boxSize(), QSizeF(400, 300));
    EXPECT_EQ(view->viewState().rotationDegrees(), 90);
    EXPECT_EQ(view->viewState().playbackRate(), 1.5);
    EXPECT_EQ(view->leftColumn()->width(), 400);
    EXPECT_EQ(view->subtitlePreviewBox()->size(), QSize(400, 300));
}

// The mode views as the main window shows them, in the subtitle mode of one
// file whose preview box, turn and speed were changed in this visit.
class WorkspaceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        app = harness.make();
        ShellViews::Services services;
        services.revealFiles = [](const QList<QUrl> &) {};
        services.openFile = [](const QUrl &) {};
        ShellViews views = ShellViews::standard(std::move(services));
        views.edit = EditModeView::factory({});
        views.subtitles = SubtitleModeView::factory({});
        windows = std::make_unique<WindowScenes>(*app, views);
        // Closing the main window at the end of a test must not end the test program's event loop.
        windows->setMainWindowQuitsApplication(false);
        // The cast is unchecked and relies on the id "main" naming a MainWindow; the assertion
        // below covers only a null result.
        main = static_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        ASSERT_TRUE(main);
        main->resize(1280, 800);
        main->show();

        const MediaItem item = clip(harness.dir.filePath(QStringLiteral("clip.mp4")), Probe::playable);
        app->setItems({item});
        app->selectItem(item.id);
        // The mode is entered after the file is selected, so the workspace whose view state is set
        // below already has a file to show.
        app->enterMode(AppState::Mode::subtitles);
        ASSERT_TRUE(qobject_cast<SubtitleModeView *>(workspace()));
        // All three values differ from the defaults of 320×200, 0 and 1.0, so the tests can tell a
        // view state that was kept from one that was reset.
        workspace()->viewState().setBoxSize(QSizeF(500, 320));
        workspace()->viewState().setRotationDegrees(270);
        workspace()->viewState().setPlaybackRate(2);
    }
    // The windows go before the model they were built on. main points into them and must not be
    // used afterwards.
    void TearDown() override { windows.reset(); }

    // Asks the root view each time, because a change of mode, theme or language replaces the
    // workspace and a kept pointer would dangle. Gives null when the current mode's view is not a
    // SingleFileWorkspace.
    SingleFileWorkspace *workspace() const
    {
        return qobject_cast<SingleFileWorkspace *>(main->rootView()->modeWorkspace());
    }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    MainWindow *main = nullptr;
};

// Each visit to a mode makes its workspace anew.
TEST_F(WorkspaceWindow, AVisitToAnotherModeResetsTheViewState)
{
    // The new workspace is read straight after each setMode(), so the swap has to be finished when
    // that call returns.
    app->setMode(AppState::Mode::edit);
    ASSERT_TRUE(qobject_cast<EditModeView *>(workspace()));
    app->setMode(AppState::Mode::subtitles);
    ASSERT_TRUE(qobject_cast<SubtitleModeView *>(workspace()));
    // SetUp had chosen 500×320, a turn of 270 and double speed, so finding the defaults shows that
    // nothing was carried across the visit to the edit mode.
    EXPECT_EQ(workspace()->viewState().boxSize(), QSizeF(320, 200));
    EXPECT_EQ(workspace()->viewState().rotationDegrees(), 0);
    EXPECT_EQ(workspace()->viewState().playbackRate(), 1.0);
}

// A theme or language change makes the window's views anew; the preview box,
// the turn and the speed chosen in this visit of the mode stay.
TEST_F(WorkspaceWindow, ThemeAndLanguageChangesKeepTheViewState)
{
    // Picks a theme that differs from the current one, whichever that is, so that setting it is a
    // real change and the views are made anew.
    const ThemeKind otherTheme = app->theme() == ThemeKind::dark ? ThemeKind::softGray : ThemeKind::dark;
    // Applied one after the other to the same window, so the values must survive two replacements
    // in a row.
    const QList<std::pair<const char *, std::function<void()>>> changes{
        {"theme", [&] { app->setTheme(otherTheme); }},
        {"language", [&] { app->setAppLanguage(AppLanguage::en); }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        // A QPointer turns null when its workspace is deleted, so the comparison below never
        // touches a dead object. It then compares against null, which is why the new workspace is
        // first checked to exist.
        const QPointer<SingleFileWorkspace> before = workspace();
        change();
        ASSERT_TRUE(workspace());
        ASSERT_NE(workspace(), before.data()) << "the views were made anew";
        EXPECT_EQ(workspace()->viewState().boxSize(), QSizeF(500, 320));
        EXPECT_EQ(workspace()->viewState().rotationDegrees(), 270);
        EXPECT_EQ(workspace()->viewState().playbackRate(), 2);
        // The view state is right at once, but the box gets its size from a later layout pass.
        ASSERT_TRUE(sheettest::waitFor([&] {
            return workspace()->subtitlePreviewBox() && workspace()->subtitlePreviewBox()->size() == QSize(500, 320);
        }));
        EXPECT_EQ(workspace()->leftColumn()->width(), 500);
    }
    app->setAppLanguage(AppLanguage::system);
}

TEST_F(WorkspaceTest, TheEmptyStateInvitesADropAndLinksToAQueueWithAnyJob)
{
    EmptyStateView view(*app, [] {});
    viewstyle::setBackground(&view, ThemePalette::current().windowBackground);
    view.resize(900, 600);
    view.show();
    // Collects the text of every label, so the check does not depend on which label carries which
    // sentence.
    QStringList texts;
    for (QLabel *label : view.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("把视频拖进来")));
    EXPECT_TRUE(texts.contains(QStringLiteral("拖拽任意视频到窗口即可播放，随后可顺手转换成需要的版本。")));
    EXPECT_FALSE(view.queueButton()->isVisible()) << "an empty queue: no link";
    QTest::mouseClick(view.invitation()->chooseButton(), Qt::LeftButton);
    ASSERT_EQ(openPanel->requests.size(), 1u);
    // Here several files may be chosen at once, unlike in the edit kind, whose empty view asks for
    // a single one.
    EXPECT_TRUE(openPanel->requests[0].allowsMultipleSelection);
    EXPECT_EQ(view.invitation()->chooseButton()->text(), QStringLiteral("选择文件…"));

    // A job that has already ended (its source does not exist) still counts.
    const MediaItem missing = MediaItem::make(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mkv"))));
    auto job = std::make_shared<TranscodeJob>(missing, QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.mkv"))),
                                              TranscodeOperation::remux(QStringLiteral("mkv"), {}), false);
    app->queue().enqueue(job);
    // Cancelled right after it was queued. The job may end by this or by failing on its missing
    // source, and the test accepts either, since it asks only whether the job is finished.
    app->queue().cancel(job->id());
    ASSERT_TRUE(sheettest::waitFor([&] { return job->status().isFinished(); }));
    ASSERT_TRUE(sheettest::waitFor([&] { return view.queueButton()->isVisible(); }));
    // The number counts listed jobs, so the ended one still makes it 1.
    EXPECT_EQ(view.queueButton()->text(), QStringLiteral("查看队列 · 1"));
    sheettest::screenshot(view, QStringLiteral("empty-state-with-queue"));

    // Ending the job did not hide the link; taking it out of the list does.
    app->queue().remove(job->id());
    EXPECT_TRUE(sheettest::waitFor([&] { return !view.queueButton()->isVisible(); }));
}

} // namespace

