/*
 * Tests the run column of the batch tab, from the rules behind its labels and enabled states up to
 * whole runs over a real batch list. RunColumn puts a tab view on a RunHarness whose fake
 * recognition can hold an item until the test releases it, so pause and stop are pressed at a
 * known moment. GateColumn adds a model with one file absent and a local hub serving it, to test
 * the download asked for before a run. Widgets are found by object name, and conditions are
 * awaited because changes can arrive through the event loop.
 */
#include "app/ThemePalette.h"
#include "services/SettingsStore.h"
#include "services/SystemInformation.h"
#include "translation/TranslationLanguage.h"
#include "subtitles/text/BilingualDisplayMode.h"
#include "ui/batch/run/BatchContentSettings.h"
#include "ui/batch/run/BatchModelGateSheet.h"
#include "ui/batch/run/BatchRecognitionChoicePanel.h"
#include "ui/batch/run/BatchRunActions.h"
#include "ui/batch/run/BatchRunControls.h"
#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/batch/tab/BatchTabSession.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/run/BatchTranslationSettings.h"
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"
#include "ui/subtitles/recognition/TranscribeChoicePickers.h"
#include "models/LocalModelStore.h"

#include "BatchRunTestSupport.h"
#include "FrameFlush.h"
#include "FakeProviderServer.h"
#include "ModelTestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using batchruntest::RunHarness;
using Kind = BatchSubtitleStage::Kind;
using Outcome = SiblingCapabilityOutcome;
using Tone = BatchRunRules::Tone;

namespace {

// Handles every event posted so far and those they post in turn: a marker
// posted behind them has to come back several times over. No clock is
// involved; false only when the markers never come back.
bool drainPostedEvents(int rounds = 8)
{
    // Each round puts a new marker behind whatever the round before it posted, so work that posts
    // further work is followed up to eight steps with the default.
    for (int round = 0; round < rounds; ++round) {
        bool back = false;
        QTimer::singleShot(0, [&back] { back = true; });
        if (!batchtest::waitFor([&back] {
                QCoreApplication::sendPostedEvents();
                return back;
            }))
            return false;
    }
    return true;
}

// --- rules ---------------------------------------------------------------------

TEST(BatchRunRules, StartIsDisabledByTheFirstRuleThatHolds)
{
    // One row of the table: the selection given to the rules, and the two answers expected from
    // it. The name is printed when a row fails.
    struct Case {
        const char *name;
        BatchRunRules::Selection selection;
        bool disabled;
        int count;
    };
    // The rows below are read by position: busy, actionable, unprepared, missing, capability,
    // model ready, burn.
    auto make = [](bool busy, int actionable, int unprepared, int missing, std::optional<Outcome> capability,
                   bool ready, bool burn) {
        BatchRunRules::Selection made;
        made.busy = busy;
        made.actionable = actionable;
        made.unprepared = unprepared;
        made.missingSubtitles = missing;
        made.capability = capability;
        made.chosenModelReady = ready;
        made.includeBurn = burn;
        return made;
    };
    // The count is the actionable number with burning on and the unprepared number with it off: 3
    // actionable and 1 unprepared give 3 or 1. A count of 0 disables the start. The capability and
    // the model matter when subtitles are missing; with none missing, even an absent check and an
    // unready model leave it enabled.
    const Case cases[] = {
        {"busy", make(true, 3, 3, 0, Outcome::ok, true, true), true, 3},
        {"nothing selected", make(false, 0, 0, 0, Outcome::ok, true, true), true, 0},
        {"missing, no check yet", make(false, 2, 2, 2, std::nullopt, true, true), true, 2},
        {"missing, check failed", make(false, 2, 2, 2, Outcome::notInstalled, true, true), true, 2},
        {"missing, ok, model not ready", make(false, 2, 2, 2, Outcome::ok, false, true), true, 2},
        {"missing, ok, ready", make(false, 2, 2, 2, Outcome::ok, true, true), false, 2},
        {"none missing: check not consulted", make(false, 2, 2, 0, std::nullopt, false, true), false, 2},
        {"burning off, all translated", make(false, 3, 0, 0, Outcome::ok, true, false), true, 0},
        {"burning off, some unprepared", make(false, 3, 1, 0, Outcome::ok, true, false), false, 1},
        {"burning on counts translated too", make(false, 3, 1, 0, Outcome::ok, true, true), false, 3},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(BatchRunRules::startDisabled(test.selection), test.disabled) << test.name;
        EXPECT_EQ(BatchRunRules::startCount(test.selection), test.count) << test.name;
    }
}

TEST(BatchRunRules, MoreActionsCarryTheirCountsAndFollowBusyAndTheCheck)
{
    // A default selection holds no counts, yet the three items are still listed, with 0 in their
    // titles and greyed out.
    BatchRunRules::Selection selection;
    QList<BatchRunRules::MoreActionItem> items = BatchRunRules::moreActions(selection);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].title, QStringLiteral("重新压制（0 个）：只重烧，不花翻译额度"));
    EXPECT_EQ(items[1].title, QStringLiteral("强制重新处理（0 个）：重新翻译，会再花额度"));
    EXPECT_EQ(items[2].title, QStringLiteral("只识别缺字幕的（0 个）：写回源视频旁边"));
    for (const auto &item : items)
        EXPECT_FALSE(item.enabled);

    // The two numbers differ on purpose: the first item's title must show the 2 done items, not
    // the 5 burnable ones.
    selection.done = 2;
    selection.burnable = 5;
    selection.missingSubtitles = 3;
    items = BatchRunRules::moreActions(selection);
    EXPECT_EQ(items[0].title, QStringLiteral("重新压制（2 个）：只重烧，不花翻译额度"));
    EXPECT_TRUE(items[0].enabled);
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(items[2].title, QStringLiteral("只识别缺字幕的（3 个）：写回源视频旁边"));
    EXPECT_FALSE(items[2].enabled) << "no check outcome yet";
    // The third item needs both missing subtitles and a check that came out ok. A failed outcome
    // blocks it just as no outcome does.
    selection.capability = Outcome::unreachable;
    EXPECT_FALSE(BatchRunRules::moreActions(selection)[2].enabled);
    selection.capability = Outcome::ok;
    EXPECT_TRUE(BatchRunRules::moreActions(selection)[2].enabled);
    // Busy wins over everything: the same counts and check that enabled the items a moment ago now
    // leave all three disabled.
    selection.busy = true;
    for (const auto &item : BatchRunRules::moreActions(selection))
        EXPECT_FALSE(item.enabled);
}

// The target name is fixed to "English" because the expected labels below spell it out.
BatchSubtitleStyle styleOf(BilingualDisplayMode mode, BatchSplitTiming timing = BatchSplitTiming::beforeTranslation)
{
    BatchSubtitleStyle style;
    style.subtitleMode = mode;
    style.splitTiming = timing;
    style.targetLanguageName = QStringLiteral("English");
    return style;
}

