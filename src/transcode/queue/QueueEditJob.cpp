#include "transcode/queue/QueueEditJob.h"

#include "media/MediaCompatibility.h"
#include "services/FileExtension.h"
#include "services/Localization.h"
#include "transcode/common/OutputLocations.h"

#include <QFuture>
#include <QSet>
#include <QThreadPool>

namespace queueeditjob {

namespace {

// Extensions the system's decoders read directly, so a cut export never
// needs a proxy for them.
bool isDirectlyExportable(const QUrl &source)
{
    static const QSet<QString> extensions{
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("m4a"), QStringLiteral("mp3"),
        QStringLiteral("wav"), QStringLiteral("aac"), QStringLiteral("aif"), QStringLiteral("aiff"),
    };
    return extensions.contains(lowerExtension(source.toLocalFile()));
}

// Nothing to report: the job was cancelled between stages and ends as
// cancelled whatever this says.
TranscodeResult cancelledBetweenStages()
{
    return TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::exportFailed({})));
}

} // namespace

QThreadPool &editJobPool()
{
    static auto *const pool = [] {
        auto *created = new QThreadPool;
        created->setObjectName(QStringLiteral("QueueEditJobs"));
        created->setMaxThreadCount(2);
        return created;
    }();
    return *pool;
}

TranscodeResult runEditJob(const EditJobRun &run)
{
    if (OutputLocations::refersToSameFile(run.source, run.destination)) {
        return TranscodeResult::failed(TranscodeFailure::transcode(
            TranscodeError::unsupported(localizedMessage("输出路径不能和源文件相同，请选择另一个位置或文件名"))));
    }

    MediaCompatibility::Source exportSource{run.source, false};
    std::optional<QUrl> leasedProxy;
    if (!isDirectlyExportable(run.source)) {
        MediaMetadata metadata;
        try {
            metadata = run.probe(run.source);
        } catch (...) {
            // The first probe's failure is not reported; the fallback's is.
            metadata = run.probeFallback(run.source);
        }
        switch (MediaCompatibility::access(metadata)) {
        case MediaCompatibility::DecoderAccess::direct:
            break;
        case MediaCompatibility::DecoderAccess::unsupported:
            throw MediaCompatibility::CompatibilityError::unsupported(metadata.videoCodec);
        case MediaCompatibility::DecoderAccess::remux: {
            // The cut export runs on ffmpeg, which reads such a source as it
            // is; a stream-copied proxy is only taken when a cache offers one.
            if (!run.proxies)
                break;
            if (run.cancelled->load())
                return cancelledBetweenStages();
            QFuture<QUrl> proxy = run.proxies->proxyForExport(run.source, metadata, run.onHandle);
            try {
                const QUrl proxyURL = proxy.result(); // rethrows the cache's error
                leasedProxy = proxyURL;
                exportSource = {proxyURL, true};
            } catch (...) {
                if (run.cancelled->load())
                    return cancelledBetweenStages();
                // A stand-in the proxy's container cannot carry (VP8 in MP4…)
                // is no reason to fail: ffmpeg reads the source itself.
                run.log(KlemvoLogger::Level::note,
                        QStringLiteral("job ") + run.shortID + QStringLiteral(" 代理不可用，直接读取源文件"));
            }
            break;
        }
        }
    }

    TranscodeResult result;
    if (run.cancelled->load()) {
        result = cancelledBetweenStages();
    } else if (!run.exportEditPlan) {
        run.log(KlemvoLogger::Level::error, QStringLiteral("job ") + run.shortID + QStringLiteral(" 无法导出：剪辑导出不可用"));
        result = TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::exportFailed({})));
    } else {
        try {
            result = run.exportEditPlan(exportSource, run.destination, run.plan, run.optimizeForStreaming,
                                        run.onHandle, run.onProgress)
                         .result();
        } catch (...) {
            if (leasedProxy)
                run.proxies->releaseExport(*leasedProxy);
            throw;
        }
    }
    if (leasedProxy)
        run.proxies->releaseExport(*leasedProxy);
    return result;
}

} // namespace queueeditjob
