/*
 * Checks how a batch manager's readiness object settles which speech models can be used, either
 * from the on-device menu or from a probe of a sibling application, and how that leads to a chosen
 * model, a start-block text and a list of missing local models. A flag in the settings store picks
 * the source, so it has to be set before a check is started. Most tests inject their own services:
 * a probe then stays open until the test calls the answer it was handed, which makes the
 * in-between states visible. The last test leaves the services at their defaults and has to wait
 * for its answers.
 */
#include "BatchTestSupport.h"
#include "ModelTestEnvironment.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/readiness/BatchReadiness.h"
#include "services/SettingsStore.h"
#include "services/TesselWhisperApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Spelled out here, so it has to stay equal to the key the readiness code reads; if the two
// differed, the sibling tests would take the on-device path.
const QString backendFlag = QStringLiteral("KlemvoUseTesselWhisperBackend");

// The last field is the same for every row, so rows differ only in engine, model and readiness.
TesselWhisperContract::TranscribeModel row(const QString &engine, const QString &model, bool ready)
{
    return TesselWhisperContract::TranscribeModel{engine, model, ready, true};
}

// A manager with its own settings file, an on-device menu of the test's
// choosing and a sibling probe that answers only when the test says so.
struct BackendFixture {
    // Member order matters. The folder comes first because the settings path is built from it, and
    // the manager comes last so that it is destroyed first, while the store, menu and queue its
    // services point to are still alive.
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("defaults.json"))};
    TranscribeOptions localMenu;
    // Unanswered probes, oldest first. Holding the callback here is what keeps a check in
    // progress.
    QList<BatchReadiness::SiblingCapabilityAnswer> pendingProbes;
    int probeCount = 0;
    // The services capture this fixture's address, so a fixture has to stay where it was built.
    BatchSubtitleManager manager{[this] {
        BatchSubtitleManager::Services services;
        services.defaults = &defaults;
        // Read at each call, so a test can change localMenu after construction and the next
        // refresh sees it.
        services.localTranscribeOptions = [this] { return localMenu; };
        services.siblingCapabilityProbe = [this](BatchReadiness::SiblingCapabilityAnswer done) {
            ++probeCount;
            pendingProbes << std::move(done);
        };
        return services;
    }()};

    // Writes to the store the manager already holds, so the source can be switched midway through
    // a test without building a new manager.
    void useSibling(bool on) { defaults.setBool(backendFlag, on); }
    // The assertion returns from this helper only, not from the calling test. The callback leaves
    // the queue before it runs, so each probe is answered once.
    void answer(SiblingCapabilityOutcome outcome, std::optional<TranscribeOptions> options)
    {
        ASSERT_FALSE(pendingProbes.isEmpty());
        pendingProbes.takeFirst()(outcome, std::move(options));
    }
};

// One ready default, one row that is offered but not ready, and one ready row of another engine.
// The model name "small" occurs under two engines, so matching on the model name alone would pick
// the wrong row.
TranscribeOptions siblingMenu()
{
    TranscribeOptions options;
    options.models << row(QStringLiteral("whisper"), QStringLiteral("large"), true)
                   << row(QStringLiteral("whisper"), QStringLiteral("small"), false)
                   << row(QStringLiteral("sensevoice"), QStringLiteral("small"), true);
    options.defaultEngine = QStringLiteral("whisper");
    options.defaultModel = QStringLiteral("large");
    return options;
}

} // namespace