TEST(BatchRunRules, BurnLabelAndRunPlanFollowTheEffectiveMode)
{
    struct Case {
        BilingualDisplayMode mode;
        BatchSplitTiming timing;
        const char *content;
    };
    // The third row is the one to note: a bilingual mode with splitting after translation has the
    // effect of translated only, so label and plan must say "English 译文". The order of the two
    // languages makes no difference to the wording, as the first two rows show.
    const Case cases[] = {
        {BilingualDisplayMode::bilingual, BatchSplitTiming::beforeTranslation, "原文 + English 双语"},
        {BilingualDisplayMode::bilingualTranslatedFirst, BatchSplitTiming::beforeTranslation, "原文 + English 双语"},
        {BilingualDisplayMode::bilingual, BatchSplitTiming::afterTranslation, "English 译文"},
        {BilingualDisplayMode::originalOnly, BatchSplitTiming::beforeTranslation, "原文"},
        {BilingualDisplayMode::translatedOnly, BatchSplitTiming::afterTranslation, "English 译文"},
    };
    for (const Case &test : cases) {
        const BatchSubtitleStyle style = styleOf(test.mode, test.timing);
        const QString content = QString::fromUtf8(test.content);
        EXPECT_EQ(BatchRunRules::burnToggleLabel(style, true), QStringLiteral("压制进视频（烧入%1）").arg(content));
        // With burning off the label drops the part in brackets, as nothing is burnt in.
        EXPECT_EQ(BatchRunRules::burnToggleLabel(style, false), QStringLiteral("压制进视频"));
        const QList<BatchRunRules::Line> lines = BatchRunRules::runPlanLines(style, true, 0);
        // At least two lines rather than exactly two, because the original-only row adds a note
        // about translation cost.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], (BatchRunRules::Line{QStringLiteral("将生成：%1字幕文件").arg(content), Tone::secondary}));
        EXPECT_EQ(lines[1].text, QStringLiteral("并压制进视频，画面上是%1").arg(content));
    }

    const QList<BatchRunRules::Line> plain =
        BatchRunRules::runPlanLines(styleOf(BilingualDisplayMode::translatedOnly), false, 0);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[1].text, QStringLiteral("不压制视频"));
    // Both optional lines at once: two base lines, the original-only note and the warning about 3
    // missing subtitles make four, in that order.
    const QList<BatchRunRules::Line> full =
        BatchRunRules::runPlanLines(styleOf(BilingualDisplayMode::originalOnly), true, 3);
    ASSERT_EQ(full.size(), 4);
    EXPECT_EQ(full[2], (BatchRunRules::Line{QStringLiteral("仅原文：不翻译，不花翻译额度"), Tone::success}));
    EXPECT_EQ(full[3], (BatchRunRules::Line{QStringLiteral("其中 3 个缺字幕，会先识别语音"), Tone::warning}));
}

TEST(BatchRunRules, ExtraSubtitleRowKeepsTheStoredSetWhateverItOffers)
{
    // current is the mode in effect, which can differ from the style's own subtitleMode.
    // othersEnabled is what the other three toggles must report.
    struct Row {
        const char *name;
        BatchSubtitleStyle style;
        BilingualDisplayMode current;
        bool othersEnabled;
        const char *helpStart;
    };
    // The stored set holds bilingual alone. The two styles below are copies, so they carry the
    // same set and the rows differ by mode and timing.
    BatchSubtitleStyle ticked = styleOf(BilingualDisplayMode::translatedOnly);
    ticked.additionalSRTModes = {BilingualDisplayMode::bilingual};
    BatchSubtitleStyle original = ticked;
    original.subtitleMode = BilingualDisplayMode::originalOnly;
    // The chosen mode here is bilingualTranslatedFirst, but splitting after translation makes
    // translatedOnly the one in effect, and that is the toggle marked as current.
    BatchSubtitleStyle after = ticked;
    after.subtitleMode = BilingualDisplayMode::bilingualTranslatedFirst;
    after.splitTiming = BatchSplitTiming::afterTranslation;
    const Row rows[] = {
        {"translating, before", ticked, BilingualDisplayMode::translatedOnly, true, "当前形态那一份"},
        {"original only", original, BilingualDisplayMode::originalOnly, false, "「仅原文」形态"},
        {"split after translation", after, BilingualDisplayMode::translatedOnly, false, "断句时机是「翻译后」"},
    };
    for (const Row &row : rows) {
        const QList<BatchRunRules::ExtraSRTToggle> toggles = BatchRunRules::extraSRTToggles(row.style);
        ASSERT_EQ(toggles.size(), 4) << row.name;
        for (const BatchRunRules::ExtraSRTToggle &toggle : toggles) {
            // The current mode's toggle is ticked although the stored set does not contain it, and
            // it cannot be changed. The others show the stored set even while disabled, so greying
            // them out loses no choice.
            if (toggle.mode == row.current) {
                EXPECT_EQ(toggle.label, title(toggle.mode) + QStringLiteral("（当前形态）")) << row.name;
                EXPECT_TRUE(toggle.checked) << row.name;
                EXPECT_FALSE(toggle.enabled) << row.name;
            } else {
                EXPECT_EQ(toggle.label, title(toggle.mode)) << row.name;
                EXPECT_EQ(toggle.checked, toggle.mode == BilingualDisplayMode::bilingual) << row.name;
                EXPECT_EQ(toggle.enabled, row.othersEnabled) << row.name;
            }
        }
        EXPECT_TRUE(BatchRunRules::extraSRTHelp(row.style).startsWith(QString::fromUtf8(row.helpStart))) << row.name;
    }
    // The bilingual picks are greyed out while splitting after translation.
    EXPECT_FALSE(BatchRunRules::subtitleModeSelectable(after, BilingualDisplayMode::bilingual));
    EXPECT_TRUE(BatchRunRules::subtitleModeSelectable(after, BilingualDisplayMode::originalOnly));
    EXPECT_TRUE(BatchRunRules::subtitleModeSelectable(ticked, BilingualDisplayMode::bilingual));
}

TEST(BatchRunRules, ScriptConversionFallsBackOnProvidersThatReturnChineseAsIs)
{
    BatchSubtitleStyle style;
    // The fallback concerns this idiomatic mode. The table then varies the provider alone: four of
    // the nine listed fall back.
    style.chineseScriptMode = ChineseScriptConversion::Mode::idiomatic;
    const struct {
        TranslationProviderID provider;
        bool fallsBack;
    } providers[] = {{TranslationProviderID::deepL, true},   {TranslationProviderID::aliyun, true},
                     {TranslationProviderID::tencent, true}, {TranslationProviderID::youdao, true},
                     {TranslationProviderID::openAI, false}, {TranslationProviderID::gemini, false},
                     {TranslationProviderID::baidu, false},  {TranslationProviderID::hymt2, false},
                     {TranslationProviderID::customOpenAICompatible, false}};
    for (const auto &row : providers) {
        style.translationProviderID = row.provider;
        EXPECT_EQ(BatchRunRules::scriptModeFallsBack(style), row.fallsBack) << int(row.provider);
    }
    style.translationProviderID = TranslationProviderID::deepL;
    EXPECT_TRUE(BatchRunRules::chineseScriptCaption(style).startsWith(QStringLiteral("「DeepL」对中文→中文")));
    // The provider is still DeepL, so the change of mode alone ends the fallback, and the caption
    // becomes the mode's general help text.
    style.chineseScriptMode = ChineseScriptConversion::Mode::glyphOnly;
    EXPECT_FALSE(BatchRunRules::scriptModeFallsBack(style));
    EXPECT_EQ(BatchRunRules::chineseScriptCaption(style),
              ChineseScriptConversion::helpText(ChineseScriptConversion::Mode::glyphOnly));

    // The positions rely on the order of TranslationLanguage::all(), whose first two entries must
    // be Chinese and whose third is not. An upper-cased name must match as well. A name that
    // merely begins with "中文" but is not in the list does not count.
    const struct {
        QString name;
        bool chinese;
    } targets[] = {{TranslationLanguage::all().at(0).displayName, true},
                   {TranslationLanguage::all().at(1).displayName, true},
                   {TranslationLanguage::all().at(1).displayName.toUpper(), true},
                   {TranslationLanguage::all().at(2).displayName, false},
                   {QStringLiteral("中文（火星）"), false}};
    for (const auto &target : targets) {
        style.targetLanguageName = target.name;
        EXPECT_EQ(BatchRunRules::isChineseTarget(style), target.chinese) << target.name.toStdString();
    }
}

// --- the column over a real batch list -----------------------------------------------

// An on-device menu whose one model is no catalogue model, so no start asks
// for a download.
TranscribeOptions plainMenu()
{
    TranscribeOptions options = batchtest::readyFakeRecognition();
    options.languages << QStringLiteral("auto");
    return options;
}

