#pragma once

#include "transcode/engine/OutputCheck.h"
#include "transcode/engine/SubtitleStreamWriting.h"
#include "transcode/engine/TranscodeEngine.h"
#include "transcode/engine/VideoEncoderSelector.h"

#include <QThreadPool>

struct SubtitleSoftPlan;

// The engine on the `ffmpeg` and `ffprobe` executables. Every run writes
// into a hidden partial file beside the destination and moves it into place
// only when ffmpeg succeeded; a failed or cancelled run sends the partial
// file to the Trash and leaves whatever stood at the destination alone.
class FFmpegTranscodeEngine final : public TranscodeEngine {
public:
    // Where the executables are (nothing when one is missing), and the
    // in-process reader of a file's HEVC video streams (nothing when it
    // cannot read the file; ffprobe is asked then).
    struct Tools {
        std::function<std::optional<QString>()> ffmpeg;
        std::function<std::optional<QString>()> ffprobe;
        std::function<std::optional<QList<int>>(const QString &path)> hevcStreams;
        static Tools application();
    };

    explicit FFmpegTranscodeEngine(Tools tools = Tools::application(),
                                   std::shared_ptr<VideoEncoderSelector> encoders =
                                       std::make_shared<ProbingVideoEncoderSelector>());
    ~FFmpegTranscodeEngine() override;

    // The application's engine, made once on first use (from any thread),
    // with the application's executables and the hardware encoder probe.
    static std::shared_ptr<TranscodeEngine> shared();
    // The same object, for the operations outside the interface.
    static FFmpegTranscodeEngine &sharedInstance();

    // The encoder choice this engine uses; other exports share it so the
    // hardware probe runs once per process.
    const std::shared_ptr<VideoEncoderSelector> &encoderSelector() const { return encoders_; }

    const QSet<QString> &readableExtensions() const override;
    const QSet<QString> &writableContainers() const;
    RemuxCapability remuxCapability(const std::optional<QString> &videoCodec, const QStringList &audioCodecs,
                                    const QString &container) const override;
    bool supportsSubtitleCodec(const QString &codec, const QString &container) const override;

    QFuture<TranscodeResult> remux(const QUrl &source, const QUrl &destination, const QList<int> &streamIndices,
                                   const std::optional<ConvertTimeRange> &timeRange, bool optimizeForStreaming,
                                   HandleCallback onHandle, ProgressCallback onProgress) override;
    QFuture<TranscodeResult> compress(const QUrl &source, const QUrl &destination, int videoBitrateKbps,
                                      std::optional<int> targetHeight, VideoEncoder encoder,
                                      bool optimizeForStreaming, HandleCallback onHandle,
                                      ProgressCallback onProgress,
                                      std::optional<qint64> largestOutputBytes = std::nullopt) override;
    QFuture<TranscodeResult> extractAudio(const QUrl &source, const QUrl &destination, int audioStreamIndex,
                                          const AudioExportFormat &format, HandleCallback onHandle,
                                          ProgressCallback onProgress) override;

    // Adds the plan's cues as the output's only subtitle track, copying
    // picture and sound. `container` decides the subtitle codec.
    QFuture<TranscodeResult> muxSoftSubtitles(const QUrl &source, const QUrl &destination,
                                              const SubtitleSoftPlan &plan, const QString &container,
                                              bool optimizeForStreaming, HandleCallback onHandle,
                                              ProgressCallback onProgress);

    // The same operations, blocking the calling thread (a worker thread,
    // never the main thread).
    TranscodeResult runRemux(const QUrl &source, const QUrl &destination, const QList<int> &streamIndices,
                             const std::optional<ConvertTimeRange> &timeRange, bool optimizeForStreaming,
                             const HandleCallback &onHandle, const ProgressCallback &onProgress);
    TranscodeResult runCompress(const QUrl &source, const QUrl &destination, int videoBitrateKbps,
                                std::optional<int> targetHeight, VideoEncoder encoder, bool optimizeForStreaming,
                                const HandleCallback &onHandle, const ProgressCallback &onProgress,
                                std::optional<qint64> largestOutputBytes = std::nullopt);
    TranscodeResult runExtractAudio(const QUrl &source, const QUrl &destination, int audioStreamIndex,
                                    const AudioExportFormat &format, const HandleCallback &onHandle,
                                    const ProgressCallback &onProgress);
    TranscodeResult runMuxSoftSubtitles(const QUrl &source, const QUrl &destination, const SubtitleSoftPlan &plan,
                                        const QString &container, bool optimizeForStreaming,
                                        const HandleCallback &onHandle, const ProgressCallback &onProgress);

