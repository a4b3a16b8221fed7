/*
 * Checks the prompts for the Hy-MT2 model and the translator that sends them: grouping, fallbacks,
 * cancellation, and the loading and release of the model. A rig joins a real HyMT2Translator to a
 * scripted engine and to a clock that moves only when a test advances it. Texts go out in groups;
 * a batch reply that does not fit its texts leads to a second prompt with the joined sentence,
 * whose translation is cut back into pieces. Engine work and idle checks run on the translator's
 * queue, so tests wait for that queue before they look at the outcome of a timer.
 */
#include "FakeHyMT2Engine.h"
#include "ModelTestEnvironment.h"

#include "translation/HyMT2Prompts.h"
#include "translation/HyMT2Translator.h"
#include "translation/SubtitleGrouping.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Results = HyMT2Translator::Results;

// Delayed jobs that run only when the test moves the clock on.
class FakeTimers {
public:
    using Clock = HyMT2Translator::Clock;

    // The returned function captures this, so the timers must outlive the translator that holds
    // it. The due time is fixed when the job is scheduled.
    std::function<void(Clock::duration, std::function<void()>)> after()
    {
        return [this](Clock::duration delay, std::function<void()> job) {
            std::lock_guard guard(mutex_);
            pending_.push_back({now_ + delay, std::move(job)});
        };
    }

    // Runs the due jobs on the calling thread, after the lock is released, because a job may
    // schedule another one and would otherwise deadlock on the mutex. A job added during the run
    // waits for the next call, even if it is already due.
    void advance(Clock::duration by)
    {
        std::vector<Pending> due;
        {
            std::lock_guard guard(mutex_);
            now_ += by;
            // Jobs still in the future move to the front and the due ones to the back. A job set
            // for exactly the new time is due: with a 90 s delay it stays at 89 s and runs at 90
            // s.
            auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                               [this](const Pending &p) { return p.at > now_; });
            due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
            pending_.erase(split, pending_.end());
        }
        // One large step can make several jobs due, so they run by time, and jobs with equal times
        // keep the order in which they were scheduled.
        std::stable_sort(due.begin(), due.end(), [](const Pending &a, const Pending &b) { return a.at < b.at; });
        for (Pending &p : due)
            p.job();
    }

private:
    struct Pending {
        Clock::duration at;
        std::function<void()> job;
    };
    std::mutex mutex_;
    Clock::duration now_{0};
    std::vector<Pending> pending_;
};

// Holds one translator with everything its callbacks reach. The callbacks capture this, so a rig
// must stay where it was built. The mutex guards the model path and the notes, which the
// translator's callbacks and the test both use.
struct Rig {
    explicit Rig(std::function<QList<QList<int>>(const QStringList &)> group = {})
    {
        HyMT2Translator::Environment environment;
        environment.modelFilePath = [this]() -> std::optional<QString> {
            std::lock_guard guard(mutex);
            return modelPath;
        };
        environment.after = timers.after();
        environment.note = [this](const QString &line) {
            std::lock_guard guard(mutex);
            notes.append(line);
        };
        environment.registerExitHook = [this] { ++exitHooks; };
        // Empty unless a test passes its own grouping.
        environment.group = std::move(group);
        translator = std::make_unique<HyMT2Translator>(std::make_unique<FakeHyMT2Engine>(state), environment);
    }

    QStringList notesSoFar()
    {
        std::lock_guard guard(mutex);
        return notes;
    }
    void setModelPath(std::optional<QString> path)
    {
        std::lock_guard guard(mutex);
        modelPath = std::move(path);
    }
    // Moves the clock on and lets the queue run what came due.
    void advance(FakeTimers::Clock::duration by)
    {
        timers.advance(by);
        // The job that came due only hands its check to the queue; without this wait an assertion
        // could run before the model is released.
        translator->waitForQueue();
    }

    std::shared_ptr<FakeHyMT2State> state = std::make_shared<FakeHyMT2State>();
    FakeTimers timers;
    std::mutex mutex;
    std::optional<QString> modelPath = QStringLiteral("/models/hymt2/Hy-MT2-1.8B-Q4_K_M.gguf");
    QStringList notes;
    std::atomic<int> exitHooks{0};
    // Declared last and so destroyed first, while the state, the timers and the mutex that its
    // callbacks use still exist.
    std::unique_ptr<HyMT2Translator> translator;
};

// Tells the two prompt forms apart by wording that only the batch instruction has. A test text
// containing the same words would be mistaken for a batch.
bool isBatchPrompt(const QString &prompt) { return prompt.contains(QStringLiteral(" 分成了 ")); }