// One custom OpenAI-compatible service on 127.0.0.1.
class LoopbackCredentials final : public TranslationCredentialStoring {
public:
    // Public and read at each load, so a test can point it at a server it starts long after SetUp
    // has handed this object to the manager.
    QString baseURL;
    void loadTranslationCredentials(TranslationProviderID, LoadCompletion completion) const override
    {
        // The completion is called before this function returns, so a caller gets its answer
        // within the same call.
        completion(TranslationCredentials{QStringLiteral("sk-test"), {}, baseURL, QStringLiteral("m")});
    }
    void saveTranslationCredentials(const TranslationCredentials &, TranslationProviderID,
                                    SaveCompletion completion) override
    {
        // Nothing is stored. The completion is answered at once with an empty value.
        completion(std::nullopt);
    }
};

// The harness owns the batch list and the run, and the view is a separate object on top of it.
// That split lets a test replace the tab with makeView while a run goes on underneath.
class RunColumn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns before the harness is made, so harness can be null for the rest of the
        // test's life. TearDown checks for that.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        BatchSubtitleManager::Services services;
        // The menu is copied out at each call, so a test or a derived fixture can change it after
        // SetUp and the next load sees the new one.
        services.localTranscribeOptions = [this] { return menu; };
        services.credentials = &credentials;
        // The probe is answered at once with whatever siblingOutcome holds at that moment.
        services.siblingCapabilityProbe = [this](BatchReadiness::SiblingCapabilityAnswer answer) {
            answer(siblingOutcome, std::nullopt);
        };
        harness = std::make_unique<RunHarness>(std::move(services));
        // The state is set by hand because SetUp scans no folder.
        harness->manager->intake().setScanState(BatchIntake::ScanState::Kind::ready);
    }
    // The order matters. A held item would keep the run from ending, so it is released first; then
    // the run is told to stop and the view goes. The wait comes last, while the harness still
    // exists, so the run has ended before the objects it uses are destroyed.
    void TearDown() override
    {
        if (harness && harness->recognition->release)
            harness->recognition->release();
        if (harness)
            harness->manager->run().stopCurrentRun();
        view.reset();
        if (harness)
            batchtest::waitFor([&] { return !harness->manager->isBusy(); });
    }

    BatchSubtitleManager &manager() { return *harness->manager; }

    // A tab built anew over `session`, as after a change of theme.
    BatchSubtitleModeView &makeView(bool guided = false, std::shared_ptr<BatchTabSession> session = nullptr)
    {
        // The old view goes before the new one is made, so two views never work on one session at
        // the same time. Widget pointers taken from the old view are dead from here on.
        view.reset();
        BatchSubtitleModeView::Services services;
        services.defaults = harness->defaults.get();
        // Without a session from the caller, the view starts with one of its own and knows nothing
        // of a run begun in an earlier tab.
        services.session = std::move(session);
        view = std::make_unique<BatchSubtitleModeView>(manager(), services);
        view->state().setPanelLayout(guided ? PanelLayout::guided : PanelLayout::classic);
        // The arrangement the tab opened with goes now, so no test finds its sections.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->resize(1240, 900);
        view->show();
        return *view;
    }

    // The result is null both for a widget that does not exist and for one that is hidden, so a
    // check against nullptr covers either way of not showing it. isVisibleTo asks about the widget
    // within the view, whether or not the window itself is on screen.
    template <typename T> T *find(const char *name) const
    {
        for (T *candidate : view->findChildren<T *>(QString::fromLatin1(name)))
            if (candidate->isVisibleTo(view.get()))
                return candidate;
        return nullptr;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    bool waitFor(const std::function<bool()> &condition) { return batchtest::waitFor(condition); }

    bool screenshot(const QString &name)
    {
        // One pass can post further layout work, so several are made before the picture is taken.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        return view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name
                                 + QStringLiteral(".png"));
    }

    // The service callbacks made in SetUp read these members through this. They are declared
    // before the harness, so they are still alive while it is destroyed, and the view, declared
    // last, goes first.
    TranscribeOptions menu = plainMenu();
    // The tests that wait for Outcome::ok leave this as it is, since they recognise on the device.
    // It counts once a test switches to the sibling backend.
    Outcome siblingOutcome = Outcome::notInstalled;
    LoopbackCredentials credentials;
    std::unique_ptr<RunHarness> harness;
    std::unique_ptr<BatchSubtitleModeView> view;
};

TEST_F(RunColumn, PauseResumeAndStopAnswerAtOnceAndActBetweenItems)
{
    // With hold set, the fake recognition keeps an item open and leaves its completion in release.
    // Tests take it out with std::exchange before calling it, so a release that is set afterwards
    // belongs to the next item.
    harness->recognition->hold = true;
    harness->addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
    makeView();
    view->state().setIncludeBurn(false);
    ASSERT_TRUE(waitFor([&] { return manager().readiness().whisperCapability() == Outcome::ok; }));
    QPushButton *start = button("batchStart");
    ASSERT_NE(start, nullptr);
    // Burning is off, so the count is that of unprepared videos. Both clips still lack subtitles,
    // which makes 2.
    EXPECT_EQ(start->text(), QStringLiteral("开始处理（2 个）"));
    ASSERT_TRUE(waitFor([&] { return start->isEnabled(); }));
    EXPECT_EQ(button("batchPause"), nullptr);
    ASSERT_TRUE(screenshot(QStringLiteral("batch-run-idle")));

    start->click();
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    // The start button from before the click is still the one in the column: a run disables it and
    // does not replace it.
    EXPECT_FALSE(start->isEnabled());
    ASSERT_NE(button("batchPause"), nullptr);
    EXPECT_EQ(button("batchPause")->text(), QStringLiteral("暂停"));
    EXPECT_NE(find<QLabel>("batchSleepNote"), nullptr);
    ASSERT_TRUE(screenshot(QStringLiteral("batch-run-running")));

    button("batchPause")->click();
    // The label changes although a.mp4 is still held, so the column reports the pause before the
    // run has reached a point where it can act on it.
    ASSERT_TRUE(waitFor([&] { return button("batchPause")->text() == QStringLiteral("继续"); }));
    EXPECT_NE(find<QLabel>("batchPausedNote"), nullptr);
    // The item under way finishes; the next one waits at the gate.
    std::exchange(harness->recognition->release, nullptr)();
    // Its subtitle is written last; the run then stands at the gate, and
    // whatever it would start next is posted by then.
    ASSERT_TRUE(waitFor([&] { return harness->stage(QStringLiteral("a.mp4")).kind == Kind::srtReady; }));
    ASSERT_TRUE(drainPostedEvents());
    // One start and no new release, with all posted events handled, show that b.mp4 was not begun
    // behind the pause.
    EXPECT_EQ(harness->recognition->started, 1);
    EXPECT_EQ(harness->recognition->release, nullptr);

    // A quota pause shows its note instead of the paused text.
    manager().runRecord().setQuotaNote(
        BatchContainerNote{verbatimMessage(QStringLiteral("额度用完")), verbatimMessage(QStringLiteral("**DeepL** 的额度用完了"))});
    // The note was set by hand, with no provider involved. It takes the place of the paused text,
    // so the two are never shown together here.
    ASSERT_TRUE(waitFor([&] { return find<QWidget>("batchQuotaNote") != nullptr; }));
    EXPECT_EQ(find<QLabel>("batchPausedNote"), nullptr);
    ASSERT_TRUE(screenshot(QStringLiteral("batch-run-paused-quota")));

    button("batchPause")->click();
    ASSERT_TRUE(waitFor([&] { return button("batchPause")->text() == QStringLiteral("暂停"); }));
    // Going on also takes down the quota note, though the test did not clear it.
    EXPECT_EQ(find<QWidget>("batchQuotaNote"), nullptr);
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    EXPECT_EQ(harness->recognition->started, 2);

    button("batchStop")->click();
    // Read straight after the click with no wait between, so the button has to change within the
    // click itself.
    EXPECT_EQ(button("batchStop")->text(), QStringLiteral("正在停止…"));
    EXPECT_FALSE(button("batchStop")->isEnabled());
    EXPECT_EQ(button("batchPause"), nullptr);
    // Taken while the video in hand is still recognised: a stop waits for it.
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-run-stopping.png")));
    ASSERT_TRUE(drainPostedEvents());
    // The run is still busy with every posted event handled, because b.mp4 is held. The stop lets
    // it finish and does not break it off.
    EXPECT_TRUE(manager().isBusy());
    EXPECT_EQ(button("batchStop")->text(), QStringLiteral("正在停止…"));
    std::exchange(harness->recognition->release, nullptr)();
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy(); }));
    // The video in hand keeps its result: b.mp4 ends as srtReady, and the summary still says the
    // run was stopped.
    EXPECT_EQ(harness->stage(QStringLiteral("b.mp4")).kind, Kind::srtReady);
    EXPECT_EQ(find<QWidget>("batchRetryAllFailed"), nullptr);
    EXPECT_FALSE(manager().run().isStopping());
    EXPECT_EQ(button("batchStop"), nullptr);
    ASSERT_TRUE(manager().runRecord().lastRunSummary());
    EXPECT_TRUE(manager().runRecord().lastRunSummary()->wasStopped);
}

