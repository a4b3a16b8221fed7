#pragma once

#include "media/AudioTrackInfo.h"
#include "media/MediaItem.h"
#include "transcode/engine/CompressionEstimator.h"
#include "transcode/engine/VideoEncoder.h"
#include "media/RemuxCapability.h"
#include "convert/ConvertPlanInputs.h"
#include "convert/ConvertRowBadge.h"

#include <QList>
#include <QString>

#include <optional>

class TranscodeEngine;

// What converting one file under the current settings would do, one record
// per processing mode. Built by pure functions from the file and the
// settings; problems are texts in the plan, never failures. Plans are
// rebuilt whenever they are shown and never stored.

// A lossless remux into another container.
struct ConvertRemuxPlan {
    RemuxCapability capability;
    QList<AudioTrackInfo> includedAudioTracks;
    QList<int> streamIndices; // video, kept audio, kept subtitles
    bool isRedundantSameContainerCopy = false;
    int droppedSubtitleCount = 0;
    std::optional<QString> subtitleNotice; // exactly when subtitles are dropped
    bool isMetadataPending = false;

    static ConvertRemuxPlan make(const MediaItem &item, const QString &container,
                                 const ConvertRemuxAudioSelection &audioSelection, const TranscodeEngine &engine);

    QList<ConvertRowBadge> badges() const;

    bool operator==(const ConvertRemuxPlan &) const = default;
};

// A compression.
struct ConvertReencodePlan {
    // What becomes of a file that a size cap leaves as it is.
    enum class WithinCap {
        no,          // compressed to its target
        copyStreams, // its picture and sound copied into the container
        ownBitrate,  // re-encoded into the chosen codec at its own bitrate, held to the cap (its streams
                     // are not what was chosen, the container cannot take them, or a new height)
    };

    CompressionEstimator::Estimate estimate;
    qint64 originalBytes = 0;
    bool isMetadataPending = false;
    std::optional<QString> blockedReason; // the export skips the file
    WithinCap withinCap = WithinCap::no;
    QList<int> copiedStreams;    // for copyStreams: the picture, then every sound
    std::optional<qint64> largestOutputBytes; // for ownBitrate: the cap the output is held to
    std::optional<QString> note; // why a file within its cap is kept at its size
    // The source's subtitle tracks the container cannot hold, which the
    // output goes without; the others go along (text as "mov_text" in MP4).
    int droppedSubtitleCount = 0;
    std::optional<QString> subtitleNotice; // exactly when subtitles are dropped

    // `encoder`, `container` and `engine` decide whether a file within its
    // cap can be copied as it is.
    static ConvertReencodePlan make(const MediaItem &item, const ConvertReencodeTarget &target,
                                    std::optional<int> targetHeight, VideoEncoder encoder,
                                    const QString &container, const TranscodeEngine &engine);

    QList<ConvertRowBadge> badges() const;
};

// One audio track written to an audio file.
struct ConvertAudioExtractPlan {
    std::optional<AudioTrackInfo> track;
    std::optional<QString> outputExtension; // without the dot
    bool isMetadataPending = false;
    std::optional<QString> blockedReason;

    // `formatExtension` none: copy the track as it is.
    static ConvertAudioExtractPlan make(const MediaItem &item, const ConvertAudioTrackPick &pick,
                                        const std::optional<QString> &formatExtension);

    QList<ConvertRowBadge> badges() const;

    bool operator==(const ConvertAudioExtractPlan &) const = default;
};

// The figures of a batch of re-encode plans, over the convertible ones.
struct ConvertReencodeBatchSummary {
    int convertibleCount = 0;
    int skippedCount = 0;
    int riskyCount = 0;
    qint64 originalTotalBytes = 0;
    qint64 estimatedTotalBytes = 0;
    qint64 savedPercent = 0;

    static ConvertReencodeBatchSummary make(const QList<ConvertReencodePlan> &plans);

    bool operator==(const ConvertReencodeBatchSummary &) const = default;
};