// The text a single-text prompt carries.
QString promptText(const QString &prompt)
{
    // Cuts out what stands between the end of the instruction and the assistant marker. Both must
    // be present, since a failed search is not handled.
    const QString start = QStringLiteral("不要额外解释：\n\n");
    const qsizetype from = prompt.indexOf(start) + start.size();
    return prompt.mid(from, prompt.indexOf(QStringLiteral("<｜hy_Assistant｜>")) - from);
}

} // namespace

TEST(HyMT2Prompts, SingleAndBatchPromptsCarryTheTargetNameAndTheTextsAsGiven)
{
    // The spaces and the line break around "Hi" reach the prompt untrimmed.
    EXPECT_EQ(HyMT2Prompts::singlePrompt(QStringLiteral(" Hi \n"), QStringLiteral("zh-TW")),
              QStringLiteral("<｜hy_begin▁of▁sentence｜><｜hy_User｜>将以下文本翻译为繁体中文，"
                             "注意只需要输出翻译后的结果，不要额外解释：\n\n Hi \n<｜hy_Assistant｜>"));
    // The number of parts appears three times in the instruction, and each place must carry the
    // same count.
    EXPECT_EQ(HyMT2Prompts::batchPrompt(QStringLiteral("a ||| b"), QStringLiteral("en"), 2),
              QStringLiteral("<｜hy_begin▁of▁sentence｜><｜hy_User｜>将以下文本翻译为英语，文本用 ||| 分成了 2 段，"
                             "请逐段翻译并用 ||| 把 2 段译文连起来，段数必须是 2，"
                             "注意只需要输出翻译后的结果，不要额外解释：\n\na ||| b<｜hy_Assistant｜>"));
    // A language code without a name in the prompts gives no prompt at all, for the single form
    // and the batch form alike.
    EXPECT_EQ(HyMT2Prompts::singlePrompt(QStringLiteral("x"), QStringLiteral("xx")), std::nullopt);
    EXPECT_EQ(HyMT2Prompts::batchPrompt(QStringLiteral("x"), QStringLiteral("bg"), 2), std::nullopt);
}

