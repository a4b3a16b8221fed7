/*
 * Checks how the Hy-MT2 adapter turns a list of texts and a language name into either a list of
 * translations or a TranslationError. The rig joins a real HyMT2Translator to a scripted engine
 * and puts a recorder in place of the sibling backend. A batch goes either to that sibling or
 * through the translator to the engine, and the rig's counters show which way it went and what was
 * left untouched. The factory test installs an environment that outlasts the test body, so it has
 * to take it out again.
 */
#include "FakeHyMT2Engine.h"
#include "TranslationWaiting.h"

#include "services/SettingsStore.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "translation/HyMT2Translator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using Outcome = std::optional<TranslationAdapter::Result>;

// Its callbacks capture this, so a rig must not be moved or copied, and must outlive each adapter
// that uses its environment.
struct AdapterRig {
    AdapterRig()
        : defaults(folder.filePath(QStringLiteral("settings.json")))
    {
        HyMT2Translator::Environment translatorEnvironment;
        translatorEnvironment.modelFilePath = [this] {
            // The translator and the adapter share this counter, so zero means that neither of
            // them looked for the model.
            ++presenceChecks;
            return modelPath;
        };
        // Delayed jobs are dropped, so no idle release can happen during these tests.
        translatorEnvironment.after = [](auto, auto) {};
        translatorEnvironment.note = [](const QString &) {};
        translator = std::make_unique<HyMT2Translator>(std::make_unique<FakeHyMT2Engine>(state), translatorEnvironment);

        environment.translator = [this]() -> HyMT2Translator & { return *translator; };
        environment.sibling = [this](const QStringList &texts, const QString &code,
                                     const TranslationCancellationToken &) -> HyMT2TranslationAdapter::SiblingOutcome {
            siblingCalls.append({texts, code});
            return siblingAnswer;
        };
        environment.modelFilePath = [this] {
            ++presenceChecks;
            return modelPath;
        };
        environment.defaults = &defaults;
    }

    Outcome translate(const QStringList &texts, const QString &language)
    {
        const HyMT2TranslationAdapter adapter(environment, 40);
        Outcome outcome;
        // The completion may arrive after translate() returns, so the rig waits for it. The check
        // below is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        adapter.translate(texts, language, {}, [&](TranslationAdapter::Result result) { outcome = std::move(result); });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome;
    }

    // The folder comes before the settings store, whose path is made from it in the constructor.
    QTemporaryDir folder;
    SettingsStore defaults;
    std::shared_ptr<FakeHyMT2State> state = std::make_shared<FakeHyMT2State>();
    std::unique_ptr<HyMT2Translator> translator;
    std::optional<QString> modelPath = QStringLiteral("/models/hymt2/Hy-MT2-1.8B-Q4_K_M.gguf");
    std::atomic<int> presenceChecks{0};
    QList<std::pair<QStringList, QString>> siblingCalls;
    HyMT2TranslationAdapter::SiblingOutcome siblingAnswer;
    HyMT2TranslationAdapter::Environment environment;
};

// Null both for a successful result and for no result at all. The pointer refers into the outcome
// passed in, so with a temporary it is valid only until the end of the full expression.
const TranslationError *errorOf(const Outcome &outcome)
{
    return outcome ? std::get_if<TranslationError>(&*outcome) : nullptr;
}

} // namespace

TEST(HyMT2Adapter, TraditionalChineseReachesTheModelAsItsOwnCode)
{
    AdapterRig rig;
    rig.state->reply = [](const QString &prompt, int) -> std::optional<QString> {
        EXPECT_TRUE(prompt.contains(QStringLiteral("翻译为繁体中文，")));
        return QStringLiteral("你好。");
    };
    const Outcome outcome = rig.translate({QStringLiteral("Hello.")}, QStringLiteral("繁體中文"));
    ASSERT_TRUE(outcome && std::holds_alternative<QStringList>(*outcome));
    EXPECT_EQ(std::get<QStringList>(*outcome), QStringList{QStringLiteral("你好。")});
    EXPECT_EQ(rig.state->prompts().size(), 1);
}