TEST(BatchBackendReadiness, OnDeviceProbeTakesTheLocalMenuAndItsInitialChoice)
{
    BackendFixture fixture;
    // The menu's default, whisperCpp/medium, is the row that is not ready, so the choice expected
    // below shows that readiness outranks the default.
    fixture.localMenu.models << row(QStringLiteral("whisperCpp"), QStringLiteral("medium"), false)
                             << row(QStringLiteral("senseVoice"), QStringLiteral("senseVoice"), true);
    fixture.localMenu.defaultEngine = QStringLiteral("whisperCpp");
    fixture.localMenu.defaultModel = QStringLiteral("medium");
    bool finished = false;
    fixture.manager.readiness().checkWhisperCapabilityIfNeeded([&] { finished = true; });
    // True without any waiting: the on-device check finishes before the call returns.
    EXPECT_TRUE(finished);
    EXPECT_EQ(fixture.probeCount, 0); // the sibling is not asked
    EXPECT_EQ(fixture.manager.readiness().whisperCapability(), SiblingCapabilityOutcome::ok);
    EXPECT_FALSE(fixture.manager.readiness().isCheckingWhisperCapability());
    EXPECT_EQ(fixture.manager.readiness().transcribeOptions(), fixture.localMenu);
    EXPECT_EQ(fixture.manager.readiness().transcribeChoice(),
              (TranscribeChoice{QStringLiteral("senseVoice"), QStringLiteral("senseVoice")})); // first ready row

    // A listed choice survives a refresh; one that left the menu is replaced.
    fixture.manager.readiness().setTranscribeChoice(TranscribeChoice{QStringLiteral("whisperCpp"), QStringLiteral("medium")});
    // The medium row is still not ready, yet it is kept: for an existing choice a refresh asks
    // only whether the menu lists it.
    fixture.manager.readiness().refreshLocalTranscribeOptions();
    EXPECT_EQ(fixture.manager.readiness().transcribeChoice()->model, QStringLiteral("medium"));
    fixture.manager.readiness().setTranscribeChoice(TranscribeChoice{QStringLiteral("gone"), QStringLiteral("gone")});
    fixture.manager.readiness().refreshLocalTranscribeOptions();
    EXPECT_EQ(fixture.manager.readiness().transcribeChoice()->engine, QStringLiteral("senseVoice"));

    // With the sibling chosen the on-device menu is left alone.
    fixture.useSibling(true);
    // Emptied so that a wrong refresh would show: reading this menu would leave 0 models instead
    // of the earlier 2.
    fixture.localMenu = TranscribeOptions{};
    fixture.manager.readiness().refreshLocalTranscribeOptions();
    EXPECT_EQ(fixture.manager.readiness().transcribeOptions()->models.size(), 2);
}

// The order of preference is the current choice if the menu offers it, then the stored one if it
// is offered and ready, then the menu's default. For example, a stored whisper/small is offered
// but not ready, so whisper/large wins, while the same row as the current choice is kept.
TEST(BatchBackendReadiness, SiblingProbeKeepsAValidChoiceWithoutSavingIt)
{
    struct Case {
        const char *name;
        std::optional<TranscribeChoice> current;
        std::optional<TranscribeChoice> stored;
        TranscribeChoice expected;
    };
    const TranscribeChoice large{QStringLiteral("whisper"), QStringLiteral("large")};
    const TranscribeChoice smallWhisper{QStringLiteral("whisper"), QStringLiteral("small")};
    const TranscribeChoice senseVoice{QStringLiteral("sensevoice"), QStringLiteral("small")};
    // A language other than "auto" shows that a kept choice is kept whole and not rebuilt from its
    // menu row.
    TranscribeChoice currentWithLanguage = smallWhisper;
    currentWithLanguage.language = QStringLiteral("ja");
    const Case cases[] = {
        {"nothing chosen or stored", std::nullopt, std::nullopt, large},
        {"stored and ready", std::nullopt, senseVoice, senseVoice},
        {"stored but not ready", std::nullopt, smallWhisper, large},
        {"stored but not offered", std::nullopt, TranscribeChoice{QStringLiteral("x"), QStringLiteral("y")}, large},
        {"current offered, even not ready", currentWithLanguage, senseVoice, currentWithLanguage},
        {"current not offered", TranscribeChoice{QStringLiteral("x"), QStringLiteral("y")}, senseVoice, senseVoice},
    };
    for (const Case &c : cases) {
        BackendFixture fixture;
        fixture.useSibling(true);
        if (c.stored)
            c.stored->save(fixture.defaults);
        // Taken before the choice is set, so the comparison at the end covers both setting a
        // choice and the probe's answer: neither may write to the settings.
        const auto storedBefore = TranscribeChoice::load(fixture.defaults);
        fixture.manager.readiness().setTranscribeChoice(c.current);
        fixture.manager.readiness().checkWhisperCapabilityIfNeeded();
        EXPECT_TRUE(fixture.manager.readiness().isCheckingWhisperCapability()) << c.name;
        fixture.answer(SiblingCapabilityOutcome::ok, siblingMenu());
        EXPECT_EQ(fixture.manager.readiness().whisperCapability(), SiblingCapabilityOutcome::ok) << c.name;
        EXPECT_FALSE(fixture.manager.readiness().isCheckingWhisperCapability()) << c.name;
        EXPECT_EQ(fixture.manager.readiness().transcribeChoice(), c.expected) << c.name;
        // Compared on its own so the result does not depend on whether equality of choices covers
        // the language. Only the case that keeps the current choice expects "ja"; the others
        // expect "auto".
        EXPECT_EQ(fixture.manager.readiness().transcribeChoice()->language,
                  c.current && c.expected == *c.current ? c.current->language : QStringLiteral("auto"))
            << c.name;
        EXPECT_EQ(TranscribeChoice::load(fixture.defaults), storedBefore) << c.name;
    }
}

