/*
 * Translates a whole subtitle list through DeepL's document endpoints. translate checks its input,
 * writes the cues as SRT and starts a Run, which uploads the file, asks for the status with pauses
 * in between, downloads the result, checks that its blocks still line up with the upload, and
 * passes the texts to DeepLDocumentMapping. The steps are callbacks that hold the Run by shared
 * pointer, so it lives while an answer or a wake-up is pending. However a run ends, finish
 * delivers the one result. The network calls and the sleep sit behind Operations, which a caller
 * can replace; httpOperations builds the default set.
 */
#include "translation/DeepLDocumentService.h"

#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "subtitles/text/TextUnits.h"
#include "translation/DeepLDocumentMapping.h"
#include "translation/TranslationEndpoint.h"
#include "translation/TranslationHttpClient.h"
#include "translation/TranslationJSON.h"
#include "translation/TranslationLanguage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

// Roughly the longest time a cancellation goes unnoticed during a pause between status queries.
constexpr std::chrono::milliseconds cancellationPollInterval{20};

const KlemvoLogger &logger()
{
    return KlemvoLogger::deepLDocumentTranslation();
}

void note(const QString &line)
{
    logger().log(KlemvoLogger::Level::note, line);
}

void error(const QString &line)
{
    logger().log(KlemvoLogger::Level::error, line);
}

QString stateName(const DeepLDocumentService::DocumentStatus &status)
{
    using State = DeepLDocumentService::DocumentStatus::State;
    switch (status.state) {
    case State::queued:
        return QStringLiteral("queued");
    case State::translating:
        return QStringLiteral("translating");
    case State::done:
        return QStringLiteral("done");
    case State::error:
        return QStringLiteral("error(") + status.message + QLatin1Char(')');
    }
    return {};
}

// Other whitespace is left in place, so it still counts when parseBlocks tests an index line or
// structureMatches compares timestamps.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == QLatin1Char(' ') || text.at(begin) == QLatin1Char('\t')))
        ++begin;
    while (end > begin && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    return text.mid(begin, end - begin);
}

// Renders blocks for the log as index:start-->end, joined by " | ", so that the uploaded and
// downloaded sequences can be compared by eye when they differ.
QString blockSequence(const QList<DeepLDocumentService::IndexedBlock> &blocks)
{
    QStringList parts;
    for (const auto &block : blocks)
        parts.append(QString::number(block.index) + QLatin1Char(':') + block.start + QStringLiteral("-->") + block.end);
    return parts.join(QStringLiteral(" | "));
}

TranslationHttpHeaders documentHeaders(const QString &authKey)
{
    return {{"Authorization", "DeepL-Auth-Key " + authKey.toUtf8()}};
}

// An HTTP answer of a document request: client failures pass through, a
// status outside 200-299 is server(status, `failure`), a body goes to `read`.
template <typename T>
TranslationHttpCompletion readDocumentAnswer(
    DeepLDocumentService::Answer<T> answer, const LocalizedMessage &failure,
    std::function<std::variant<T, TranslationError>(const QByteArray &body)> read)
{
    // The branches exclude each other, so `answer` is called once per HTTP result, and `read` sees
    // a body only after a 2xx status.
    return [answer = std::move(answer), failure, read = std::move(read)](TranslationHttpResult result) {
        if (const auto *error = std::get_if<TranslationError>(&result)) {
            answer(*error);
            return;
        }
        const TranslationHttpResponse &response = std::get<TranslationHttpResponse>(result);
        if (response.statusCode < 200 || response.statusCode > 299) {
            answer(TranslationError::server(response.statusCode, failure));
            return;
        }
        answer(read(response.body));
    };
}