TEST(HyMT2Adapter, ALanguageTheModelLacksIsRefusedBeforeAnythingElse)
{
    AdapterRig rig;
    // With the switch on, both the sibling and the local model could be chosen. Zero presence
    // checks and zero sibling calls then show that the language is refused before either is
    // considered.
    rig.defaults.setBool(HyMT2TranslationAdapter::siblingBackendKey, true);
    for (const QString &name : {QStringLiteral("保加利亚语"), QStringLiteral("Klingon")}) {
        const Outcome outcome = rig.translate({QStringLiteral("Hello.")}, name);
        ASSERT_NE(errorOf(outcome), nullptr);
        EXPECT_EQ(*errorOf(outcome), TranslationError::unsupportedLanguage(name));
    }
    EXPECT_EQ(rig.presenceChecks, 0);
    EXPECT_TRUE(rig.siblingCalls.isEmpty());
}

TEST(HyMT2Adapter, AMissingModelIsReportedEvenForAnEmptyList)
{
    AdapterRig rig;
    const TranslationError notDownloaded = TranslationError::local("Hy-MT2 离线翻译模型还没下载（约 1.1 GB），请先下载");
    rig.modelPath = std::nullopt;
    // The empty list gets the error too, so the model check comes before the shortcut that answers
    // an empty list with an empty result, seen below once a path is set.
    EXPECT_EQ(*errorOf(rig.translate({}, QStringLiteral("English"))), notDownloaded);
    EXPECT_EQ(*errorOf(rig.translate({QStringLiteral("Hi.")}, QStringLiteral("English"))), notDownloaded);
    EXPECT_EQ(rig.state->loads, 0);

    rig.modelPath = QStringLiteral("/models/hymt2/Hy-MT2-1.8B-Q4_K_M.gguf");
    const Outcome empty = rig.translate({}, QStringLiteral("English"));
    ASSERT_TRUE(empty && std::holds_alternative<QStringList>(*empty));
    EXPECT_TRUE(std::get<QStringList>(*empty).isEmpty());
}

TEST(HyMT2Adapter, TextsLeftUntranslatedFailTheBatchWithTheirCount)
{
    AdapterRig rig;
    // One text of three fails. The two good translations are given up with it, and the message
    // carries the number of failures, 1, not the size of the batch.
    rig.state->reply = [](const QString &prompt, int) -> std::optional<QString> {
        if (prompt.contains(QStringLiteral("Two.")))
            return std::nullopt;
        return QStringLiteral("好的");
    };
    const Outcome outcome =
        rig.translate({QStringLiteral("One."), QStringLiteral("Two."), QStringLiteral("Three.")}, QStringLiteral("日本語"));
    ASSERT_NE(errorOf(outcome), nullptr);
    EXPECT_EQ(*errorOf(outcome),
              TranslationError::local("Hy-MT2 有 %1$@ 条未能翻译（本机离线引擎失败，不是网络问题）", {QStringLiteral("1")}));
}

