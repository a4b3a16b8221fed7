/*
 * Loads the metadata and the thumbnail of one media file, with a second method for each when the
 * first throws, and turns caught exceptions into log text. The thumbnail chain runs on the given
 * pool while the metadata chain runs on the calling thread, and the two meet in one result at the
 * end. Failures are kept as exception pointers, so the choice of a fallback and the wording of the
 * error can wait until after the catch.
 */
#include "app/DetailProbes.h"

#include "media/DecodingError.h"
#include "media/MediaFileScanner.h"
#include "media/MediaFrameworkError.h"
#include "media/MediaProbe.h"
#include "media/ProbeErrorText.h"
#include "services/ProcessRunner.h"
#include "media/TranscodeError.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Imported items get a frame 15 % into the file, fitted in 320 × 320.
constexpr double thumbnailPosition = 0.15;
constexpr double thumbnailMaxPixelSize = 320;

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before a quote would be doubled too. The text a"b\c becomes "a\"b\\c".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

DetailProbes DetailProbes::standard()
{
    DetailProbes probes;
    probes.probe = [](const QUrl &url) { return MediaProbe::probe(url); };
    probes.probeFallback = [](const QUrl &url) { return MediaProbe::probeWithLibav(url); };
    probes.thumbnail = [](const QUrl &url, double position, double size) {
        return MediaProbe::thumbnail(url, position, size);
    };
    probes.ffmpegThumbnail = [](const QUrl &url, double position, double size) {
        return MediaProbe::ffmpegThumbnail(url, position, size);
    };
    probes.collectMediaFiles = [](const QUrl &folder, const QSet<QString> &extensions, bool subfolders) {
        return MediaFileScanner::collectMediaFiles(folder, extensions, subfolders);
    };
    return probes;
}

QString errorDebugDescription(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined behaviour, so it has to be caught here.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        // Handlers are tried from the top, so std::exception must stay below the specific types:
        // one that derives from it would otherwise lose its own text.
        std::rethrow_exception(error);
    } catch (const MediaFrameworkError &e) {
        return QStringLiteral("MediaFrameworkError(detail: %1)").arg(quoted(e.detail()));
    } catch (const TranscodeError &e) {
        return e.debugDescription();
    } catch (const DecodingError &e) {
        return QStringLiteral("DecodingError(reason: %1)").arg(quoted(e.reason()));
    } catch (const ProcessLaunchError &e) {
        return QStringLiteral("ProcessLaunchError(%1)").arg(quoted(QString::fromUtf8(e.what())));
    } catch (const std::exception &e) {
        return QStringLiteral("std::exception(%1)").arg(quoted(QString::fromUtf8(e.what())));
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

DetailLoadResult runDetailLoad(const DetailProbes &probes, const QUrl &url, QThreadPool *pool)
{
    struct ThumbnailOutcome {
        std::optional<QImage> image;
        QString error;
    };
    // `probes` is captured by reference, which holds only because this function waits for the
    // child before it returns. An early return added further down would leave the worker with a
    // dangling reference. The URL is copied.
    QFuture<ThumbnailOutcome> thumbnailChild = QtConcurrent::run(pool, [&probes, url] {
        ThumbnailOutcome outcome;
        std::exception_ptr platformError;
        try {
            outcome.image = probes.thumbnail(url, thumbnailPosition, thumbnailMaxPixelSize);
            return outcome;
        } catch (...) {
            platformError = std::current_exception();
        }
        // The ffmpeg frame rescues files the in-process decoder cannot read;
        // only when it fails too is the first error worth telling.
        try {
            outcome.image = probes.ffmpegThumbnail(url, thumbnailPosition, thumbnailMaxPixelSize);
        } catch (...) {
            outcome.image.reset();
        }
        // Covers both ways the second attempt can end without an image, an empty result and an
        // exception. When it does succeed, the error stays empty and the first failure goes
        // unreported.
        if (!outcome.image)
            outcome.error = errorDebugDescription(platformError);
        return outcome;
    });

    DetailLoadResult result;
    std::exception_ptr metadataFailure;
    try {
        result.metadata = probes.probe(url);
    } catch (...) {
        metadataFailure = std::current_exception();
    }
    // From here on `metadataFailure` holds the error that counts: null once the fallback succeeds,
    // the fallback's error if that throws, or the first error when no fallback may follow.
    if (metadataFailure && MediaProbe::fallbackMayFollow(metadataFailure)) {
        try {
            result.metadata = probes.probeFallback(url);
            metadataFailure = nullptr;
        } catch (...) {
            metadataFailure = std::current_exception();
        }
    }
    if (metadataFailure) {
        result.metadataError = errorDebugDescription(metadataFailure);
        result.metadataErrorText = probeErrorMessage(metadataFailure);
    }

    // Blocks until the worker is done. Its two attempts catch their own exceptions, so a failed
    // thumbnail arrives as an outcome and does not discard the metadata.
    const ThumbnailOutcome thumbnail = thumbnailChild.result();
    result.thumbnail = thumbnail.image;
    result.thumbnailError = thumbnail.error;
    return result;
}
