/*
 * Works out what a batch run would cost before it starts: seconds of burning, bytes written,
 * characters sent to translation, and the statistics rows for each video. makeRunEstimate() copies
 * the selection and the subtitle addresses on the main thread, lets a worker read the files and
 * ask about the encoder, then adds up the figures back on the main thread and hands them to the
 * callback. The rows take a shorter way: they read the same files through measureSubtitle()
 * directly, on the calling thread. Both paths decide by the stage of each item, so an item counts
 * only for the work its stage still leaves to do.
 */
#include "batch/estimation/BatchRunEstimation.h"

#include "batch/common/BatchOptions.h"
#include "batch/common/BatchSourcePins.h"
#include "batch/common/BatchSubtitleFiles.h"
#include "batch/outputs/BatchOutputs.h"
#include "services/Localization.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/TextUnits.h"
#include "transcode/export/EditExportEnvironment.h"
#include "translation/SubtitleGrouping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QStorageInfo>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Kind = BatchSubtitleStage::Kind;

// A picture of unknown size is costed as 1920×1080.
constexpr double unknownMegapixels = 2.0736;
// Bits per second for each megapixel of picture. At 1920×1080, 2.0736 megapixels, this comes to
// 13,063,680 bits per second.
constexpr double balancedBitsPerMegapixel = 6'300'000;

// Zero stands for an unknown size, and the callers put a 1920×1080 figure in its place.
double megapixels(const BatchSubtitleItem &item)
{
    // Negative sizes count as zero, and the factors become double before they are multiplied, so a
    // large picture cannot overflow.
    return double(std::max<qint64>(item.pixelWidth, 0)) * double(std::max<qint64>(item.pixelHeight, 0)) / 1'000'000.0;
}

// Seconds of burning per second of video, measured on hardware encoders
// at 720p, 1080p and 4K.
double hardwareBurnFactor(const BatchSubtitleItem &item)
{
    // The fallback is the formula's own value for 1920×1080: 0.04 + 0.07 × 2.0736 = 0.185152. It
    // has to be worked out again when either coefficient changes. Four minutes of such video then
    // take about 44 s.
    const double pixels = megapixels(item);
    return pixels > 0 ? 0.04 + 0.07 * pixels : 0.185152;
}

// libx264 at its veryfast preset, as burns run without a working hardware
// encoder: four one-minute 1080p burns took 85 s on an eight-core machine
// where the hardware figure says 44 s.
constexpr double softwareBurnSlowdown = 1.9;

double burnFactor(const BatchSubtitleItem &item, bool hardware)
{
    return hardware ? hardwareBurnFactor(item) : hardwareBurnFactor(item) * softwareBurnSlowdown;
}

// The two kinds of run are disjoint: a finished video is burned only in a repeat run, and a repeat
// run burns nothing else. Stages not named here, such as a failed one, add neither time nor bytes.
bool willBeBurned(Kind kind, BatchRunEstimation::Burns burns)
{
    if (burns == BatchRunEstimation::Burns::finishedVideos)
        return kind == Kind::done;
    return kind == Kind::pendingSRT || kind == Kind::srtReady || kind == Kind::translated;
}

bool runTranslates(const BatchSubtitleStyle &style)
{
    return style.effectiveSubtitleMode() != BilingualDisplayMode::originalOnly;
}

} // namespace

// Keeps references to the list and the outputs, so both must outlive this object.
BatchRunEstimation::BatchRunEstimation(Services services, const ListReading &list, const BatchOutputs &outputs,
                                       QObject *parent)
    : QObject(parent), list_(list), outputs_(outputs), burnsInHardware_(std::move(services.burnsInHardware))
{
    // The replacement lambda captures nothing of this object, because it is copied into the worker
    // and may still run there after this object is gone.
    if (!burnsInHardware_) {
        burnsInHardware_ = [] {
            return EditExportEnvironment::application().encoders->profile(VideoEncoder::h264).isHardware;
        };
    }
}

