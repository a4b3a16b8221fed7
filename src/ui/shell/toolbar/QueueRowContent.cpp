// The texts and choices of a queue row, derived from its job.
#include "ui/shell/toolbar/QueueRow.h"

#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "services/Overloaded.h"
#include "transcode/queue/LeftOutStreams.h"

namespace {

// The format names are fixed text; only the passthrough case is a phrase of its own and goes
// through localization.
QString audioFormatLabel(const AudioExportFormat &format)
{
    switch (format.kind) {
    case AudioExportFormat::Kind::aac:
        return QStringLiteral("M4A (AAC)");
    case AudioExportFormat::Kind::mp3:
        return QStringLiteral("MP3");
    case AudioExportFormat::Kind::wav:
        return QStringLiteral("WAV");
    case AudioExportFormat::Kind::flac:
        return QStringLiteral("FLAC");
    case AudioExportFormat::Kind::alac:
        return QStringLiteral("ALAC (M4A)");
    case AudioExportFormat::Kind::passthrough:
        return localized("原样提取");
    }
    // Reached only when `kind` holds a value outside the enumerators. The switch has no default
    // case, so a compiler that checks switches can point out a newly added kind.
    return {};
}

// Pairs a kind with its icon and tooltip, so `actions` only has to choose kinds and their order.
// The symbol name is a fixed key, while the tooltip is looked up on each call.
QueueRow::Action action(QueueRow::ActionKind kind)
{
    switch (kind) {
    case QueueRow::ActionKind::pause:
        return {kind, QStringLiteral("pause.fill"), localized("暂停")};
    case QueueRow::ActionKind::resume:
        return {kind, QStringLiteral("play.fill"), localized("继续")};
    case QueueRow::ActionKind::cancel:
        return {kind, QStringLiteral("xmark"), localized("取消")};
    case QueueRow::ActionKind::reveal:
        return {kind, QStringLiteral("folder"), localized("在文件管理器中显示")};
    case QueueRow::ActionKind::retry:
        return {kind, QStringLiteral("arrow.clockwise"), localized("重试")};
    case QueueRow::ActionKind::remove:
        return {kind, QStringLiteral("trash"), localized("移除")};
    }
    return {};
}

} // namespace

// Visits the status variant with one lambda for each alternative. There is no catch-all, so a
// status added to the variant stops the build here until it gets a badge. The colour is given as a
// member of the palette, not as a finished colour. Queued and cancelled jobs share one colour, so
// only the text tells them apart.
QueueRow::StatusBadge QueueRow::statusBadge(const TranscodeJobStatus &status)
{
    return std::visit(Overloaded{
                          [](const TranscodeJobStatus::Queued &) {
                              return StatusBadge{localized("等待中"), &ThemePalette::textTertiary};
                          },
                          [](const TranscodeJobStatus::Running &) {
                              return StatusBadge{localized("进行中"), &ThemePalette::accent};
                          },
                          [](const TranscodeJobStatus::Paused &) {
                              return StatusBadge{localized("已暂停"), &ThemePalette::warning};
                          },
                          [](const TranscodeJobStatus::Succeeded &) {
                              return StatusBadge{localized("成功"), &ThemePalette::success};
                          },
                          [](const TranscodeJobStatus::Failed &) {
                              return StatusBadge{localized("失败"), &ThemePalette::danger};
                          },
                          [](const TranscodeJobStatus::Cancelled &) {
                              return StatusBadge{localized("已取消"), &ThemePalette::textTertiary};
                          },
                      },
                      status.value);
}

namespace {

// A plan that keeps every second of its source as it is: only what it
// burns in changes the picture.
bool keepsWholeSource(const EditExportPlan &plan, std::optional<double> sourceDuration)
{
    // Cut points rarely match the source's length exactly, so both ends may be off by this much.
    // With a source of 60.0, a range of 0.03 to 59.96 still counts as whole (59.96 >= 59.95),
    // while one ending at 59.90 is a cut.
    constexpr double tolerance = 0.05;
    // An unknown duration gives false, because nothing then shows that the range reaches the end.
    // Two or more ranges also give false, even if they touch. A changed volume or muting counts as
    // an edit as well.
    return sourceDuration && plan.keptRanges.size() == 1 && plan.keptRanges.first().start <= tolerance
        && plan.keptRanges.first().end >= *sourceDuration - tolerance && plan.volume == 1.0 && !plan.isMuted;
}

} // namespace