TEST_F(RunColumn, AStopWhilePausedEndsTheRun)
{
    // Three clips, so that two are left over when the stop comes and the test can show that
    // neither was begun.
    harness->recognition->hold = true;
    harness->addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")});
    makeView();
    view->state().setIncludeBurn(false);
    ASSERT_TRUE(waitFor([&] { return button("batchStart")->isEnabled(); }));
    button("batchStart")->click();
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    button("batchPause")->click();
    // With the pause already pressed, finishing a.mp4 brings the run to the gate and not on to
    // b.mp4.
    std::exchange(harness->recognition->release, nullptr)();
    ASSERT_TRUE(waitFor([&] { return harness->stage(QStringLiteral("a.mp4")).kind != Kind::pendingSRT; }));
    // Stop is pressed on a run that is paused. It has to end the wait at the gate, or the run
    // would stay busy for good.
    button("batchStop")->click();
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy(); }));
    // One recognition in all: the stop did not let b.mp4 through on its way out.
    EXPECT_EQ(harness->recognition->started, 1);
    EXPECT_EQ(harness->stage(QStringLiteral("c.mp4")).kind, Kind::pendingSRT);
}

// The tab made anew during a run holds no run of its own; Stop still
// stops the run, and a recheck in between does not take Stop's place.
TEST_F(RunColumn, StopReachesTheRunFromANewTabAndAfterARecheck)
{
    for (const bool recheckFirst : {false, true}) {
        SCOPED_TRACE(recheckFirst ? "recheck, then stop" : "new tab, then stop");
        harness->recognition->hold = true;
        // Both passes share one harness and the counter goes on from pass to pass, so it is set
        // back for the checks against 2.
        harness->recognition->started = 0;
        const QString first = recheckFirst ? QStringLiteral("r1.mp4") : QStringLiteral("n1.mp4");
        const QString second = recheckFirst ? QStringLiteral("r2.mp4") : QStringLiteral("n2.mp4");
        harness->addClips({first, second});
        // The first pass leaves finished clips in the list. Selecting just this pass's pair keeps
        // them out of the run.
        manager().setSelectedIDs({first, second});
        makeView();
        view->state().setIncludeBurn(false);
        ASSERT_TRUE(waitFor([&] { return button("batchStart") && button("batchStart")->isEnabled(); }));
        button("batchStart")->click();
        ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
        if (recheckFirst) {
            // The outcome is spoilt first, so that seeing ok again proves the recheck has
            // answered. Otherwise the old ok would satisfy the wait at once.
            manager().readiness().setWhisperCapability(Outcome::notInstalled);
            BatchRunActions::recheckCapability(view->context());
            ASSERT_TRUE(waitFor([&] { return manager().readiness().whisperCapability() == Outcome::ok; }));
        } else {
            makeView();
            // The new tab's state holds no handle, so the Stop below can reach the run only
            // through the manager.
            EXPECT_FALSE(view->state().runningTask());
        }
        // The first item finishes, the second is under way when Stop comes.
        std::exchange(harness->recognition->release, nullptr)();
        // Both parts are needed: the count shows the second item has begun, and the release shows
        // it is being held.
        ASSERT_TRUE(waitFor([&] { return harness->recognition->started == 2 && harness->recognition->release; }));
        ASSERT_NE(button("batchStop"), nullptr);
        button("batchStop")->click();
        // The second item is finished before the run ends.
        std::exchange(harness->recognition->release, nullptr)();
        ASSERT_TRUE(waitFor([&] { return !manager().isBusy(); }));
        EXPECT_EQ(harness->recognition->started, 2);
        EXPECT_EQ(harness->stage(second).kind, Kind::srtReady);
        ASSERT_TRUE(manager().runRecord().lastRunSummary());
        EXPECT_TRUE(manager().runRecord().lastRunSummary()->wasStopped);
    }
}

// A stop asked in one tab is read from the run by every tab after it: the
// one made when the user comes back shows the run stopping, offers no
// pause, and the run still ends after the video in hand.
TEST_F(RunColumn, ATabMadeWhileTheRunStopsShowsItStopping)
{
    // The first clip is held for the whole middle part, so the run stays in its stopping state
    // while the tab is replaced.
    harness->recognition->hold = true;
    harness->addClips({QStringLiteral("s1.mp4"), QStringLiteral("s2.mp4")});
    makeView();
    view->state().setIncludeBurn(false);
    ASSERT_TRUE(waitFor([&] { return button("batchStart") && button("batchStart")->isEnabled(); }));
    button("batchStart")->click();
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    button("batchStop")->click();

    // Away and back: a tab with a session of its own.
    makeView();
    ASSERT_TRUE(waitFor([&] { return button("batchStop") != nullptr; }));
    EXPECT_EQ(button("batchStop")->text(), QStringLiteral("正在停止…"));
    EXPECT_FALSE(button("batchStop")->isEnabled());
    EXPECT_EQ(button("batchPause"), nullptr);
    // Nor does the pause reach a run that is stopping.
    BatchRunActions::togglePause(view->context());
    // The action was called directly, as the column offers no button for it. A run that is
    // stopping must not become paused.
    EXPECT_FALSE(manager().run().isPaused());
    ASSERT_TRUE(drainPostedEvents());
    EXPECT_EQ(find<QLabel>("batchPausedNote"), nullptr);

    std::exchange(harness->recognition->release, nullptr)();
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy(); }));
    ASSERT_TRUE(waitFor([&] { return button("batchStop") == nullptr; }));
    // The stop came while s1.mp4 was in hand, so that clip is finished and s2.mp4 keeps the stage
    // it had before the run.
    EXPECT_EQ(harness->recognition->started, 1);
    EXPECT_EQ(harness->stage(QStringLiteral("s2.mp4")).kind, Kind::pendingSRT);
    EXPECT_FALSE(manager().run().isStopping());
}