BatchRunEstimation::~BatchRunEstimation() = default;

// Static and without shared state, which is what lets the worker in makeRunEstimate() call it. A
// file whose cues all end before they start still gives a measure, with no texts and zero
// characters; callers must expect that.
std::optional<BatchRunEstimation::SubtitleMeasure> BatchRunEstimation::measureSubtitle(const QUrl &srt)
{
    if (srt.isEmpty())
        return std::nullopt;
    const BatchSubtitleFiles::TextRead read = BatchSubtitleFiles::readText(srt.toLocalFile());
    if (!read.text)
        return std::nullopt;
    // The codec may throw on a text it cannot parse. That counts as no measure, so one bad file
    // does not end the estimate for the others.
    SRTCodec::Reading reading;
    try {
        reading = SRTCodec::read(*read.text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (reading.cues.isEmpty())
        return std::nullopt;
    SubtitleMeasure measure;
    // Clamped before the cast, so a huge count stays at the largest int instead of wrapping to a
    // negative one.
    measure.unreadBlocks = int(std::min<qsizetype>(reading.skippedBlocks, std::numeric_limits<int>::max()));
    for (const TimedText &cue : std::as_const(reading.cues)) {
        // A cue that ends before it starts is left out of every output and
        // of what is sent to translation: nothing of it is counted.
        if (cue.end < cue.start) {
            ++measure.endsBeforeStart;
            continue;
        }
        measure.texts << cue.text;
        measure.characters += int(TextUnits::characterCount(cue.text));
        measure.shownCharacters += int(TextUnits::shownCharacterCount(cue.text));
    }
    return measure;
}

// The copied selection fixes which videos are counted, even if the list changes while the worker
// reads. The output place and the style's quality and language are looked up when the worker is
// done.
void BatchRunEstimation::makeRunEstimate(Burns burnsWhat, std::function<void(const BatchRunEstimate &)> done)
{
    QList<BatchSubtitleItem> selection = list_.selectedItems();
    // A video whose folder was swapped since it was listed is another's:
    // nothing of it is read, and the run will not take it.
    selection.removeIf([this](const BatchSubtitleItem &item) {
        return BatchSourcePins::replacement(item).has_value() || outputs_.chosenFolderReplacement(item).has_value();
    });
    // A burn again of finished videos recognises and translates nothing.
    const bool translates = burnsWhat == Burns::videosToMake && runTranslates(list_.style());
    // Also without a translation: what of them cannot be read is said
    // before the run.
    QMap<QString, QUrl> toRead;
    // The addresses are copied out here so that the worker never touches the list. An item without
    // a recorded subtitle gives an empty URL, which measureSubtitle() turns into no measure.
    for (const BatchSubtitleItem &item : selection) {
        if (item.stage.kind == Kind::srtReady && burnsWhat == Burns::videosToMake)
            toRead.insert(item.relativePath, list_.originalSRTURLs().value(item.relativePath));
    }
    // The encoder is asked only when there is a burn to time: its first
    // answer may test-encode.
    const bool burns = std::any_of(selection.cbegin(), selection.cend(), [burnsWhat](const BatchSubtitleItem &item) {
        // Must stay the same test as the one around burnSeconds below: if a burn were timed there
        // but not seen here, it would be timed with the default answer and not the encoder's.
        return willBeBurned(item.stage.kind, burnsWhat) && item.durationSeconds > 0;
    });
    struct Reading {
        QMap<QString, SubtitleMeasure> measures;
        // Stays true when there is nothing to burn; no burn time is computed then, so the value is
        // not used.
        bool hardware = true;
    };
    auto *watcher = new QFutureWatcher<Reading>(this);
    // Connected before setFuture(), so that a quickly finished future is not missed. With this
    // object as context, the handler no longer runs once it is destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, selection, translates, burnsWhat, done] {
        const Reading reading = watcher->result();
        const QMap<QString, SubtitleMeasure> &measures = reading.measures;
        watcher->deleteLater();
        BatchRunEstimate estimate;
        for (const BatchSubtitleItem &item : selection) {
            if (willBeBurned(item.stage.kind, burnsWhat)) {
                if (item.durationSeconds > 0)
                    estimate.burnSeconds += item.durationSeconds * burnFactor(item, reading.hardware);
                estimate.outputBytes += estimatedOutputBytes(item);
            }
            // Comes before the translation check, so unreadable blocks are reported for runs that
            // keep the original text only as well.
            if (const auto measure = measures.constFind(item.relativePath);
                measure != measures.constEnd() && measure->unreadBlocks > 0) {
                estimate.unreadBlocks += measure->unreadBlocks;
                ++estimate.unreadBlockItemCount;
            }
            if (!translates)
                continue;
            // A video still to be recognised has no text to count yet, so it is only numbered and
            // its characters stay out of the total.
            if (item.stage.kind == Kind::pendingSRT) {
                ++estimate.pendingRecognitionCount;
            } else if (item.stage.kind == Kind::srtReady) {
                const auto measure = measures.constFind(item.relativePath);
                if (measure == measures.constEnd() || measure->characters < 1)
                    continue;
                // Converted on this computer: nothing is billed.
                if (list_.style().convertsCharactersOnly())
                    continue;
                // Text already in the target language is kept in figures of its own and left out
                // of the characters to be translated.
                if (SubtitleGrouping::sameLanguageNote(measure->texts, list_.style().targetLanguageName)) {
                    ++estimate.languageSkippedItemCount;
                    estimate.languageSkippedCharacters += measure->characters;
                } else {
                    ++estimate.translatedItemCount;
                    estimate.translationCharacters += measure->characters;
                }
            }
        }
        estimate.freeBytes = freeBytesAtOutput();
        estimate.outputWritable = outputs_.isOutputLocationWritable();
        done(estimate);
    });
    // Everything is captured by value, so the job does not depend on this object still being
    // there.
    watcher->setFuture(QtConcurrent::run([toRead, burns, burnsInHardware = burnsInHardware_] {
        Reading reading;
        for (auto entry = toRead.constBegin(); entry != toRead.constEnd(); ++entry) {
            if (auto measure = measureSubtitle(entry.value()))
                reading.measures.insert(entry.key(), *measure);
        }
        if (burns)
            reading.hardware = burnsInHardware();
        return reading;
    }));
}

