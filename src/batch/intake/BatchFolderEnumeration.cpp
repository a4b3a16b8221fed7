// The intake's walk of a folder: which extensions are media, which files
// are outputs of earlier runs, and the probe of each video found.

#include "batch/intake/BatchIntake.h"

#include "batch/outputs/BatchOutputNaming.h"
#include "media/MediaFileScanner.h"
#include "media/MediaProbe.h"
#include "transcode/engine/EmbeddedSubtitleExtraction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

const QSet<QString> &BatchIntake::mediaExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),  QStringLiteral("mkv"),
        QStringLiteral("avi"), QStringLiteral("flv"), QStringLiteral("ts"),   QStringLiteral("m2ts"),
        QStringLiteral("webm"), QStringLiteral("wmv"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
        QStringLiteral("3gp")};
    return extensions;
}

namespace {

// What a name cut by whole characters may fall short of its limit by (a
// character of a few code points).
constexpr qsizetype cutSlackBytes = 32;

// `rest` is a video's name without its extension (clip for clip.mov), or
// its whole name (clip.mov) as outputs of videos sharing a stem use it.
bool namesASource(const QDir &folder, const QString &rest, BatchFileSystem &fileSystem)
{
    for (const QString &extension : BatchIntake::mediaExtensions()) {
        if (fileSystem.exists(folder.filePath(rest + QLatin1Char('.') + extension)))
            return true;
    }
    const qsizetype restDot = rest.lastIndexOf(QLatin1Char('.'));
    return restDot > 0 && BatchIntake::mediaExtensions().contains(rest.mid(restDot + 1).toLower())
           && fileSystem.exists(folder.filePath(rest));
}

// A video that is no output of that suffix itself and whose name goes on
// past `start`.
bool sourceStartingWith(const QDir &folder, const QString &start, const QString &suffix)
{
    const QStringList names = folder.entryList(QDir::Files);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &candidate) {
        const qsizetype dot = candidate.lastIndexOf(QLatin1Char('.'));
        return dot > start.size() && candidate.startsWith(start) && !candidate.left(dot).endsWith(suffix)
               && BatchIntake::mediaExtensions().contains(candidate.mid(dot + 1).toLower());
    });
}

} // namespace

bool BatchIntake::isGeneratedOutput(const QUrl &file, const QStringList &suffixes,
                                             BatchFileSystem &fileSystem)
{
    const QFileInfo info(file.toLocalFile());
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QDir folder = info.dir();
    for (const QString &suffix : suffixes) {
        if (suffix.isEmpty() || !base.endsWith(suffix))
            continue;
        QString rest = base.left(base.size() - suffix.size());
        if (rest.isEmpty())
            continue;
        if (namesASource(folder, rest, fileSystem))
            return true;
        // A number that kept it apart from another video's outputs
        // (clip.mov-2_字幕烧录.mp4).
        static const QRegularExpression number(QStringLiteral("-[0-9]+$"));
        if (const QRegularExpressionMatch numbered = number.match(rest); numbered.capturedStart() > 0) {
            rest.truncate(numbered.capturedStart());
            if (namesASource(folder, rest, fileSystem))
                return true;
        }
        // A name cut to the file-name limit: the source's name goes on
        // where the output's was cut.
        if (name.toUtf8().size() >= NAME_MAX - BatchOutputNaming::partialNameExtraBytes - cutSlackBytes
            && sourceStartingWith(folder, rest, suffix))
            return true;
    }
    return false;
}

std::optional<QList<QUrl>>
BatchIntake::collectMediaFiles(const QUrl &folder, const QString &excludedPrefix, const QStringList &outputSuffixes,
                               bool includeSubfolders, const std::function<bool()> &isCancelled,
                               QStringList *unreadableFolders,
                               QList<std::pair<QString, BatchVideoCandidate::Verdict>> *leftOutFiles,
                               BatchFileSystem &fileSystem)
{
    MediaFileScanner::WalkExclusions exclusions;
    exclusions.pathPrefix = excludedPrefix;
    if (!outputSuffixes.isEmpty()) {
        exclusions.skipsFile = [&outputSuffixes](const QUrl &file) {
            return isGeneratedOutput(file, outputSuffixes);
        };
    }
    // The rules files added one by one meet too.
    exclusions.takesFile = [leftOutFiles, &fileSystem](const QUrl &file) {
        const QString path = file.toLocalFile();
        using Verdict = BatchVideoCandidate::Verdict;
        const Verdict verdict = BatchVideoCandidate::examine(path, fileSystem);
        // A file gone since the folder was read is no longer there to name.
        // Its own outputs are passed over in silence, as the output folder is.
        if (verdict != Verdict::video && verdict != Verdict::notAVideo && verdict != Verdict::missing
            && verdict != Verdict::batchOutput && leftOutFiles)
            leftOutFiles->append({path, verdict});
        return verdict == Verdict::video;
    };
    return MediaFileScanner::collectMediaFiles(folder, mediaExtensions(), includeSubfolders, isCancelled,
                                               exclusions, unreadableFolders);
}

BatchIntake::ProbeResult BatchIntake::probeVideo(int index, const QUrl &url)
{
    ProbeResult result;
    result.index = index;
    MediaMetadata metadata;
    try {
        metadata = MediaProbe::probe(url);
    } catch (...) {
        try {
            metadata = MediaProbe::probeWithLibav(url);
        } catch (...) {
            result.unreadable = true;
            return result;
        }
    }
    // An empty or cut-off file can still give a container: nothing to play
    // in it is no video either.
    if (!metadata.videoCodec && metadata.audioTracks.isEmpty() && !(metadata.duration > 0)) {
        result.unreadable = true;
        return result;
    }
    std::optional<QString> wantedLanguage;
    const auto defaultTrack = std::find_if(metadata.audioTracks.cbegin(), metadata.audioTracks.cend(),
                                           [](const AudioTrackInfo &track) { return track.isDefault; });
    if (defaultTrack != metadata.audioTracks.cend())
        wantedLanguage = defaultTrack->language;
    else if (!metadata.audioTracks.isEmpty())
        wantedLanguage = metadata.audioTracks.first().language;
    result.duration = metadata.duration;
    result.width = metadata.width;
    result.height = metadata.height;
    result.access = MediaCompatibility::access(metadata);
    result.embeddedTrack = chooseEmbeddedSubtitleTrack(metadata.subtitleTracks, wantedLanguage);
    return result;
}
