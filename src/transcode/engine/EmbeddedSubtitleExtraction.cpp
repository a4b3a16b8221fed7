/*
 * Picks a text subtitle stream and has ffmpeg write it out as SRT. The blocking extraction settles
 * the binary, the video and the temporary folder before it starts ffmpeg, then reads the written
 * file back and hands out its path only when some cue holds a letter or a number. Once ffmpeg has
 * run, a file that is not handed out is removed, so the caller has one to delete only when a path
 * comes back. The variant returning a future runs the same steps on a pool thread.
 */
#include "transcode/engine/EmbeddedSubtitleExtraction.h"

#include "media/OutsideMedia.h"

#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/TextUnits.h"
#include "transcode/common/OutputLocations.h"
#include "services/PrivateTemporaryFolder.h"
#include "transcode/common/StrictUtf8.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QFile>
#include <QUuid>

#include <QtConcurrent/QtConcurrentRun>

#include <unicode/uchar.h>

#include <algorithm>
#include <tuple>

std::optional<QString> normalizeSubtitleLanguage(const std::optional<QString> &language)
{
    if (!language)
        return std::nullopt;
    // Unicode white space at both ends; line breaks stay. Every such
    // character lies in the basic plane.
    const QString &text = *language;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && TextUnits::isSpaceOrTab(text.at(begin).unicode()))
        ++begin;
    while (end > begin && TextUnits::isSpaceOrTab(text.at(end - 1).unicode()))
        --end;
    const QString normalized = text.mid(begin, end - begin).toLower();
    if (normalized.isEmpty() || normalized == u"und")
        return std::nullopt;
    // ISO 639-2 has two codes for Chinese; folding them into one lets a wish for either match a
    // track tagged with the other.
    if (normalized == u"zho")
        return QStringLiteral("chi");
    return normalized;
}

std::optional<SubtitleTrackInfo> chooseEmbeddedSubtitleTrack(const QList<SubtitleTrackInfo> &tracks,
                                                             const std::optional<QString> &wantedLanguage)
{
    const std::optional<QString> wanted = normalizeSubtitleLanguage(wantedLanguage);
    std::optional<SubtitleTrackInfo> choice;
    std::tuple<bool, bool, bool> bestKey;
    for (const SubtitleTrackInfo &track : tracks) {
        if (!track.rawCodec || !SubtitleTrackInfo::textCodecNames().contains(track.rawCodec->toLower()))
            continue;
        // False for every track when no language is wanted; a track without a usable language
        // never matches a wish.
        const bool inWantedLanguage = wanted && normalizeSubtitleLanguage(track.language) == wanted;
        // Tuples compare from left to right and true beats false: an unforced track in another
        // language (true, false, false) beats a forced default one in the wanted language (false,
        // true, true).
        const std::tuple<bool, bool, bool> key{!track.isForced, inWantedLanguage, track.isDefault};
        // Strictly greater, so the first of equal tracks stays. The test for an empty choice is
        // needed because a forced track that is neither wanted nor default has the same all-false
        // key that bestKey starts with.
        if (!choice || key > bestKey) {
            choice = track;
            bestKey = key;
        }
    }
    return choice;
}

QString lastNonBlankStderrLine(const QString &standardError)
{
    const QStringList pieces = standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        const bool blank = std::all_of(piece->cbegin(), piece->cend(),
                                       [](QChar c) { return TextUnits::isSpaceOrTab(c.unicode()); });
        if (!blank)
            return *piece;
    }
    return localized("ffmpeg 执行失败");
}

QStringList embeddedSubtitleExtractionArguments(const QString &videoPath, qint64 streamIndex,
                                                const QString &outputPath)
{
    // The stream index counts streams of every kind: "0:3" is the fourth stream of the file, not
    // its fourth subtitle. Text in another codec is converted to SRT by "-c:s subrip".
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-nostdin"),
            QStringLiteral("-i"),
            OutputLocations::ffmpegFileArgument(videoPath),
            QStringLiteral("-map"),
            QStringLiteral("0:%1").arg(streamIndex),
            QStringLiteral("-c:s"),
            QStringLiteral("subrip"),
            OutputLocations::ffmpegFileArgument(outputPath)};
}