// At balanced quality, one minute of 1920×1080 gives 60 × 13,063,680 × 0.125 × 1.1 = 107,775,360
// bytes: bits become bytes and a tenth is added.
qint64 BatchRunEstimation::estimatedOutputBytes(const BatchSubtitleItem &item) const
{
    // Written as a negated comparison so that a NaN duration also ends here, along with zero and
    // negative ones.
    if (!(item.durationSeconds > 0))
        return 0;
    double pixels = megapixels(item);
    if (!(pixels > 0))
        pixels = unknownMegapixels;
    double bitsPerSecond = pixels * balancedBitsPerMegapixel;
    switch (list_.style().videoQuality) {
    case BatchVideoQuality::high: {
        // At high quality the size of the source file is the estimate. If that file is gone or
        // empty, the balanced rate set above applies.
        const qint64 sourceBytes = QFileInfo(item.url.toLocalFile()).size();
        if (sourceBytes > 0)
            return sourceBytes;
        break;
    }
    case BatchVideoQuality::balanced:
        break;
    case BatchVideoQuality::small:
        // The rate is in kilobits, hence the thousand. Where no fixed rate is given for this
        // height, the estimate is 0 bytes.
        bitsPerSecond = double(fixedVideoKbps(BatchVideoQuality::small, item.pixelHeight).value_or(0)) * 1000.0;
        break;
    }
    // The product is exact in decimal but not in binary; a hair of slack
    // keeps a whole result from truncating to one byte less.
    return qint64(std::floor(item.durationSeconds * bitsPerSecond * 0.125 * 1.1 + 1e-6));
}