// A body without a status string is an invalid response. A status word that is not known here
// becomes the error state, which ends the run instead of polling on.
std::variant<DeepLDocumentService::DocumentStatus, TranslationError> readStatus(const QByteArray &bytes)
{
    using DocumentStatus = DeepLDocumentService::DocumentStatus;
    using State = DocumentStatus::State;
    const nlohmann::json body = parseJSONBody(bytes);
    const std::optional<QString> status = stringMember(body, "status");
    if (!status)
        return TranslationError::invalidResponse();
    if (*status == QStringLiteral("queued"))
        return DocumentStatus{State::queued, {}};
    if (*status == QStringLiteral("translating"))
        return DocumentStatus{State::translating, {}};
    if (*status == QStringLiteral("done"))
        return DocumentStatus{State::done, {}};
    if (*status == QStringLiteral("error"))
        return DocumentStatus{
            // The reason is taken from error_message, then from message, then from a localized
            // fallback, so the error state has a text even when the service sends neither.
            State::error,
            stringMember(body, "error_message").value_or(stringMember(body, "message").value_or(localized("未知错误")))};
    return DocumentStatus{State::error, localizedFormat("未知状态：%1$@", {*status})};
}

// A document id from the service becomes one path segment, whatever it holds.
QString documentPath(const QString &origin, const QString &documentID, const QString &tail = {})
{
    // Percent-encoding turns a slash in the id into %2F, so "a/b" stays one segment. The tail
    // brings its own slash and is therefore appended unencoded.
    return origin + QStringLiteral("/v2/document/") + QString::fromLatin1(QUrl::toPercentEncoding(documentID)) + tail;
}

} // namespace

// State of one translate call. It has to be created through make_shared because the callbacks use
// shared_from_this. It holds copies of what it needs and no pointer to the service, so a run can
// go on after the service object is gone.
struct DeepLDocumentService::Run : std::enable_shared_from_this<Run> {
    Operations operations;
    QList<SubtitleCue> cues;
    QString targetCode;
    QString authKey;
    QString origin;
    Progress progress;
    TranslationCancellationToken cancellation;
    Completion completion;

    // Kept after the upload, since mapResult parses it again to compare its blocks with the
    // downloaded ones.
    QString srt;
    QByteArray file;
    Document document;
    // Counts completed pauses, so the status query in progress is number attempts + 1.
    int attempts = 0;
    bool finished = false;
    // Identifies the current pause. Both pause and finish raise it, which lets a wake-up from an
    // older pause be recognised and ignored.
    quint64 waitNumber = 0;
    std::unique_ptr<QTimer> sleepWatch;

    // A null token means the run cannot be cancelled.
    bool cancelled() const { return cancellation && cancellation->isCancelled(); }

    // Single exit of a run. Later calls return at once, so the completion is called at most once.
    void finish(Result result)
    {
        if (finished)
            return;
        // Set before the completion runs, so that a callback arriving in the meantime sees a
        // finished run.
        finished = true;
        ++waitNumber;
        // Stopped, not destroyed: this may be running inside the timer's own timeout handler, and
        // deleting a QTimer there would pull it away under its own signal.
        if (sleepWatch)
            sleepWatch->stop();
        // Moving the callback to a local releases whatever it captured when this method returns,
        // even if a pending sleep keeps the Run alive longer.
        Completion complete = std::move(completion);
        if (complete)
            complete(std::move(result));
    }

    void giveUp(const QString &reason) { finish(UnavailableReason(reason)); }

    void failed(const TranslationError &failure)
    {
        const QString description = failure.errorDescription();
        error(QStringLiteral("异常：") + description);
        giveUp(description);
    }

