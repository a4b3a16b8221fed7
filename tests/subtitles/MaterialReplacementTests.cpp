/*
 * Compares two snapshots of a document's visible state: one from a fresh document after a load,
 * one from a document that had leftover work when the same load came. Each load is paired with
 * each kind of leftover, and observe() takes the snapshots. settle() then lets the worker threads
 * finish and answers the translator calls the fake has kept, after which the snapshot must still
 * match. The first comparison finds state that was not cleared, the second finds old jobs that
 * still write into the new material.
 */
#include "FakeTranslators.h"
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/TranslationCancellation.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using docfixtures::cue;
using Provider = TranslationProviderID;

namespace {

// The two texts have 7 and 3 code units, 10 together, which is the background threshold set by two
// of the leftovers below. The comma in the first gives the finer tier a place to cut.
const QString kOldSRT =
    u"1\n00:00:00,000 --> 00:00:01,000\n旧的一，旧的二\n\n2\n00:00:01,000 --> 00:00:02,000\n旧的三\n"_qs;

// A document over scripted translators, holding a key for OpenAI.
struct ReplacedDocument {
    // The fakes are built before doc, which shares them. No script is set here, so a translation
    // call stays open until a test answers it.
    ReplacedDocument()
        : batch(std::make_shared<fakes::BatchTranslator>()),
          service(std::make_shared<fakes::DocumentTranslator>()),
          credentials(std::make_shared<fakes::CredentialStore>()),
          doc(batch, service, credentials)
    {
        TranslationCredentials key;
        key.apiKey = u"secret"_qs;
        credentials->records.insert(Provider::openAI, key);
        doc.translationRun().setTargetLanguageName(u"English"_qs);
        doc.translationRun().setSelectedProvider(Provider::openAI);
    }

