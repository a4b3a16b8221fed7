/*
 * Works out the paths, file names and muxer names a run needs before it writes. Locations are
 * first brought to one spelling, so that comparing them starts from plain text and asks the file
 * system only when the texts differ. File names are measured in UTF-8 bytes, and fittedFileName()
 * leaves the shortening to cutToBytes(). The functions keep no state apart from one constant
 * table.
 */
#include "transcode/common/OutputLocations.h"

#include "services/FileSystemReason.h"
#include "services/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/stat.h>

namespace OutputLocations {

QString standardizedPath(const QUrl &location)
{
    const QString local = location.isLocalFile() ? location.toLocalFile() : location.path();
    return QDir::cleanPath(QFileInfo(local).absoluteFilePath());
}

bool refersToSameFile(const QUrl &first, const QUrl &second)
{
    const QString a = standardizedPath(first);
    const QString b = standardizedPath(second);
    if (a == b)
        return true;
    struct stat statA {};
    struct stat statB {};
    // If either path cannot be examined, the answer is false: a destination that does not exist
    // yet counts as different from the source.
    if (::stat(QFile::encodeName(a).constData(), &statA) != 0
        || ::stat(QFile::encodeName(b).constData(), &statB) != 0)
        return false;
    return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}

QString ffmpegFileArgument(const QString &absolutePath)
{
    return QStringLiteral("file:") + absolutePath;
}

std::optional<QString> muxerForExtension(const QString &extension)
{
    // What ffmpeg's own guess from the name gives, so naming the format on a
    // partial file writes exactly what writing the final name would.
    static const QHash<QString, QString> muxers{
        {QStringLiteral("mp4"), QStringLiteral("mp4")},
        {QStringLiteral("m4v"), QStringLiteral("ipod")},
        {QStringLiteral("m4a"), QStringLiteral("ipod")},
        {QStringLiteral("m4b"), QStringLiteral("ipod")},
        {QStringLiteral("mov"), QStringLiteral("mov")},
        {QStringLiteral("3gp"), QStringLiteral("3gp")},
        {QStringLiteral("mkv"), QStringLiteral("matroska")},
        {QStringLiteral("mka"), QStringLiteral("matroska")},
        {QStringLiteral("webm"), QStringLiteral("webm")},
        {QStringLiteral("avi"), QStringLiteral("avi")},
        {QStringLiteral("flv"), QStringLiteral("flv")},
        {QStringLiteral("ts"), QStringLiteral("mpegts")},
        {QStringLiteral("m2ts"), QStringLiteral("mpegts")},
        {QStringLiteral("mpg"), QStringLiteral("mpeg")},
        {QStringLiteral("mpeg"), QStringLiteral("mpeg")},
        {QStringLiteral("wmv"), QStringLiteral("asf")},
        {QStringLiteral("mp3"), QStringLiteral("mp3")},
        {QStringLiteral("aac"), QStringLiteral("adts")},
        {QStringLiteral("wav"), QStringLiteral("wav")},
        {QStringLiteral("flac"), QStringLiteral("flac")},
        {QStringLiteral("ogg"), QStringLiteral("ogg")},
        {QStringLiteral("opus"), QStringLiteral("opus")},
        {QStringLiteral("srt"), QStringLiteral("srt")},
    };
    // The table's keys are lower case and have no dot, so "MKV" is found but ".mkv" is not.
    const auto found = muxers.constFind(extension.toLower());
    if (found == muxers.constEnd())
        return std::nullopt;
    return *found;
}

QString cutToBytes(const QString &text, qsizetype maximumBytes)
{
    if (text.toUtf8().size() <= maximumBytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    // Each step adds the bytes of one whole character and keeps it only if the sum still fits. For
    // "aé" and a maximum of 2, "a" brings the sum to 1 and "é" to 3, so "a" is returned. At the
    // end of the text the finder gives -1, which ends the loop.
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        bytes += QStringView(text).mid(kept, at - kept).toUtf8().size();
        if (bytes > maximumBytes)
            break;
        kept = at;
    }
    return text.left(kept);
}

LocalizedMessage fileSystemReason(int error)
{
    return fileSystemErrorReason(error);
}

std::optional<QString> fittedFileName(const QString &stem, const QString &tail)
{
    // With a NAME_MAX of 255, the tail "-compressed.mp4" takes 15 bytes and leaves 240 for the
    // stem. A tail longer than NAME_MAX makes the limit negative, and then nothing of the stem is
    // kept.
    const QString stemKept = cutToBytes(stem, NAME_MAX - tail.toUtf8().size());
    if (stemKept.isEmpty() && !stem.isEmpty())
        return std::nullopt;
    // Matters for an empty stem, which passes the check above: the tail alone may still be too
    // long.
    if ((stemKept + tail).toUtf8().size() > NAME_MAX)
        return std::nullopt;
    return stemKept + tail;
}

} // namespace OutputLocations