    // Expects the target code, origin, SRT text and file bytes to be filled in already, and
    // reports progress 0 before any request goes out.
    void start()
    {
        const int total = int(cues.size());
        if (progress)
            progress(0, total);
        note(QStringLiteral("开始上传，") + QString::number(total) + QStringLiteral(" 条 cue，")
             + QString::number(file.size()) + QStringLiteral(" 字节，目标语言 ") + targetCode);
        QStringList lengths;
        for (const SubtitleCue &cue : std::as_const(cues))
            lengths.append(QString::number(TextUnits::characterCount(TextUnits::trimmed(cue.text))));
        note(QStringLiteral("各条原文字符数（trim 后）：") + lengths.join(QLatin1Char(',')));

        // The value returned by the operation is not used, so a cancellation during the upload
        // takes effect when the answer arrives.
        operations.upload(file, targetCode, authKey, origin, whenAnswered<Document>([](Run &run, Document uploaded) {
            run.document = std::move(uploaded);
            note(QStringLiteral("上传成功，document_id=") + run.document.id);
            if (run.cancelled()) {
                note(QStringLiteral("轮询过程中被取消"));
                run.giveUp(localized("已取消"));
                return;
            }
            run.attempts = 0;
            run.askStatus();
        }));
    }

    // An operation's answer: a failure gives up, a value goes on to `next`;
    // nothing happens once the run has finished.
    template <typename T>
    Answer<T> whenAnswered(std::function<void(Run &, T)> next)
    {
        // The strong reference keeps the Run alive until the operation answers; translate drops
        // its own reference when it returns.
        std::shared_ptr<Run> self = shared_from_this();
        return [self, next = std::move(next)](std::variant<T, TranslationError> answer) {
            // A late answer must not restart a run that has already delivered its result.
            if (self->finished)
                return;
            if (const auto *failure = std::get_if<TranslationError>(&answer)) {
                self->failed(*failure);
                return;
            }
            next(*self, std::get<T>(std::move(answer)));
        };
    }

    // Forms a loop with handleStatus and pause: ask, look at the state, wait, ask again. The first
    // query follows the upload without a pause.
    void askStatus()
    {
        operations.checkStatus(document, authKey, origin,
                               whenAnswered<DocumentStatus>([](Run &run, DocumentStatus status) {
                                   run.handleStatus(status);
                               }));
    }

    void handleStatus(const DocumentStatus &status)
    {
        using State = DocumentStatus::State;
        const int n = attempts + 1;
        note(QStringLiteral("第 ") + QString::number(n) + QStringLiteral(" 次查询状态：") + stateName(status));
        switch (status.state) {
        case State::queued:
        case State::translating:
            // The limit counts queries, not pauses. With maxPolls at 3, queries 1 and 2 are
            // followed by a pause, and a third answer that is still queued or translating gives
            // up.
            if (n >= operations.maxPolls) {
                error(QStringLiteral("轮询 ") + QString::number(n) + QStringLiteral(" 次仍未完成，放弃"));
                giveUp(localized("DeepL 文档翻译超时"));
                return;
            }
            pause();
            return;
        case State::error:
            error(QStringLiteral("DeepL 返回翻译失败：") + status.message);
            giveUp(localizedFormat("DeepL 文档翻译失败：%1$@", {status.message}));
            return;
        case State::done:
            // The other check for cancellation sits in pause, which a finished document does not
            // pass through, so it is repeated here before the download.
            if (cancelled()) {
                giveUp(localized("已取消"));
                return;
            }
            note(QStringLiteral("状态 done，开始下载"));
            fetchResult();
            return;
        }
    }