bool hasReadableSubtitleText(const QString &srtText)
{
    // Only whether anything can be read is asked here: the caller reads
    // the file again and says what of it could not be.
    TimedTexts cues;
    try {
        cues = SRTCodec::read(srtText).cues;
    } catch (...) {
        // Whatever the reader throws counts as nothing readable, so the extraction ends in an
        // ordinary failure instead of an exception.
        return false;
    }
    for (const TimedText &cue : cues) {
        for (QStringView character : TextUnits::characters(cue.text)) {
            const UChar32 first = static_cast<UChar32>(character.toUcs4().value(0));
            // A cue of only "..." or "♪" does not count. The numeric type also covers characters
            // that are not plain digits, such as "½".
            if (u_hasBinaryProperty(first, UCHAR_ALPHABETIC)
                || u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE)
                return true;
        }
    }
    return false;
}

EmbeddedSubtitleExtraction extractEmbeddedSubtitleBlocking(const QUrl &video, qint64 streamIndex,
                                                           const FFmpegLocator &locateFFmpeg)
{
    // An empty function means that no locator was passed.
    const std::optional<QString> ffmpeg = locateFFmpeg ? locateFFmpeg() : ProcessRunner::ffmpegPath();
    if (!ffmpeg)
        return {std::nullopt, TranscodeFailure::transcode(TranscodeError::binaryMissing())};

    if (const std::optional<LocalizedMessage> refused = OutsideMedia::refusal(OutputLocations::standardizedPath(video)))
        return {std::nullopt, TranscodeFailure::transcode(TranscodeError::unsupported(*refused))};
    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    if (!folder)
        return {std::nullopt, TranscodeFailure::fileSystem(localizedMessage("无法创建临时文件夹"))};
    // The UUID keeps extractions running side by side from writing to the same file, and ffmpeg
    // picks its SRT muxer from the extension, as the arguments name no format.
    const QString outputPath = *folder + QStringLiteral("/KlemvoEmbeddedSubtitle-")
                               + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                               + QStringLiteral(".srt");

    ProcessResult result;
    try {
        result = ProcessRunner::run(
            *ffmpeg, embeddedSubtitleExtractionArguments(OutputLocations::standardizedPath(video), streamIndex,
                                                         outputPath));
    } catch (const ProcessLaunchError &error) {
        return {std::nullopt, TranscodeFailure::launch(verbatimMessage(QString::fromUtf8(error.what())))};
    }

    if (result.exitCode != 0 || result.endedBySignal) {
        // A failed run can leave a partial file behind.
        QFile::remove(outputPath);
        // As every other ffmpeg run: a known cause in the interface's
        // words, ffmpeg's own line only in the log.
        const QString standardError = decodeStrictUtf8(result.standardError);
        std::optional<LocalizedMessage> cause = FFmpegTranscodeEngine::knownFailureCause(standardError);
        if (!cause) {
            KlemvoLogger::process().log(KlemvoLogger::Level::warn,
                                        QStringLiteral("ffmpeg: ") + lastNonBlankStderrLine(standardError));
            cause = localizedMessage("ffmpeg 报了错，原话已写入日志");
        }
        return {std::nullopt, TranscodeFailure::transcode(TranscodeError::ffmpegFailed(
                                  localizedMessageFormat("%1$@%2$@", {localizedMessage("提取内嵌字幕失败："), *cause})))};
    }

    QFile file(outputPath);
    // A file that cannot be opened reads as empty text and so ends in the same failure as an empty
    // track.
    const QString text = file.open(QIODevice::ReadOnly) ? decodeStrictUtf8(file.readAll()) : QString();
    file.close();
    if (hasReadableSubtitleText(text))
        return {outputPath, std::nullopt};
    QFile::remove(outputPath);
    return {std::nullopt, TranscodeFailure::transcode(TranscodeError::unsupported(
                              localizedMessage("内嵌字幕轨提取出来是空的，没有可用的字幕内容")))};
}

QFuture<EmbeddedSubtitleExtraction> extractEmbeddedSubtitle(const QUrl &video, qint64 streamIndex)
{
    // The URL is captured by value, since the caller's reference may be gone by the time the
    // worker runs.
    return QtConcurrent::run([video, streamIndex] { return extractEmbeddedSubtitleBlocking(video, streamIndex); });
}
