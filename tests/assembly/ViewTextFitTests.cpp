/*
 * Walks through the application's views in three interface languages and collects the texts that
 * do not fit. SetUp() launches the application with one generated clip in both the single-file
 * list and the batch list. The test then brings up one view after another and hands it to check(),
 * which saves a picture and adds what is cut to a shared list without failing, so a single run can
 * report cuts from the whole walk. The steps share one application, so their order counts: dialogs
 * must be gone before the next sheet is measured.
 */
#include "LabelFit.h"
#include "LaunchedApplication.h"
#include "RecordingDesktopServices.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "app/SubtitleCommandStripSettings.h"
#include "assembly/ApplicationViews.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "transcode/export/EditExportPlan.h"
#include "transcode/engine/VideoEncoder.h"
#include "transcode/common/AudioExportFormat.h"
#include "services/Localization.h"
#include "translation/TranslationProviderID.h"
#include "ui/playback/PlaybackTransportBar.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WindowScenes.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "watch/WatchFolderManager.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using assemblytest::waitFor;

using assemblytest::settle;

// Used in both the report lines and the picture names, which keeps the pictures of one language
// from overwriting those of another.
QString languageName(AppLanguage language)
{
    return language.rawValue();
}

QString shotFolder()
{
    return QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/view-text-fit");
}