TEST_F(RunColumn, ARunWithoutBurningShowsWhatItWroteAndFinishedRows)
{
    // The hold is left off here, so both clips run through to the end with no help from the test.
    harness->addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
    makeView();
    view->state().setIncludeBurn(false);
    ASSERT_TRUE(waitFor([&] { return button("batchStart") && button("batchStart")->isEnabled(); }));
    button("batchStart")->click();
    // Not being busy is also true before a run begins. The summary is what shows that this one has
    // ended.
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().runRecord().lastRunSummary(); }));
    ASSERT_TRUE(waitFor([&] { return find<QWidget>("batchRunSummary") != nullptr; }));
    ASSERT_TRUE(drainPostedEvents());

    auto *headline = find<QLabel>("batchRunSummaryHeadline");
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->text(), QStringLiteral("处理完成 · 成功 2 个"));
    QStringList figures;
    // The figures are gathered from the labels by their text, so the test does not depend on their
    // order or layout.
    for (QLabel *label : find<QWidget>("batchRunSummaryFigures")->findChildren<QLabel *>())
        figures << label->text();
    EXPECT_TRUE(figures.contains(QStringLiteral("写出"))) << figures.join(" ").toStdString();
    // Two files are written for each of the two videos, which gives 4.
    EXPECT_TRUE(figures.contains(QStringLiteral("4 份字幕文件"))) << figures.join(" ").toStdString();
    ASSERT_NE(find<QWidget>("batchRunSummaryPlaces"), nullptr);
    EXPECT_TRUE(find<QWidget>("batchRunSummaryPlaces")->toolTip().contains(harness->outputFolder()));
    for (const QString &video : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")})
        EXPECT_EQ(manager().stageLabel(*manager().item(video)), QStringLiteral("已完成"));
    // Nothing is left to burn, and the list shows it finished.
    EXPECT_EQ(button("batchStart")->text(), QStringLiteral("开始处理（0 个）"));
    EXPECT_EQ(manager().doneCount(), 2);
    ASSERT_TRUE(screenshot(QStringLiteral("batch-run-without-burning")));
}

TEST_F(RunColumn, SettingWritesClearTheCheckMessageAndRefreshStagesAsEachNeeds)
{
    // The clip is entered as done although no output was written for it. That mismatch is what
    // makes a refresh of the stages visible.
    harness->addClips({QStringLiteral("a.mp4")}, BatchSubtitleStage::Kind::done);
    makeView();
    const BatchTabContext context = view->context();
    // A "done" item with nothing on disk goes back once stages are refreshed.
    auto markDoneWithMessage = [&] {
        manager().setStage(BatchSubtitleStage::Kind::done, QStringLiteral("a.mp4"));
        view->state().setTranslationCheckMessage(localizedMessage("可用"));
    };
    // clears says whether the message of the last service check is dropped, refreshes whether the
    // stages are worked out again from what is on disk.
    struct Write {
        const char *name;
        std::function<void()> write;
        bool clears;
        bool refreshes;
    };
    // The subtitle mode and the target language do both. A new provider drops the message but
    // leaves the stages alone, and the script mode does neither.
    const Write writes[] = {
        {"subtitle mode",
         [&] { BatchContentSettings::chooseSubtitleMode(context, BilingualDisplayMode::bilingual); }, true, true},
        {"target language",
         [&] { BatchTranslationSettings::chooseTargetLanguage(context, TranslationLanguage::all().at(3).displayName); },
         true, true},
        {"provider", [&] { BatchTranslationSettings::chooseProvider(context, TranslationProviderID::openAI); }, true,
         false},
        {"script mode",
         [&] { BatchTranslationSettings::chooseScriptMode(context, ChineseScriptConversion::Mode::idiomatic); }, false,
         false},
    };
    for (const Write &write : writes) {
        // The starting point is restored before each write, so one row's effect cannot pass for
        // the next one's.
        markDoneWithMessage();
        write.write();
        EXPECT_EQ(!view->state().translationCheckMessage().has_value(), write.clears) << write.name;
        EXPECT_EQ(harness->stage(QStringLiteral("a.mp4")).kind != Kind::done, write.refreshes) << write.name;
    }
    // The writes must also have reached the manager's style, not just the tab's state.
    EXPECT_EQ(manager().style().subtitleMode, BilingualDisplayMode::bilingual);
    EXPECT_EQ(manager().style().translationProviderID, TranslationProviderID::openAI);
    EXPECT_EQ(manager().style().chineseScriptMode, ChineseScriptConversion::Mode::idiomatic);
}

TEST_F(RunColumn, ReadinessShowsTheFailureOrThePickersAndAPickPersists)
{
    // One test takes the panel through its failed, checking and ready forms in turn, without
    // building the tab again.
    harness->addClips({QStringLiteral("a.mp4")});
    // The sibling backend, whose probe says it is not installed.
    harness->defaults->setBool(QStringLiteral("KlemvoUseTesselWhisperBackend"), true);
    makeView();
    BatchRecognitionChoicePanel *readiness = view->findChild<BatchRecognitionChoicePanel *>();
    ASSERT_NE(readiness, nullptr);
    ASSERT_TRUE(waitFor([&] { return manager().readiness().whisperCapability() == Outcome::notInstalled; }));
    ASSERT_TRUE(waitFor([&] { return readiness->form() == BatchRecognitionChoicePanel::Form::failed; }));
    ASSERT_NE(find<QLabel>("batchRecognitionFailure"), nullptr);
    EXPECT_EQ(find<QLabel>("batchRecognitionFailure")->text(),
              *BatchReadiness::capabilityMessage(Outcome::notInstalled));
    EXPECT_NE(button("batchRecheck"), nullptr);
    // The clip has no subtitles, so a failed check keeps the start disabled.
    EXPECT_FALSE(button("batchStart")->isEnabled());

    // The checking line while a check runs.
    manager().readiness().setIsCheckingWhisperCapability(true);
    // The flag is set by hand because the probe here answers at once, which would leave no time to
    // see the checking form.
    flushFrames(*view);
    EXPECT_EQ(readiness->form(), BatchRecognitionChoicePanel::Form::checking);
    EXPECT_EQ(find<QLabel>("batchCheckingRecognition")->text(), QStringLiteral("正在检测 TesselWhisper…"));
    manager().readiness().setIsCheckingWhisperCapability(false);

    // On-device and ready: the pickers, no note for a non-catalogue model.
    harness->defaults->setBool(QStringLiteral("KlemvoUseTesselWhisperBackend"), false);
    // The old outcome is cleared before the recheck, so the ready form cannot come from anything
    // left over.
    manager().readiness().setWhisperCapability(std::nullopt);
    manager().readiness().recheckWhisperCapability();
    ASSERT_TRUE(waitFor([&] { return readiness->form() == BatchRecognitionChoicePanel::Form::ready; }));
    auto *pickers = find<TranscribeChoicePickers>("batchTranscribePickers");
    ASSERT_NE(pickers, nullptr);
    EXPECT_EQ(find<QLabel>("batchModelNote"), nullptr);
    EXPECT_TRUE(button("batchStart")->isEnabled());

    // A pick is the list's choice and is kept for the next launch.
    menu.models << TesselWhisperContract::TranscribeModel{QStringLiteral("fake"), QStringLiteral("n"), true, true};
    // The view keeps its own copy of the options, so changing the fixture's menu is not enough.
    // The new menu has to be handed over.
    manager().readiness().setTranscribeOptions(menu);
    flushFrames(*view);
    // The pickers are looked up again after the menu changed, so the test does not depend on the
    // panel keeping the same widget.
    pickers = find<TranscribeChoicePickers>("batchTranscribePickers");
    ASSERT_NE(pickers, nullptr);
    // A key is made of engine and model together. The new entry shares the engine "fake" with the
    // menu's own model entries or stands beside them, and the name "n" tells it apart.
    pickers->chooseModelKey(TranscribeChoicePickers::selectionKey(QStringLiteral("fake"), QStringLiteral("n")));
    ASSERT_TRUE(manager().readiness().transcribeChoice());
    EXPECT_EQ(manager().readiness().transcribeChoice()->model, QStringLiteral("n"));
    // Read from the settings and not from the manager, so this covers the saving as well as the
    // choice itself.
    const std::optional<TranscribeChoice> stored = TranscribeChoice::load(*harness->defaults);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->model, QStringLiteral("n"));
}

