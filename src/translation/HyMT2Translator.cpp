/*
 * Translates lists of subtitle texts with a local model that is loaded on demand. translate() cuts
 * the texts into groups and sends each larger group as one prompt; if that reply is not accepted,
 * it translates the joined group as one sentence and cuts the result back over its texts. Loading,
 * generating and unloading run as jobs on queue_, and callers block on them, while lock_ guards
 * the loaded path and the two counters that other threads read. After a non-empty call a delayed
 * release is scheduled, which gives up if another call has started since.
 */
#include "translation/HyMT2Translator.h"

#include "models/LocalModelCatalogue.h"
#include "models/LocalModelStore.h"
#include "services/KlemvoLogger.h"
#include "subtitles/text/TextUnits.h"
#include "translation/HyMT2Prompts.h"
#include "translation/SubtitleGrouping.h"

std::optional<QString> hymt2ModelFilePath()
{
    if (!LocalModelStore::isComplete(LocalModelID::hymt2))
        return std::nullopt;
    return LocalModels::hymt2ModelFilePath(LocalModelID::hymt2);
}

HyMT2Translator::HyMT2Translator(std::unique_ptr<HyMT2Engine> engine, Environment environment)
    : engine_(std::move(engine))
    , environment_(std::move(environment))
{
    // Empty functions are filled in here so that later code can call them without a test. The note
    // and registerExitHook functions may stay empty and are tested where they are used.
    if (!environment_.modelFilePath)
        environment_.modelFilePath = hymt2ModelFilePath;
    if (!environment_.group)
        environment_.group = [](const QStringList &texts) {
            return SubtitleGrouping::groupUnits(texts, QString::fromUtf16(HyMT2Prompts::batchSeparator));
        };
    if (!environment_.after)
        environment_.after = [this](Clock::duration delay, std::function<void()> job) {
            queue_.after(delay, std::move(job));
        };
}

HyMT2Translator::~HyMT2Translator() = default;

void HyMT2Translator::note(const QString &line) const
{
    if (environment_.note)
        environment_.note(line);
    else
        KlemvoLogger::localAI().log(KlemvoLogger::Level::note, line);
}

int HyMT2Translator::activeCalls() const
{
    std::lock_guard guard(lock_);
    return int(activeCalls_);
}

std::optional<QString> HyMT2Translator::loadedPath() const
{
    std::lock_guard guard(lock_);
    return loadedPath_;
}

void HyMT2Translator::waitForQueue()
{
    queue_.sync([] {});
}

void HyMT2Translator::cancelRunningGeneration()
{
    // Called directly rather than through queue_: the generation to be stopped occupies the queue,
    // so a queued job would run only after it had ended by itself.
    engine_->raiseCancel();
}

bool HyMT2Translator::ensureLoaded(int contextTokens)
{
    // The path is asked for on each call, so a model file that is no longer complete gives false
    // even while a model is loaded, and a changed path leads to a new load.
    const std::optional<QString> path = environment_.modelFilePath();
    if (!path)
        return false;
    {
        // This lock must be released before the sync below, because the queued job takes the same
        // non-recursive mutex and the caller would otherwise wait for it forever.
        std::lock_guard guard(lock_);
        if (loadedPath_ == path)
            return true;
    }
    return queue_.sync([&] {
        const bool ok = engine_->load(*path, contextTokens);
        // The flag is touched only in this queued job and so needs no lock. A failed load leaves
        // it false, and the first load that succeeds registers the hook.
        if (ok && !exitHookRegistered_) {
            exitHookRegistered_ = true;
            if (environment_.registerExitHook)
                environment_.registerExitHook();
        }
        std::lock_guard guard(lock_);
        // A failed load clears the path, so the next call tries to load again instead of taking
        // the shortcut above.
        loadedPath_ = ok ? path : std::nullopt;
        return ok;
    });
}

std::optional<QString> HyMT2Translator::run(const Operation &operation)
{
    return queue_.sync([&] { return operation(*engine_); });
}

std::optional<QString> HyMT2Translator::translateOne(const QString &text, const QString &targetCode)
{
    const std::optional<QString> prompt = HyMT2Prompts::singlePrompt(text, targetCode);
    // The prompt is tested first, so a target without a prompt does not cost a model load.
    if (!prompt || !ensureLoaded(contextTokens))
        return std::nullopt;
    return run([&](HyMT2Engine &engine) { return engine.generate(*prompt, singleReplyTokens); });
}

std::optional<QStringList> HyMT2Translator::translateBatch(const QStringList &texts, const QString &targetCode)
{
    if (texts.size() < 2)
        return std::nullopt;
    // A separator stands between neighbours only: three texts give two separators, each with a
    // space on both sides.
    const QString joined = texts.join(QStringLiteral(" ") + QString::fromUtf16(HyMT2Prompts::batchSeparator) +
                                      QStringLiteral(" "));
    const std::optional<QString> prompt = HyMT2Prompts::batchPrompt(joined, targetCode, int(texts.size()));
    if (!prompt || !ensureLoaded(contextTokens))
        return std::nullopt;
    const std::optional<QString> reply =
        run([&](HyMT2Engine &engine) { return engine.generate(*prompt, batchReplyTokens); });
    if (!reply)
        return std::nullopt;
    // The caller reads one part per text by index, so an accepted reply has to hold as many parts
    // as there are texts. Without a value the caller falls back to a single prompt.
    return HyMT2Prompts::acceptBatchReply(*reply, texts);
}

