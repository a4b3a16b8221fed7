/*
 * Translates a batch offline on a thread of its own and brings the result back to the main thread.
 * A setting picks the backend, the sibling or the in-process translator, and translate() answers
 * at once if that backend cannot be used. The worker, the queued delivery and the abort share one
 * Call. Its two flags are touched on the main thread only and need no lock; the cancellation token
 * is what tells the worker to stop.
 */
#include "translation/HyMT2TranslationAdapter.h"

#include "services/SettingsStore.h"
#include "translation/HyMT2Languages.h"
#include "translation/HyMT2Translator.h"
#include "translation/TranslationLanguage.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>
#include <mutex>
#include <thread>

namespace {

// Guards `installed`, which is copied out and replaced as a whole.
std::mutex installedLock;
std::optional<HyMT2TranslationAdapter::Environment> installed;

// One call in flight: the completion runs on the main thread unless the call
// was aborted first.
struct Call {
    TranslationAdapter::Completion completion;
    std::shared_ptr<TranslationCancellation> cancellation = std::make_shared<TranslationCancellation>();
    // Main thread: the caller let go of the call, or its completion ran.
    bool aborted = false;
    bool finished = false;
};

// Called from the worker. Without an application object there is no main loop to post to, and the
// result is dropped.
void deliver(const std::shared_ptr<Call> &call, TranslationAdapter::Result result)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [call, result = std::move(result)]() mutable {
            // Tested here and not on the worker, because the abort can still come after the result
            // was queued.
            if (call->aborted || call->finished)
                return;
            call->finished = true;
            // Moved out first, so that what the completion captured is released after it ran. The
            // caller's abort still holds the Call and would otherwise keep it alive.
            TranslationAdapter::Completion completion = std::move(call->completion);
            call->completion = nullptr;
            completion(std::move(result));
        },
        Qt::QueuedConnection);
}

} // namespace

HyMT2TranslationAdapter::HyMT2TranslationAdapter(Environment environment, int maxBatchSize)
    : environment_(std::move(environment))
    , maxBatchSize_(maxBatchSize)
{
    // Filled in once here, so that translate() can call it without a test.
    if (!environment_.modelFilePath)
        environment_.modelFilePath = hymt2ModelFilePath;
}

std::optional<HyMT2TranslationAdapter::Environment> HyMT2TranslationAdapter::installedEnvironment()
{
    std::lock_guard guard(installedLock);
    return installed;
}

void HyMT2TranslationAdapter::installEnvironment(std::optional<Environment> environment)
{
    std::lock_guard guard(installedLock);
    installed = std::move(environment);
}

// Turns one optional per text into a plain list, or into an error. A single gap fails the batch:
// with 40 texts and 2 missing, the error names 2 and the other 38 are not passed on.
TranslationAdapter::Result HyMT2TranslationAdapter::check(const Translations &translations, int expected)
{
    if (translations.size() != expected)
        return TranslationError::countMismatch(expected, int(translations.size()));
    QStringList texts;
    int missing = 0;
    for (const std::optional<QString> &translation : translations) {
        if (translation)
            texts.append(*translation);
        else
            ++missing;
    }
    if (missing > 0)
        return TranslationError::local("Hy-MT2 有 %1$@ 条未能翻译（本机离线引擎失败，不是网络问题）",
                                       {QString::number(missing)});
    return texts;
}

TranslationAbort HyMT2TranslationAdapter::translate(const QStringList &texts, const QString &targetLanguageName,
                                                    const TranslationCredentials &, Completion completion) const
{
    const std::optional<TranslationLanguage> language = TranslationLanguage::find(targetLanguageName);
    // Two lookups: the name leads to the language-table id, and the id to the model's code. A miss
    // in either means unsupported.
    const std::optional<QString> code = language ? hymt2LanguageCode(language->id) : std::nullopt;
    if (!code) {
        completion(TranslationError::unsupportedLanguage(targetLanguageName));
        return [] {};
    }
    SettingsStore &defaults = environment_.defaults ? *environment_.defaults : SettingsStore::standard();
    const bool viaSibling = defaults.boolValue(siblingBackendKey).value_or(false);
    // Only the chosen backend has to be present; the other one may be empty.
    if (viaSibling ? !environment_.sibling : !environment_.translator) {
        completion(TranslationError::local("Hy-MT2 翻译失败"));
        return [] {};
    }
    // The model file matters to the in-process translator alone, so the sibling is not held up by
    // a missing download.
    if (!viaSibling && !environment_.modelFilePath()) {
        completion(TranslationError::local("Hy-MT2 离线翻译模型还没下载（约 1.1 GB），请先下载"));
        return [] {};
    }

    auto call = std::make_shared<Call>();
    // Moved only after the last early exit, as those exits call `completion` themselves.
    call->completion = std::move(completion);
    const int expected = int(texts.size());
    // The detached thread and the abort may outlive this adapter, so they hold copies and never
    // `this`.
    const Environment environment = environment_;
    std::thread([call, environment, texts, code = *code, viaSibling, expected] {
        if (viaSibling) {
            const SiblingOutcome outcome = environment.sibling(texts, code, call->cancellation);
            // A cancelled run ends without a delivery, so its completion is not called.
            if (std::holds_alternative<SiblingCancelled>(outcome))
                return;
            if (const auto *error = std::get_if<TranslationError>(&outcome)) {
                deliver(call, *error);
                return;
            }
            deliver(call, check(std::get<Translations>(outcome), expected));
            return;
        }
        const Translations translations = environment.translator().translate(texts, code, call->cancellation);
        // A cancelled run may return with gaps; without this test they would be reported as a
        // failed translation.
        if (call->cancellation->isCancelled())
            return;
        deliver(call, check(translations, expected));
    }).detach();

    // Belongs on the main thread, as it reads and sets the flags. Once the call has finished it
    // does nothing, so a late abort cannot stop a generation that belongs to another call.
    return [call, environment, viaSibling] {
        if (call->aborted || call->finished)
            return;
        call->aborted = true;
        call->completion = nullptr;
        // The token is set before the generation is stopped. When translate() then returns early,
        // the worker already finds the call cancelled.
        call->cancellation->cancel();
        if (!viaSibling)
            environment.translator().cancelRunningGeneration();
    };
}
