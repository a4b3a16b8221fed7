// A document's offline translation run as a job of the stand-in sibling:
// when the run ends before the job does (the document replaced, emptied or
// closed, or the run cancelled), the sibling is told to stop and its folder
// goes.
#include "InMemoryCredentialStore.h"
#include "SiblingTestKit.h"

#include "services/SettingsStore.h"
#include "sibling/bridge/TesselWhisperTranslator.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until `done()` holds; the deadline only catches a hang.
bool waitUntil(const std::function<bool()> &done, int milliseconds = 60000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Whether the one running job's folder holds a file of that name.
bool runningJobHas(const char *name)
{
    const auto job = runningJob();
    return job && job->first.exists(QString::fromLatin1(name));
}

// The job itself: once the run it belongs to has ended, the sibling finds
// the cancel marker in the job's folder, and the folder goes after its answer.
TEST(SiblingTranslator, AnEndedRunTellsTheSiblingToStop)
{
    auto clock = std::make_shared<FakeClock>();
    auto cancellation = std::make_shared<TranslationCancellation>();
    int passes = 0;
    bool markerSeen = false;
    // The sibling at work, as the job's clock moves on.
    clock->onTick = [&](double now) {
        if (runningJobHas("cancel")) {
            markerSeen = true;
            answerRunningJob("result.json", {{"status", "cancelled"}, {"errorCode", "cancelled"}});
            return;
        }
        answerRunningJob("progress.json", {{"phase", "translating"}, {"fraction", 0.1}, {"updatedAt", now}});
        if (++passes == 3)
            cancellation->cancel();
    };
    const TesselWhisperTranslator::TranslateOutcome outcome =
        TesselWhisperTranslator::translate({QStringLiteral("a")}, QStringLiteral("en"), cancellation,
                                           standInEnvironment("silent", clock));
    EXPECT_TRUE(std::holds_alternative<TesselWhisperTranslator::Cancelled>(outcome));
    EXPECT_TRUE(markerSeen) << "the sibling was not told to stop";
    EXPECT_TRUE(jobFolders().isEmpty());
}

// The whole road: a document's run over the offline adapter's sibling route.
TEST(DocumentSiblingJob, TheSiblingsJobEndsWithTheRun)
{
    struct Ending {
        const char *name;
        std::function<void(std::unique_ptr<SubtitleState> &)> end;
        bool atOnce; // the document lets go of the run before the job has ended
    };
    const QList<Ending> endings{
        {"导入 SRT",
         [](std::unique_ptr<SubtitleState> &d) {
             d->loadSRTText(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nnew\n"), QStringLiteral("b.srt"));
         },
         true},
        {"清空", [](std::unique_ptr<SubtitleState> &d) { d->reset(); }, true},
        {"closing the document", [](std::unique_ptr<SubtitleState> &d) { d.reset(); }, true},
        {"取消", [](std::unique_ptr<SubtitleState> &d) { d->translationRun().cancelTranslation(); }, false},
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.name);
        QTemporaryDir settings;
        SettingsStore defaults(settings.filePath(QStringLiteral("settings.json")));
        defaults.setBool(HyMT2TranslationAdapter::siblingBackendKey, true);
        HyMT2TranslationAdapter::Environment environment;
        environment.defaults = &defaults;
        // The stand-in works on the job until it finds the cancel marker.
        environment.sibling =
            TesselWhisperTranslator::adapterRoute(standInEnvironment("untilCancelled", SiblingClock::system(), false));
        auto translator = std::make_shared<BatchingSubtitleTranslator>([environment](TranslationProviderID) {
            return std::make_shared<HyMT2TranslationAdapter>(environment, 40);
        });
        auto document = std::make_unique<SubtitleState>(translator, nullptr,
                                                        std::make_shared<testsupport::InMemoryCredentialStore>());
        document->loadSRTText(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nold\n"), QStringLiteral("a.srt"));
        document->translationRun().setSelectedProvider(TranslationProviderID::hymt2);
        document->translationRun().setTargetLanguageName(QStringLiteral("English"));
        bool finished = false;
        document->translationRun().translate([&] { finished = true; });
        ASSERT_TRUE(waitUntil([] { return runningJobHas("progress.json"); })) << "the sibling never started";

        ending.end(document);
        if (document && ending.atOnce) {
            EXPECT_FALSE(document->translationRun().isTranslating());
            EXPECT_EQ(document->translationRun().translationProgress(), std::nullopt);
        }
        ASSERT_TRUE(waitUntil([&] { return finished; })) << "the run went on";
        ASSERT_TRUE(waitUntil([] { return jobFolders().isEmpty(); })) << "the sibling's job was left running";
        if (document) {
            EXPECT_FALSE(document->translationRun().isTranslating());
            EXPECT_EQ(document->translationRun().translationProgress(), std::nullopt);
            EXPECT_EQ(document->translationRun().translationErrorMessage(), std::nullopt);
            EXPECT_FALSE(document->hasTranslation());
        }
    }
}

} // namespace