HyMT2Translator::Results HyMT2Translator::translate(const QStringList &texts, const QString &targetCode,
                                                    const TranslationCancellationToken &cancellation)
{
    if (texts.isEmpty())
        return {};
    {
        // Counted before loading: activeCalls_ keeps a due release from unloading during this
        // call, and useGeneration_ makes releases scheduled by earlier calls void.
        std::lock_guard guard(lock_);
        ++activeCalls_;
        ++useGeneration_;
    }

    // Each entry starts without a value, which is what the caller sees after a failed load, a
    // cancelled run or a failed group.
    Results results(texts.size());
    if (ensureLoaded(contextTokens)) {
        const auto cancelled = [&cancellation] { return cancellation && cancellation->isCancelled(); };
        const QList<QList<int>> groups = environment_.group(texts);
        int merged = 0;
        int resplit = 0;
        int failed = 0;
        for (const QList<int> &group : groups) {
            if (cancelled())
                break;
            if (group.isEmpty())
                continue;
            if (group.size() == 1) {
                const int position = group.front();
                const QString &text = texts.at(position);
                // A blank text is handed back as it came, without asking the model.
                results[position] = TextUnits::trimmed(text).isEmpty() ? std::optional<QString>(text)
                                                                        : translateOne(text, targetCode);
                continue;
            }
            QStringList groupTexts;
            for (const int position : group)
                groupTexts.append(texts.at(position));
            if (const std::optional<QStringList> parts = translateBatch(groupTexts, targetCode)) {
                // Parts are numbered within the group, results within the whole list: for group
                // {2, 3}, part 0 goes to results[2].
                for (qsizetype i = 0; i < group.size(); ++i)
                    results[group.at(i)] = parts->at(i);
                ++merged;
                continue;
            }
            // The model did not keep the batch apart: translate the group as
            // one sentence and cut the translation back over its texts.
            const std::optional<QString> prompt =
                HyMT2Prompts::singlePrompt(SubtitleGrouping::joinTexts(groupTexts), targetCode);
            std::optional<QString> whole;
            // Checked again because cancelAndUnload() on another thread may have dropped the model
            // since the batch attempt.
            if (prompt && ensureLoaded(contextTokens))
                whole = run([&](HyMT2Engine &engine) { return engine.generate(*prompt, singleReplyTokens); });
            if (!whole) {
                ++failed;
                continue;
            }
            const QStringList pieces = SubtitleGrouping::redistribute(*whole, groupTexts);
            // Both limits count: with fewer pieces than texts, the remaining texts stay without a
            // translation.
            for (qsizetype i = 0; i < group.size() && i < pieces.size(); ++i)
                results[group.at(i)] = pieces.at(i);
            ++resplit;
        }
        // Groups of one text appear in none of the last three counts. Five texts in groups {0},
        // {1, 2}, {3, 4}, the first pair merged and the second cut again, log 5, 3, 1, 1, 0.
        note(QStringLiteral("Hy-MT2 %1 条 → %2 组（合并 %3 / 重切 %4 / 失败 %5）")
                 .arg(texts.size())
                 .arg(groups.size())
                 .arg(merged)
                 .arg(resplit)
                 .arg(failed));
    }

    {
        std::lock_guard guard(lock_);
        --activeCalls_;
    }
    scheduleIdleRelease();
    return results;
}

void HyMT2Translator::scheduleIdleRelease()
{
    std::int64_t generation;
    {
        std::lock_guard guard(lock_);
        generation = useGeneration_;
    }
    // The job remembers the generation of its call. If call 1 ends at 0 s and call 2 starts at 60
    // s, the check at 90 s finds 2 instead of 1 and leaves the model loaded.
    environment_.after(idleRelease, [this, generation] {
        // The engine may be unloaded only on the queue. An injected timer can fire on another
        // thread, and its job is then posted there.
        if (queue_.isCurrent())
            releaseIfIdle(generation);
        else
            queue_.async([this, generation] { releaseIfIdle(generation); });
    });
}

void HyMT2Translator::releaseIfIdle(std::int64_t generation)
{
    {
        std::lock_guard guard(lock_);
        if (useGeneration_ != generation || activeCalls_ != 0 || !loadedPath_)
            return;
    }
    engine_->unload();
    {
        std::lock_guard guard(lock_);
        loadedPath_.reset();
    }
    note(QStringLiteral("Hy-MT2 空闲，已释放模型"));
}

void HyMT2Translator::cancelAndUnload()
{
    {
        std::lock_guard guard(lock_);
        if (!loadedPath_)
            return;
    }
    // Raised before the sync, which would otherwise wait for the running generation to reach its
    // natural end.
    engine_->raiseCancel();
    queue_.sync([this] {
        engine_->unload();
        std::lock_guard guard(lock_);
        // Cleared inside the queued job, so a load queued after it cannot have its new path wiped.
        loadedPath_.reset();
    });
}