TEST(BatchBackendReadiness, MissingSiblingBlocksOnlyThroughItsCapabilityText)
{
    BackendFixture fixture;
    fixture.useSibling(true);
    BatchSubtitleItem pending;
    pending.relativePath = QStringLiteral("a.mp4");
    // No file is created at this path; the item enters the list directly and not through a scan.
    pending.url = QUrl::fromLocalFile(QStringLiteral("/v/a.mp4"));
    fixture.manager.setItems({pending});
    fixture.manager.setSelectedIDs({pending.relativePath});
    fixture.manager.readiness().checkWhisperCapabilityIfNeeded();
    fixture.answer(SiblingCapabilityOutcome::notInstalled, std::nullopt);
    EXPECT_EQ(fixture.manager.readiness().whisperCapability(), SiblingCapabilityOutcome::notInstalled);
    EXPECT_EQ(fixture.manager.readiness().transcribeOptions(), std::nullopt);
    // Without a menu there is no row to call unready, so this stays true and the capability text
    // is left as the reason for the block.
    EXPECT_TRUE(fixture.manager.readiness().isChosenModelReady());
    // The 1 in the text is the single selected item that lacks subtitles.
    EXPECT_EQ(fixture.manager.readiness().startBlockReason(),
              QStringLiteral("选中的视频里有 1 个缺字幕，但")
                  + *BatchReadiness::capabilityMessage(SiblingCapabilityOutcome::notInstalled));
}

TEST(BatchBackendReadiness, OneProbeAtATime)
{
    BackendFixture fixture;
    fixture.useSibling(true);
    int finished = 0;
    // This callback waits for the open probe, while those of the next two calls run at once. That
    // gives 2 before the answer and 3 after it.
    fixture.manager.readiness().checkWhisperCapabilityIfNeeded([&] { ++finished; });
    fixture.manager.readiness().checkWhisperCapabilityIfNeeded([&] { ++finished; });
    // Even an explicit recheck starts no second probe while one is open.
    fixture.manager.readiness().recheckWhisperCapability([&] { ++finished; });
    EXPECT_EQ(fixture.probeCount, 1);
    EXPECT_EQ(finished, 2); // the ignored calls return at once
    EXPECT_TRUE(fixture.manager.readiness().isCheckingWhisperCapability());
    EXPECT_EQ(fixture.manager.readiness().whisperCapability(), std::nullopt);

    fixture.answer(SiblingCapabilityOutcome::unreachable, std::nullopt);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(fixture.manager.readiness().whisperCapability(), SiblingCapabilityOutcome::unreachable);
    // A failed outcome counts as known too, so after "unreachable" only a recheck asks again.
    fixture.manager.readiness().checkWhisperCapabilityIfNeeded(); // known: no probe
    EXPECT_EQ(fixture.probeCount, 1);

    fixture.manager.readiness().recheckWhisperCapability();
    EXPECT_EQ(fixture.probeCount, 2);
    EXPECT_EQ(fixture.manager.readiness().whisperCapability(), std::nullopt); // forgotten while it looks again
    fixture.answer(SiblingCapabilityOutcome::ok, siblingMenu());
    EXPECT_EQ(fixture.manager.readiness().whisperCapability(), SiblingCapabilityOutcome::ok);
}

