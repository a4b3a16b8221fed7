/*
 * Runs translations of a subtitle document against scripted fakes and checks what the document
 * shows at each stage. Harness builds a SubtitleState over a batch translator, a document
 * translator and a credential store, all fakes that record their use. In the paths driven here,
 * translate() may convert Chinese script locally, or else ask the store for a key and then send
 * cues to a translator. A fake with no script leaves its call open, so run() returns false and the
 * test delivers progress and completion by hand. Results are matched to cues by id, written as one
 * undo step, and the progress is then cleared. The interface language is process-wide, so tests
 * that change it put Simplified Chinese back before they end.
 */
#include "FakeTranslators.h"
#include "SubtitleDocumentFixtures.h"

#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationCancellation.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUndoStack>

#include "StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using docfixtures::cue;
using Progress = SubtitleTranslationRun::TranslationProgress;
using Provider = TranslationProviderID;

namespace {

// A document's message as the interface writes it now.
std::optional<QString> shownText(const std::optional<LocalizedMessage> &message)
{
    // An absent message stays absent instead of becoming an empty string, so a test can tell no
    // failure at all from a failure with no words.
    return message ? std::optional<QString>(message->text()) : std::nullopt;
}

// This list and the next pair up by index, and tests compare whole lists, so a line changed here
// needs its partner changed too. The third line needs more than a character table: 发 becomes 發 in
// 發現 but 髮 in 頭髮.
const QStringList kSimplifiedLines{u"这是一个简体中文的句子"_qs, u"我们说话没有问题"_qs,
                                   u"后来发现头发变长了很多"_qs, u"电视机里面的节目很好看"_qs};
const QStringList kTraditionalLines{u"這是一個簡體中文的句子"_qs, u"我們說話沒有問題"_qs,
                                    u"後來發現頭髮變長了很多"_qs, u"電視機裡面的節目很好看"_qs};

// Everything one test needs: a document over scripted translators, and the
// progress values it went through.
struct Harness {
    // The three fakes are made first and then handed to the document, while the harness keeps its
    // own shared pointers to script them and to read their calls.
    Harness()
        : batch(std::make_shared<fakes::BatchTranslator>()),
          document(std::make_shared<fakes::DocumentTranslator>()),
          credentials(std::make_shared<fakes::CredentialStore>()),
          doc(batch, document, credentials)
    {
        // Connected once the document exists, so the list starts with the first change a test
        // causes. The value is read back at each signal, and equal values in a row are kept as
        // separate entries. The lambda holds this, so a Harness has to stay where it was built.
        QObject::connect(&doc.translationRun(), &SubtitleTranslationRun::translationProgressChanged,
                         [this] { progress.append(doc.translationRun().translationProgress()); });
    }

    void setKey(Provider provider, const QString &key = u"secret"_qs)
    {
        // A default record with just the API key filled in. Passing an empty string as the key
        // still stores a record, which is how a test makes "record present, key blank".
        TranslationCredentials stored;
        stored.apiKey = key;
        credentials->records.insert(provider, stored);
    }

    // Cues "c0", "c1", ... with times one second apart.
    void setCues(int count)
    {
        QList<SubtitleCue> cues;
        for (int i = 0; i < count; ++i)
            cues.append(cue(i, i + 1, u"c"_qs + QString::number(i)));
        doc.setCues(cues);
    }

    // Runs translate() and reports whether `finished` ran before it returned.
    bool run()
    {
        // Reset on each start, so the count belongs to the latest run alone. True means the
        // callback came exactly once before translate() returned. False normally means the run is
        // waiting, and the test must then answer the recorded call itself. The returned flag is
        // kept so that a test can cancel as the caller would.
        finishedCount = 0;
        cancellation = doc.translationRun().translate([this] { ++finishedCount; });
        return finishedCount == 1;
    }