    // The input indices of the source's HEVC video streams: read in-process,
    // else by ffprobe; empty when neither can tell. Never fails.
    QList<int> probeVideoStreams(const QString &sourcePath) const;

    // ---- command lines (pure) ----

    struct TimeRangeArguments {
        QStringList beforeInput;
        QStringList afterStreams;
    };
    static TimeRangeArguments timeRangeArguments(const std::optional<ConvertTimeRange> &timeRange);
    static QList<int> parseHEVCStreamIndices(const QString &ffprobeOutput);
    // Output positions whose stream gets the "hvc1" tag.
    static QList<int> hvc1TagArguments(const QList<int> &hevcStreams, const QList<int> &streamIndices);
    static LocalizedMessage failureMessage(const QString &standardError);
    // The known cause ffmpeg names in its error output (a full disk, a
    // missing permission …); nothing when it names none.
    static std::optional<LocalizedMessage> knownFailureCause(const QString &standardError);
    // Why a compression that grew the file, or kept its size, was dropped.
    static LocalizedMessage notSmallerMessage();
    // Why a re-encode allowed up to a size (a file within its cap) that came
    // out above it was dropped.
    static LocalizedMessage aboveLimitMessage(qint64 writtenBytes, qint64 largestBytes);
    static QStringList hevcProbeArguments(const QString &sourcePath);
    static bool wantsFastStart(bool optimizeForStreaming, const QString &destinationPath);
    static bool wantsHEVCTags(const QString &destinationPath);

    // `output` is what names the file written: "-f" muxer and the path.
    // An output stream written other than by copying it: its position in
    // the output and the encoder ("mov_text" for text subtitles in MP4).
    struct OutputCodec {
        int position = 0;
        QString codec;
        bool operator==(const OutputCodec &) const = default;
    };
    static QStringList remuxArguments(const QString &sourcePath, const QStringList &output,
                                      const QList<int> &streamIndices,
                                      const std::optional<ConvertTimeRange> &timeRange,
                                      const QList<int> &hevcTagPositions, bool fastStart,
                                      const QList<OutputCodec> &rewritten = {});
    // `subtitles`: the source's subtitle streams the output keeps, after
    // the picture and the sound, each written with its codec.
    static QStringList compressArguments(const QString &sourcePath, const QStringList &output, int videoBitrateKbps,
                                         std::optional<int> targetHeight, const VideoEncoderProfile &encoder,
                                         bool fastStart, bool audioOnly = false, int audioTracks = 1,
                                         bool hvc1Tag = false,
                                         const QList<SubtitleStreamWriting::Kept> &subtitles = {});
    static QStringList audioExtractionArguments(const QString &sourcePath, const QStringList &output,
                                                int audioStreamIndex, const AudioExportFormat &format);
    static QStringList softSubtitleArguments(const QString &sourcePath, const QString &subtitlePath,
                                             const QStringList &output, const QString &container, bool fastStart,
                                             const QList<int> &hevcTagPositions = {});

private:
    // What every run starts from: the ffmpeg to run, and both files' paths
    // as the file system spells them.
    struct RunStart {
        QString ffmpeg;
        QString sourcePath;
        QString destinationPath;
    };
    // The shared prologue: ffmpeg located, the destination is not the
    // source, the source is no outside media; fills `start` when it holds.
    std::optional<TranscodeFailure> prepare(const QUrl &source, const QUrl &destination, RunStart *start) const;
    // Runs ffmpeg into the partial file and finishes: commit when ffmpeg
    // succeeded and the output holds what `expected` asks, else delete.
    // A compression's output is weighed too: not smaller than the source
    // (above the largest size allowed, when one is) is a failure, far above
    // its plan a success with a notice.
    struct SizePlan {
        qint64 sourceBytes = 0;
        qint64 plannedBytes = 0;
        std::optional<qint64> largestBytes;
    };
    TranscodeResult runIntoDestination(const QString &ffmpeg, const QStringList &arguments,
                                       class PartialOutputFile &partial, const OutputCheck::Shape &expected,
                                       const HandleCallback &onHandle, const ProgressCallback &onProgress,
                                       const std::optional<SizePlan> &sizePlan = std::nullopt) const;

    Tools tools_;
    std::shared_ptr<VideoEncoderSelector> encoders_;
    // Last, so it is destroyed first: waiting for running work while the
    // members it uses still exist.
    QThreadPool pool_;
};