TEST(BatchBackendReadiness, ProbeAnsweredAfterTheManagerWentIsDropped)
{
    // Declared outside the inner block so that the callback outlives the manager it was made for.
    QList<BatchReadiness::SiblingCapabilityAnswer> pending;
    QTemporaryDir folder;
    SettingsStore defaults(folder.filePath(QStringLiteral("defaults.json")));
    defaults.setBool(backendFlag, true);
    {
        BatchSubtitleManager::Services services;
        services.defaults = &defaults;
        services.siblingCapabilityProbe = [&](BatchReadiness::SiblingCapabilityAnswer done) {
            pending << std::move(done);
        };
        BatchSubtitleManager manager(services);
        manager.readiness().checkWhisperCapabilityIfNeeded();
    }
    ASSERT_EQ(pending.size(), 1);
    // No expectation follows; a failure would show as a crash or a memory checker's report.
    pending.first()(SiblingCapabilityOutcome::ok, siblingMenu()); // must not touch the gone manager
}

TEST(BatchBackendReadiness, MissingLocalModelsComparesExactCatalogueSizes)
{
    const LocalModelID medium = LocalModelID::whisperCppMedium;
    // Engine and model names are taken from the catalogue entry, so the choice can be matched back
    // to that model.
    const TranscribeChoice mediumChoice{LocalModels::engineIdentifier(medium), LocalModels::modelName(medium)};
    // A file one byte below its catalogue size counts as missing just like an absent one, so a
    // partly fetched model is not taken as complete.
    enum class OnDisk { exact, oneByteShort, absent };
    struct Case {
        const char *name;
        OnDisk recognition;
        OnDisk translation;
        bool sibling;
        BilingualDisplayMode mode;
        bool forRecognition;
        bool forTranslation;
        QList<LocalModelID> expected;
        // The default lets the rows above the last leave this field out.
        ChineseScriptConversion::Mode scriptMode = ChineseScriptConversion::Mode::idiomatic;
    };
    const auto bilingual = BilingualDisplayMode::translatedOnly;
    const auto originalOnly = BilingualDisplayMode::originalOnly;
    // Expected lists name the recognition model before the translation model, and the comparison
    // depends on that order.
    const Case cases[] = {
        {"both complete", OnDisk::exact, OnDisk::exact, false, bilingual, true, true, {}},
        {"both one byte short", OnDisk::oneByteShort, OnDisk::oneByteShort, false, bilingual, true, true,
         {medium, LocalModelID::hymt2}},
        {"both absent", OnDisk::absent, OnDisk::absent, false, bilingual, true, true, {medium, LocalModelID::hymt2}},
        {"recognition not asked", OnDisk::absent, OnDisk::exact, false, bilingual, false, true, {}},
        {"translation not asked", OnDisk::exact, OnDisk::absent, false, bilingual, true, false, {}},
        {"original only translates nothing", OnDisk::exact, OnDisk::absent, false, originalOnly, true, true, {}},
        {"sibling brings its own", OnDisk::absent, OnDisk::absent, true, bilingual, true, true, {}},
        // Into Chinese with glyphs only nothing is translated by a model.
        {"characters only needs no model", OnDisk::absent, OnDisk::absent, false, bilingual, true, true, {medium},
         ChineseScriptConversion::Mode::glyphOnly},
    };
    for (const Case &c : cases) {
        // Built anew for each case and before any file is placed, because an "absent" row relies
        // on nothing being left over from an earlier one.
        ScopedModelEnvironment environment;
        const auto place = [](LocalModelID id, OnDisk onDisk) {
            // Only the first file of each model is placed, so the "both complete" row rests on
            // that one file being enough.
            const LocalModelFile file = LocalModels::files(id).front();
            if (onDisk == OnDisk::absent)
                return;
            // A sparse file reports the full length without its data being written, which keeps
            // catalogue-sized files cheap.
            ASSERT_TRUE(makeSparseFile(LocalModels::filePath(id, file),
                                       file.size - (onDisk == OnDisk::oneByteShort ? 1 : 0)));
        };
        place(medium, c.recognition);
        place(LocalModelID::hymt2, c.translation);
        BackendFixture fixture;
        fixture.useSibling(c.sibling);
        BatchSubtitleStyle style;
        style.subtitleMode = c.mode;
        // This provider runs on a local model, which is what lets translation add an entry to the
        // missing list.
        style.translationProviderID = TranslationProviderID::hymt2;
        style.chineseScriptMode = c.scriptMode;
        fixture.manager.setStyle(style);
        fixture.manager.readiness().setTranscribeChoice(mediumChoice);
        EXPECT_EQ(fixture.manager.readiness().missingLocalModels(c.forRecognition, c.forTranslation), c.expected) << c.name;
    }
}