    // Members are built in declaration order, and doc takes these three in its constructor, so
    // they have to stay above it.
    std::shared_ptr<fakes::BatchTranslator> batch;
    std::shared_ptr<fakes::DocumentTranslator> document;
    std::shared_ptr<fakes::CredentialStore> credentials;
    SubtitleState doc;
    // Holds optionals because clearing the progress is a change as well. A plain batch run over
    // three cues leaves {0,3}, {3,3}, nullopt.
    QList<std::optional<Progress>> progress;
    std::shared_ptr<TranslationCancellation> cancellation;
    int finishedCount = 0;
};

// Translates every item as "T:" + its text, reporting progress once.
void translateAll(fakes::BatchTranslator::Call &call)
{
    // Failure count and error keep their defaults, so the run counts as a full success. Everything
    // happens inside the call, which lets a run that reaches this script finish before translate()
    // returns. With three items the progress reported is (3, 3).
    SubtitleTranslator::Result result;
    for (const SubtitleTranslator::Item &item : call.items)
        result.translations.insert(item.id, u"T:"_qs + item.text);
    call.progress(int(call.items.size()), int(call.items.size()));
    call.completion(result);
}


TEST(DocumentTranslation, NothingToDo)
{
    // With no cues the callback still has to come, and at once, before the store is asked or a
    // translator is called. A caller that waits for the end would otherwise hang.
    Harness h;
    EXPECT_TRUE(h.run());
    EXPECT_TRUE(h.credentials->loads == 0 && h.batch->calls.isEmpty() && h.document->calls.isEmpty());

    // A second call while a run is under way.
    h.setCues(2);
    h.setKey(Provider::gemini);
    h.doc.translationRun().setSelectedProvider(Provider::gemini);
    // No run is really started here. Progress set by hand is what makes the document look busy,
    // and the conversion direction is planted next to it to show that a refused start leaves the
    // state alone.
    h.doc.translationRun().setTranslationProgress(Progress{1, 2});
    h.doc.translationRun().setUsedScriptConversion(ChineseScriptConversion::Direction::toSimplified);
    // The refused start still reports its end to its own caller, so run() is true although nothing
    // was sent.
    EXPECT_TRUE(h.run());
    EXPECT_TRUE(h.batch->calls.isEmpty());
    EXPECT_EQ(h.doc.translationRun().usedScriptConversion(), ChineseScriptConversion::Direction::toSimplified);
    EXPECT_EQ(h.doc.translationRun().translationProgress(), (Progress{1, 2}));
}

TEST(DocumentTranslation, ChineseScriptConversionStaysLocal)
{
    // The flag local is the expected road: true for conversion on this computer, false for a run
    // that goes on to the credential store.
    struct Case {
        const char *name;
        ChineseScriptConversion::Mode mode;
        Provider provider;
        bool local;
    };
    using Mode = ChineseScriptConversion::Mode;
    // Glyph conversion stays local whatever the provider. Idiomatic conversion depends on it: with
    // DeepL and Youdao it stays local as well, while Gemini and the offline model are given the
    // work. No key is stored in any of these cases.
    const QList<Case> cases{
        {"glyphs with a provider that has no key", Mode::glyphOnly, Provider::openAI, true},
        {"idiomatic with DeepL", Mode::idiomatic, Provider::deepL, true},
        {"idiomatic with Youdao", Mode::idiomatic, Provider::youdao, true},
        {"idiomatic with Gemini", Mode::idiomatic, Provider::gemini, false},
        {"idiomatic with the offline model", Mode::idiomatic, Provider::hymt2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        QList<SubtitleCue> cues;
        for (qsizetype i = 0; i < kSimplifiedLines.size(); ++i)
            cues.append(cue(i, i + 1, kSimplifiedLines[i]));
        h.doc.setCues(cues);
        h.doc.translationRun().setTargetLanguageName(u"繁體中文"_qs);
        h.doc.translationRun().setChineseScriptMode(c.mode);
        h.doc.translationRun().setSelectedProvider(c.provider);
        // A leftover failure is planted so that the local road has to clear it. On a fresh
        // document the later check for no message would hold even if nothing were cleared.
        h.doc.translationRun().setTranslationErrorMessage(verbatimMessage(u"old"_qs));
        h.batch->script = translateAll;

        EXPECT_TRUE(h.run());
        if (c.local) {
            QStringList translations;
            for (const SubtitleCue &x : h.doc.cues())
                translations.append(x.translatedText.value_or(u"<none>"_qs));
            EXPECT_EQ(translations, kTraditionalLines);
            EXPECT_EQ(h.doc.translationRun().usedScriptConversion(), ChineseScriptConversion::Direction::toTraditional);
            EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
            EXPECT_EQ(h.credentials->loads, 0);
            EXPECT_TRUE(h.batch->calls.isEmpty() && h.document->calls.isEmpty());
            // The conversion is done in one go and reports no progress, not even a start or a
            // final clearing.
            EXPECT_TRUE(h.progress.isEmpty());
        } else {
            EXPECT_EQ(h.doc.translationRun().usedScriptConversion(), std::nullopt);
            // Both remote cases ask the store once. Gemini then stops for want of a key, while the
            // offline model carries on without one, and either way the run has ended by the time
            // run() returns.
            EXPECT_EQ(h.credentials->loads, 1);
        }
    }
}

TEST(DocumentTranslation, GlyphsOnlyConvertsAMixedDocumentLocally)
{
    // A Chinese document with a few English lines and the default provider
    // without a key: glyphs only converts on this computer and asks for no key.
    Harness h;
    QList<SubtitleCue> cues;
    for (qsizetype i = 0; i < kSimplifiedLines.size(); ++i)
        cues.append(cue(i, i + 1, kSimplifiedLines[i]));
    // The Chinese lines take seconds 0 to 4, so this one follows at 4 to 5 and stays last in the
    // list.
    cues.append(cue(4, 5, u"This is an English line"_qs));
    h.doc.setCues(cues);
    h.doc.translationRun().setTargetLanguageName(u"繁體中文"_qs);
    h.doc.translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::glyphOnly);
    h.doc.translationRun().setSelectedProvider(Provider::deepL);
    h.batch->script = translateAll;

    EXPECT_TRUE(h.run());
    QStringList translations;
    for (const SubtitleCue &x : h.doc.cues())
        translations.append(x.translatedText.value_or(u"<none>"_qs));
    EXPECT_EQ(translations, kTraditionalLines + QStringList{u"This is an English line"_qs});
    EXPECT_EQ(h.doc.translationRun().usedScriptConversion(), ChineseScriptConversion::Direction::toTraditional);
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
    EXPECT_EQ(h.credentials->loads, 0);
    EXPECT_TRUE(h.batch->calls.isEmpty() && h.document->calls.isEmpty());
}

// The language table keeps the names of the interface language it was made
// in; whatever language the interface is in now, a Chinese target with
// glyphs only converts on this computer, with a key stored and without.
TEST(DocumentTranslation, GlyphsOnlyStaysLocalInEveryInterfaceLanguage)
{
    // An assertion that ends the test, because the loops below take displayName as the Chinese
    // name that is stored. If the table had been made under another language, they would be
    // testing different names from the ones intended.
    ASSERT_EQ(TranslationLanguage::all().first().displayName, u"简体中文"_qs) << "the table is made in Chinese";
    struct Target {
        const char *id;
        QStringList lines;
        QStringList converted;
        ChineseScriptConversion::Direction direction;
    };
    // Both directions are covered by swapping the two line lists, so what is input for one target
    // is the expected output for the other.
    const Target targets[] = {
        {"zh-Hant", kSimplifiedLines, kTraditionalLines, ChineseScriptConversion::Direction::toTraditional},
        {"zh-Hans", kTraditionalLines, kSimplifiedLines, ChineseScriptConversion::Direction::toSimplified},
    };
    // Three interface languages, two targets, two names and two key states make 24 runs, each on a
    // fresh harness.
    for (const AppLanguage language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        // The destructor puts Simplified Chinese back at the end of each round, also when a failed
        // assertion leaves early. Other tests compare messages with Chinese text and rely on that.
        struct Interface {
            explicit Interface(AppLanguage language) { AppLanguage::apply(language); }
            ~Interface() { AppLanguage::apply(AppLanguage::zhHans); }
        } interface(language);
        for (const Target &target : targets) {
            // Looked up by id because the id is the same under every interface language, while the
            // names are what this test varies. Both ids have to be present in the table, since the
            // result is dereferenced directly.
            const TranslationLanguage row = *std::find_if(
                TranslationLanguage::all().cbegin(), TranslationLanguage::all().cend(),
                [&](const TranslationLanguage &candidate) { return candidate.id == QLatin1String(target.id); });
            // The name the menu stores, and the name this interface shows.
            for (const QString &name : {row.displayName, TranslationLanguage::shownName(row.displayName)}) {
                // The pass with a key shows that the choice of road does not depend on it. A
                // usable DeepL key must not turn a local conversion into a request.
                for (const bool withKey : {false, true}) {
                    SCOPED_TRACE(language.rawValue().toStdString() + " " + target.id + " " + name.toStdString()
                                 + (withKey ? " with a key" : " without a key"));
                    Harness h;
                    QList<SubtitleCue> cues;
                    for (qsizetype i = 0; i < target.lines.size(); ++i)
                        cues.append(cue(i, i + 1, target.lines[i]));
                    h.doc.setCues(cues);
                    h.doc.translationRun().setTargetLanguageName(name);
                    h.doc.translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::glyphOnly);
                    h.doc.translationRun().setSelectedProvider(Provider::deepL);
                    if (withKey)
                        h.setKey(Provider::deepL);
                    h.batch->script = translateAll;

                    EXPECT_TRUE(h.run());
                    EXPECT_EQ(h.doc.translationRun().usedScriptConversion(), target.direction);
                    QStringList translations;
                    for (const SubtitleCue &x : h.doc.cues())
                        translations.append(x.translatedText.value_or(u"<none>"_qs));
                    EXPECT_EQ(translations, target.converted);
                    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
                    // Zero loads in the pass with a key too: the road is chosen before the store
                    // is asked, so the user sees no keyring prompt.
                    EXPECT_EQ(h.credentials->loads, 0);
                    EXPECT_TRUE(h.batch->calls.isEmpty() && h.document->calls.isEmpty());
                }
            }
        }
    }
}

