#include "FakeTranslators.h"
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/SubtitleTranslationRun.h"
#include "subtitles/document/TranslatableCues.h"
#include "translation/TranslationCancellation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using docfixtures::cue;
using Provider = TranslationProviderID;

namespace {

// The cues a run works on, without a document around them: a list, and the
// undo steps asked for.
class FakeTranslatableCues final : public TranslatableCues {
public:
    const QList<SubtitleCue> &cues() const override { return list; }
    qsizetype indexOfCue(const QUuid &id) const override { return docfixtures::positionOf(list, id); }
    void setCues(const QList<SubtitleCue> &cues) override
    {
        list = cues;
        ++writes;
    }
    void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) override
    {
        undoSteps.append({std::move(before), actionName});
    }

    QList<SubtitleCue> list;
    int writes = 0;
    QList<std::pair<QList<SubtitleCue>, QString>> undoSteps;
};

struct TranslationRig {
    TranslationRig()
        : batch(std::make_shared<fakes::BatchTranslator>()),
          credentials(std::make_shared<fakes::CredentialStore>()),
          run(cues, batch, nullptr, credentials)
    {
        TranslationCredentials key;
        key.apiKey = u"secret"_qs;
        credentials->records.insert(Provider::openAI, key);
        run.setSelectedProvider(Provider::openAI);
        run.setTargetLanguageName(u"English"_qs);
        cues.list = {cue(0, 1, u"one"_qs), cue(1, 2, u"two"_qs, u"typed"_qs), cue(2, 3, u"three"_qs)};
    }

    // Answers the last call: "T:" + each text it was sent.
    void answer(int failed = 0)
    {
        SubtitleTranslator::Result result;
        for (const SubtitleTranslator::Item &item : batch->calls.last().items)
            result.translations.insert(item.id, u"T:"_qs + item.text);
        result.failedCount = failed;
        if (failed > 0)
            result.lastError = TranslationError::rateLimited();
        batch->calls.last().completion(result);
    }

    FakeTranslatableCues cues;
    std::shared_ptr<fakes::BatchTranslator> batch;
    std::shared_ptr<fakes::CredentialStore> credentials;
    SubtitleTranslationRun run;
};

QStringList translations(const QList<SubtitleCue> &cues)
{
    QStringList result;
    for (const SubtitleCue &c : cues)
        result.append(c.translatedText.value_or(u"-"_qs));
    return result;
}

// A run reads the cues as it starts, writes what comes back in one change
// and asks for one undo step that brings back only what it replaced.
TEST(SubtitleTranslationRun, WritesThroughTheDocumentsCuesAsOneChangeAndOneUndoStep)
{
    TranslationRig r;
    const QList<SubtitleCue> before = r.cues.list;
    bool finished = false;
    r.run.translate([&] { finished = true; });
    ASSERT_EQ(r.batch->calls.size(), 1);
    EXPECT_EQ(r.batch->calls.last().items.size(), 3);
    EXPECT_TRUE(r.run.isTranslating());
    EXPECT_EQ(r.run.translationProgress(), (SubtitleTranslationRun::TranslationProgress{0, 3}));
    EXPECT_EQ(r.cues.writes, 0);

    r.answer();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(r.run.isTranslating());
    EXPECT_EQ(r.run.translationProgress(), std::nullopt);
    EXPECT_EQ(r.cues.writes, 1);
    EXPECT_EQ(translations(r.cues.list), (QStringList{u"T:one"_qs, u"T:two"_qs, u"T:three"_qs}));
    ASSERT_EQ(r.cues.undoSteps.size(), 1);
    EXPECT_EQ(r.cues.undoSteps[0].second, u"翻译全部"_qs);
    EXPECT_EQ(r.cues.undoSteps[0].first, before);
    // Everything there now is what the run wrote; a cue typed over counts.
    EXPECT_EQ(r.run.handEditedTranslationCount(), 0);
    QList<SubtitleCue> typed = r.cues.list;
    typed[2].translatedText = u"mine"_qs;
    r.cues.setCues(typed);
    EXPECT_EQ(r.run.handEditedTranslationCount(), 1);
}

// Cues changed or removed in the document while the run waits keep what
// they are; the closing line counts them.
TEST(SubtitleTranslationRun, CuesChangedWhileItWaitsAreLeftAloneAndCounted)
{
    TranslationRig r;
    r.run.translate();
    ASSERT_EQ(r.batch->calls.size(), 1);
    QList<SubtitleCue> edited = r.cues.list;
    edited[0].text = u"edited"_qs;
    edited.removeAt(2);
    r.cues.setCues(edited);

    r.answer();
    EXPECT_EQ(translations(r.cues.list), (QStringList{u"-"_qs, u"T:two"_qs}));
    EXPECT_EQ(r.cues.list[0].text, u"edited"_qs);
    ASSERT_TRUE(r.run.translationNotice().has_value());
    EXPECT_TRUE(r.run.translationNotice()->text().startsWith(u"2 "_qs)) << r.run.translationNotice()->text().toStdString();
}

