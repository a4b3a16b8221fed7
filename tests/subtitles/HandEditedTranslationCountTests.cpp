// The prompt before 翻译全部 counts the translations the user put in by hand;
// a run's translation that undo or redo brings back is none of them.
#include "FakeTranslators.h"
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <vector>

using docfixtures::cue;

namespace {

// A document over a translator whose every run writes texts of its own:
// "R1:c0" on the first run, "R2:c0" on the second, and so on.
struct Document {
    // The members are built in the order they are declared, so batch and credentials exist before
    // doc is given them. Both stay reachable here because the test sets the translator's script
    // and the stored key from outside the document.
    Document()
        : batch(std::make_shared<fakes::BatchTranslator>()),
          credentials(std::make_shared<fakes::CredentialStore>()),
          doc(batch, std::make_shared<fakes::DocumentTranslator>(), credentials)
    {
        TranslationCredentials stored;
        stored.apiKey = QStringLiteral("secret");
        credentials->records.insert(TranslationProviderID::openAI, stored);
        doc.translationRun().setSelectedProvider(TranslationProviderID::openAI);
        doc.translationRun().setTargetLanguageName(QStringLiteral("English"));
        // The texts c0, c1 and c2 differ, so a search for ":c0" meets one translation and leaves
        // the other two alone.
        QList<SubtitleCue> cues;
        for (int i = 0; i < 3; ++i)
            cues.append(cue(i, i + 1, QStringLiteral("c") + QString::number(i)));
        doc.setCues(cues);
        // The script completes the call before it returns, so a step that follows a run needs no
        // waiting. It captures this, so a Document must not be copied or moved once built.
        batch->script = [this](fakes::BatchTranslator::Call &call) {
            // Raised once per call of the script, before the label is made. The label equals the
            // number of the run only while a run sends its three cues in a single call.
            ++runs;
            SubtitleTranslator::Result result;
            for (const SubtitleTranslator::Item &item : call.items)
                result.translations.insert(item.id, QStringLiteral("R%1:").arg(runs) + item.text);
            call.completion(result);
        };
    }

    std::shared_ptr<fakes::BatchTranslator> batch;
    std::shared_ptr<fakes::CredentialStore> credentials;
    SubtitleState doc;
    int runs = 0;
};

enum class Step { run, typeSecond, replaceInTranslations, undo, redo };

const char *name(Step step)
{
    // There is no default case, so a compiler that checks switches over enums can point out a step
    // added without a name.
    switch (step) {
    case Step::run:
        return "run";
    case Step::typeSecond:
        return "type";
    case Step::replaceInTranslations:
        return "replace";
    case Step::undo:
        return "undo";
    case Step::redo:
        return "redo";
    }
    return "?";
}

// The cue id is read at the moment of the step, so typing goes to whichever cue is second by then.
void take(Document &d, Step step)
{
    switch (step) {
    case Step::run:
        d.doc.translationRun().translate({});
        break;
    case Step::typeSecond:
        d.doc.updateCueTranslation(d.doc.cues()[1].id, QStringLiteral("mine"));
        break;
    case Step::replaceInTranslations:
        // After a first run this turns "R1:c0" into "R1:zero" in the first cue only, which is why
        // the cases with a replacement expect 1 and not 3.
        d.doc.findReplace().replaceAll(QStringLiteral(":c0"), QStringLiteral(":zero"), FindReplaceScope::translated,
                                       true, false);
        break;
    case Step::undo:
        d.doc.undoManager()->undo();
        break;
    case Step::redo:
        d.doc.undoManager()->redo();
        break;
    }
}

} // namespace

TEST(HandEditedTranslationCount, CountsWhatTheUserPutInAfterAnyUndoAndRedo)
{
    using enum Step;
    // The steps are taken in order on one document, and the count is read once, after the last of
    // them.
    struct Case {
        std::vector<Step> steps;
        int expected;
    };
    // In run, type, run, undo the second cue goes from "R1:c1" to "mine" to "R2:c1" and back to
    // "mine", so 1 is expected; one more undo brings back "R1:c1" and 0. After run, run, undo the
    // texts are R1 again, so comparing with the latest run's texts alone would wrongly count
    // three.
    const std::vector<Case> cases{
        {{run}, 0},
        {{run, run, undo}, 0}, // the first run's texts come back
        {{run, run, run, undo, undo}, 0},
        {{run, run, undo, redo}, 0},
        {{run, undo}, 0},
        {{run, typeSecond}, 1},
        {{run, typeSecond, undo}, 0},
        {{run, typeSecond, undo, redo}, 1},
        {{run, typeSecond, run}, 0},
        {{run, typeSecond, run, undo}, 1}, // the typed text comes back
        {{run, typeSecond, run, run, undo, undo}, 1},
        {{run, typeSecond, run, undo, undo}, 0},
        {{typeSecond, run, undo}, 1},
        {{run, replaceInTranslations}, 1},
        {{run, replaceInTranslations, run, undo}, 1},
        {{run, replaceInTranslations, run, undo, undo}, 0},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const Step step : c.steps)
            trace += std::string(name(step)) + " ";
        SCOPED_TRACE(trace);
        // Each case has a document of its own, so the labels start at R1 and the undo stack holds
        // nothing from the case before.
        Document d;
        for (const Step step : c.steps)
            take(d, step);
        EXPECT_EQ(d.doc.translationRun().handEditedTranslationCount(), c.expected);
    }
}

// A new document forgets what runs wrote into the old one.
TEST(HandEditedTranslationCount, ANewDocumentStartsAfresh)
{
    Document d;
    d.doc.translationRun().translate({});
    d.doc.loadSRTText(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nc0\n\n"), std::nullopt);
    // This is the very text the run wrote for the old document's first cue. It counts as typed by
    // hand only if the record of run texts went away with that document.
    d.doc.updateCueTranslation(d.doc.cues()[0].id, QStringLiteral("R1:c0"));
    EXPECT_EQ(d.doc.translationRun().handEditedTranslationCount(), 1);
}