// A whole run is one undo step that takes back only what the run wrote, and
// a translation the user typed counts as edited by hand until a run writes
// over it.
TEST(DocumentTranslation, ARunIsOneUndoStepAndTypedTranslationsAreCounted)
{
    Harness h;
    h.setCues(3);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    h.setKey(Provider::openAI);
    h.batch->script = translateAll;
    // Reads the document afresh at every call, so the same helper serves before and after each
    // undo.
    const auto translations = [&] {
        QStringList texts;
        for (const SubtitleCue &x : h.doc.cues())
            texts.append(x.translatedText.value_or(u"<none>"_qs));
        return texts;
    };

    EXPECT_TRUE(h.run());
    EXPECT_EQ(translations(), (QStringList{u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}));
    EXPECT_EQ(h.doc.translationRun().handEditedTranslationCount(), 0);
    // Three cues were written, yet the stack grew by one, so a single undo takes the whole run
    // back.
    EXPECT_EQ(h.doc.undoManager()->count(), 1);

    h.doc.updateCueTranslation(h.doc.cues()[1].id, u"mine"_qs);
    EXPECT_EQ(h.doc.translationRun().handEditedTranslationCount(), 1);
    // A new run sends translated cues again, so "mine" is replaced by "T:c1" and the cue no longer
    // counts as edited by hand.
    EXPECT_TRUE(h.run());
    EXPECT_EQ(translations(), (QStringList{u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}));
    EXPECT_EQ(h.doc.translationRun().handEditedTranslationCount(), 0);

    // The step restores more than the text: the mark that "mine" was typed by hand comes back with
    // it, so the count is 1 again.
    h.doc.undoManager()->undo();
    EXPECT_EQ(translations(), (QStringList{u"T:c0"_qs, u"mine"_qs, u"T:c2"_qs}));
    EXPECT_EQ(h.doc.translationRun().handEditedTranslationCount(), 1);
    h.doc.undoManager()->redo();
    EXPECT_EQ(translations(), (QStringList{u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}));
    // Two undos lead from the second run's result to no translations at all. Typing "mine" put no
    // step of its own on the stack, which holds just the two runs, so the second undo goes
    // straight to the state before the first one.
    h.doc.undoManager()->undo();
    h.doc.undoManager()->undo();
    EXPECT_EQ(translations(), (QStringList{u"<none>"_qs, u"<none>"_qs, u"<none>"_qs}));

    // A translation typed while a run is under way survives the run's undo.
    h.batch->script = nullptr;
    // Without a script the fake records the call and leaves it open, which is the gap in which the
    // user types.
    EXPECT_FALSE(h.run());
    h.doc.updateCueTranslation(h.doc.cues()[2].id, u"typed meanwhile"_qs);
    SubtitleTranslator::Result result;
    // The answer covers the first cue alone. The second then stays without a translation, and the
    // third shows what the user typed in the meantime.
    result.translations.insert(h.doc.cues()[0].id, u"T:c0"_qs);
    h.batch->calls.last().completion(result);
    EXPECT_EQ(translations(), (QStringList{u"T:c0"_qs, u"<none>"_qs, u"typed meanwhile"_qs}));
    // The step holds the one cue the run wrote. Had it stored the whole list as it was at the
    // start, this undo would wipe the typed line too.
    h.doc.undoManager()->undo();
    EXPECT_EQ(translations(), (QStringList{u"<none>"_qs, u"<none>"_qs, u"typed meanwhile"_qs}));

    // The glyphs-only road is one step too.
    Harness local;
    QList<SubtitleCue> cues;
    for (qsizetype i = 0; i < kSimplifiedLines.size(); ++i)
        cues.append(cue(i, i + 1, kSimplifiedLines[i]));
    local.doc.setCues(cues);
    local.doc.translationRun().setTargetLanguageName(u"繁體中文"_qs);
    local.doc.translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::glyphOnly);
    // No provider is chosen and no key is stored on this harness, as the local road needs neither.
    EXPECT_TRUE(local.run());
    ASSERT_TRUE(local.doc.hasTranslation());
    local.doc.undoManager()->undo();
    EXPECT_FALSE(local.doc.hasTranslation());
}

// A failure line is about the material it was made for: importing another
// file clears it, and a run still under way for the old material does not
// bring it back.
TEST(DocumentTranslation, AFailureBelongsToTheMaterialItWasMadeFor)
{
    Harness h;
    h.doc.loadSRTText(u"1\n00:00:00,000 --> 00:00:01,000\nfirst\n"_qs, u"a.srt"_qs);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    h.setKey(Provider::openAI);
    // One failure value serves twice: first delivered by the script during a run, later by hand
    // after the material has changed.
    SubtitleTranslator::Result failed;
    failed.failedCount = 1;
    failed.lastError = TranslationError::rateLimited();
    h.batch->script = [&](fakes::BatchTranslator::Call &call) { call.completion(failed); };
    EXPECT_TRUE(h.run());
    ASSERT_TRUE(h.doc.translationRun().translationErrorMessage().has_value());

    // Loading clears both the line shown to the user and the typed error behind it. Clearing one
    // of them would leave the two out of step.
    h.doc.loadSRTText(u"1\n00:00:00,000 --> 00:00:01,000\nsecond\n"_qs, u"b.srt"_qs);
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
    EXPECT_EQ(h.doc.translationRun().lastTranslationError(), std::nullopt);

    // A run that ends after the next import says nothing about it.
    h.batch->script = nullptr;
    // This run works on "second" and is left waiting. The import that follows ends it, so its
    // failure arrives for cues that are no longer there.
    EXPECT_FALSE(h.run());
    h.doc.loadSRTText(u"1\n00:00:00,000 --> 00:00:01,000\nthird\n"_qs, u"c.srt"_qs);
    h.batch->calls.last().completion(failed);
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
    // The late completion must not leave the document looking busy either, as a start is refused
    // while a run is under way.
    EXPECT_FALSE(h.doc.translationRun().isTranslating());
}

// A failure keeps what happened and is written in the interface language of
// the moment it is shown, its reason included.
TEST(DocumentTranslation, AFailureIsWrittenInTheLanguageItIsShownIn)
{
    Harness h;
    // Six cues, all reported as failed, which is where the 6 at the head of the expected line
    // comes from.
    h.setCues(6);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    h.setKey(Provider::openAI);
    h.batch->script = [&](fakes::BatchTranslator::Call &call) {
        SubtitleTranslator::Result result;
        result.failedCount = 6;
        // The reason is a localizable message inside the error, with the host as a verbatim
        // argument. On display the sentence around the host is translated and the host itself
        // stays as it is.
        result.lastError = TranslationError::server(
            -1, localizedMessageFormat("无法连接到 %1$@（连接被拒绝）", {verbatimMessage(u"127.0.0.1"_qs)}));
        call.completion(result);
    };
    {
        // The run happens under Traditional Chinese on purpose. A failure stored as finished text
        // would still be in that language when it is read under English below.
        struct Traditional {
            Traditional() { AppLanguage::apply(AppLanguage::zhHant); }
            ~Traditional() { AppLanguage::apply(AppLanguage::zhHans); }
        } traditional;
        EXPECT_TRUE(h.run());
        ASSERT_TRUE(h.doc.translationRun().translationErrorMessage().has_value());
        EXPECT_EQ(h.doc.translationRun().translationErrorMessage()->text(),
                  u"6 條翻譯失敗：無法連接到 127.0.0.1（連接被拒絕）"_qs);
    }
    struct English {
        English() { AppLanguage::apply(AppLanguage::en); }
        ~English() { AppLanguage::apply(AppLanguage::zhHans); }
    } english;
    // The same stored failure is read again, with no new run in between. Just the interface
    // language has changed.
    const QString shown = h.doc.translationRun().translationErrorMessage()->text();
    EXPECT_TRUE(shown.contains(u"127.0.0.1"_qs)) << shown.toStdString();
    // A single Han character would mean that a part was left untranslated, either the counted
    // frame or the reason nested in it, so every character is checked.
    for (const QChar c : shown)
        EXPECT_NE(c.script(), QChar::Script_Han) << shown.toStdString();
}

TEST(DocumentTranslation, MissingKeyStopsTheRun)
{
    struct Case {
        Provider provider;
        QString message;
    };
    const QList<Case> cases{
        {Provider::deepL, u"当前选中的「DeepL」还没有填写 API Key，请先在上方填好再点翻译"_qs},
        {Provider::gemini, u"当前选中的「Google Gemini」还没有填写 API Key，请先在上方填好再点翻译"_qs},
        {Provider::baidu, u"当前选中的「百度翻译开放平台」还没有填写 API Key，请先在上方填好再点翻译"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.provider).toStdString());
        Harness h;
        h.setCues(2);
        h.doc.translationRun().setTargetLanguageName(u"English"_qs);
        h.doc.translationRun().setSelectedProvider(c.provider);
        // An earlier typed error is planted because a missing key is no translation failure. The
        // run stops with a message of its own and leaves this value as it was.
        h.doc.translationRun().setLastTranslationError(TranslationError::rateLimited());
        // A stored record with an empty key counts as no key.
        h.setKey(c.provider, QString());
        EXPECT_TRUE(h.run());
        EXPECT_EQ(shownText(h.doc.translationRun().translationErrorMessage()), c.message);
        EXPECT_EQ(h.doc.translationRun().lastTranslationError(), TranslationError::rateLimited());
        // The run stops before it sets any progress, so no bar at 0 of 2 is left on screen.
        EXPECT_EQ(h.doc.translationRun().translationProgress(), std::nullopt);
        EXPECT_TRUE(h.batch->calls.isEmpty() && h.document->calls.isEmpty());
        EXPECT_FALSE(h.doc.hasTranslation());
    }
}

