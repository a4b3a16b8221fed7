#pragma once

#include "translation/DeepLDocumentTranslator.h"
#include "translation/TranslationAbort.h"
#include "translation/TranslationError.h"
#include "translation/TranslationHosts.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class TranslationHttpClient;

// Whole-document translation through DeepL's document service: the cues are
// written as one SRT file in memory, uploaded, the status is asked every two
// seconds, the translated file is downloaded, checked block by block against
// the upload and mapped back onto the cues. Main thread only.
class DeepLDocumentService final : public DeepLDocumentTranslator {
public:
    struct Document {
        QString id;
        QString key;
    };
    struct DocumentStatus {
        enum class State { queued, translating, done, error };
        State state = State::queued;
        QString message;

        friend bool operator==(const DocumentStatus &, const DocumentStatus &) = default;
    };
    // One block of an SRT text, for the structure check and the mapping.
    struct IndexedBlock {
        long long index = 0;
        QString start;
        QString end;
        QString text;

        friend bool operator==(const IndexedBlock &, const IndexedBlock &) = default;
    };

    template <typename T>
    using Answer = std::function<void(std::variant<T, TranslationError>)>;
    // The three requests and the pause, each replaceable. Every request takes
    // the key and the service's origin; answers come on the main thread.
    struct Operations {
        std::function<TranslationAbort(const QByteArray &file, const QString &targetCode, const QString &authKey,
                                       const QString &origin, Answer<Document> answer)>
            upload;
        std::function<TranslationAbort(const Document &document, const QString &authKey, const QString &origin,
                                       Answer<DocumentStatus> answer)>
            checkStatus;
        std::function<TranslationAbort(const Document &document, const QString &authKey, const QString &origin,
                                       Answer<QByteArray> answer)>
            download;
        // Waits, then calls `wake`; a cancelled run stops waiting without it.
        std::function<void(std::uint64_t nanoseconds, std::function<void()> wake)> sleep;
        int maxPolls = 25;
    };

    static constexpr qsizetype largestUpload = 140000;
    static constexpr std::uint64_t pollPause = 2'000'000'000ULL;

    // The requests over `requests` (status and upload; 30 s) and `downloads`
    // (60 s) clients.
    static Operations httpOperations(std::shared_ptr<TranslationHttpClient> requests,
                                     std::shared_ptr<TranslationHttpClient> downloads);

    explicit DeepLDocumentService(TranslationHosts hosts = {}, std::optional<Operations> operations = std::nullopt);
    ~DeepLDocumentService() override;

    void translate(const QList<SubtitleCue> &cues, const QString &targetLanguageName, const QString &authKey,
                   Progress progress, TranslationCancellationToken cancellation, Completion completion) override;

    static QString makeSRT(const QList<SubtitleCue> &cues);
    static QString srtTimestamp(double seconds);
    static QList<IndexedBlock> parseBlocks(const QString &text);
    static bool structureMatches(const QList<IndexedBlock> &uploaded, const QList<IndexedBlock> &downloaded,
                                 qsizetype expectedCount);
    static QByteArray multipartBody(const QByteArray &boundary, const QString &targetCode, const QByteArray &file);

private:
    struct Run;

    TranslationHosts hosts_;
    Operations operations_;
};