TEST(HyMT2Translator, BatchRepliesAreAcceptedOnlyWithOnePlausiblePartPerText)
{
    const QStringList three{QStringLiteral("One."), QStringLiteral("Two."), QStringLiteral("Three.")};
    struct Case {
        const char *name;
        QStringList sources;
        QString reply;
        std::optional<QStringList> expected;
    };
    const QString tenCharacters = QStringLiteral("abcdefghij");
    const QString fiveCharacters = QStringLiteral("abcde");
    // The first reply is split at the markers and trimmed, which leaves exactly three parts. Six
    // bars in a row are two markers with an empty part between them. The last two cases differ
    // only in where the single character falls: against ten source characters it is refused,
    // against five it is accepted.
    const std::vector<Case> cases{
        {"three parts", three, QStringLiteral(" 一 |||二\n|||  三 "),
         QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}},
        {"two parts for three texts", three, QStringLiteral("一|||二三"), std::nullopt},
        {"a part without letters", three, QStringLiteral("一|||…|||三"), std::nullopt},
        {"an empty part", three, QStringLiteral("一||||||三"), std::nullopt},
        {"one character for a ten-character source", {tenCharacters, fiveCharacters},
         QStringLiteral("好|||很好的"), std::nullopt},
        {"one character for a five-character source", {tenCharacters, fiveCharacters},
         QStringLiteral("很好的|||好"), QStringList{QStringLiteral("很好的"), QStringLiteral("好")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.state->reply = [&](const QString &prompt, int maxTokens) -> std::optional<QString> {
            EXPECT_TRUE(isBatchPrompt(prompt));
            // A batch may use 1024 tokens, twice the 512 that the single-sentence prompt gets in
            // the fallback test below.
            EXPECT_EQ(maxTokens, 1024);
            return c.reply;
        };
        EXPECT_EQ(rig.translator->translateBatch(c.sources, QStringLiteral("zh-CN")), c.expected);
    }
}

TEST(HyMT2Translator, TenTextsInThreeGroupsCountGroupsNotTexts)
{
    // One text alone, a batch the model answers, a batch whose joined
    // sentence also fails.
    Rig rig([](const QStringList &) {
        // The lists hold indices into the texts, so the groups have one, four and five texts.
        return QList<QList<int>>{{0}, {1, 2, 3, 4}, {5, 6, 7, 8, 9}};
    });
    rig.state->reply = [](const QString &prompt, int) -> std::optional<QString> {
        if (isBatchPrompt(prompt)) {
            // The count in the prompt tells the two batches apart. The group of four gets four
            // parts; the group of five gets a single part, which does not fit and leads to the
            // joined sentence.
            if (prompt.contains(QStringLiteral("分成了 4 段")))
                return QStringLiteral("乙|||丙|||丁|||戊");
            return QStringLiteral("只有一段");
        }
        if (promptText(prompt) == u"Alone.")
            return QStringLiteral("独自");
        return std::nullopt;
    };
    QStringList texts{QStringLiteral("Alone.")};
    for (int i = 1; i < 10; ++i)
        texts.append(QStringLiteral("Text %1").arg(i));

    const Results results = rig.translator->translate(texts, QStringLiteral("zh-CN"));

    // A new Results holds no value in any place, so entries 5 to 9 stay none, as the failed group
    // must leave them.
    Results expected(10);
    expected[0] = QStringLiteral("独自");
    expected[1] = QStringLiteral("乙");
    expected[2] = QStringLiteral("丙");
    expected[3] = QStringLiteral("丁");
    expected[4] = QStringLiteral("戊");
    EXPECT_EQ(results, expected);
    // The failed group counts as one failure although five texts are lost. The text that went
    // alone adds to none of the three counters.
    EXPECT_EQ(rig.notesSoFar(), QStringList{QStringLiteral("Hy-MT2 10 条 → 3 组（合并 1 / 重切 0 / 失败 1）")});
    EXPECT_EQ(rig.state->prompts().size(), 4); // alone, batch, batch, joined sentence
}

TEST(HyMT2Translator, ARejectedBatchIsTranslatedAsOneSentenceAndCutBack)
{
    Rig rig;
    // The first text ends in mid-sentence, so the default grouping puts both into one batch.
    const QStringList texts{QStringLiteral("I think that we should go"), QStringLiteral("home before it rains.")};
    const QString whole = QStringLiteral("我觉得我们应该在下雨前回家。");
    rig.state->reply = [&](const QString &prompt, int maxTokens) -> std::optional<QString> {
        // The reply has no marker, so it is one part for two texts and is refused, however good
        // the sentence is.
        if (isBatchPrompt(prompt))
            return QStringLiteral("我觉得我们应该在下雨前回家。");
        EXPECT_EQ(prompt, HyMT2Prompts::singlePrompt(SubtitleGrouping::joinTexts(texts), QStringLiteral("zh-CN")));
        EXPECT_EQ(maxTokens, 512);
        return whole;
    };

    const Results results = rig.translator->translate(texts, QStringLiteral("zh-CN"));

    // The expected pieces come from the same function that the translator should use, so this
    // checks the route taken and not where the cut falls.
    const QStringList pieces = SubtitleGrouping::redistribute(whole, texts);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(results, (Results{pieces.at(0), pieces.at(1)}));
    EXPECT_EQ(rig.notesSoFar(), QStringList{QStringLiteral("Hy-MT2 2 条 → 1 组（合并 0 / 重切 1 / 失败 0）")});
}

TEST(HyMT2Translator, BlankTextsStayAsTheyAreAndMarkedTextsGoAlone)
{
    Rig rig;
    rig.state->reply = [](const QString &prompt, int) -> std::optional<QString> {
        EXPECT_FALSE(isBatchPrompt(prompt));
        return QStringLiteral("译:") + promptText(prompt);
    };
    // The second text contains the batch marker itself. In a batch it would add a part to the
    // reply, so it has to be sent alone.
    const QStringList texts{QStringLiteral("  \n "), QStringLiteral("left ||| right"), QStringLiteral("Fine.")};

    const Results results = rig.translator->translate(texts, QStringLiteral("ja"));

    EXPECT_EQ(results, (Results{QStringLiteral("  \n "), QStringLiteral("译:left ||| right"), QStringLiteral("译:Fine.")}));
    // Two prompts for three texts: the blank one is never sent to the model.
    EXPECT_EQ(rig.state->prompts(), (QStringList{*HyMT2Prompts::singlePrompt(texts.at(1), QStringLiteral("ja")),
                                                 *HyMT2Prompts::singlePrompt(texts.at(2), QStringLiteral("ja"))}));
    // The blank text still counts as a group of its own, but not as a failure.
    EXPECT_EQ(rig.notesSoFar(), QStringList{QStringLiteral("Hy-MT2 3 条 → 3 组（合并 0 / 重切 0 / 失败 0）")});
}

TEST(HyMT2Translator, WithoutTheModelFileEveryTextIsNoneAndNothingIsLogged)
{
    Rig rig;
    rig.setModelPath(std::nullopt);
    const Results results = rig.translator->translate({QStringLiteral("a."), QStringLiteral("b.")}, QStringLiteral("en"));
    EXPECT_EQ(results, (Results{std::nullopt, std::nullopt}));
    EXPECT_TRUE(rig.notesSoFar().isEmpty());
    EXPECT_EQ(rig.state->loads, 0);
    // The early return must give up its place among the active calls as well, or the translator
    // would look busy for good.
    EXPECT_EQ(rig.translator->activeCalls(), 0);
}

TEST(HyMT2Translator, CancellingBetweenGroupsLeavesTheRestNoneAndStillLogs)
{
    Rig rig;
    auto cancellation = std::make_shared<TranslationCancellation>();
    rig.state->reply = [&](const QString &prompt, int) -> std::optional<QString> {
        cancellation->cancel(); // the user cancels while the first text runs
        return QStringLiteral("一");
    };
    const Results results = rig.translator->translate(
        {QStringLiteral("One."), QStringLiteral("Two."), QStringLiteral("Three.")}, QStringLiteral("zh-CN"), cancellation);
    // The first translation is kept although the cancel came while it was being made, because
    // cancelling takes effect before the next group starts.
    EXPECT_EQ(results, (Results{QStringLiteral("一"), std::nullopt, std::nullopt}));
    EXPECT_EQ(rig.state->prompts().size(), 1);
    // The groups that were skipped count in the total of 3 but not as failures.
    EXPECT_EQ(rig.notesSoFar(), QStringList{QStringLiteral("Hy-MT2 3 条 → 3 组（合并 0 / 重切 0 / 失败 0）")});
}

TEST(HyMT2Translator, TheModelIsReleasedNinetySecondsAfterTheLastCall)
{
    Rig rig;
    rig.state->reply = [](const QString &, int) { return std::optional<QString>(QStringLiteral("好")); };
    const QString released = QStringLiteral("Hy-MT2 空闲，已释放模型");

    // Without texts the call returns before loading, so even 200 s later there is nothing to
    // release.
    EXPECT_EQ(rig.translator->translate({}, QStringLiteral("en")), Results{});
    rig.advance(200s);
    EXPECT_EQ(rig.state->loads, 0) << "an empty list loads nothing and schedules nothing";

    rig.translator->translate({QStringLiteral("Hi.")}, QStringLiteral("en"));
    EXPECT_EQ(rig.exitHooks, 1);
    rig.advance(60s);
    rig.translator->translate({QStringLiteral("Hi again.")}, QStringLiteral("en"));
    EXPECT_EQ(rig.state->loads, 1) << "the loaded model is used again";
    // The clock started these calls at 200 s, so the first timer is due at 290 s and the second,
    // from the call at 260 s, at 350 s. This step reaches 290 s, the next one 349 s, and the last
    // one exactly 350 s, where the model goes.
    rig.advance(30s); // the first call's timer: a newer call has started since
    EXPECT_TRUE(rig.translator->loadedPath().has_value());
    EXPECT_FALSE(rig.notesSoFar().contains(released));
    rig.advance(59s);
    EXPECT_TRUE(rig.translator->loadedPath().has_value());
    rig.advance(1s);
    EXPECT_FALSE(rig.translator->loadedPath().has_value());
    EXPECT_EQ(rig.state->unloads, 1);
    EXPECT_EQ(rig.notesSoFar().count(released), 1);

    // The next call loads again; the exit hook stays registered once.
    rig.translator->translate({QStringLiteral("Back.")}, QStringLiteral("en"));
    EXPECT_EQ(rig.state->loads, 2);
    EXPECT_EQ(rig.exitHooks, 1);
}

TEST(HyMT2Translator, ACallStillRunningKeepsTheModelWhenAnEarlierTimerFires)
{
    Rig rig;
    Signal secondStarted;
    Signal letSecondFinish;
    // Only the second text blocks, so the first call can finish and leave its timer behind.
    rig.state->reply = [&](const QString &prompt, int) -> std::optional<QString> {
        if (promptText(prompt) == u"Second.") {
            secondStarted.raise();
            letSecondFinish.wait();
        }
        return QStringLiteral("好");
    };
    rig.translator->translate({QStringLiteral("First.")}, QStringLiteral("en"));
    std::thread second([&] { rig.translator->translate({QStringLiteral("Second.")}, QStringLiteral("en")); });
    ASSERT_TRUE(secondStarted.wait());
    EXPECT_EQ(rig.translator->activeCalls(), 1);
    // Uses the timers directly: the rig's advance() would also wait for the queue, which the
    // second generation is still holding.
    rig.timers.advance(90s); // the first call's check waits behind the running generation
    letSecondFinish.raise();
    second.join();
    // Lets the delayed check run to its end, so that the loaded model below shows its decision and
    // not just that it had not run yet.
    rig.translator->waitForQueue();
    EXPECT_TRUE(rig.translator->loadedPath().has_value());
    EXPECT_EQ(rig.state->unloads, 0);
}

TEST(HyMT2Translator, CancelAndUnloadWithNothingLoadedLeavesTheQueueAlone)
{
    Rig rig;
    // Hold the queue with a running job: a call that touched the queue would
    // wait for it.
    Signal holding;
    Signal release;
    std::thread holder([&] {
        // Runs a bare job on the queue without loading a model, so the queue is busy while nothing
        // is loaded.
        rig.translator->run([&](HyMT2Engine &) -> std::optional<QString> {
            holding.raise();
            release.wait();
            return std::nullopt;
        });
    });
    ASSERT_TRUE(holding.wait());
    // The holder is released only after this call returns, so a call that joined the queue would
    // be stuck behind it.
    rig.translator->cancelAndUnload();
    EXPECT_EQ(rig.state->cancelRaises, 0);
    EXPECT_EQ(rig.state->unloads, 0);
    release.raise();
    holder.join();
}

TEST(HyMT2Translator, CancelAndUnloadStopsTheGenerationAndFreesTheModel)
{
    Rig rig;
    rig.state->reply = [](const QString &, int) { return std::optional<QString>(QStringLiteral("好")); };
    rig.translator->translate({QStringLiteral("Hi.")}, QStringLiteral("en"));
    ASSERT_TRUE(rig.translator->loadedPath().has_value());

    rig.translator->cancelAndUnload();
    // The cancel is raised for a loaded model even when no generation is running.
    EXPECT_EQ(rig.state->cancelRaises, 1);
    EXPECT_EQ(rig.state->unloads, 1);
    EXPECT_FALSE(rig.translator->loadedPath().has_value());
    // A later idle check finds nothing to release and logs nothing.
    rig.advance(90s);
    EXPECT_FALSE(rig.notesSoFar().contains(QStringLiteral("Hy-MT2 空闲，已释放模型")));
}

TEST(HyMT2Translator, AModelFileThatNoLongerPassesKeepsTheLoadedModel)
{
    Rig rig;
    ASSERT_TRUE(rig.translator->ensureLoaded(HyMT2Translator::contextTokens));
    rig.setModelPath(std::nullopt); // replaced by a file of another size
    // The failed check reports false to its caller, but must not cost the model that is already
    // open.
    EXPECT_FALSE(rig.translator->ensureLoaded(HyMT2Translator::contextTokens));
    EXPECT_TRUE(rig.translator->loadedPath().has_value());
    EXPECT_EQ(rig.state->unloads, 0);

    // Another valid path differs from the loaded one, so the engine loads a second time and the
    // reported path follows.
    rig.setModelPath(QStringLiteral("/elsewhere/model.gguf"));
    EXPECT_TRUE(rig.translator->ensureLoaded(HyMT2Translator::contextTokens));
    EXPECT_EQ(rig.translator->loadedPath(), QStringLiteral("/elsewhere/model.gguf"));
    EXPECT_EQ(rig.state->loads, 2);
}

TEST(HyMT2Translator, TheModelFileCountsOnlyAtItsCatalogueSize)
{
    ScopedModelEnvironment models;
    const QString path = QDir(models.root()).filePath(QStringLiteral("hymt2/Hy-MT2-1.8B-Q4_K_M.gguf"));
    const qint64 size = LocalModels::files(LocalModelID::hymt2).front().size;
    EXPECT_EQ(hymt2ModelFilePath(), std::nullopt);
    // One byte short of the listed size is enough to be refused. At the exact size the file is
    // accepted although no model was written into it, so the size is what decides.
    ASSERT_TRUE(makeSparseFile(path, size - 1));
    EXPECT_EQ(hymt2ModelFilePath(), std::nullopt);
    ASSERT_TRUE(makeSparseFile(path, size));
    EXPECT_EQ(hymt2ModelFilePath(), path);
}