TEST(DocumentTranslation, AnUnreadableKeyringIsToldNotTakenForAMissingKey)
{
    const QString reason = u"没能从系统钥匙环读取 API Key：钥匙环已锁定"_qs;
    Harness h;
    h.setCues(2);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    // No key is stored either, so the two causes could be confused. The store's own reason has to
    // win over the request to fill in a key.
    h.credentials->unreadable = reason;
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    EXPECT_TRUE(h.run());
    EXPECT_EQ(shownText(h.doc.translationRun().translationErrorMessage()), reason);
    EXPECT_TRUE(h.batch->calls.isEmpty());

    // The offline model needs no key, so an unreadable keyring is no reason
    // to stop it.
    h.doc.translationRun().setSelectedProvider(Provider::hymt2);
    h.batch->script = translateAll;
    EXPECT_TRUE(h.run());
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
    // One call in total for both runs: the first sent nothing, and the second reached the offline
    // model. The keyring message of the first run is gone by then as well.
    ASSERT_EQ(h.batch->calls.size(), 1);
}

TEST(DocumentTranslation, OfflineModelNeedsNoKey)
{
    Harness h;
    h.setCues(3);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::hymt2);
    h.batch->script = translateAll;
    EXPECT_TRUE(h.run());
    ASSERT_EQ(h.batch->calls.size(), 1);
    EXPECT_EQ(h.batch->calls[0].provider, Provider::hymt2);
    // The translator is given a blank credential record, so nothing from the store is passed on to
    // the offline model.
    EXPECT_EQ(h.batch->calls[0].credentials, TranslationCredentials{});
    EXPECT_EQ(h.doc.cues()[2].translatedText, u"T:c2"_qs);
}

TEST(DocumentTranslation, BatchRoadSendsEveryCueAndAppliesResults)
{
    Harness h;
    h.setCues(3);
    // The second cue has a translation and the third gets an empty text, to show that neither is a
    // reason to leave a cue out.
    h.doc.updateCueTranslation(h.doc.cues()[1].id, u"old"_qs);
    h.doc.updateCueText(h.doc.cues()[2].id, QString());
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::baidu);
    // An API key without an app identifier: the adapter decides.
    h.setKey(Provider::baidu);
    // Both failure values are planted here and must be gone afterwards. A run that gets as far as
    // the translator starts with a clean slate, unlike one stopped by a missing key, which keeps
    // the typed error.
    h.doc.translationRun().setTranslationErrorMessage(verbatimMessage(u"stale"_qs));
    h.doc.translationRun().setLastTranslationError(TranslationError::invalidResponse());
    h.batch->script = translateAll;

    EXPECT_TRUE(h.run());
    ASSERT_EQ(h.batch->calls.size(), 1);
    const fakes::BatchTranslator::Call &call = h.batch->calls[0];
    // All three cues go out in list order, each under its own id, including the translated one and
    // the empty one.
    ASSERT_EQ(call.items.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(call.items[i].id, h.doc.cues()[i].id);
        EXPECT_EQ(call.items[i].text, h.doc.cues()[i].text);
    }
    EXPECT_EQ(call.provider, Provider::baidu);
    EXPECT_EQ(call.targetLanguageName, u"English"_qs);
    EXPECT_EQ(call.credentials.apiKey, u"secret"_qs);

    EXPECT_EQ(h.doc.cues()[1].translatedText, u"T:c1"_qs);
    // The empty text was sent and answered, and "T:" plus nothing is "T:". A skipped cue would
    // have no translation here.
    EXPECT_EQ(h.doc.cues()[2].translatedText, u"T:"_qs);
    // The run itself sets {0, 3} before the translator says anything, {3, 3} is the fake's one
    // report, and the last entry is the clearing at the end.
    EXPECT_EQ(h.progress, (QList<std::optional<Progress>>{Progress{0, 3}, Progress{3, 3}, std::nullopt}));
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
    EXPECT_EQ(h.doc.translationRun().lastTranslationError(), std::nullopt);
    // The whole run is one step.
    EXPECT_EQ(h.doc.undoManager()->count(), 1);
}

