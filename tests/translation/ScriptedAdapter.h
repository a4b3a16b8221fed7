#pragma once

#include "translation/TranslationAdapter.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// An adapter whose every call is answered by `script` (at once, or later by
// keeping the completion), recording the calls.
class ScriptedAdapter final : public TranslationAdapter {
public:
    struct Call {
        QStringList texts;
        QString targetLanguageName;
        TranslationCredentials credentials;
        Completion completion;
        std::shared_ptr<bool> aborted = std::make_shared<bool>(false);
    };

    ScriptedAdapter(TranslationProviderID provider, int batchSize) : provider_(provider), batchSize_(batchSize) {}

    TranslationProviderID providerID() const override { return provider_; }
    int maxBatchSize() const override { return batchSize_; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override
    {
        calls->append(Call{texts, targetLanguageName, credentials, std::move(completion)});
        std::shared_ptr<bool> aborted = calls->last().aborted;
        if (script)
            script((*calls)[calls->size() - 1]);
        return [aborted] { *aborted = true; };
    }

    std::function<void(Call &)> script;
    std::shared_ptr<QList<Call>> calls = std::make_shared<QList<Call>>();

private:
    TranslationProviderID provider_;
    int batchSize_;
};

// "[target] text" for every text: a translation whose origin a test can read.
inline QStringList markTranslated(const QStringList &texts, const QString &target)
{
    QStringList out;
    for (const QString &text : texts)
        out.append(u"[" + target + u"] " + text);
    return out;
}