    // Waits before the next status query. The wait ends through the sleep callback or, when there
    // is a cancellation token, through a repeating timer that notices a cancel early. Both compare
    // `number` with waitNumber, so whichever comes second does nothing. The timer needs a running
    // event loop on the calling thread.
    void pause()
    {
        const quint64 number = ++waitNumber;
        std::weak_ptr<Run> weak = weak_from_this();
        auto stopPolling = [](Run &run) {
            note(QStringLiteral("轮询过程中被取消"));
            run.giveUp(localized("已取消"));
        };
        // The pause ends early when the run is cancelled.
        if (cancellation) {
            // Each pause makes a new timer, and the assignment destroys the one left from the
            // pause before.
            sleepWatch = std::make_unique<QTimer>();
            sleepWatch->setInterval(cancellationPollInterval);
            // The Run owns the timer and the timer owns this lambda, so a strong pointer here
            // would form a cycle and the Run would never be freed.
            QObject::connect(sleepWatch.get(), &QTimer::timeout, [weak, number, stopPolling] {
                auto run = weak.lock();
                if (run && !run->finished && run->waitNumber == number && run->cancelled())
                    stopPolling(*run);
            });
            sleepWatch->start();
        }
        // Held strongly because nothing else keeps the Run alive during the sleep. After an early
        // cancel the finished Run therefore stays in memory until the sleep wakes.
        std::shared_ptr<Run> self = shared_from_this();
        operations.sleep(pollPause, [self, number, stopPolling] {
            if (self->finished || number != self->waitNumber)
                return;
            // Keeps the timer from ticking on while the next status request is under way.
            if (self->sleepWatch)
                self->sleepWatch->stop();
            // Catches a cancellation that arrived after the timer's last tick, before another
            // query is sent.
            if (self->cancelled()) {
                stopPolling(*self);
                return;
            }
            ++self->attempts;
            self->askStatus();
        });
    }

    void fetchResult()
    {
        operations.download(document, authKey, origin,
                            whenAnswered<QByteArray>([](Run &run, QByteArray data) { run.mapResult(data); }));
    }

    // Accepts the download only if it decodes as UTF-8 and its blocks match the upload one for
    // one; otherwise the whole result is dropped, since texts are assigned by position.
    void mapResult(const QByteArray &data)
    {
        note(QStringLiteral("下载完成，") + QString::number(data.size()) + QStringLiteral(" 字节"));
        // Stateless makes a sequence cut off at the end of the data count as an error instead of
        // being held back for a next chunk.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode returns a lazy object, and the conversion to QString does the decoding. With
        // `auto` here, hasError below would be asked before any byte had been read.
        const QString downloaded = decoder.decode(data);
        if (decoder.hasError()) {
            error(QStringLiteral("译文解码失败"));
            giveUp(localized("译文解码失败"));
            return;
        }
        // The uploaded text goes through the same parser as the download, so both sides are
        // normalised alike before they are compared.
        const QList<IndexedBlock> uploadedBlocks = parseBlocks(srt);
        const QList<IndexedBlock> downloadedBlocks = parseBlocks(downloaded);
        if (!structureMatches(uploadedBlocks, downloadedBlocks, cues.size())) {
            error(QStringLiteral("结构校验不通过：上传 ") + QString::number(uploadedBlocks.size())
                  + QStringLiteral(" 块，下载 ") + QString::number(downloadedBlocks.size()) + QStringLiteral(" 块，期望 ")
                  + QString::number(cues.size()) + QStringLiteral(" 块"));
            error(QStringLiteral("上传时间戳序列：") + blockSequence(uploadedBlocks));
            error(QStringLiteral("下载时间戳序列：") + blockSequence(downloadedBlocks));
            giveUp(localized("DeepL 译文结构跟原字幕对不上，已放弃这次文档翻译结果"));
            return;
        }
        QList<std::optional<QString>> texts;
        // An empty block becomes nullopt but keeps its place, because assignTranslations needs one
        // entry per cue.
        for (const IndexedBlock &block : downloadedBlocks)
            texts.append(block.text.isEmpty() ? std::nullopt : std::optional<QString>(block.text));
        const QHash<QUuid, QString> assigned = DeepLDocumentMapping::assignTranslations(texts, cues);
        QStringList missing;
        for (int i = 0; i < cues.size(); ++i) {
            if (!assigned.contains(cues.at(i).id))
                missing.append(QString::number(i + 1));
        }
        // Missing cues are logged with positions starting at 1 but do not fail the run; the result
        // simply lacks their ids.
        if (!missing.isEmpty()) {
            error(QStringLiteral("只有 ") + QString::number(assigned.size()) + QLatin1Char('/')
                  + QString::number(cues.size()) + QStringLiteral(" 条拿到译文，缺席下标（1 起）：")
                  + missing.join(QLatin1Char(',')));
        } else {
            note(QStringLiteral("成功，") + QString::number(cues.size()) + QStringLiteral(" 条全部拿到译文"));
        }
        if (progress)
            progress(int(cues.size()), int(cues.size()));
        finish(Translations(assigned));
    }
};