// Looks for the place in order: the output folder in force, the custom one, then the folder of the
// first listed video.
std::optional<qint64> BatchRunEstimation::freeBytesAtOutput() const
{
    QString path;
    if (!outputs_.outputFolderURL().isEmpty())
        path = outputs_.outputFolderURL().toLocalFile();
    else if (!outputs_.customOutputFolderURL().isEmpty())
        path = outputs_.customOutputFolderURL().toLocalFile();
    else if (!list_.items().isEmpty())
        path = QFileInfo(list_.items().first().url.toLocalFile()).path();
    if (path.isEmpty())
        return std::nullopt;
    path = QDir::cleanPath(path);
    // The output folder may not have been created yet, so the path climbs to the nearest parent
    // that exists; the root ends the climb.
    while (!QFileInfo::exists(path) && path != QStringLiteral("/") && !path.isEmpty())
        path = QFileInfo(path).path();
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return std::nullopt;
    const qint64 available = storage.bytesAvailable();
    if (available < 0)
        return std::nullopt;
    return available;
}

// Reads the subtitle files one after another on the calling thread, so a long selection blocks it
// for that time.
QList<SubtitleStatsRow> BatchRunEstimation::subtitleStatsRows() const
{
    const bool translates = runTranslates(list_.style());
    QList<SubtitleStatsRow> rows;
    for (const BatchSubtitleItem &item : list_.selectedItems())
        rows << subtitleStatsRow(item, translates);
    return rows;
}

SubtitleStatsRow BatchRunEstimation::subtitleStatsRow(const BatchSubtitleItem &item, bool translates) const
{
    SubtitleStatsRow row;
    row.fileName = QFileInfo(item.url.toLocalFile()).fileName();
    if (item.durationSeconds > 0)
        row.durationSeconds = item.durationSeconds;
    // A video still waiting for its subtitle is not measured, even if an address is recorded for
    // it.
    const auto measure = item.stage.kind == Kind::pendingSRT
        ? std::nullopt
        : measureSubtitle(list_.originalSRTURLs().value(item.relativePath));
    if (!measure) {
        row.note = localized("字幕还没就绪（要先识别或提取），条数和字符数暂时算不出来");
        return row;
    }
    // Cues that end before they start are not in `texts`, so they are missing from this count too.
    row.cueCount = int(measure->texts.size());
    row.characters = measure->shownCharacters;
    // Zero unless the last srtReady case below sets it: only there does this run send text to
    // translation.
    row.translationCharacters = 0;
    if (!translates) {
        row.note = localized("当前字幕形态是「仅原文」，这一批不调用翻译");
    } else if (item.stage.kind == Kind::srtReady && list_.style().convertsCharactersOnly()) {
        row.note = localized("简繁转换在本机完成，不产生翻译费用");
    } else if (item.stage.kind == Kind::srtReady) {
        if (const auto note = SubtitleGrouping::sameLanguageNote(measure->texts, list_.style().targetLanguageName))
            row.note = note->text();
        else
            row.translationCharacters = measure->characters;
    } else if (item.stage.kind == Kind::translated || item.stage.kind == Kind::done) {
        row.note = localized("译文已经在磁盘上了，这一轮不会再花翻译字符");
    } else {
        // Reached by the remaining stages, whose characters are not counted for this run.
        row.note = localized("按当前阶段不计入这一轮（处理中或已失败）；重试时仍会按字符数计费");
    }
    if (measure->unreadBlocks > 0) {
        const QString unread = localizedFormat("原始字幕里有 %1$@ 段读不成字幕，条数和字符数都没算它们，处理时也会略过",
                                               {QString::number(measure->unreadBlocks)});
        // Joined to the note already chosen, so the unread blocks do not hide why nothing is
        // translated.
        row.note = row.note.isEmpty() ? unread : row.note + localized("；") + unread;
    }
    return row;
}