TEST_F(RunColumn, PickersAreDisabledDuringARunButRecheckIsNot)
{
    // The hold keeps the run going while the test looks at the panel.
    harness->recognition->hold = true;
    harness->addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
    makeView();
    view->state().setIncludeBurn(false);
    ASSERT_TRUE(waitFor([&] { return button("batchStart")->isEnabled(); }));
    button("batchStart")->click();
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    flushFrames(*view);
    auto *pickers = find<TranscribeChoicePickers>("batchTranscribePickers");
    ASSERT_NE(pickers, nullptr);
    EXPECT_FALSE(pickers->isEnabled());
    // The outcome is changed by hand during the run, which brings up the failure form and its
    // recheck button. That button stays enabled although the run is busy.
    manager().readiness().setWhisperCapability(Outcome::unreachable);
    ASSERT_TRUE(waitFor([&] { return button("batchRecheck") != nullptr; }));
    EXPECT_TRUE(button("batchRecheck")->isEnabled());
}

TEST_F(RunColumn, CheckingTheServiceShowsAvailableOrTheErrorInDanger)
{
    FakeProviderServer provider(FakeProviderServer::Kind::openAI);
    // The harness was built before this address was known. It still takes effect, because the
    // credentials are read when a check asks for them.
    credentials.baseURL = provider.server.url(QStringLiteral("/v1"));
    harness->addClips({QStringLiteral("a.mp4")});
    BatchSubtitleStyle style = manager().style();
    style.translationProviderID = TranslationProviderID::customOpenAICompatible;
    // The first language in the list is a Chinese one, which is what makes the script picker
    // appear.
    style.targetLanguageName = TranslationLanguage::all().at(0).displayName;
    manager().setStyle(style);
    makeView();
    QPushButton *check = button("batchCheckTranslation");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("检测可用性"));
    EXPECT_EQ(find<QLabel>("batchTranslationCheckMessage"), nullptr);
    // A Chinese target shows the script picker.
    EXPECT_NE(find<QWidget>("batchChineseScriptPicker"), nullptr);

    check->click();
    ASSERT_TRUE(waitFor([&] { return view->state().translationCheckMessage().has_value(); }));
    // Looked up again after the check, since the label was not there before it.
    QLabel *message = find<QLabel>("batchTranslationCheckMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("可用"));
    EXPECT_EQ(message->palette().color(QPalette::WindowText), ThemePalette::current().success);
    EXPECT_TRUE(check->isEnabled());

    // The queued reply is meant for the next request: the first check got the server's usual
    // answer, this one gets a 401.
    provider.queue(testsupport::HttpResponse::json(401, R"({"error":{"message":"bad key"}})"));
    check->click();
    // The first check's message is still there, so waiting for a message would end too early. The
    // test waits for the check to finish and for its success to be withdrawn.
    ASSERT_TRUE(waitFor([&] { return !view->state().isCheckingTranslation(); }));
    ASSERT_TRUE(waitFor([&] { return !view->state().translationCheckSucceeded(); }));
    message = find<QLabel>("batchTranslationCheckMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->text(), QStringLiteral("可用"));
    EXPECT_FALSE(message->text().isEmpty());
    // The text can contain words sent by the service. As plain text, any markup in it is shown
    // literally and not interpreted by the label.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), ThemePalette::current().danger);
    QWidget *section = find<QWidget>("batchTranslationAndStyle");
    ASSERT_NE(section, nullptr);
    // The section may lie below the visible part, so it is scrolled into view when the layout has
    // a scroll area.
    view->findChild<QScrollArea *>() ? view->findChild<QScrollArea *>()->ensureWidgetVisible(section) : void();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(section->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-classic-translation.png")));

    // The provider change drops the message; "仅原文" hides the controls.
    BatchTranslationSettings::chooseProvider(view->context(), TranslationProviderID::openAI);
    // No wait here: the message has to be gone by the time the change of provider returns.
    EXPECT_EQ(find<QLabel>("batchTranslationCheckMessage"), nullptr);
    BatchContentSettings::chooseSubtitleMode(view->context(), BilingualDisplayMode::originalOnly);
    flushFrames(*view);
    // With the original text alone there is nothing to translate, so the controls go. The row of
    // extra subtitle files stays.
    EXPECT_EQ(find<QWidget>("batchTranslationControls"), nullptr);
    EXPECT_NE(find<QWidget>("batchExtraSRTRow"), nullptr);
}

TEST_F(RunColumn, HelpPopoverOpensBesideTheButtonAndScrollsPastItsHeight)
{
    harness->addClips({QStringLiteral("a.mp4")});
    makeView();
    QToolButton *help = find<QToolButton>("batchActionHelpButton");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toolTip(), QStringLiteral("这几个按钮分别做什么、怎么选"));
    help->click();
    EXPECT_TRUE(view->state().isShowingActionHelp());
    QFrame *popover = nullptr;
    // The popover is a window of its own and not a child of the view, so it is searched for among
    // the application's top-level widgets.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("batchActionHelp") && top->isVisible())
                popover = qobject_cast<QFrame *>(top);
        return popover != nullptr;
    }));
    EXPECT_TRUE(popover->windowFlags() & Qt::Popup);
    auto *scroll = popover->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // The content is 380 wide, and the visible part is at most 520 high. Longer help is reached by
    // scrolling.
    EXPECT_EQ(scroll->widget()->width(), 380);
    EXPECT_LE(scroll->height(), 520);
    // It opens to the left of the button, its arrow toward it.
    EXPECT_LT(popover->geometry().center().x(), help->mapToGlobal(QPoint(0, 0)).x());
    QStringList texts;
    for (QLabel *label : popover->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("这一列怎么用")));
    EXPECT_TRUE(texts.contains(QStringLiteral("「更多操作」里的三项，勾选项里没有对应条目时是灰的")));
    // At least one label must carry bold markup. Either way of writing it is accepted.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString &text) {
        return text.contains(QStringLiteral("<b>")) || text.contains(QStringLiteral("font-weight"));
    }));
    EXPECT_TRUE(popover->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-action-help.png")));
    popover->close();
    // The popover is closed directly and not through its button, so this shows that the state
    // follows the window.
    ASSERT_TRUE(waitFor([&] { return !view->state().isShowingActionHelp(); }));
}

TEST_F(RunColumn, AGuidedRunColumnTallerThanTheTabScrollsWithoutHidingItsRightEdge)
{
    harness->addClips({QStringLiteral("a.mp4")});
    makeView(true);
    // A height of 360 is too little for the column, which forces the vertical scroll bar to
    // appear.
    view->resize(1240, 360);
    QWidget *column = find<QWidget>("batchActionColumn");
    ASSERT_NE(column, nullptr);
    QScrollArea *scroll = nullptr;
    // Walks up from the column to the nearest scroll area around it, however many plain widgets
    // lie between.
    for (QWidget *parent = column->parentWidget(); parent && !scroll; parent = parent->parentWidget())
        scroll = qobject_cast<QScrollArea *>(parent);
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(waitFor([&] { return scroll->verticalScrollBar()->isVisible(); }));
    // The scroll bar takes its width from the viewport, so the column's right edge, measured in
    // viewport coordinates, has to fit into what is left.
    EXPECT_LE(column->mapTo(scroll->viewport(), QPoint(column->width(), 0)).x(), scroll->viewport()->width());
}