// Given operations are taken over as they are and no HTTP client is touched. Otherwise uploads and
// status queries use the shared client, and downloads use a separate one.
DeepLDocumentService::DeepLDocumentService(TranslationHosts hosts, std::optional<Operations> operations)
    : hosts_(std::move(hosts))
{
    if (operations) {
        operations_ = std::move(*operations);
        return;
    }
    // Created on first use and shared by each service instance that uses the default operations.
    static const std::shared_ptr<TranslationHttpClient> downloads =
        std::make_shared<TranslationHttpClient>(std::chrono::seconds(60));
    operations_ = httpOperations(TranslationHttpClient::shared(), downloads);
}

DeepLDocumentService::~DeepLDocumentService() = default;

// Input that is rejected here calls the completion before translate returns, so callers must be
// ready for a synchronous answer. Otherwise the outcome comes through the operations' callbacks.
void DeepLDocumentService::translate(const QList<SubtitleCue> &cues, const QString &targetLanguageName,
                                     const QString &authKey, Progress progress,
                                     TranslationCancellationToken cancellation, Completion completion)
{
    auto run = std::make_shared<Run>();
    run->operations = operations_;
    run->cues = cues;
    run->authKey = authKey;
    run->progress = std::move(progress);
    run->cancellation = std::move(cancellation);
    run->completion = std::move(completion);

    if (cues.isEmpty()) {
        run->giveUp(localized("没有字幕"));
        return;
    }
    const std::optional<TranslationLanguage> language = TranslationLanguage::find(targetLanguageName);
    if (!language || !language->deeplCode) {
        run->giveUp(localized("DeepL 文档翻译不支持该目标语言"));
        return;
    }
    if (run->cancelled()) {
        run->giveUp(localized("已取消"));
        return;
    }
    run->targetCode = *language->deeplCode;
    // The host is chosen from the key, so the origin is worked out per call and kept for all
    // requests of the run.
    run->origin = hosts_.deepLOrigin(authKey);
    run->srt = makeSRT(cues);
    run->file = run->srt.toUtf8();
    // The limit applies to UTF-8 bytes, not characters, and a file of exactly largestUpload bytes
    // still goes through.
    if (run->file.size() > largestUpload) {
        note(QStringLiteral("跳过 Document API：字幕 ") + QString::number(run->file.size())
             + QStringLiteral(" 字节超过上限 ") + QString::number(largestUpload));
        run->giveUp(localizedFormat("字幕文件超过 DeepL SRT 上传上限（%1$@ 字节）", {QString::number(run->file.size())}));
        return;
    }
    run->start();
}

// Formats seconds as HH:MM:SS,mmm: 3661.5 becomes 3661500 ms and then "01:01:01,500". Negative
// values and NaN fail the comparison with zero and give 00:00:00,000.
QString DeepLDocumentService::srtTimestamp(double seconds)
{
    // Rounding to whole milliseconds before splitting lets the carry reach the larger units:
    // 59.9996 gives 60000 ms and "00:01:00,000", not a seconds field of 60.
    const long long milliseconds = seconds > 0 ? std::llround(seconds * 1000.0) : 0;
    const long long hours = milliseconds / 3600000;
    const long long minutes = (milliseconds % 3600000) / 60000;
    const long long secs = (milliseconds % 60000) / 1000;
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", hours, minutes, secs, milliseconds % 1000);
}

