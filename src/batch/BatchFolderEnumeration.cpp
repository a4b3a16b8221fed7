/*
 * Finds the videos in a chosen folder and gathers what the list has to know about each. The walk
 * accepts a fixed set of extensions and leaves out files that look like earlier outputs, judged by
 * a name suffix together with the presence of a matching source beside them. Probing then reduces
 * a file's metadata to duration, size, decoder access and one embedded subtitle track.
 */
#include "batch/BatchSubtitleManager.h"

#include "media/MediaFileScanner.h"
#include "media/MediaProbe.h"
#include "transcode/EmbeddedSubtitleExtraction.h"

#include <QDir>
#include <QFileInfo>

// Serves both the folder walk and the search for an output's source. Entries must stay lower case,
// because isGeneratedOutput lowers an extension before looking it up.
const QSet<QString> &BatchSubtitleManager::mediaExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),  QStringLiteral("mkv"),
        QStringLiteral("avi"), QStringLiteral("flv"), QStringLiteral("ts"),   QStringLiteral("m2ts"),
        QStringLiteral("webm"), QStringLiteral("wmv"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
        QStringLiteral("3gp")};
    return extensions;
}

bool BatchSubtitleManager::isGeneratedOutput(const QUrl &file, const QStringList &suffixes,
                                             BatchFileSystem &fileSystem)
{
    const QFileInfo info(file.toLocalFile());
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QDir folder = info.dir();
    for (const QString &suffix : suffixes) {
        // An empty suffix would match every name, so it is skipped.
        if (suffix.isEmpty() || !base.endsWith(suffix))
            continue;
        const QString rest = base.left(base.size() - suffix.size());
        // A name made of nothing but the suffix has no source to look for.
        if (rest.isEmpty())
            continue;
        for (const QString &extension : mediaExtensions()) {
            if (fileSystem.exists(folder.filePath(rest + QLatin1Char('.') + extension)))
                return true;
        }
        // Outputs of a video that shares its stem with another are named
        // after the whole file name (clip.mov_字幕烧录.mp4).
        const qsizetype restDot = rest.lastIndexOf(QLatin1Char('.'));
        if (restDot > 0 && mediaExtensions().contains(rest.mid(restDot + 1).toLower())
            && fileSystem.exists(folder.filePath(rest)))
            return true;
    }
    return false;
}

std::optional<QList<QUrl>> BatchSubtitleManager::collectMediaFiles(const QUrl &folder, const QString &excludedPrefix,
                                                                   const QStringList &outputSuffixes,
                                                                   bool includeSubfolders,
                                                                   const std::function<bool()> &isCancelled,
                                                                   QStringList *unreadableFolders)
{
    MediaFileScanner::WalkExclusions exclusions;
    exclusions.pathPrefix = excludedPrefix;
    // Without suffixes no filter is set and the walk excludes by path prefix only.
    if (!outputSuffixes.isEmpty()) {
        exclusions.skipsFile = [&outputSuffixes](const QUrl &file) {
            return isGeneratedOutput(file, outputSuffixes);
        };
    }
    return MediaFileScanner::collectMediaFiles(folder, mediaExtensions(), includeSubfolders, isCancelled,
                                               exclusions, unreadableFolders);
}

BatchSubtitleManager::ProbeResult BatchSubtitleManager::probeVideo(int index, const QUrl &url)
{
    ProbeResult result;
    // The index is set before probing, so the caller can match even a failed result to its item.
    result.index = index;
    MediaMetadata metadata;
    try {
        metadata = MediaProbe::probe(url);
    } catch (...) {
        // The libav probe is a second try. If it throws as well, the result carries the index and
        // otherwise its default values.
        try {
            metadata = MediaProbe::probeWithLibav(url);
        } catch (...) {
            return result;
        }
    }
    std::optional<QString> wantedLanguage;
    // The embedded subtitle choice is guided by the default audio track's language, or the first
    // track's if none is marked default. Without audio no language is asked for.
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

bool BatchSubtitleManager::hasUnreadableSiblingSRT(const QUrl &video) const
{
    const QString path = video.toLocalFile();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A dot counts only after the last slash: /v/clip.mp4 gives /v/clip, while /a.b/clip has its
    // dot in the folder name and is kept whole.
    const QString stem = dot > slash ? path.left(dot) : path;
    // Both spellings are tried because they are different files on a case-sensitive file system.
    for (const char *extension : {".srt", ".SRT"}) {
        const QString candidate = stem + QLatin1String(extension);
        if (fileSystem().exists(candidate) && !fileSystem().opensForReading(candidate))
            return true;
    }
    return false;
}