TEST(DocumentTranslation, FailedBatchesReachTheUser)
{
    // The failed count decides whether the user sees a line, and the error supplies its reason. A
    // count of 2 without an error gives "未知错误", while a count of 0 gives no line even though an
    // error came with it.
    struct Case {
        const char *name;
        int failed;
        std::optional<TranslationError> error;
        std::optional<QString> message;
    };
    const QList<Case> cases{
        {"rate limited", 3, TranslationError::rateLimited(), u"3 条翻译失败：请求过于频繁，已达到该服务商的限流"_qs},
        {"no error given", 2, std::nullopt, u"2 条翻译失败：未知错误"_qs},
        // A provider without an adapter translates nothing and fails nothing.
        {"no adapter", 0, TranslationError::invalidResponse(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.setCues(4);
        h.doc.translationRun().setTargetLanguageName(u"English"_qs);
        h.doc.translationRun().setSelectedProvider(Provider::openAI);
        h.setKey(Provider::openAI);
        h.batch->script = [&](fakes::BatchTranslator::Call &call) {
            SubtitleTranslator::Result result;
            // One cue succeeds in every case, so the test also shows that a failure elsewhere does
            // not throw away what was translated.
            result.translations.insert(call.items[0].id, u"first"_qs);
            result.failedCount = c.failed;
            result.lastError = c.error;
            call.completion(result);
        };
        EXPECT_TRUE(h.run());
        EXPECT_EQ(h.doc.cues()[0].translatedText, u"first"_qs);
        EXPECT_EQ(shownText(h.doc.translationRun().translationErrorMessage()), c.message);
        // The typed error is kept only together with a visible line. With nothing failed,
        // invalidResponse is dropped and both values stay empty.
        EXPECT_EQ(h.doc.translationRun().lastTranslationError(), c.message ? c.error : std::nullopt);
        EXPECT_EQ(h.doc.translationRun().translationProgress(), std::nullopt);
    }
}

TEST(DocumentTranslation, CancelledBatchKeepsWhatWasTranslated)
{
    Harness h;
    h.setCues(4);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::gemini);
    h.setKey(Provider::gemini);
    // The run waits; the caller cancels half way.
    h.batch->script = [](fakes::BatchTranslator::Call &call) { call.progress(2, 4); };
    // The script reports 2 of 4 and returns without completing, so the run is still open and its
    // progress can be seen.
    EXPECT_FALSE(h.run());
    EXPECT_EQ(h.doc.translationRun().translationProgress(), (Progress{2, 4}));

    // Cancelling just raises the shared flag. The run ends when the translator, which holds the
    // same flag, delivers its completion further down.
    h.cancellation->cancel();
    fakes::BatchTranslator::Call &call = h.batch->calls[0];
    EXPECT_TRUE(call.cancellation->isCancelled());
    SubtitleTranslator::Result partial;
    partial.translations.insert(call.items[0].id, u"a"_qs);
    partial.translations.insert(call.items[1].id, u"b"_qs);
    // The two cues that were not reached are handed back as failures with a server error, to show
    // that the cause does not matter once the user has cancelled.
    partial.failedCount = 2;
    partial.lastError = TranslationError::server(500, verbatimMessage(u"x"_qs));
    call.completion(partial);

    EXPECT_EQ(h.finishedCount, 1);
    EXPECT_EQ(h.doc.cues()[0].translatedText, u"a"_qs);
    EXPECT_EQ(h.doc.cues()[1].translatedText, u"b"_qs);
    EXPECT_EQ(h.doc.cues()[2].translatedText, std::nullopt);
    EXPECT_EQ(h.doc.translationRun().translationProgress(), std::nullopt);
    // A stop the user asked for is not reported as a failure. Without the cancellation, a count of
    // 2 and an error would have produced a line here.
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
    EXPECT_EQ(h.doc.translationRun().lastTranslationError(), std::nullopt);
}

TEST(DocumentTranslation, TheDocumentHoldsTheRunsCancelSoAnyViewCanStopIt)
{
    Harness h;
    h.setCues(3);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    h.setKey(Provider::openAI);
    // The keyring answers late: the run is under way before any progress.
    h.credentials->answerLater = true;
    h.batch->script = [](fakes::BatchTranslator::Call &call) { call.progress(1, 3); };
    // Counts the signals so that the end of the test can prove there was one switch on and one
    // switch off, with no extra ones from the refused start or from the cancelling.
    int changes = 0;
    QObject::connect(&h.doc.translationRun(), &SubtitleTranslationRun::isTranslatingChanged, [&] { ++changes; });

    EXPECT_FALSE(h.doc.translationRun().isTranslating());
    h.doc.translationRun().cancelTranslation(); // nothing to stop
    EXPECT_FALSE(h.run());
    // Busy is told apart from progress: the run counts as under way while the keyring has not
    // answered and there are no numbers to show.
    EXPECT_TRUE(h.doc.translationRun().isTranslating());
    // A second start while the first waits is no second run and keeps the first's flag.
    const std::shared_ptr<TranslationCancellation> first = h.cancellation;
    // The result is dropped on purpose, so h.cancellation still belongs to the first run.
    h.doc.translationRun().translate();
    EXPECT_TRUE(h.doc.translationRun().isTranslating());
    // The store now answers whatever is waiting. One batch call afterwards shows that the second
    // start left no request of its own behind.
    h.credentials->answerAll();
    ASSERT_EQ(h.batch->calls.size(), 1);

    // Whoever asks the document to stop (not the caller that kept the
    // returned flag) reaches the translator of this very run.
    h.doc.translationRun().cancelTranslation();
    EXPECT_TRUE(first->isCancelled());
    fakes::BatchTranslator::Call &call = h.batch->calls[0];
    EXPECT_TRUE(call.cancellation->isCancelled());
    SubtitleTranslator::Result partial;
    partial.translations.insert(call.items[0].id, u"a"_qs);
    call.completion(partial);
    EXPECT_EQ(h.finishedCount, 1);
    EXPECT_FALSE(h.doc.translationRun().isTranslating());
    // On when the run started and off when it completed. Neither the idle cancel at the top nor
    // the real one adds a signal.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(h.doc.cues()[0].translatedText, u"a"_qs);
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);

    // A new run gets a new flag, not the cancelled one.
    h.batch->script = translateAll;
    // The store still answers late, so this start waits until answerAll() releases it. Had the run
    // reused the raised flag, its results could be taken for those of a cancelled run.
    h.doc.translationRun().translate();
    h.credentials->answerAll();
    EXPECT_FALSE(h.doc.translationRun().isTranslating());
    EXPECT_EQ(h.doc.cues()[2].translatedText, u"T:c2"_qs);
}

TEST(DocumentTranslation, ResultsGoToTheCuesAsTheyAreWhenTheyArrive)
{
    Harness h;
    h.setCues(3);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    h.setKey(Provider::openAI);
    // The call now holds the ids of c0, c1 and c2 as they were sent, and the edits that follow do
    // not change it.
    EXPECT_FALSE(h.run());
    // Meanwhile the user deletes one cue and pastes another.
    const QUuid deleted = h.doc.cues()[0].id;
    h.doc.deleteCue(deleted);
    h.doc.pasteCues({TimedText{0, 1, u"new"_qs}});
    fakes::BatchTranslator::Call &call = h.batch->calls[0];
    SubtitleTranslator::Result result;
    // The service answers for all three, the deleted cue included. That answer finds no cue and
    // has to be dropped.
    for (const SubtitleTranslator::Item &item : call.items)
        result.translations.insert(item.id, item.text.toUpper());
    call.completion(result);

    QStringList translations;
    for (const SubtitleCue &x : h.doc.cues())
        translations.append(x.translatedText.value_or(u"-"_qs));
    // Going by position would put "C0" on the cue c1, which now stands first. Going by id gives c1
    // and c2 their own results, and the pasted cue, which was not sent, stays empty.
    EXPECT_EQ(translations, (QStringList{u"C1"_qs, u"C2"_qs, u"-"_qs}));
}

TEST(DocumentTranslation, ClosingTheDocumentDropsTheRun)
{
    // Both fakes are held outside the document's scope so that the recorded call outlives the
    // document and can still be answered.
    auto batch = std::make_shared<fakes::BatchTranslator>();
    auto store = std::make_shared<fakes::CredentialStore>();
    TranslationCredentials key;
    key.apiKey = u"k"_qs;
    store->records.insert(Provider::openAI, key);
    int finished = 0;
    {
        // The document translator is null because a run with OpenAI goes through the batch
        // translator.
        SubtitleState doc(batch, nullptr, store);
        doc.setCues({cue(0, 1, u"a"_qs)});
        doc.translationRun().setTargetLanguageName(u"English"_qs);
        doc.translationRun().setSelectedProvider(Provider::openAI);
        doc.translationRun().translate([&] { ++finished; });
    }
    ASSERT_EQ(batch->calls.size(), 1);
    EXPECT_TRUE(batch->calls[0].cancellation->isCancelled()) << "a closed document's run goes on sending";
    // The document is gone at this point, so these two reports must not reach into it.
    batch->calls[0].progress(1, 1);
    batch->calls[0].completion(SubtitleTranslator::Result{});
    // The caller hears of the end exactly once in total, with the closing and the late completion
    // taken together. A count of 0 would leave it waiting, and 2 would run its follow-up twice.
    EXPECT_EQ(finished, 1);
}