// Numbers the blocks from 1 and separates them with a blank line, which is the layout parseBlocks
// and structureMatches expect.
QString DeepLDocumentService::makeSRT(const QList<SubtitleCue> &cues)
{
    QStringList blocks;
    for (int i = 0; i < cues.size(); ++i) {
        const SubtitleCue &cue = cues.at(i);
        QString block = QString::number(i + 1) + QLatin1Char('\n') + srtTimestamp(cue.start) + QStringLiteral(" --> ")
                        + srtTimestamp(cue.end);
        // A cue without text is still written, as index and time line only, so block numbers keep
        // matching cue positions.
        if (!cue.text.isEmpty())
            block += QLatin1Char('\n') + cue.text;
        blocks.append(block);
    }
    return blocks.join(QStringLiteral("\n\n"));
}

// Reads SRT leniently: a part that does not look like a block is skipped without an error. The
// loss shows up later, when structureMatches compares the counts.
QList<DeepLDocumentService::IndexedBlock> DeepLDocumentService::parseBlocks(const QString &input)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    QString text = input;
    // A leading byte order mark would stick to the first index, fail the integer test and cost the
    // first block.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF has to be replaced before single CRs. In the other order each CR LF would become two
    // newlines and read as a blank line between blocks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QList<IndexedBlock> blocks;
    for (QString part : text.split(QStringLiteral("\n\n"))) {
        // Extra blank lines leave newlines at the edges of a part: "a\n\n\nb" splits into "a" and
        // "\nb".
        while (part.startsWith(QLatin1Char('\n')))
            part.remove(0, 1);
        while (part.endsWith(QLatin1Char('\n')))
            part.chop(1);
        if (part.isEmpty())
            continue;
        const QStringList lines = part.split(QLatin1Char('\n'));
        if (lines.size() < 2)
            continue;
        const QString number = trimmedOfSpacesAndTabs(lines.at(0));
        if (!integer.match(number).hasMatch())
            continue;
        bool ok = false;
        const long long index = number.toLongLong(&ok);
        // Reached by numbers that pass the pattern but do not fit into a long long.
        if (!ok)
            continue;
        const QStringList times = lines.at(1).split(QStringLiteral("-->"));
        if (times.size() != 2)
            continue;
        IndexedBlock block;
        block.index = index;
        // Timestamps stay plain text and are not converted to times, so structureMatches compares
        // them character by character.
        block.start = trimmedOfSpacesAndTabs(times.at(0));
        block.end = trimmedOfSpacesAndTabs(times.at(1));
        // Lines after the second are joined again with newlines and trimmed; a block of two lines
        // keeps an empty text.
        if (lines.size() > 2)
            block.text = TextUnits::trimmed(lines.mid(2).join(QLatin1Char('\n'))).toString();
        blocks.append(block);
    }
    return blocks;
}

// Demands the expected count on both sides, indexes running 1, 2, 3 in order, and equal start and
// end texts. Only then does position i in the download belong to cue i.
bool DeepLDocumentService::structureMatches(const QList<IndexedBlock> &uploaded, const QList<IndexedBlock> &downloaded,
                                            qsizetype expectedCount)
{
    // Checked first so that the at() calls below stay in range.
    if (uploaded.size() != expectedCount || downloaded.size() != expectedCount)
        return false;
    for (qsizetype i = 0; i < expectedCount; ++i) {
        const IndexedBlock &up = uploaded.at(i);
        const IndexedBlock &down = downloaded.at(i);
        if (up.index != i + 1 || down.index != i + 1 || up.start != down.start || up.end != down.end)
            return false;
    }
    return true;
}