TEST(HyMT2Adapter, TheSiblingSwitchSendsTheBatchToTheSiblingWithoutLookingForTheModel)
{
    AdapterRig rig;
    rig.defaults.setBool(HyMT2TranslationAdapter::siblingBackendKey, true);
    // Without a model path the local route could only fail, so a success here must come from the
    // sibling.
    rig.modelPath = std::nullopt;
    rig.siblingAnswer = HyMT2TranslationAdapter::Translations{QStringLiteral("甲"), QStringLiteral("乙")};

    const Outcome outcome = rig.translate({QStringLiteral("A."), QStringLiteral("B.")}, QStringLiteral("繁體中文"));
    ASSERT_TRUE(outcome && std::holds_alternative<QStringList>(*outcome));
    EXPECT_EQ(std::get<QStringList>(*outcome), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    ASSERT_EQ(rig.siblingCalls.size(), 1);
    // The sibling is given the language code, not the display name that the caller passed.
    EXPECT_EQ(rig.siblingCalls.front().second, QStringLiteral("zh-TW"));
    EXPECT_EQ(rig.presenceChecks, 0);
    EXPECT_EQ(rig.state->loads, 0);

    // Its answers are checked like the local ones; its errors pass unchanged.
    rig.siblingAnswer = HyMT2TranslationAdapter::Translations{QStringLiteral("甲")};
    // Two texts went out and one answer came back, so the error names the expected count first and
    // the received count second.
    EXPECT_EQ(*errorOf(rig.translate({QStringLiteral("A."), QStringLiteral("B.")}, QStringLiteral("English"))),
              TranslationError::countMismatch(2, 1));
    const TranslationError siblingError = TranslationError::server(-1, verbatimMessage(QStringLiteral("TesselWhisper 取消了这批翻译")));
    rig.siblingAnswer = siblingError;
    EXPECT_EQ(*errorOf(rig.translate({QStringLiteral("A.")}, QStringLiteral("English"))), siblingError);

    // The switch is read on every call.
    rig.defaults.setBool(HyMT2TranslationAdapter::siblingBackendKey, false);
    // The model path is still empty, so the local route reports an error. The count stays at the
    // three earlier sibling calls.
    EXPECT_NE(errorOf(rig.translate({QStringLiteral("A.")}, QStringLiteral("English"))), nullptr);
    EXPECT_EQ(rig.siblingCalls.size(), 3);
}

TEST(HyMT2Adapter, AbortingStopsTheGenerationAndNeverCompletes)
{
    AdapterRig rig;
    Signal generating;
    Signal cancelRaised;
    // Holds the generation open until the test lets go, so that the abort surely meets a running
    // call. The fake engine only counts cancel raises, so the test itself has to release the
    // reply.
    rig.state->reply = [&](const QString &, int) -> std::optional<QString> {
        generating.raise();
        cancelRaised.wait();
        return std::nullopt;
    };
    // The adapter is used directly, because the rig's translate() waits for a completion that must
    // not come here.
    const HyMT2TranslationAdapter adapter(rig.environment, 40);
    bool completed = false;
    const TranslationAbort abort =
        adapter.translate({QStringLiteral("Hello.")}, QStringLiteral("English"), {}, [&](auto) { completed = true; });
    ASSERT_TRUE(generating.wait());
    abort();
    EXPECT_EQ(rig.state->cancelRaises, 1);
    cancelRaised.raise();
    // The call ends and releases the translator; its answer is dropped.
    ASSERT_TRUE(waitUntil([&] { return rig.translator->activeCalls() == 0; }));
    // A completion may still be waiting in the event loop; running the loop first gives it the
    // chance to arrive and be caught by the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
    abort(); // a second abort changes nothing
    EXPECT_EQ(rig.state->cancelRaises, 1);
}

TEST(HyMT2Adapter, TheDefaultFactoryOffersTheAdapterOnceItsEnvironmentIsInstalled)
{
    AdapterRig rig;
    // Holds only while no environment is installed, so it depends on other tests leaving none
    // behind.
    EXPECT_EQ(makeDefaultTranslationAdapter(TranslationProviderID::hymt2), nullptr);
    HyMT2TranslationAdapter::installEnvironment(rig.environment);
    const auto adapter = makeDefaultTranslationAdapter(TranslationProviderID::hymt2);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->providerID(), TranslationProviderID::hymt2);
    EXPECT_EQ(adapter->maxBatchSize(), 40);
    // The installed callbacks point into this rig, which ends with the test; left in place, they
    // would dangle.
    HyMT2TranslationAdapter::installEnvironment(std::nullopt);
}