TEST_F(RunColumn, GuidedStepsShowTheContentAndTranslationChoices)
{
    harness->addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
    makeView(true);
    ASSERT_TRUE(view->showsGuidedPanel());
    QComboBox *mode = find<QComboBox>("batchSubtitleModePicker");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->count(), 4);
    EXPECT_NE(find<QWidget>("batchExtraSRTRow"), nullptr);
    EXPECT_NE(find<QWidget>("batchTranslationControls"), nullptr);
    // Picking a bilingual mode through the picker stores it.
    mode->activated(0);
    // The signal was emitted by hand with index 0, as a user's pick would do. The first entry of
    // the picker is therefore the bilingual mode.
    EXPECT_EQ(manager().style().subtitleMode, BilingualDisplayMode::bilingual);
    QComboBox *target = find<QComboBox>("batchTargetLanguagePicker");
    ASSERT_NE(target, nullptr);
    // Two section headers and a separator around the 28 languages.
    EXPECT_EQ(target->count(), TranslationLanguage::all().size() + 3);
    // The headers and the separator take up rows of their own, 28 languages plus 3, so a row
    // number in this picker is not an index into TranslationLanguage::all().
    EXPECT_EQ(target->itemText(0), QStringLiteral("常用"));
    EXPECT_EQ(target->itemText(12 + 1), QStringLiteral("其他"));
    ASSERT_TRUE(screenshot(QStringLiteral("batch-guided-steps")));
}

// --- the model gate ---------------------------------------------------------------------

class GateColumn : public RunColumn {
protected:
    void SetUp() override
    {
        RunColumn::SetUp();
        // The skip in the base class leaves just the base's SetUp. Without this check the rest
        // would run with no harness.
        if (IsSkipped())
            return;
        environment = std::make_unique<ScopedModelEnvironment>();
        // Both addresses lead to the same local server, so a download reaches it whichever source
        // is tried.
        environment->setHubs(hub.baseUrl(), hub.baseUrl());
        // Every SenseVoice file is there but the smallest, which the hub serves.
        const std::vector<LocalModelFile> files = LocalModels::files(LocalModelID::senseVoice);
        // The smallest file is the one left out, so the download that a test has to wait for is as
        // short as possible.
        smallest = *std::min_element(files.begin(), files.end(),
                                     [](const auto &left, const auto &right) { return left.size < right.size; });
        // Sparse files have the full size while taking up hardly any disk space, so a large model
        // can be laid out quickly.
        for (const LocalModelFile &file : files)
            if (!(file == smallest))
                ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::senseVoice, file), file.size));
        // The file is offered under the path of each source, because the paths are derived from
        // the source and can differ.
        for (LocalModelSource from : allSources())
            hub.addFile(smallest.source.downloadURL(smallest.remotePathFor(from), from)->path(QUrl::FullyEncoded).toUtf8(),
                        smallest.size);
        // The menu is replaced after the base built the harness. This works because the service
        // reads it anew at each load. The new entry names a catalogue model, which is what brings
        // up the gate.
        menu = TranscribeOptions{};
        menu.models << TesselWhisperContract::TranscribeModel{
            LocalModels::engineIdentifier(LocalModelID::senseVoice), LocalModels::modelName(LocalModelID::senseVoice),
            true, true};
        menu.defaultEngine = menu.models[0].engine;
        menu.defaultModel = menu.models[0].model;
        menu.languages << QStringLiteral("auto");
    }
    // The base goes first, so the run and the sheet are gone before the download is cancelled. The
    // shared store outlives this test, and a download left in it would reach into the next one.
    // The environment is dropped last.
    void TearDown() override
    {
        RunColumn::TearDown();
        LocalModelStore::shared().cancel(LocalModelID::senseVoice);
        environment.reset();
    }

    // Searched for at each call, since a rebuilt tab has a new sheet. The result is null when
    // there is none.
    BatchModelGateSheet *sheet() const { return view->findChild<BatchModelGateSheet *>(); }
    // Texts are matched by their beginning, so a label may go on after it. Note that "取消" also
    // matches "取消下载". The sheet must exist when this is called.
    QPushButton *sheetButton(const QString &text) const
    {
        for (QPushButton *candidate : sheet()->findChildren<QPushButton *>())
            if (candidate->isVisible() && candidate->text().startsWith(text))
                return candidate;
        return nullptr;
    }

    // One video, no burn, started: the gate's download begun at a pace a
    // test can act during.
    void startADownloadFromTheGate()
    {
        // Small chunks with a pause between them keep the download going long enough for a test to
        // rebuild the tab or cancel.
        hub.setChunkSize(1024);
        hub.setChunkDelay(20);
        harness->addClips({QStringLiteral("a.mp4")});
        makeView();
        view->state().setIncludeBurn(false);
        ASSERT_TRUE(waitFor([&] { return button("batchStart")->isEnabled(); }));
        button("batchStart")->click();
        ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
        sheetButton(QStringLiteral("下载并开始"))->click();
        // The cancel button shows that the download has begun. A failed ASSERT leaves this helper
        // alone and not the test, so callers check HasFatalFailure afterwards.
        ASSERT_TRUE(waitFor([&] { return sheetButton(QStringLiteral("取消下载")) != nullptr; }));
    }

    testsupport::FakeModelHub hub;
    std::unique_ptr<ScopedModelEnvironment> environment;
    LocalModelFile smallest;
};