// The application as main() puts it together, on no session bus, over a
// desktop that only records, with one short clip imported into both the
// single-file workspaces and the batch list.
class ViewTextFit : public ::testing::TestWithParam<AppLanguage::Case> {
protected:
    // The clip is encoded once and shared by the tests of all languages. Without ffmpeg media
    // stays null, and SetUp() takes that as its sign to skip.
    static void SetUpTestSuite()
    {
        if (!testsupport::haveFFmpeg())
            return;
        media = std::make_unique<QTemporaryDir>();
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "3", "-c:v", "libx264",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                                       media->filePath(QStringLiteral("talk.mp4"))});
    }
    // Deletes the clip's folder when the suite ends; a static member would otherwise hold it until
    // the process exits.
    static void TearDownTestSuite() { media.reset(); }

    void SetUp() override
    {
        if (!media)
            GTEST_SKIP() << "ffmpeg is not installed";
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app = assemblytest::launchedApplication();
        ASSERT_TRUE(waitFor([&] { return app->mainWindow() && app->mainWindow()->isVisible(); }));
        // The watch folders get a workspace of their own, so their strip and
        // settings show their running state.
        app->appState()->watchFolder().setFolderChooser(
            [this](const QString &) -> std::optional<QString> { return workspace.path(); });
        // Comes after setFolderChooser(), so that the question for a folder is answered with the
        // temporary workspace and not by a dialog.
        app->appState()->watchFolder().chooseWorkspace();

        state().setAppLanguage(AppLanguage(GetParam()));
        const QUrl clip = QUrl::fromLocalFile(media->filePath(QStringLiteral("talk.mp4")));
        state().importURLs({clip});
        ASSERT_TRUE(waitFor([&] {
            return !state().items().isEmpty() && state().items().first().metadata.has_value();
        }));
        state().setSelectedID(state().items().first().id);
        app->batchSubtitle()->intake().addFiles({clip});
        ASSERT_TRUE(waitFor([&] { return !app->batchSubtitle()->items().isEmpty(); }));
        // Done after the language is set and the lists are filled, so that the views are measured
        // at the default size, the same width check() compares against.
        window().resize(MainWindow::defaultWidth, MainWindow::defaultHeight);
        settle();
    }

    // Runs even after a skipped or failed SetUp(), hence the test for a null app. Open dialogs are
    // dismissed before the application quits.
    void TearDown() override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        if (app)
            app->quit();
        app.reset();
        settle();
    }

    AppState &state() { return *app->appState(); }
    QWidget &window() { return *app->mainWindow(); }

    // Records what `top` cuts, under the view's name, and keeps its picture.
    void check(const QString &view, QWidget &top)
    {
        // Pending layout work has to finish first, or the texts would be measured against sizes
        // that are about to change.
        settle();
        // Each line is made of the language, a slash, the view's name, a colon and the cut text,
        // so the joined report shows where to look.
        const QString where = languageName(GetParam()) + QLatin1Char('/') + view;
        for (const QString &cut : cutTexts(top))
            faults << where + QStringLiteral(": ") + cut;
        // A view that needs more room than the window's default widens the
        // window past it, where nothing is cut but the screen's edge.
        if (&top == &window() && top.minimumSizeHint().width() > MainWindow::defaultWidth)
            faults << where + QStringLiteral(": needs a window %1 wide").arg(top.minimumSizeHint().width());
        // mkpath() also succeeds when the folder is already there, so it can be called for each
        // view. The picture is saved whether or not anything was cut.
        QDir().mkpath(shotFolder());
        const QString shot = shotFolder() + QLatin1Char('/') + languageName(GetParam()) + QLatin1Char('-') + view;
        top.grab().save(shot + ".png");
        // The whole of what scrolls, for a look at what lies below the fold.
        int scrolled = 0;
        // Grabbing the inner widget and not the area renders its full height: content 900 pixels
        // high in a 600 pixel viewport gives a picture of all 900. Areas whose content fits are
        // left out, and the others are numbered from 1.
        for (QScrollArea *area : top.findChildren<QScrollArea *>())
            if (area->isVisible() && area->widget() && area->widget()->height() > area->viewport()->height())
                area->widget()->grab().save(shot + QStringLiteral("-scrolled%1.png").arg(++scrolled));
    }

    // Every sheet or dialog on screen besides the windows of the scenes; how
    // many there were.
    int checkDialogs(const QString &view)
    {
        // Measures each visible dialog by itself and counts them. Callers require at least one,
        // because a sheet that failed to open would otherwise go unnoticed: nothing measured means
        // nothing cut.
        settle();
        int seen = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible()) {
                ++seen;
                // A dialog without an object name goes by its class name. Two dialogs of the same
                // name in one call would share a picture file, the later replacing the earlier,
                // while the report keeps the lines of both.
                const QString name = dialog->objectName().isEmpty()
                    ? QString::fromLatin1(dialog->metaObject()->className())
                    : dialog->objectName();
                check(view + QLatin1Char('-') + name, *dialog);
            }
        return seen;
    }

    // Needed between sheets: checkDialogs() takes in every visible dialog, so one left open would
    // be measured under the next sheet's name and would satisfy its count even if that sheet never
    // opened.
    void closeDialogs()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        settle();
    }

    void enter(AppState::Mode mode)
    {
        state().setShowingHome(false);
        state().enterMode(mode);
        settle();
    }

    // Returns the first visible descendant of the type, passing over hidden ones, or null when
    // there is none, so callers assert on the result.
    template <typename T> T *shown()
    {
        for (T *candidate : window().findChildren<T *>())
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }

    static inline std::unique_ptr<QTemporaryDir> media;
    // Declared before app and so deleted after it; the watch folders keep their workspace while
    // the application lives.
    QTemporaryDir workspace;
    std::unique_ptr<KlemvoApp> app;
    // Each language's test has its own fixture object, so this list starts empty for each of them.
    QStringList faults;
};

