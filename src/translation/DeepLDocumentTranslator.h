#pragma once

#include "subtitles/text/SubtitleCue.h"
#include "translation/TranslationCancellation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <variant>

// Translates a whole subtitle document as one file through DeepL's document
// service. Main thread only.
class DeepLDocumentTranslator {
public:
    // By cue identifier; cues the service left out are missing.
    using Translations = QHash<QUuid, QString>;
    // Why the service could not be used (unsupported target, size limit,
    // time-out, failed status, cancellation while polling, ...).
    using UnavailableReason = QString;
    using Result = std::variant<Translations, UnavailableReason>;

    using Progress = std::function<void(int done, int total)>;
    using Completion = std::function<void(Result)>;

    virtual ~DeepLDocumentTranslator() = default;

    // Never fails. Reports progress (0, number of cues) when it starts and
    // (n, n) when it has the result; `progress` and `completion` are called
    // on the main thread, `completion` exactly once, possibly before this
    // call returns.
    virtual void translate(const QList<SubtitleCue> &cues, const QString &targetLanguageName,
                           const QString &authKey, Progress progress,
                           TranslationCancellationToken cancellation, Completion completion) = 0;
};