TEST_F(GateColumn, AMissingModelOpensTheSheetWhichDownloadsThenStartsTheRun)
{
    // The hold keeps the run open after the download, so that it can still be seen running at the
    // end.
    harness->recognition->hold = true;
    harness->addClips({QStringLiteral("a.mp4")});
    makeView();
    view->state().setIncludeBurn(false);
    ASSERT_TRUE(waitFor([&] { return button("batchStart")->isEnabled(); }));
    // The pickers say what is still missing.
    ASSERT_TRUE(waitFor([&] { return find<QLabel>("batchModelNote") != nullptr; }));
    // The note gives the size of the one absent file, not that of the whole model.
    EXPECT_TRUE(find<QLabel>("batchModelNote")->text().contains(SystemInformation::byteCountText(
        smallest.size, SystemInformation::ByteCountStyle::file)));

    // "取消": nothing runs; a second start asks again with a new gate.
    button("batchStart")->click();
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
    // The ID tells one request from another, so the second start can be shown to have opened a new
    // gate.
    const QUuid firstGate = sheet()->gateID();
    EXPECT_EQ(sheet()->width(), 420);
    ASSERT_TRUE(screenshot(QStringLiteral("batch-gate-tab")));
    EXPECT_TRUE(sheet()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-gate-sheet.png")));
    ASSERT_NE(sheetButton(QStringLiteral("取消")), nullptr);
    sheetButton(QStringLiteral("取消"))->click();
    EXPECT_FALSE(view->state().pendingModelGate());
    // A run started by mistake would come through posted events. They are handled first, so that
    // the two checks below mean something.
    ASSERT_TRUE(drainPostedEvents());
    EXPECT_FALSE(manager().isBusy());
    EXPECT_EQ(harness->recognition->started, 0);

    button("batchStart")->click();
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
    EXPECT_NE(sheet()->gateID(), firstGate);
    // The options are reloaded before the run: a menu changed meanwhile is taken.
    ASSERT_NE(sheetButton(QStringLiteral("下载并开始")), nullptr);
    sheetButton(QStringLiteral("下载并开始"))->click();
    // A held recognition is the end of the whole chain: download finished, gate closed, options
    // loaded, run begun.
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    EXPECT_FALSE(view->state().pendingModelGate());
    EXPECT_TRUE(LocalModelStore::isComplete(LocalModelID::senseVoice));
    EXPECT_TRUE(manager().runRecord().isRunning());
}

// A change of theme or language builds the tab again over the same
// session: the download under way goes on in the new sheet, and its end
// still starts the run it held back.
TEST_F(GateColumn, ADownloadUnderWayOutlivesARebuildOfTheTabAndStartsItsRun)
{
    harness->recognition->hold = true;
    startADownloadFromTheGate();
    // A failed ASSERT in the helper does not end this test by itself, and the lines below need the
    // sheet.
    if (HasFatalFailure())
        return;
    const QUuid gate = sheet()->gateID();
    ASSERT_TRUE(LocalModelStore::shared().isDownloading(LocalModelID::senseVoice));

    // The test holds the session through its own pointer, so it survives the destruction of the
    // old view inside makeView.
    const std::shared_ptr<BatchTabSession> session = view->session();
    makeView(false, session);
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
    // The same ID shows that the sheet was built from the gate kept in the session, and that no
    // new one was asked for.
    EXPECT_EQ(sheet()->gateID(), gate);
    // The new sheet follows the download it found.
    ASSERT_TRUE(waitFor([&] { return sheetButton(QStringLiteral("取消下载")) != nullptr; }));
    // The slow pace has served its purpose, so the rest of the file is let through without delay.
    hub.setChunkDelay(0);
    ASSERT_TRUE(waitFor([&] { return harness->recognition->release != nullptr; }));
    EXPECT_TRUE(manager().runRecord().isRunning());
    EXPECT_FALSE(view->state().pendingModelGate());
    EXPECT_FALSE(sheet() && sheet()->isVisible());
}

TEST_F(GateColumn, EscapeDuringTheDownloadRunsNothingLaterAndCancelDownloadKeepsTheSheet)
{
    startADownloadFromTheGate();
    if (HasFatalFailure())
        return;
    sheetButton(QStringLiteral("取消下载"))->click();
    ASSERT_TRUE(waitFor([&] { return !LocalModelStore::shared().isDownloading(LocalModelID::senseVoice); }));
    // Cancelling the download ends just that. The sheet stays open and the gate stays pending, so
    // the user can try again.
    EXPECT_TRUE(sheet() && sheet()->isVisible());
    EXPECT_TRUE(view->state().pendingModelGate());

    // Again, and Escape while it downloads: the download may finish, no run starts.
    // What is left of the files is small enough to arrive before Escape could
    // come; the hub's late first byte keeps the download under way until then.
    hub.setChunkDelay(0);
    hub.script({testsupport::FakeModelHub::Fault::of(testsupport::FakeModelHub::Fault::Kind::slowFirstByte, 1500)});
    // After a cancel the button may carry either of the two labels, and the test accepts both.
    ASSERT_TRUE(waitFor([&] { return sheetButton(QStringLiteral("下载并开始")) || sheetButton(QStringLiteral("重试")); }));
    (sheetButton(QStringLiteral("下载并开始")) ? sheetButton(QStringLiteral("下载并开始"))
                                             : sheetButton(QStringLiteral("重试")))
        ->click();
    // The panel starts its run from the event loop: Escape must come while
    // the download is really under way, and the test must not end before
    // the worker does.
    ASSERT_TRUE(waitFor([&] { return LocalModelStore::shared().isDownloading(LocalModelID::senseVoice); }));
    ASSERT_TRUE(sheet());
    // Escape goes to the sheet itself and not to the tab behind it.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    // The gate is cleared within the key press. A download that finishes afterwards finds no run
    // waiting for it.
    EXPECT_FALSE(view->state().pendingModelGate());
    // True whether the download was broken off or completed. The point is that the worker has
    // ended before the run checks below.
    ASSERT_TRUE(waitFor([&] { return !LocalModelStore::shared().isDownloading(LocalModelID::senseVoice); }));
    // The download's end is announced through posted events; a run it
    // wrongly continued into would have started once they are handled.
    ASSERT_TRUE(drainPostedEvents());
    ASSERT_FALSE(LocalModelStore::shared().isDownloading(LocalModelID::senseVoice));
    EXPECT_FALSE(manager().runRecord().isRunning());
    EXPECT_EQ(harness->recognition->started, 0);
}

// A failed download adds its reason under the models: the sheet grows to
// show it whole, and the reason says whether there is no connection at all.
TEST(BatchModelGateSheet, AFailureIsShownWholeAndTellsNoConnectionFromAnUnstableOne)
{
    // This test uses no fixture: it has its own environment, harness and session, and it shows the
    // sheet without a tab around it.
    ScopedModelEnvironment environment;
    RunHarness harness;
    BatchTabSession session(*harness.manager, *harness.defaults);
    // Naming a connection that was never opened gives a disconnected QDBusConnection, so the
    // inhibitor does not depend on a bus on the test machine.
    SleepInhibitor inhibitor([] { return QDBusConnection(QStringLiteral("klemvo-gate-no-bus")); });
    using IssueKind = LocalDownloadIssue::Kind;
    // Each case pairs an issue kind with the full sentence it has to produce. The name goes into
    // the trace and into the screenshot's file name.
    const struct {
        const char *name;
        IssueKind issue;
        QString failure;
    } cases[] = {
        {"no connection", IssueKind::notConnected,
         QStringLiteral("连不上网络：两个下载源都无法连接。请确认这台电脑已联网后点「重试」，已下好的文件不会重下。")},
        {"unstable", IssueKind::network,
         QStringLiteral("网络连接不稳定，多次重试后仍未成功。请检查网络后点「重试」，已下好的文件不会重下。")},
    };
    for (const auto &which : cases) {
        SCOPED_TRACE(which.name);
        // The store's download step is replaced by one that fails at once with the chosen issue,
        // so no network takes part. The store is local to the pass, which keeps a failure out of
        // the next one.
        LocalModelStore store{[issue = which.issue](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &)
                                  -> std::optional<DownloadError> { return DownloadError::model(LocalDownloadIssue::of(issue)); },
                              &inhibitor, [](KlemvoLogger::Level, const QString &) {}};
        BatchTabState::ModelGate gate;
        gate.models = {LocalModelID::senseVoice};
        // The gate is stored in the state as well as handed to the sheet, so that closing the
        // sheet has something to clear.
        session.state().setPendingModelGate(gate);
        auto *sheet = new BatchModelGateSheet(session.context(), gate, store);
        // The sheet has no parent here. The guarded pointer turns null if it is deleted in the
        // meantime, and deleting null does nothing.
        QPointer<BatchModelGateSheet> alive(sheet);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // Measured once the window is exposed, so it is the laid-out height before any failure
        // line.
        const int before = sheet->height();
        auto *primary = sheet->findChild<QPushButton *>(QStringLiteral("primary"));
        ASSERT_TRUE(primary);
        primary->click();
        QLabel *failure = nullptr;
        ASSERT_TRUE(batchtest::waitFor([&] {
            // Looked up inside the wait, since the label may not exist until the download has
            // failed.
            failure = sheet->findChild<QLabel *>(QStringLiteral("failureLine"));
            return failure && failure->isVisible();
        }));
        EXPECT_EQ(failure->text(), which.failure);
        // Every line of it inside the sheet, none squeezed.
        ASSERT_TRUE(batchtest::waitFor([&] {
            // Pending layout requests are sent right away, so that the growth of the sheet has
            // been applied when its size is read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The label's rectangle is moved into the sheet's coordinates, because the label may
            // sit inside nested widgets.
            const QRect shown(failure->mapTo(sheet, QPoint(0, 0)), failure->size());
            // heightForWidth gives the height the wrapped text needs at its present width. A
            // smaller label would cut lines off, and a label reaching outside the sheet would hide
            // them.
            return failure->height() >= failure->heightForWidth(failure->width()) && sheet->rect().contains(shown);
        })) << "sheet " << sheet->width() << "x" << sheet->height() << ", failure " << failure->width() << "x"
            << failure->height() << " of " << failure->heightForWidth(failure->width());
        EXPECT_GT(sheet->height(), before);
        // The sheet makes room by growing in height alone, and its width stays at 420.
        EXPECT_EQ(sheet->width(), 420);
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        // The spaces become hyphens, so "no connection" is saved as
        // batch-gate-failed-no-connection.png and the two cases do not overwrite each other.
        EXPECT_TRUE(sheet->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-gate-failed-")
                                       + QString::fromLatin1(which.name).replace(u' ', u'-') + QStringLiteral(".png")));
        sheet->reject();
        EXPECT_FALSE(session.state().pendingModelGate());
        // The sheet goes before the store it was given, which is destroyed at the end of this
        // pass.
        delete alive.data();
    }
}

} // namespace