// The EXPECTs let the walk go on past a sheet that did not open. A failed ASSERT ends it at once,
// and the cuts gathered so far are then not printed, since the list is only examined on the last
// line.
TEST_P(ViewTextFit, EveryViewShowsItsTextsWhole)
{
    state().setShowingHome(true);
    check(QStringLiteral("home"), window());

    const struct {
        AppState::Mode mode;
        const char *name;
    } modes[] = {
        {AppState::Mode::player, "player"},     {AppState::Mode::convert, "convert"},
        {AppState::Mode::edit, "edit"},         {AppState::Mode::subtitles, "subtitles"},
        {AppState::Mode::batchSubtitles, "batch"},
    };
    // Every collapsible card of the batch tab open.
    for (const char *key : {"batchSubtitle.expand.layout", "batchSubtitle.expand.output", "batchSubtitle.expand.rules"})
        state().defaults().setBool(QString::fromLatin1(key), true);
    // The guided arrangement is fixed before the loop reaches the batch tab; the classic one gets
    // its own visit further down.
    state().defaults().setString(QStringLiteral("batchSubtitle.panelLayout"), QStringLiteral("guided"));
    for (const auto &mode : modes) {
        enter(mode.mode);
        check(QString::fromLatin1(mode.name), window());
    }

    // The options popover of the subtitle mode's preview.
    enter(AppState::Mode::subtitles);
    PlaybackTransportBar *transport = shown<PlaybackTransportBar>();
    ASSERT_NE(transport, nullptr);
    transport->togglePlaybackSettings();
    ASSERT_TRUE(waitFor([&] { return transport->settingsPopup() && transport->settingsPopup()->isVisible(); }));
    check(QStringLiteral("previewOptions"), *transport->settingsPopup());
    // The second toggle closes the popup again, so it does not lie over the views that follow.
    transport->togglePlaybackSettings();
    settle();

    // The queue's popover with a row of every kind of job: a file with a
    // long name being made, short names, a failure with its reason, a cut,
    // a plain burn and a soft-subtitle export.
    MediaItem source = MediaItem::make(QUrl::fromLocalFile(media->filePath(QStringLiteral("talk.mp4"))));
    // The fresh item takes over the imported clip's metadata, so the jobs are built on a source
    // with known details.
    source.metadata = state().items().first().metadata;
    auto queued = [&](const QString &name, TranscodeOperation operation, TranscodeJobStatus status) {
        auto job = std::make_shared<TranscodeJob>(source, QUrl::fromLocalFile(media->filePath(name)),
                                                  std::move(operation), false);
        state().queue().enqueue(job);
        // Set before the loop gets its turn, so the loop runs none of them.
        job->setStatus(std::move(status));
        return job;
    };
    // Falls back on 3 seconds, the length the clip was generated with, if the metadata is absent.
    const double length = source.metadata ? source.metadata->duration : 3;
    SubtitleBurnPlan burn;
    burn.cues = {TimedText{0.2, 1.2, QStringLiteral("大家好")}};
    EditExportPlan plainBurn;
    // One range from 0 to the end keeps the whole clip, so this plan differs from a plain copy
    // only by its burnt-in subtitle.
    plainBurn.keptRanges = {{0, length}};
    plainBurn.subtitleBurn = burn;
    EditExportPlan cut;
    // Leaves out the stretch from second 1 to second 2: of a 3 second clip, 0 to 1 and 2 to 3
    // remain, 2 seconds in all.
    cut.keptRanges = {{0, 1}, {2, length}};
    // The elements of a braced list are evaluated from left to right, so the jobs are enqueued in
    // the order written here.
    const QList<std::shared_ptr<TranscodeJob>> jobs{
        queued(QStringLiteral("a-rather-long-holiday-recording-from-the-coast-clip30.mp4"),
               TranscodeOperation::remux(QStringLiteral("mp4"), {}), TranscodeJobStatus::paused(0.4)),
        queued(QStringLiteral("big.mp4"),
               TranscodeOperation::compress(QStringLiteral("mkv"), 2400, 720, VideoEncoder::hevc),
               TranscodeJobStatus::failed(localizedMessage("源文件无法读取或已损坏"))),
        queued(QStringLiteral("talk.m4a"),
               TranscodeOperation::audioExtract(1, AudioExportFormat::aac(192)), TranscodeJobStatus::paused(0)),
        queued(QStringLiteral("talk-cut.mov"), TranscodeOperation::edit(cut, QStringLiteral("mov")),
               TranscodeJobStatus::paused(0)),
        queued(QStringLiteral("talk_subtitled.mp4"), TranscodeOperation::edit(plainBurn, QStringLiteral("mp4")),
               TranscodeJobStatus::paused(0)),
        queued(QStringLiteral("talk-soft.mkv"),
               TranscodeOperation::subtitle(SubtitleSoftPlan{burn.cues, {}}, QStringLiteral("mkv")),
               TranscodeJobStatus::paused(0)),
    };
    enter(AppState::Mode::convert);
    state().setQueuePopoverPresented(true);
    QWidget *queuePopover = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The popover is recognised by its class name at run time, so its header is not needed
        // here.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QueuePopover") && top->isVisible())
                queuePopover = top;
        return queuePopover != nullptr;
    }));
    check(QStringLiteral("queue"), *queuePopover);
    state().setQueuePopoverPresented(false);
    // The made-up jobs are taken out again, so that they neither run nor show up in the views
    // measured later. The list still owns them, which keeps each id readable during the loop.
    for (const std::shared_ptr<TranscodeJob> &job : jobs)
        state().queue().remove(job->id());
    settle();
    // The batch tab's other arrangement.
    state().defaults().setString(QStringLiteral("batchSubtitle.panelLayout"), QStringLiteral("classic"));
    // The batch tab is entered from another mode after the setting has changed, so it is measured
    // on a new visit and not as it was left.
    enter(AppState::Mode::convert);
    enter(AppState::Mode::batchSubtitles);
    check(QStringLiteral("batch-classic"), window());
    // The translation service's check, answered by a keyring this test has
    // not got: its message sits beside the pickers.
    {
        auto *checkButton = window().findChild<QPushButton *>(QStringLiteral("batchCheckTranslation"));
        ASSERT_NE(checkButton, nullptr);
        checkButton->click();
        auto *message = window().findChild<QLabel *>(QStringLiteral("batchTranslationCheckMessage"));
        ASSERT_NE(message, nullptr);
        // Both conditions matter: the message has to be on screen to be measured, and the button
        // being enabled again shows that the check is no longer holding it.
        ASSERT_TRUE(waitFor([&] { return message->isVisible() && checkButton->isEnabled(); }));
        check(QStringLiteral("batch-service-check"), window());
    }

    // The subtitle mode before a video is chosen sketches its editor.
    state().setSelectedID(std::nullopt);
    enter(AppState::Mode::subtitles);
    check(QStringLiteral("subtitles-no-video"), window());
    // The clip is chosen again because the sheets and the cue document below belong to a selected
    // file.
    state().setSelectedID(state().items().first().id);

    // The subtitle workspace's sheets, as its buttons ask for them: the
    // recognition sheet while the file has no cues (else it asks first
    // whether to replace them), then the others over a few cues.
    enter(AppState::Mode::subtitles);
    SubtitlePanelView *panel = shown<SubtitlePanelView>();
    ASSERT_NE(panel, nullptr);
    SubtitleImportGenerateBar *bar = shown<SubtitleImportGenerateBar>();
    ASSERT_NE(bar, nullptr);
    bar->generate();
    EXPECT_GE(checkDialogs(QStringLiteral("recognition")), 1) << "the recognition sheet did not open";
    // Closes the recognition sheet by its object name, so that it is gone before the cue table is
    // measured.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("localTranscribeSheet"))
            top->close();
    settle();
    SubtitleState *document = state().subtitleState(state().items().first().id);
    ASSERT_NE(document, nullptr);
    // Two cues with translations give the table both texts to fit. The longer one comes last and
    // later serves as the target of the split sheet.
    document->setCues({SubtitleCue::make(0.2, 1.2, QStringLiteral("大家好"), QStringLiteral("Hello everyone")),
                       SubtitleCue::make(1.4, 2.6, QStringLiteral("今天天气很好，我们出去走走"),
                                         QStringLiteral("The weather is fine today, let's go for a walk"))});
    check(QStringLiteral("subtitles-cues"), window());
    // Every tab of the command strip over those cues: the translation tab
    // holds the service and target-language boxes.
    {
        const std::shared_ptr<SubtitleCommandStripSettings> strip =
            SubtitleCommandStripSettings::shared(state().defaults());
        for (SubtitleCommandCategory category : subtitlecommandcategory::allCategories) {
            // The first tap chooses the category if another is current; the second is made only if
            // the strip is still collapsed, and opens it. Without that, check() could measure a
            // closed strip and find nothing cut.
            if (strip->category() != category)
                strip->tap(category);
            if (strip->isCollapsed())
                strip->tap(category);
            check(QStringLiteral("subtitles-tab-") + subtitlecommandcategory::rawValue(category), window());
        }
        // Leaves the strip open on the editing tab, whichever category the loop ended with.
        strip->tap(SubtitleCommandCategory::edit);
        if (strip->isCollapsed())
            strip->tap(SubtitleCommandCategory::edit);
    }
    {
        // A long document: 100,000 cues running past 100 hours, its last
        // rows in view.
        const QList<SubtitleCue> few = document->cues();
        QList<SubtitleCue> many;
        many.reserve(100000);
        // The last cue, i = 99999, starts at 360996.39 seconds, which is 100 hours, 16 minutes and
        // 36.39 seconds, so the time needs three digits for its hours. Each cue lasts 2.5 seconds
        // and the next starts after 3.61, so none overlap.
        for (int i = 0; i < 100000; ++i)
            many.append(SubtitleCue::make(i * 3.61, i * 3.61 + 2.5, QStringLiteral("第 %1 句").arg(i + 1)));
        document->setCues(many);
        settle();
        SubtitleCueListView *table = shown<SubtitleCueListView>();
        ASSERT_NE(table, nullptr);
        // Has to follow the settle() above, since the scroll bar's maximum is only right once the
        // table has taken in the new rows.
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        check(QStringLiteral("subtitles-100000-cues"), window());
        // The two short cues return, so that the sheets below do not work over the long document.
        document->setCues(few);
        settle();
    }
    // Pairs each name with the setter that shows the sheet, so one loop can open and close them
    // all; a new sheet of this kind needs only a row here.
    const struct {
        const char *name;
        void (SubtitlePanelState::*show)(bool);
    } sheets[] = {
        {"findReplace", &SubtitlePanelState::setShowFindReplaceSheet},
        {"shiftTime", &SubtitlePanelState::setShowShiftTimeSheet},
        {"fpsConvert", &SubtitlePanelState::setShowFPSConvertSheet},
        {"qualityCheck", &SubtitlePanelState::setShowQualityCheckSheet},
        {"apiSettings", &SubtitlePanelState::setShowAPISettingsSheet},
        {"providerSignup", &SubtitlePanelState::setShowProviderSignupSheet},
        {"offlineModelDownload", &SubtitlePanelState::setShowHyMT2DownloadSheet},
    };
    for (const auto &sheet : sheets) {
        (panel->panelState().*sheet.show)(true);
        EXPECT_GE(checkDialogs(QString::fromLatin1(sheet.name)), 1) << sheet.name << " did not open";
        (panel->panelState().*sheet.show)(false);
        // Follows the setter's false to dismiss whatever is still visible, such as a second dialog
        // the sheet brought up.
        closeDialogs();
    }
    // The API sheet of every service: each shows its own fields and choices.
    const TranslationProviderID chosen = document->translationRun().selectedProvider();
    // The service is selected before the sheet is asked for, so that the sheet opens on that
    // service's fields. The selection from before the loop is restored afterwards.
    for (TranslationProviderID provider : allTranslationProviderIDs) {
        document->translationRun().setSelectedProvider(provider);
        panel->panelState().setShowAPISettingsSheet(true);
        EXPECT_GE(checkDialogs(QStringLiteral("apiSettings-") + rawValue(provider)), 1)
            << rawValue(provider).toStdString() << ": the API sheet did not open";
        panel->panelState().setShowAPISettingsSheet(false);
        closeDialogs();
    }
    document->translationRun().setSelectedProvider(chosen);
    // This sheet is opened by giving it a cue to split instead of a flag, and an empty optional
    // withdraws it.
    panel->panelState().setManualSplitTarget(document->cues().last());
    EXPECT_GE(checkDialogs(QStringLiteral("manualSplit")), 1) << "the split sheet did not open";
    panel->panelState().setManualSplitTarget(std::nullopt);
    closeDialogs();
    state().setSubtitleExportSheetPresented(true);
    EXPECT_GE(checkDialogs(QStringLiteral("export")), 1) << "the export sheet did not open";
    closeDialogs();
    state().setSubtitleExportSheetPresented(false);

    // The other windows.
    for (const char *id : {"settings", "about", "keyboardShortcuts", "batchQueue", "floatingPreview"}) {
        QWidget *opened = app->windows()->open(QString::fromLatin1(id));
        ASSERT_NE(opened, nullptr) << id;
        check(QString::fromLatin1(id), *opened);
        // Each window is closed before the next one opens, so they are measured one at a time.
        app->windows()->close(QString::fromLatin1(id));
        settle();
    }

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ViewTextFit,
                         ::testing::Values(AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en),
                         [](const ::testing::TestParamInfo<AppLanguage::Case> &info) {
                             // gtest allows only letters, digits and underscores in the names of
                             // parameterised tests, so hyphens are removed from the language's raw
                             // value.
                             return AppLanguage(info.param).rawValue().remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