// Builds one line from the operation alone, without looking at the job's status. `sourceDuration`
// matters only to an edit that burns in subtitles; the other operations ignore it.
QString QueueRow::operationSummary(const TranscodeOperation &operation, std::optional<double> sourceDuration)
{
    // Each lambda names QString as its return type because std::visit needs the same type from all
    // alternatives.
    return std::visit(
        Overloaded{
            [](const TranscodeOperation::Remux &remux) -> QString {
                QString text = localizedFormat("无损直通 → %1$@", {remux.container.toUpper()});
                // Without a time range the remux takes the whole source, and the line ends at the
                // container.
                if (remux.timeRange) {
                    text += localizedFormat(" · 裁剪 %1$@–%2$@",
                                            {formatDuration(remux.timeRange->start), formatDuration(remux.timeRange->end)});
                }
                return text;
            },
            [](const TranscodeOperation::Compress &compress) -> QString {
                const QString encoder =
                    VideoEncoders::displayName(compress.videoEncoder);
                // For an mp4 at 2500 kbps with a target height of 720, the line reads container
                // MP4, the encoder's display name, 2500 kbps, and then "720p" from the step below.
                QString text = localizedFormat("压缩 → %1$@ · %2$@ · %3$@ kbps",
                                               {compress.container.toUpper(), encoder,
                                                QString::number(compress.videoBitrateKbps)});
                // Tests whether a height was set; without one the line says nothing about the
                // picture size.
                if (compress.targetHeight)
                    text += QStringLiteral(" · ") + QString::number(*compress.targetHeight) + QStringLiteral("p");
                return text;
            },
            [](const TranscodeOperation::AudioExtract &extract) -> QString {
                return localized("提取音频 → ") + audioFormatLabel(extract.format);
            },
            [sourceDuration](const TranscodeOperation::Edit &edit) -> QString {
                const QString container = edit.container.toUpper();
                // Without a burn the label is the plain cut export, however much of the source is
                // kept, so `keepsWholeSource` is not asked.
                if (!edit.plan.subtitleBurn)
                    return localizedFormat("剪辑导出 → %1$@", {container});
                return keepsWholeSource(edit.plan, sourceDuration) ? localizedFormat("字幕烧录 → %1$@", {container})
                                                                   : localizedFormat("剪辑 + 字幕烧录 → %1$@", {container});
            },
            [](const TranscodeOperation::Subtitle &subtitle) -> QString {
                return localizedFormat("软字幕封装 → %1$@", {subtitle.container.toUpper()});
            },
        },
        operation.value);
}

// Returns a line only when all the figures exist: the job is a compression, it succeeded, its
// output size was recorded, and the source's size is known. If one is lacking there is nothing to
// compare, and the caller gets nullopt.
std::optional<QString> QueueRow::compressionResultLine(const TranscodeJob &job)
{
    if (!job.operation().as<TranscodeOperation::Compress>())
        return std::nullopt;
    const auto *succeeded = job.status().as<TranscodeJobStatus::Succeeded>();
    if (!succeeded || !succeeded->fileSize)
        return std::nullopt;
    const std::optional<MediaMetadata> &metadata = job.sourceItem().metadata;
    // A size of zero or less cannot be the base of a percentage, so it is treated like missing
    // metadata.
    if (!metadata || metadata->fileSize <= 0)
        return std::nullopt;
    // Both sizes are signed, so an output that grew gives a negative difference, such as 100 - 120
    // = -20, and not a huge unsigned number.
    const qint64 source = metadata->fileSize;
    const qint64 output = *succeeded->fileSize;
    // fileSizeText shows a dash below one byte: an output larger than its
    // source shows a dash as its saving.
    return localizedFormat("%1$@ → 实际 %2$@ · 实际节省 %3$@（%4$@%%）",
                           {fileSizeText(source), fileSizeText(output), fileSizeText(source - output),
                            QString::number(QueueManager::savedPercent(source, output))});
}

// Only the succeeded status is asked for a notice, so a job in any other state gives nullopt here.
std::optional<QString> QueueRow::noticeLine(const TranscodeJob &job)
{
    const auto *succeeded = job.status().as<TranscodeJobStatus::Succeeded>();
    if (!succeeded || succeeded->notice.isEmpty())
        return std::nullopt;
    return succeeded->notice.text();
}

// Worked out from the operation and the source's metadata, not from the status, so the line can be
// given before the job has run.
std::optional<QString> QueueRow::leftOutLine(const TranscodeJob &job)
{
    const LocalizedMessage left = LeftOutStreams::notice(job.operation(), job.sourceItem().metadata);
    if (left.isEmpty())
        return std::nullopt;
    return left.text();
}

// The status picks the set, and the operation narrows it for running jobs. Unfinished jobs offer
// cancel, finished ones offer remove, so the two never appear together. Retry is offered for a
// failure only, not after a cancellation.
QList<QueueRow::Action> QueueRow::actions(const TranscodeJob &job)
{
    // `as` gives a null pointer when the operation is of another kind, so this is true for edits
    // alone.
    const bool isCutExport = job.operation().as<TranscodeOperation::Edit>() != nullptr;
    return std::visit(Overloaded{
                          [](const TranscodeJobStatus::Queued &) { return QList<Action>{action(ActionKind::cancel)}; },
                          [isCutExport](const TranscodeJobStatus::Running &) {
                              // A cut export cannot be suspended.
                              if (isCutExport)
                                  return QList<Action>{action(ActionKind::cancel)};
                              return QList<Action>{action(ActionKind::pause), action(ActionKind::cancel)};
                          },
                          [](const TranscodeJobStatus::Paused &) {
                              return QList<Action>{action(ActionKind::resume), action(ActionKind::cancel)};
                          },
                          [](const TranscodeJobStatus::Succeeded &) {
                              return QList<Action>{action(ActionKind::reveal), action(ActionKind::remove)};
                          },
                          [](const TranscodeJobStatus::Failed &) {
                              return QList<Action>{action(ActionKind::retry), action(ActionKind::remove)};
                          },
                          [](const TranscodeJobStatus::Cancelled &) {
                              return QList<Action>{action(ActionKind::remove)};
                          },
                      },
                      job.status().value);
}

// The cast drops the fraction and does not round: 0.426 gives "42%", and 0.999 gives "99%", so
// "100%" does not show before progress reaches 1.
QString QueueRow::percentText(double progress)
{
    return QString::number(qint64(progress * 100)) + QStringLiteral("%");
}

// Two decimals with a point as separator, whatever the locale: 1.254 gives "· 1.25x".
QString QueueRow::speedText(double speedFactor)
{
    return QStringLiteral("· ") + QString::asprintf("%.2f", speedFactor) + QStringLiteral("x");
}