// Builds the form body with a target_lang part and a file part. `boundary` comes without the
// leading dashes and must equal the one in the Content-Type header, or the receiver cannot
// separate the parts.
QByteArray DeepLDocumentService::multipartBody(const QByteArray &boundary, const QString &targetCode,
                                               const QByteArray &file)
{
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"target_lang\"\r\n\r\n";
    body += targetCode.toUtf8() + "\r\n";
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"subtitle.srt\"\r\n";
    body += "Content-Type: application/x-subrip\r\n\r\n";
    body += file;
    // The CR LF before the closing delimiter belongs to the delimiter, so the file bytes are sent
    // unchanged.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

// Each network callback captures its client by shared pointer, so the client lives as long as the
// Operations copy inside a Run.
DeepLDocumentService::Operations DeepLDocumentService::httpOperations(std::shared_ptr<TranslationHttpClient> requests,
                                                                      std::shared_ptr<TranslationHttpClient> downloads)
{
    Operations operations;
    operations.upload = [requests](const QByteArray &file, const QString &targetCode, const QString &authKey,
                                   const QString &origin, Answer<Document> answer) -> TranslationAbort {
        const auto endpoint = translationEndpoint(origin + QStringLiteral("/v2/document"));
        if (const auto *failure = std::get_if<TranslationError>(&endpoint)) {
            // A bad endpoint is answered at once, before the callback returns, with an abort
            // function that does nothing. The status and download callbacks do the same.
            answer(*failure);
            return [] {};
        }
        // A fresh UUID for each upload makes it very unlikely that the subtitle text contains the
        // delimiter.
        const QByteArray boundary =
            "KlemvoBoundary-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
        TranslationHttpHeaders headers = documentHeaders(authKey);
        headers.append({"Content-Type", "multipart/form-data; boundary=" + boundary});
        return requests->postBytes(
            std::get<QUrl>(endpoint), headers, multipartBody(boundary, targetCode, file),
            readDocumentAnswer<Document>(std::move(answer), localizedMessage("文档上传失败"),
                                         [](const QByteArray &bytes) -> std::variant<Document, TranslationError> {
                                             const nlohmann::json body = parseJSONBody(bytes);
                                             const auto id = stringMember(body, "document_id");
                                             const auto key = stringMember(body, "document_key");
                                             // Both values are required: the id forms the path of
                                             // later requests and the key goes into their bodies.
                                             if (!id || !key)
                                                 return TranslationError::invalidResponse();
                                             return Document{*id, *key};
                                         }));
    };
    operations.checkStatus = [requests](const Document &document, const QString &authKey, const QString &origin,
                                        Answer<DocumentStatus> answer) -> TranslationAbort {
        const auto endpoint = translationEndpoint(documentPath(origin, document.id));
        if (const auto *failure = std::get_if<TranslationError>(&endpoint)) {
            answer(*failure);
            return [] {};
        }
        return requests->postJSON(
            std::get<QUrl>(endpoint), documentHeaders(authKey), nlohmann::json{{"document_key", utf8(document.key)}},
            readDocumentAnswer<DocumentStatus>(std::move(answer), localizedMessage("查询翻译状态失败"), readStatus));
    };
    operations.download = [downloads](const Document &document, const QString &authKey, const QString &origin,
                                      Answer<QByteArray> answer) -> TranslationAbort {
        const auto endpoint = translationEndpoint(documentPath(origin, document.id, QStringLiteral("/result")));
        if (const auto *failure = std::get_if<TranslationError>(&endpoint)) {
            answer(*failure);
            return [] {};
        }
        // The result is fetched with a POST as well, because the document key travels in the JSON
        // body. The bytes are passed on undecoded; mapResult checks their encoding.
        return downloads->postJSON(
            std::get<QUrl>(endpoint), documentHeaders(authKey), nlohmann::json{{"document_key", utf8(document.key)}},
            readDocumentAnswer<QByteArray>(std::move(answer), localizedMessage("下载译文失败"),
                                           [](const QByteArray &body) -> std::variant<QByteArray, TranslationError> {
                                               return body;
                                           }));
    };
    operations.sleep = [](std::uint64_t nanoseconds, std::function<void()> wake) {
        // The cast drops fractions of a millisecond, so 1500000 ns waits 1 ms. With the
        // application object as context, `wake` runs on that object's thread and is not called if
        // the object is destroyed first.
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(nanoseconds)),
                           QCoreApplication::instance(), std::move(wake));
    };
    return operations;
}