// New material ends the run under way at once and forgets what the last run
// said; only emptying drops the translator's cache.
TEST(SubtitleTranslationRun, NewMaterialEndsTheRunAndForgetsTheLastOne)
{
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied" : "loaded");
        TranslationRig r;
        r.run.translate();
        r.answer(1);
        ASSERT_TRUE(r.run.translationErrorMessage().has_value());
        ASSERT_TRUE(r.run.lastTranslationError().has_value());
        const std::shared_ptr<TranslationCancellation> flag = r.run.translate();
        ASSERT_TRUE(r.run.isTranslating());
        r.batch->calls.last().progress(1, 3);
        const int writes = r.cues.writes;

        r.run.materialReplaced(emptied);
        EXPECT_FALSE(r.run.isTranslating());
        EXPECT_TRUE(flag->isCancelled());
        EXPECT_EQ(r.run.translationProgress(), std::nullopt);
        EXPECT_EQ(r.run.translationErrorMessage(), std::nullopt);
        EXPECT_EQ(r.run.lastTranslationError(), std::nullopt);
        EXPECT_EQ(r.run.translationNotice(), std::nullopt);
        EXPECT_EQ(r.batch->cacheClears, emptied ? 1 : 0);

        // What the ended run still reports lands nowhere.
        r.batch->calls.last().progress(2, 3);
        r.answer(1);
        EXPECT_EQ(r.cues.writes, writes);
        EXPECT_EQ(r.run.translationProgress(), std::nullopt);
        EXPECT_EQ(r.run.translationErrorMessage(), std::nullopt);
        // A run's translations are forgotten with its material: those in
        // the cues now count as typed.
        EXPECT_EQ(r.run.handEditedTranslationCount(), 3);
    }
}

// Each setter notifies once for a new value and never for the one it holds;
// the progress notifies on every write, since its display follows each report.
TEST(SubtitleTranslationRun, SettersNotifyOnlyOnRealChange)
{
    using R = SubtitleTranslationRun;
    struct Case {
        const char *name;
        void (R::*signal)();
        std::function<void(R &)> assignDefault;
        std::function<void(R &)> assignOther;
    };
    const QList<Case> cases{
        {"selectedProvider", &R::selectedProviderChanged, [](R &r) { r.setSelectedProvider(Provider::deepL); },
         [](R &r) { r.setSelectedProvider(Provider::gemini); }},
        {"targetLanguageName", &R::targetLanguageNameChanged,
         [](R &r) { r.setTargetLanguageName(u"简体中文"_qs); }, [](R &r) { r.setTargetLanguageName(u"English"_qs); }},
        {"usedScriptConversion", &R::usedScriptConversionChanged,
         [](R &r) { r.setUsedScriptConversion(std::nullopt); },
         [](R &r) { r.setUsedScriptConversion(ChineseScriptConversion::Direction::toTraditional); }},
        {"chineseScriptMode", &R::chineseScriptModeChanged,
         [](R &r) { r.setChineseScriptMode(ChineseScriptConversion::Mode::glyphOnly); },
         [](R &r) { r.setChineseScriptMode(ChineseScriptConversion::Mode::idiomatic); }},
        {"translationErrorMessage", &R::translationErrorMessageChanged,
         [](R &r) { r.setTranslationErrorMessage(std::nullopt); },
         [](R &r) { r.setTranslationErrorMessage(verbatimMessage(u"x"_qs)); }},
        {"lastTranslationError", &R::lastTranslationErrorChanged,
         [](R &r) { r.setLastTranslationError(std::nullopt); },
         [](R &r) { r.setLastTranslationError(TranslationError::rateLimited()); }},
        {"translationNotice", &R::translationNoticeChanged, [](R &r) { r.setTranslationNotice(std::nullopt); },
         [](R &r) { r.setTranslationNotice(verbatimMessage(u"x"_qs)); }},
    };
    for (const Case &field : cases) {
        SCOPED_TRACE(field.name);
        FakeTranslatableCues cues;
        SubtitleTranslationRun run(cues, nullptr, nullptr, nullptr);
        QSignalSpy spy(&run, field.signal);
        field.assignDefault(run);
        EXPECT_EQ(spy.count(), 0) << "equal value notified";
        field.assignOther(run);
        EXPECT_EQ(spy.count(), 1) << "new value did not notify once";
        field.assignOther(run);
        EXPECT_EQ(spy.count(), 1) << "equal value notified";
    }

    FakeTranslatableCues cues;
    SubtitleTranslationRun run(cues, nullptr, nullptr, nullptr);
    QSignalSpy progress(&run, &R::translationProgressChanged);
    run.setTranslationProgress(R::TranslationProgress{0, 3});
    run.setTranslationProgress(R::TranslationProgress{0, 3});
    EXPECT_EQ(progress.count(), 2);
}

} // namespace