// A run writes a cue only while the cue is as the run found it: whatever
// the user did to a cue while the run waited stays, and the run's closing
// line counts those cues. Times and marks are no change to the words.
TEST(DocumentTranslation, ACueChangedWhileTheRunWaitsKeepsTheChange)
{
    // The count leftAlone is in cues that were sent but not written, not in rows of the list
    // afterwards, so the two can differ after a split or a merge.
    struct Case {
        const char *name;
        // Done to the cue "c1" while the run waits; `before` runs before the run starts.
        std::function<void(SubtitleState &, const QUuid &)> meanwhile;
        QStringList expected; // translations in list order after the run, "-" for none
        int leftAlone;
        std::function<void(SubtitleState &, const QUuid &)> before = {};
    };
    const QList<Case> cases{
        {"its translation typed", [](SubtitleState &d, const QUuid &id) { d.updateCueTranslation(id, u"typed"_qs); },
         {u"T:c0"_qs, u"typed"_qs, u"T:c2"_qs}, 1},
        {"its translation typed and erased again",
         [](SubtitleState &d, const QUuid &id) {
             // The cue is compared with its state at the start, not watched for edits. Typed and
             // erased again it equals that state, so "T:c1" is written and nothing is counted.
             d.updateCueTranslation(id, u"typed"_qs);
             d.updateCueTranslation(id, std::nullopt);
         },
         {u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}, 0},
        {"its original edited", [](SubtitleState &d, const QUuid &id) { d.updateCueText(id, u"c1 edited"_qs); },
         {u"T:c0"_qs, u"-"_qs, u"T:c2"_qs}, 1},
        {"its original edited and typed back",
         [](SubtitleState &d, const QUuid &id) {
             // The same holds for the words: x and then c1 again leaves the cue as it was sent,
             // and its translation still fits.
             d.updateCueText(id, u"x"_qs);
             d.updateCueText(id, u"c1"_qs);
         },
         {u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}, 0},
        {"replaced by 全部替换",
         [](SubtitleState &d, const QUuid &) {
             // The replacement touches c1 alone and changes just its case. That is enough to make
             // the words differ from what was sent, so the cue gets no translation.
             d.findReplace().replaceAll(u"c1"_qs, u"C1"_qs, FindReplaceScope::original, true, false);
         },
         {u"T:c0"_qs, u"-"_qs, u"T:c2"_qs}, 1},
        {"deleted", [](SubtitleState &d, const QUuid &id) { d.deleteCue(id); }, {u"T:c0"_qs, u"T:c2"_qs}, 1},
        {"deleted and the delete undone",
         [](SubtitleState &d, const QUuid &id) {
             // Undo brings the cue back under its old id, so the answer finds it again. A copy
             // with a new id would be counted as left alone.
             d.deleteCue(id);
             d.undoManager()->undo();
         },
         {u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}, 0},
        {"split in two", [](SubtitleState &d, const QUuid &id) { d.splitCue(id, {u"c"_qs, u"1"_qs}); },
         {u"T:c0"_qs, u"-"_qs, u"-"_qs, u"T:c2"_qs}, 1},
        {"merged with the next",
         [](SubtitleState &d, const QUuid &id) { d.mergeCues({id, d.cues()[2].id}); }, {u"T:c0"_qs, u"-"_qs}, 2},
        {"an earlier change undone",
         [](SubtitleState &d, const QUuid &) { d.undoManager()->undo(); }, {u"T:c0"_qs, u"-"_qs, u"T:c2"_qs}, 1,
         [](SubtitleState &d, const QUuid &) {
             // The run therefore finds and sends "c1!". The undo that follows returns the cue to
             // "c1", which looks like the original state but is not what was translated, so the
             // cue is left alone and counted.
             d.findReplace().replaceAll(u"c1"_qs, u"c1!"_qs, FindReplaceScope::original, true, false);
         }},
        {"moved and marked",
         [](SubtitleState &d, const QUuid &id) {
             // The cue starts at 1.25 instead of 1 and is marked, but its words still match what
             // was sent, so the translation is written as usual.
             d.updateCueStart(id, 1.25);
             d.toggleMark(id);
         },
         {u"T:c0"_qs, u"T:c1"_qs, u"T:c2"_qs}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.setCues(3);
        h.doc.translationRun().setTargetLanguageName(u"English"_qs);
        h.doc.translationRun().setSelectedProvider(Provider::openAI);
        h.setKey(Provider::openAI);
        // Taken before the optional earlier step and used for the edit during the run, so both act
        // on the same cue.
        const QUuid id = h.doc.cues()[1].id;
        if (c.before)
            c.before(h.doc, id);
        EXPECT_FALSE(h.run());
        ASSERT_EQ(h.batch->calls.size(), 1);
        c.meanwhile(h.doc, id);
        // The service answers for every cue it was sent.
        fakes::BatchTranslator::Call &call = h.batch->calls[0];
        SubtitleTranslator::Result result;
        // Built from what was sent and not from the document as it is now, as a service knows
        // nothing of the edits. It answers for deleted, split and merged cues too.
        for (const SubtitleTranslator::Item &item : call.items)
            result.translations.insert(item.id, u"T:"_qs + item.text);
        call.completion(result);

        QStringList translations;
        for (const SubtitleCue &x : h.doc.cues())
            translations.append(x.translatedText.value_or(u"-"_qs));
        EXPECT_EQ(translations, c.expected);
        EXPECT_FALSE(h.doc.translationRun().isTranslating());
        // A count above 0 must produce the line with that number. Merging c1 with c2 gives 2,
        // because two sent cues found no place, although the list shows one merged row.
        if (c.leftAlone > 0)
            EXPECT_EQ(shownText(h.doc.translationRun().translationNotice()),
                      localizedFormat("%1$@ 条字幕在翻译期间被改动过，保留了改动，没有写入译文",
                                      {QString::number(c.leftAlone)}));
        else
            EXPECT_EQ(h.doc.translationRun().translationNotice(), std::nullopt);
    }
}

// The typed translation survives the run and its undo; the closing line is
// written in the language it is shown in, counted forms included, and the
// next run starts without it.
TEST(DocumentTranslation, TheClosingLineCountsWhatTheRunLeftAlone)
{
    Harness h;
    h.setCues(3);
    h.doc.translationRun().setTargetLanguageName(u"English"_qs);
    h.doc.translationRun().setSelectedProvider(Provider::openAI);
    h.setKey(Provider::openAI);
    const auto translations = [&] {
        QStringList texts;
        for (const SubtitleCue &x : h.doc.cues())
            texts.append(x.translatedText.value_or(u"-"_qs));
        return texts;
    };
    EXPECT_FALSE(h.run());
    // Typed into the first cue after it was sent, so the answer "T:c0" arrives too late to be
    // written.
    h.doc.updateCueTranslation(h.doc.cues()[0].id, u"typed"_qs);
    SubtitleTranslator::Result result;
    for (const SubtitleTranslator::Item &item : h.batch->calls[0].items)
        result.translations.insert(item.id, u"T:"_qs + item.text);
    h.batch->calls[0].completion(result);
    EXPECT_EQ(translations(), (QStringList{u"typed"_qs, u"T:c1"_qs, u"T:c2"_qs}));
    // The step covers the second and third cues, which the run wrote. The first was not written,
    // so the undo does not touch it.
    h.doc.undoManager()->undo();
    EXPECT_EQ(translations(), (QStringList{u"typed"_qs, u"-"_qs, u"-"_qs}));

    {
        struct Interface {
            Interface() { AppLanguage::apply(AppLanguage::en); }
            ~Interface() { AppLanguage::apply(AppLanguage::zhHans); }
        } english;
        // The notice was made under Simplified Chinese and is read under English. The count is 1,
        // so the sentence takes its singular form.
        EXPECT_EQ(shownText(h.doc.translationRun().translationNotice()),
                  u"1 subtitle was changed during the translation; your change was kept and no translation was "
                  "written into it"_qs);
        // A notice for two cues is set by hand, which saves another run. The plural has to follow
        // from the argument "2" at the moment of showing.
        h.doc.translationRun().setTranslationNotice(localizedMessageFormat(
            "%1$@ 条字幕在翻译期间被改动过，保留了改动，没有写入译文", {verbatimMessage(u"2"_qs)}));
        EXPECT_EQ(shownText(h.doc.translationRun().translationNotice()),
                  u"2 subtitles were changed during the translation; your changes were kept and no translations "
                  "were written into them"_qs);
    }

    h.batch->script = translateAll;
    // The typed line is there from the start of this run and does not change while it works, so it
    // is overwritten like any other translation and there is nothing left to count.
    EXPECT_TRUE(h.run());
    EXPECT_EQ(h.doc.translationRun().translationNotice(), std::nullopt);
}

// Loading other material, generating, emptying, and the end of the
// document (its file removed from the list, the application quitting):
// every job working on the old material ends there, whatever stage it is
// at, and nothing it reports afterwards lands: no progress, no failure, no
// translation, no cues. A run started on the new material keeps its own
// progress; a closed document starts none.
TEST(DocumentTranslation, EveryJobOfTheMaterialEndsWhenTheMaterialIsReplaced)
{
    const QString oldSRT = u"1\n00:00:00,000 --> 00:00:01,000\nold one\n\n2\n00:00:01,000 --> 00:00:02,000\nold two\n"_qs;
    const QString newSRT = u"1\n00:00:00,000 --> 00:00:01,000\nnew one\n"_qs;
    // The texts are what the list must hold once everything has settled. An empty list also tells
    // the test that there is nothing a new run could work on.
    struct Action {
        const char *name;
        std::function<void(SubtitleState &)> replace;
        QStringList texts; // the cues afterwards
        bool ends = false; // the document's life ends: no new run
    };
    const QList<Action> actions{
        {"导入 SRT", [&](SubtitleState &d) { d.loadSRTText(newSRT, u"new.srt"_qs); }, {u"new one"_qs}},
        {"生成字幕",
         [](SubtitleState &d) {
             d.loadRawSegments({TimedText{0, 1, u"new one"_qs}}, u"clip.mp4"_qs, RecognitionSegmentation::original);
         },
         {u"new one"_qs}},
        {"清空", [](SubtitleState &d) { d.reset(); }, {}},
        {"closed", [](SubtitleState &d) { d.close(); }, {u"old one"_qs, u"old two"_qs}, true},
    };
    // The stages at which old work can be caught: before anything is sent, with batches out, at
    // the document service, in the fallback after it, and in a split, which is no translation at
    // all.
    enum class Job { keyring, batches, documentService, fallbackBatches, split };
    const std::pair<Job, const char *> jobs[] = {
        {Job::keyring, "the run waiting for the keyring"},
        {Job::batches, "the run's batches in flight"},
        {Job::documentService, "the run at DeepL's document service"},
        {Job::fallbackBatches, "the run's cue-by-cue fallback"},
        {Job::split, "the split on the worker thread"},
    };
    // Four actions and five jobs make 20 combinations, each on a fresh harness, so that no job
    // leaves anything behind for the next.
    for (const Action &action : actions) {
        for (const auto &[job, jobName] : jobs) {
            SCOPED_TRACE(std::string(action.name) + " during " + jobName);
            Harness h;
            h.doc.loadSRTText(oldSRT, u"old.srt"_qs);
            h.doc.translationRun().setTargetLanguageName(u"English"_qs);
            const bool deepL = job == Job::documentService || job == Job::fallbackBatches;
            h.doc.translationRun().setSelectedProvider(deepL ? Provider::deepL : Provider::openAI);
            h.setKey(deepL ? Provider::deepL : Provider::openAI);
            h.credentials->answerLater = job == Job::keyring;
            if (job == Job::fallbackBatches)
                h.document->script = [](fakes::DocumentTranslator::Call &call) {
                    // The service refuses at once, so the run moves on to the batch translator.
                    // That one has no script, and the run stays open in its fallback.
                    call.completion(DeepLDocumentTranslator::UnavailableReason(u"busy"_qs));
                };
            if (job == Job::split) {
                // The single cue of 50,000 characters is far above a threshold of 1,000, so the
                // split goes to a worker and loadSRTText() returns while it is still going.
                h.doc.split().setBackgroundSplitThreshold(1'000);
                h.doc.loadSRTText(u"1\n00:00:00,000 --> 00:10:00,000\n"_qs + QString(50'000, u'长') + u"\n"_qs,
                                  u"long.srt"_qs);
                ASSERT_TRUE(h.doc.split().isSplitting());
            } else {
                EXPECT_FALSE(h.run());
                ASSERT_TRUE(h.doc.translationRun().isTranslating());
            }
            // Kept apart because h.cancellation is replaced when the new run starts. For the split
            // job no run was made, so it is null and is not looked at.
            const std::shared_ptr<TranslationCancellation> oldRun = h.cancellation;

            action.replace(h.doc);
            // Checked right after the replacement, before the old job has reported anything. The
            // document must not wait for the old work to wind down before it counts as idle.
            EXPECT_FALSE(h.doc.translationRun().isTranslating());
            EXPECT_FALSE(h.doc.split().isSplitting());
            EXPECT_EQ(h.doc.translationRun().translationProgress(), std::nullopt);
            if (job != Job::split)
                EXPECT_TRUE(oldRun->isCancelled()) << "the translator was not told to stop";

            // A run of the new material, holding its progress.
            h.batch->script = nullptr;
            h.document->script = nullptr;
            // The new run gets its key at once. The old run's request, if there is one, stays
            // queued in the store until answerAll() further down.
            h.credentials->answerLater = false;
            // The number of calls made so far depends on the job: none while the keyring is
            // awaited, one with batches in flight. Later checks therefore compare with these
            // values and not with fixed numbers.
            const qsizetype batchCallsBefore = h.batch->calls.size();
            const qsizetype documentCallsBefore = h.document->calls.size();
            const bool newRun = !action.texts.isEmpty() && !action.ends;
            if (newRun) {
                h.doc.translationRun().setSelectedProvider(Provider::openAI);
                h.setKey(Provider::openAI);
                EXPECT_FALSE(h.run());
                ASSERT_EQ(h.batch->calls.size(), batchCallsBefore + 1);
                // Gives the new run a progress of its own, 0 of 1, which late reports from the old
                // run could overwrite.
                h.batch->calls.last().progress(0, 1);
            } else if (action.ends) {
                // A key is stored here on purpose. When the run still ends at once, the reason can
                // only be the closed document and not a missing key.
                h.doc.translationRun().setSelectedProvider(Provider::openAI);
                h.setKey(Provider::openAI);
                EXPECT_TRUE(h.run()) << "a closed document waits on a run";
                EXPECT_FALSE(h.doc.translationRun().isTranslating());
            }
            // The value that must survive the late reports: 0 of 1 with a new run, nothing after
            // emptying or closing.
            const std::optional<Progress> newProgress = h.doc.translationRun().translationProgress();

            // Whatever the old run still reports lands nowhere.
            SubtitleTranslator::Result late;
            late.failedCount = 1;
            late.lastError = TranslationError::rateLimited();
            switch (job) {
            case Job::keyring:
                // The key for the old run arrives only now. That run has been called off, so it
                // must not go on to send its cues.
                h.credentials->answerAll();
                break;
            case Job::batches:
            case Job::fallbackBatches: {
                // The first call is the old run's, in the fallback case as well. The new run's
                // call, if there is one, comes after it.
                fakes::BatchTranslator::Call &old = h.batch->calls[0];
                for (const SubtitleTranslator::Item &item : old.items)
                    late.translations.insert(item.id, u"late"_qs);
                old.progress(1, 2);
                old.completion(late);
                break;
            }
            case Job::documentService:
                h.document->calls[0].progress(2, 2);
                // An unavailable service normally starts the fallback, so this answer would show
                // up as an extra batch call if the old run were still alive.
                h.document->calls[0].completion(DeepLDocumentTranslator::UnavailableReason(u"cancelled"_qs));
                break;
            case Job::split:
                // Waits up to 60 seconds for the worker to finish. The events handled next let
                // anything it handed back to this thread arrive, as without that the checks could
                // pass before the old split had a chance to report.
                ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                break;
            }
            EXPECT_EQ(h.batch->calls.size(), batchCallsBefore + (newRun ? 1 : 0))
                << "the old run sent more";
            EXPECT_EQ(h.document->calls.size(), documentCallsBefore);
            EXPECT_EQ(h.doc.translationRun().translationProgress(), newProgress);
            // The end of the old run must not mark the new one as finished, and must not make an
            // idle document look busy.
            EXPECT_EQ(h.doc.translationRun().isTranslating(), newRun);
            EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
            // A closed document keeps what it held; the long line the split
            // was cutting never became cues.
            EXPECT_EQ(docfixtures::texts(h.doc.cues()),
                      action.ends && job == Job::split ? QStringList() : action.texts);
            // The new run has not been answered, so any translation found here could only have
            // come from the old one.
            EXPECT_FALSE(h.doc.hasTranslation());
        }
    }
}

// The DeepL road: the document service first, then cue by cue for whatever
// it left out.
class DeepLRoad : public ::testing::Test {
protected:
    // The batch script answers every cue, so a test has to script just the document service, and
    // whatever falls through to the batch road completes at once. The fixture is made anew for
    // each test, so none sees another's calls.
    void SetUp() override
    {
        h.setCues(100);
        h.doc.translationRun().setTargetLanguageName(u"Deutsch"_qs);
        h.doc.translationRun().setSelectedProvider(Provider::deepL);
        h.setKey(Provider::deepL, u"key:fx"_qs);
        h.batch->script = translateAll;
    }
    Harness h;
};

TEST_F(DeepLRoad, MissingCuesAreFilledInCueByCue)
{
    // The service answers 98 of 100 cues.
    h.document->script = [](fakes::DocumentTranslator::Call &call) {
        // Reports 0 of 100 although the run has already set the same value, which is why the
        // expected progress list starts with two equal entries.
        call.progress(0, int(call.cues.size()));
        DeepLDocumentTranslator::Translations map;
        for (qsizetype i = 0; i < call.cues.size(); ++i) {
            if (i != 10 && i != 57)
                map.insert(call.cues[i].id, u"D:"_qs + call.cues[i].text);
        }
        call.progress(int(call.cues.size()), int(call.cues.size()));
        call.completion(map);
    };
    // Copied before the run, because afterwards the document's cues carry translations and would
    // no longer equal what was sent.
    const QList<SubtitleCue> sent = h.doc.cues();
    // The capture has to be in place before the run starts, as the note about missing cues is
    // written while the run is going.
    testsupport::StandardErrorCapture log;
    EXPECT_TRUE(h.run());
    const QString logged = QString::fromUtf8(log.text());

    ASSERT_EQ(h.document->calls.size(), 1);
    EXPECT_EQ(h.document->calls[0].cues, sent);
    EXPECT_EQ(h.document->calls[0].authKey, u"key:fx"_qs);
    EXPECT_EQ(h.document->calls[0].targetLanguageName, u"Deutsch"_qs);

    ASSERT_EQ(h.batch->calls.size(), 1);
    const fakes::BatchTranslator::Call &fill = h.batch->calls[0];
    // Just the two gaps are sent again, in list order and with the same key. The 98 answered cues
    // are not paid for twice.
    ASSERT_EQ(fill.items.size(), 2);
    EXPECT_EQ(fill.items[0].id, h.doc.cues()[10].id);
    EXPECT_EQ(fill.items[1].id, h.doc.cues()[57].id);
    EXPECT_EQ(fill.provider, Provider::deepL);
    EXPECT_EQ(fill.credentials.apiKey, u"key:fx"_qs);

    EXPECT_EQ(h.doc.cues()[0].translatedText, u"D:c0"_qs);
    EXPECT_EQ(h.doc.cues()[10].translatedText, u"T:c10"_qs);
    EXPECT_EQ(h.doc.cues()[57].translatedText, u"T:c57"_qs);
    // The gap filling starts its own count at {0, 2} straight after {100, 100}, with no clearing
    // in between. A service that fails outright does clear the progress before the fallback
    // begins.
    EXPECT_EQ(h.progress, (QList<std::optional<Progress>>{Progress{0, 100}, Progress{0, 100}, Progress{100, 100},
                                                          Progress{0, 2}, Progress{2, 2}, std::nullopt}));
    EXPECT_TRUE(logged.contains(u"DeepL 文档翻译有 2 条没分到译文，用逐条 Text API 补翻"_qs))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"NOTE"_qs));
    EXPECT_EQ(h.doc.translationRun().translationErrorMessage(), std::nullopt);
}

TEST_F(DeepLRoad, EarlierTranslationsTheServiceLeftOutAreKept)
{
    // This cue has a translation before the run, and the service's answer will leave it out.
    h.doc.updateCueTranslation(h.doc.cues()[3].id, u"kept"_qs);
    h.document->script = [](fakes::DocumentTranslator::Call &call) {
        DeepLDocumentTranslator::Translations map;
        for (qsizetype i = 0; i < call.cues.size(); ++i) {
            if (i != 3)
                map.insert(call.cues[i].id, u"D"_qs);
        }
        call.completion(map);
    };
    EXPECT_TRUE(h.run());
    EXPECT_EQ(h.doc.cues()[3].translatedText, u"kept"_qs);
    // The second pass goes to cues that still have no translation at all. The fourth has "kept",
    // so there is nothing to fill in and no batch is sent.
    EXPECT_TRUE(h.batch->calls.isEmpty());
    EXPECT_EQ(h.doc.translationRun().translationProgress(), std::nullopt);
}

TEST_F(DeepLRoad, AnUnavailableServiceFallsBackToEveryCue)
{
    h.document->script = [](fakes::DocumentTranslator::Call &call) {
        // The answer carries a reason in place of a map, which sends all 100 cues down the batch
        // road. The reason itself ends up in the log and not in front of the user.
        call.completion(DeepLDocumentTranslator::UnavailableReason(u"target not supported"_qs));
    };
    testsupport::StandardErrorCapture log;
    EXPECT_TRUE(h.run());
    const QString logged = QString::fromUtf8(log.text());
    ASSERT_EQ(h.batch->calls.size(), 1);
    EXPECT_EQ(h.batch->calls[0].items.size(), 100);
    // First the document attempt at 0 of 100, cleared when the service turns out to be
    // unavailable, and then a full count from 0 to 100 for the fallback and the final clearing.
    EXPECT_EQ(h.progress, (QList<std::optional<Progress>>{Progress{0, 100}, std::nullopt, Progress{0, 100},
                                                          Progress{100, 100}, std::nullopt}));
    EXPECT_TRUE(logged.contains(u"DeepL Document API 不可用，落回逐条翻译：target not supported"_qs))
        << logged.toStdString();
    EXPECT_EQ(h.doc.cues()[99].translatedText, u"T:c99"_qs);
}

TEST_F(DeepLRoad, CancellationDropsTheDocumentResult)
{
    EXPECT_FALSE(h.run());
    h.cancellation->cancel();
    DeepLDocumentTranslator::Translations map;
    // A complete answer for all 100 cues, so what is missing afterwards is missing because of the
    // cancellation and not because of gaps.
    for (const SubtitleCue &x : h.doc.cues())
        map.insert(x.id, u"D"_qs);
    h.document->calls[0].completion(map);
    EXPECT_EQ(h.finishedCount, 1);
    // Unlike the batch road, which keeps the part that arrived before a cancel, the document road
    // drops the whole answer.
    EXPECT_FALSE(h.doc.hasTranslation());
    // The cues are all untranslated at this point, but a cancelled run must not treat them as gaps
    // and start filling them.
    EXPECT_TRUE(h.batch->calls.isEmpty());
    EXPECT_EQ(h.doc.translationRun().translationProgress(), std::nullopt);
}

TEST_F(DeepLRoad, FallbackReadsProviderAndTargetAtItsStart)
{
    EXPECT_FALSE(h.run());
    // The target changes while the service is still working. The first request went out for
    // Deutsch, and the fallback must use what is selected when it begins.
    h.doc.translationRun().setTargetLanguageName(u"Français"_qs);
    h.document->calls[0].completion(DeepLDocumentTranslator::UnavailableReason(u"time-out"_qs));
    ASSERT_EQ(h.batch->calls.size(), 1);
    EXPECT_EQ(h.batch->calls[0].targetLanguageName, u"Français"_qs);
    // The key loaded for the run is still the one in use after the move to the batch road.
    EXPECT_EQ(h.batch->calls[0].credentials.apiKey, u"key:fx"_qs);
    EXPECT_EQ(h.finishedCount, 1);
}

} // namespace