TEST(BatchBackendReadiness, NoLocalModelForOtherChoicesOrProviders)
{
    // Keeps the final folder check independent of models already present on the machine.
    ScopedModelEnvironment environment;
    BackendFixture fixture;
    EXPECT_TRUE(fixture.manager.readiness().missingLocalModels(true, true).isEmpty()); // no choice, DeepL
    // An engine the local catalogue does not know yields an empty list, not an error.
    fixture.manager.readiness().setTranscribeChoice(TranscribeChoice{QStringLiteral("siblingOnly"), QStringLiteral("x")});
    EXPECT_TRUE(fixture.manager.readiness().missingLocalModels(true, true).isEmpty());
    // Nothing is fetched while asking.
    EXPECT_FALSE(QFileInfo::exists(LocalModels::modelsRootPath()));
}

TEST(BatchBackendReadiness, StandardServicesReportAMissingSibling)
{
    // The expected outcome depends on the machine, so the test only makes sense where the
    // application is absent.
    if (TesselWhisperApp::isInstalled())
        GTEST_SKIP() << "the sibling application is installed here";
    QTemporaryDir folder;
    SettingsStore defaults(folder.filePath(QStringLiteral("defaults.json")));
    defaults.setBool(backendFlag, true);
    // Only the settings are supplied, so the probe comes from the standard services.
    BatchSubtitleManager::Services services;
    services.defaults = &defaults;
    BatchSubtitleManager manager(services);

    manager.readiness().checkWhisperCapabilityIfNeeded();
    // Asserted, because the checks below need an outcome that has arrived.
    ASSERT_TRUE(batchtest::waitFor([&] { return manager.readiness().whisperCapability().has_value(); }));
    EXPECT_EQ(manager.readiness().whisperCapability(), SiblingCapabilityOutcome::notInstalled);
    EXPECT_EQ(manager.readiness().transcribeOptions(), std::nullopt);

    BatchSubtitleStyle style;
    // With the sibling flag on, checking this provider also reports the missing application, as
    // the error text below shows.
    style.translationProviderID = TranslationProviderID::hymt2;
    manager.setStyle(style);
    // The outer optional says whether the callback has run, the inner one whether it brought an
    // error. A single optional could not tell "no answer yet" from "no error".
    std::optional<std::optional<TranslationError>> answer;
    manager.readiness().checkTranslationService([&](std::optional<TranslationError> error) { answer = error; });
    ASSERT_TRUE(batchtest::waitFor([&] { return answer.has_value(); }));
    // Guards the dereference of the inner optional below.
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->errorDescription().contains(QStringLiteral("没有检测到 TesselWhisper")))
        << (*answer)->errorDescription().toStdString();
}