    std::shared_ptr<fakes::BatchTranslator> batch;
    std::shared_ptr<fakes::DocumentTranslator> service;
    std::shared_ptr<fakes::CredentialStore> credentials;
    SubtitleState doc;
};

// Everything of a document a load is to leave as a fresh document has it.
struct Observed {
    // The fields are filled by position in observe(), so their order here and there must stay the
    // same.
    QStringList texts;
    TimedTexts raw;
    bool transcribed = false;
    bool mergeAllowed = false;
    std::optional<QString> fileName;
    QSet<QUuid> selection;
    int selectionCount = 0;
    SentenceSplitter::Tier tier = SentenceSplitter::Tier::original;
    bool splitting = false;
    bool translating = false;
    std::optional<SubtitleTranslationRun::TranslationProgress> progress;
    // Messages are held as the text the user would read, so two snapshots match when the wording
    // does.
    std::optional<QString> error;
    std::optional<TranslationError> lastError;
    std::optional<QString> notice;
    std::optional<ChineseScriptConversion::Direction> scriptConversion;
    bool canUndo = false;
    bool canRedo = false;
    bool editedSinceLoad = false;
    SubtitleState::DiscardLoss loss = SubtitleState::DiscardLoss::nothing;
    bool translated = false;
    // The defaulted comparison takes in every field, so a field added above is compared without
    // further work, but it tells nothing until observe() fills it.
    friend bool operator==(const Observed &, const Observed &) = default;
};

std::optional<QString> shown(const std::optional<LocalizedMessage> &message)
{
    return message ? std::optional<QString>(message->text()) : std::nullopt;
}

// A value left out at the end of this list would silently keep its default in both snapshots and
// compare equal, so a new field needs its line here too.
Observed observe(const SubtitleState &doc)
{
    return Observed{docfixtures::texts(doc.cues()),
                    doc.split().rawSegments(),
                    doc.split().rawSegmentsAreTranscribed(),
                    doc.split().rawSegmentsMergeAllowed(),
                    doc.sourceFileName(),
                    doc.cueListView().selectedCueIDs(),
                    doc.cueListView().selectionCount(),
                    doc.split().splitTier(),
                    doc.split().isSplitting(),
                    doc.translationRun().isTranslating(),
                    doc.translationRun().translationProgress(),
                    shown(doc.translationRun().translationErrorMessage()),
                    doc.translationRun().lastTranslationError(),
                    shown(doc.translationRun().translationNotice()),
                    doc.translationRun().usedScriptConversion(),
                    doc.undoManager()->canUndo(),
                    doc.undoManager()->canRedo(),
                    doc.hasEditsSinceLoad(),
                    doc.discardLoss(),
                    doc.hasTranslation()};
}

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison with it, so it
// has to stay in the namespace of Observed. Several fields are shortened to a size or to whether
// they hold a value, so two unequal snapshots can print alike, for example when they differ only
// in the text of a raw segment.
void PrintTo(const Observed &o, std::ostream *os)
{
    *os << "texts=" << o.texts.join(u'|').toStdString() << " raw=" << o.raw.size()
        << " transcribed=" << o.transcribed << " merge=" << o.mergeAllowed
        << " file=" << o.fileName.value_or(u"-"_qs).toStdString() << " selection=" << o.selection.size()
        << "/" << o.selectionCount << " tier=" << int(o.tier) << " splitting=" << o.splitting
        << " translating=" << o.translating << " progress=" << o.progress.has_value()
        << " error=" << o.error.value_or(u"-"_qs).toStdString() << " lastError=" << o.lastError.has_value()
        << " notice=" << o.notice.value_or(u"-"_qs).toStdString()
        << " conversion=" << o.scriptConversion.has_value() << " undo=" << o.canUndo << "/" << o.canRedo
        << " edited=" << o.editedSinceLoad << " loss=" << int(o.loss) << " translated=" << o.translated;
}

// Whatever the worker or the old run still had to deliver is delivered.
void settle(ReplacedDocument &d)
{
    // The wait comes first, because a worker can post its result only once it has got that far;
    // events sent earlier would miss it. The limit is 60000 ms, and a failure here leaves settle()
    // only, not the calling test.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The late answer carries translations, a failure count and an error at once, so a run that
    // still listens would give itself away in the texts, the progress or the error.
    for (fakes::BatchTranslator::Call &call : d.batch->calls) {
        SubtitleTranslator::Result late;
        for (const SubtitleTranslator::Item &item : call.items)
            late.translations.insert(item.id, u"late"_qs);
        late.failedCount = 1;
        late.lastError = TranslationError::rateLimited();
        call.progress(1, 2);
        call.completion(late);
    }
    // The calls are dropped once answered, so that settling again would not answer them a second
    // time.
    d.batch->calls.clear();
}

// Every way of replacing the material (importing an SRT file, taking a
// recognition result, emptying) leaves nothing of what the document held
// before or of the work on it: the document is what the same load makes of
// a fresh one, also once the old jobs have reported.
TEST(MaterialReplacement, ALoadLeavesNothingOfTheDocumentBefore)
{
    // The name goes into the trace of a failure, together with that of the leftover.
    struct Load {
        const char *name;
        std::function<void(SubtitleState &)> load;
    };
    const QList<Load> loads{
        {"导入 SRT",
         [](SubtitleState &doc) {
             // This text could be cut at its comma, so a finer tier kept from the old document
             // would show as an additional cue.
             doc.loadSRTText(u"1\n00:00:00,000 --> 00:00:02,000\n新的一，新的二\n"_qs, u"new.srt"_qs);
         }},
        {"生成字幕",
         [](SubtitleState &doc) {
             doc.loadRawSegments({TimedText{0, 2, u"新的一，新的二。"_qs}}, u"new.mp4"_qs,
                                 RecognitionSegmentation::mergeSentences);
         }},
        {"清空", [](SubtitleState &doc) { doc.reset(); }},
    };
    struct Stale {
        const char *name;
        std::function<void(ReplacedDocument &)> leave;
    };
    // Each entry starts from the two old cues and asserts that its leftover is really there;
    // without that, a load that had nothing to clear would pass for one that cleared it.
    const QList<Stale> stale{
        {"a split under way",
         [](ReplacedDocument &d) {
             // The 50,000 characters are far beyond the threshold of 1,000, so the split goes to
             // the worker and is still under way when the load comes.
             d.doc.split().setBackgroundSplitThreshold(1'000);
             d.doc.loadSRTText(u"1\n00:00:00,000 --> 00:10:00,000\n"_qs + QString(50'000, u'长') + u"\n"_qs,
                               u"long.srt"_qs);
             ASSERT_TRUE(d.doc.split().isSplitting());
         }},
        {"a translation run in flight",
         [](ReplacedDocument &d) {
             d.doc.translationRun().translate();
             ASSERT_TRUE(d.doc.translationRun().isTranslating());
             // Nothing answers the call, so the progress is reported by hand: 1 of 2, with the
             // completion held back until settle().
             d.batch->calls.last().progress(1, 2);
             ASSERT_TRUE(d.doc.translationRun().translationProgress().has_value());
         }},
        {"a failed run's error",
         [](ReplacedDocument &d) {
             d.batch->script = [](fakes::BatchTranslator::Call &call) {
                 SubtitleTranslator::Result failed;
                 failed.failedCount = 2;
                 failed.lastError = TranslationError::rateLimited();
                 call.completion(failed);
             };
             d.doc.translationRun().translate();
             // The script is taken away again so that it answers only the run of this entry.
             d.batch->script = nullptr;
             ASSERT_TRUE(d.doc.translationRun().translationErrorMessage().has_value());
             ASSERT_TRUE(d.doc.translationRun().lastTranslationError().has_value());
         }},
        {"a run's closing line and its translations",
         [](ReplacedDocument &d) {
             // The first cue's text is changed while the run is waiting for its answer, which
             // gives the run something to mention in its closing notice. The script holds a
             // reference to d and so must not outlive it.
             d.batch->script = [&d](fakes::BatchTranslator::Call &call) {
                 d.doc.updateCueText(d.doc.cues().first().id, u"改过的"_qs);
                 SubtitleTranslator::Result result;
                 for (const SubtitleTranslator::Item &item : call.items)
                     result.translations.insert(item.id, u"T"_qs);
                 call.completion(result);
             };
             d.doc.translationRun().translate();
             d.batch->script = nullptr;
             ASSERT_TRUE(d.doc.translationRun().translationNotice().has_value());
             ASSERT_TRUE(d.doc.hasTranslation());
         }},
        {"a local script conversion",
         [](ReplacedDocument &d) {
             // The old cues are in simplified Chinese, so a traditional Chinese target is met by
             // converting the script, and the run records that conversion.
             d.doc.translationRun().setTargetLanguageName(u"繁體中文"_qs);
             d.doc.translationRun().translate();
             ASSERT_TRUE(d.doc.translationRun().usedScriptConversion().has_value());
         }},
        {"a selection",
         [](ReplacedDocument &d) {
             d.doc.cueListView().selectAllVisibleCues();
             ASSERT_GT(d.doc.cueListView().selectionCount(), 0);
         }},
        {"a finer tier", [](ReplacedDocument &d) { d.doc.split().setSplitTier(SentenceSplitter::Tier::all); }},
        // The old material (10 code units) is cut on the worker, the new
        // (fewer) at once.
        {"a tier change whose cues are still being made",
         [](ReplacedDocument &d) {
             // The old cues reach the threshold with 7 + 3 = 10 code units, while the new loads
             // bring 7, 8 or none. The new material is therefore never left splitting, as in the
             // fresh document.
             d.doc.split().setBackgroundSplitThreshold(10);
             d.doc.split().setSplitTier(SentenceSplitter::Tier::all);
             ASSERT_TRUE(d.doc.split().isSplitting());
         }},
        {"a re-split whose cues are still being made",
         [](ReplacedDocument &d) {
             d.doc.split().setBackgroundSplitThreshold(10);
             // With at most 4 characters to a cue, the first old text with its 7 is long enough to
             // be split again, while the second with its 3 is not.
             d.doc.split().setResplitTargetMaxChars(4);
             d.doc.split().resplitAllLongCues();
             ASSERT_TRUE(d.doc.split().isSplitting());
         }},
        {"an undo and a redo history",
         [](ReplacedDocument &d) {
             // Both cues are deleted and one deletion is undone, which leaves one step to undo and
             // one to redo.
             d.doc.deleteCue(d.doc.cues().first().id);
             d.doc.deleteCue(d.doc.cues().first().id);
             d.doc.undoManager()->undo();
             ASSERT_TRUE(d.doc.undoManager()->canUndo() && d.doc.undoManager()->canRedo());
         }},
        {"text typed into a cue",
         [](ReplacedDocument &d) {
             d.doc.updateCueText(d.doc.cues().first().id, u"打的字"_qs);
             ASSERT_TRUE(d.doc.hasEditsSinceLoad());
         }},
    };
    for (const Load &load : loads) {
        // The expected state is made anew for each load, from a document that has never held
        // anything else.
        ReplacedDocument fresh;
        load.load(fresh.doc);
        const Observed expected = observe(fresh.doc);
        for (const Stale &before : stale) {
            SCOPED_TRACE(std::string(load.name) + " after " + before.name);
            ReplacedDocument d;
            d.doc.loadSRTText(kOldSRT, u"old.srt"_qs);
            before.leave(d);
            // An ASSERT inside leave() returns from that lambda alone. Without this check the test
            // would go on with a leftover that was never set up.
            if (::testing::Test::HasFatalFailure())
                return;
            // The script conversion entry changes the target language, which is a setting and no
            // part of the material. It is put back so that both documents load under the same one.
            d.doc.translationRun().setTargetLanguageName(u"English"_qs);

            load.load(d.doc);
            EXPECT_EQ(observe(d.doc), expected);
            settle(d);
            // This must come after settle(), since only then have the old split and the old calls
            // had their chance to write.
            EXPECT_EQ(observe(d.doc), expected) << "once the old jobs reported";
        }
    }
}

} // namespace
