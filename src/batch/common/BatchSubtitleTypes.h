#pragma once

#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/SubtitleEmphasisStyle.h"
#include "subtitles/text/SubtitleFontChoice.h"
#include "services/LocalizedMessage.h"
#include "transcode/common/PinnedOutputFolders.h"
#include "translation/TranslationProviderID.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <set>

// The plain values of the batch pipeline: one video of the list and where it
// stands, every setting of a batch, and the description and outcome of a
// run. All are copyable and compare field by field.

// A file at one of an item's output names that the batch did not write:
// left as it is, and the item stopped, until the user says to replace it.
// Kept by its identity, so what the user agrees to replace is the file
// that was found, not whatever stands under the name by then.
struct BatchTakenName {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    // A freed inode is soon given to the next new file: its size and its
    // last change tell a file put there since from the one found.
    qint64 size = 0;
    qint64 changedNanoseconds = 0;
    // The file at `path` now (not followed through a link); none when
    // nothing is there.
    static std::optional<BatchTakenName> at(const QString &path);
    friend bool operator==(const BatchTakenName &, const BatchTakenName &) = default;
};

// A folder as the list took it: its path then and the directory it was.
struct BatchFolderPin {
    QString path;
    PinnedOutputFolders::Identity identity;
    friend bool operator==(const BatchFolderPin &, const BatchFolderPin &) = default;
};

// Where one video of the batch list stands.
struct BatchSubtitleStage {
    enum class Kind { pendingSRT, generatingSRT, srtReady, translating, translated, burning, done, failed };

    Kind kind = Kind::pendingSRT;
    // The user-facing reason, only for failed: kept as what happened and
    // written in the interface language whenever it is shown.
    LocalizedMessage message;
    // Only for failed: the user's file at an output name that stopped the
    // item, which the row offers to replace.
    std::optional<BatchTakenName> takenName;

    BatchSubtitleStage(Kind kind = Kind::pendingSRT) : kind(kind) {} // NOLINT: a stage is its kind
    // Outside text (a file name, ffmpeg's words) comes in through
    // verbatimMessage; our own texts are never finished before they are
    // shown.
    static BatchSubtitleStage failed(const LocalizedMessage &message);
    static BatchSubtitleStage failed(const LocalizedMessage &message, const std::optional<BatchTakenName> &taken);

    bool isFailed() const { return kind == Kind::failed; }
    // Recognition, preparing or burning is under way on the item.
    bool isBusy() const;
    // "srtReady", or failed("why") for a failure: the form log lines use.
    QString debugText() const;

    // Two failures are alike when they read alike.
    friend bool operator==(const BatchSubtitleStage &left, const BatchSubtitleStage &right)
    {
        return left.kind == right.kind
               && (left.kind != Kind::failed
                   || ((left.message == right.message || left.message.text() == right.message.text())
                       && left.takenName == right.takenName));
    }
};

// A short label on an item's row and the explanation shown on demand, both
// written in the interface language whenever they are shown.
struct BatchContainerNote {
    LocalizedMessage badge;
    LocalizedMessage detail;

    BatchContainerNote() = default;
    BatchContainerNote(LocalizedMessage badge, LocalizedMessage detail)
        : badge(std::move(badge)), detail(std::move(detail))
    {
    }
    // Alike when they read alike.
    friend bool operator==(const BatchContainerNote &left, const BatchContainerNote &right)
    {
        return (left.badge == right.badge || left.badge.text() == right.badge.text())
               && (left.detail == right.detail || left.detail.text() == right.detail.text());
    }
};

// Blocks of a subtitle file a run read that gave no cue: everything made
// from the file goes without them.
struct BatchUnreadBlocks {
    LocalizedMessage source; // the file's name, or the words for the video's own track
    qsizetype count = 0;
    // Cues of the file that end before they start: nothing made from it
    // shows them.
    qsizetype endsBeforeStart = 0;
    friend bool operator==(const BatchUnreadBlocks &, const BatchUnreadBlocks &) = default;
};

// An additional subtitle a run made but did not write, as a file the batch
// did not write holds its name: its line in the row's note, the file found
// there, and the text it would have written, for the row's offer to
// replace that file.
struct BatchRefusedExport {
    LocalizedMessage line;
    BatchTakenName taken;
    QString text;
    friend bool operator==(const BatchRefusedExport &, const BatchRefusedExport &) = default;
};

// One video of the batch list. Its identity everywhere is relativePath.
struct BatchSubtitleItem {
    QUrl url;
    QString relativePath;
    double durationSeconds = 0;
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    BatchSubtitleStage stage;
    bool isExternal = false;
    // Another video of the same name without extension sits in the same
    // folder (clip.mp4 beside clip.mov): outputs are then named after the
    // whole file name, so the two never share an output.
    bool namesOutputsByFileName = false;
    // Another item of the list would write a file of the same name under
    // this item's usual output name: 1 names the outputs after the whole
    // file name instead, 2, 3 … add "-2", "-3" … to that.
    int outputNameClash = 0;
    // Why translation was skipped and the language the text already is in,
    // written in the interface language whenever they are shown.
    std::optional<LocalizedMessage> skipNote;
    std::optional<LocalizedMessage> skipLanguageName;
    std::optional<BatchContainerNote> containerNote;
    std::optional<BatchContainerNote> originalSRTNote;
    std::optional<BatchContainerNote> exportNote;
    // What the note lists, and those of them a user's file stopped.
    QList<LocalizedMessage> exportFailures;
    QList<BatchRefusedExport> refusedExports;
    std::optional<BatchContainerNote> conversionNote;
    // What the last preparing could not read of the original subtitle, and
    // the last burn of the subtitle it burned.
    std::optional<BatchUnreadBlocks> unreadOriginalBlocks;
    std::optional<BatchUnreadBlocks> unreadBurnedBlocks;
    // What the last burn noted of the video it wrote (a length it could
    // not check): the video is there, the user should look at it.
    std::optional<BatchContainerNote> burnNote;
    // The video's folder, and for a video added by itself the file, as the
    // list took them (BatchSourcePins): nothing is read or written for the
    // item once its path leads elsewhere. None for an item made otherwise.
    std::optional<PinnedOutputFolders::Identity> folderIdentity;
    std::optional<PinnedOutputFolders::Identity> fileIdentity;
    // The folder of a subtitle handed in with the video from another
    // folder, as the list took it.
    std::optional<BatchFolderPin> subtitleFolderPin;

    const QString &id() const { return relativePath; }
    // The row's word on the two above; none when everything was read.
    std::optional<BatchContainerNote> unreadBlocksNote() const;
    bool hasKnownSize() const { return pixelWidth >= 1 && pixelHeight >= 1; }
    // Portrait only with a known size; an unknown size lays out as landscape.
    bool isPortrait() const { return hasKnownSize() && pixelWidth < pixelHeight; }
    // "1920×1080", or "尺寸未知" when the width is unknown.
    QString resolutionLabel() const;

    // The item changes the run phases apply through the manager's logged update.
    void setLanguageSkip(const std::optional<LocalizedMessage> &note,
                         const std::optional<LocalizedMessage> &languageName);
    // The subtitle is made; `failures` name the additional ones that were
    // not written, `refused` those of them a user's file stopped.
    void markTranslated(const QList<LocalizedMessage> &failures = {}, const QList<BatchRefusedExport> &refused = {});
    // The refused additional subtitle at `path` is written now: off the note.
    void forgetRefusedExport(const QString &path);
    void markFailed(const LocalizedMessage &errorDescription);
    void markFailed(const LocalizedMessage &label, const LocalizedMessage &errorDescription);
    void markNoPlaceForSubtitle();
    void markNoPlaceForVideo();
    void markSubtitleWriteFailed(const LocalizedMessage &errorDescription);
    void markTranslationOutputUnwritable(const LocalizedMessage &errorDescription);
    // A same-name subtitle lies beside the video but cannot be read (for
    // `reason`, a short phrase): the note that says so, and, for a video
    // that waits for recognition, the failure that keeps it from being
    // recognised into that file's name.
    void markSiblingSubtitleUnreadable(const QString &fileName, const LocalizedMessage &reason);

    friend bool operator==(const BatchSubtitleItem &, const BatchSubtitleItem &) = default;
};

// The burn layout of one orientation.
struct BatchSubtitleLayout {
    double fontSize = 28;
    double verticalPosition = 0.04; // from the bottom edge, as a fraction of the height
    SentenceSplitter::Tier splitTier = SentenceSplitter::Tier::original;
    std::optional<int> maxCharsPerCue; // nothing: no limit
    friend bool operator==(const BatchSubtitleLayout &, const BatchSubtitleLayout &) = default;
};

// The option enumerations; each one's raw value is its Chinese label
// (BatchOptions.h).
enum class BatchSubtitleSourcePreference { automatic, preferEmbedded };
enum class BatchProcessingOrder { listed, durationAscending };
enum class BatchSplitTiming { beforeTranslation, afterTranslation };
enum class BatchOutputContainer { mp4, followSource };
enum class BatchNamingStyle { chineseSuffix, languageTag };
enum class BatchOutputLocation { subfolder, sourceFolder };
enum class BatchVideoQuality { high, balanced, small };
enum class VideoOrientation { landscape, portrait };

// Every setting of a batch run. The list keeps the subtitle content and the
// emphasis across launches (BatchStoredChoices); the rest start from these
// defaults at each launch.
struct BatchSubtitleStyle {
    BatchSubtitleLayout landscape{28, 0.04, SentenceSplitter::Tier::original, std::nullopt};
    BatchSubtitleLayout portrait{18, 0.06, SentenceSplitter::Tier::original, 14};
    BatchSubtitleSourcePreference subtitleSource = BatchSubtitleSourcePreference::automatic;
    BatchProcessingOrder processingOrder = BatchProcessingOrder::listed;
    std::optional<double> minimumDurationSeconds;
    TranslationProviderID translationProviderID = TranslationProviderID::deepL;
    QString targetLanguageName = defaultTargetLanguageName();
    ChineseScriptConversion::Mode chineseScriptMode = ChineseScriptConversion::Mode::glyphOnly;
    BilingualDisplayMode subtitleMode = BilingualDisplayMode::translatedOnly;
    BatchSplitTiming splitTiming = BatchSplitTiming::beforeTranslation;
    BatchOutputContainer outputContainer = BatchOutputContainer::mp4;
    BatchNamingStyle namingStyle = BatchNamingStyle::chineseSuffix;
    BatchOutputLocation outputLocation = BatchOutputLocation::subfolder;
    SubtitleFontChoice fontChoice = SubtitleFontChoice::bundled;
    SubtitleEmphasisStyle emphasis = SubtitleEmphasisStyle::whiteShadow;
    BatchVideoQuality videoQuality = BatchVideoQuality::balanced;
    std::set<BilingualDisplayMode> additionalSRTModes; // extra subtitle files beside the main one

    // The display name of the first target-language row (Simplified Chinese).
    static QString defaultTargetLanguageName();

    // The mode really produced: splitting after translation cannot keep two
    // texts aligned, so the bilingual modes become translated-only.
    BilingualDisplayMode effectiveSubtitleMode() const;
    // Glyphs only toward a Chinese target: every document's translation
    // stays on this computer, no service made, no key read, whatever the
    // documents hold.
    bool convertsCharactersOnly() const;
    bool allowsAdditionalSRTMode(BilingualDisplayMode mode) const;
    std::set<BilingualDisplayMode> effectiveAdditionalSRTModes() const;
    // The layout of an item's orientation.
    const BatchSubtitleLayout &layout(const BatchSubtitleItem &item) const
    {
        return item.isPortrait() ? portrait : landscape;
    }

    friend bool operator==(const BatchSubtitleStyle &, const BatchSubtitleStyle &) = default;
};

enum class BatchRunPhase { recognize, prepare, burn };

struct BatchRunPlan {
    struct Phase {
        BatchRunPhase phase = BatchRunPhase::recognize;
        QSet<QString> members; // item relative paths
        friend bool operator==(const Phase &, const Phase &) = default;
    };
    QList<Phase> phases; // in run order
    bool translates = true;
    friend bool operator==(const BatchRunPlan &, const BatchRunPlan &) = default;
};

struct BatchRunProgress {
    struct Row {
        BatchRunPhase phase = BatchRunPhase::recognize;
        int done = 0;
        int total = 0;
        friend bool operator==(const Row &, const Row &) = default;
    };
    QList<Row> rows; // one per phase of the plan, in plan order
    bool translates = true;
    friend bool operator==(const BatchRunProgress &, const BatchRunProgress &) = default;
};

struct BatchRunSummary {
    int finished = 0;
    int failed = 0;
    int skippedByLanguage = 0;
    int translatedCharacters = 0;
    double elapsedSeconds = 0;
    bool wasStopped = false;
    std::optional<QString> outputFolderName;
    // What the run wrote and where: subtitle files (recognised, finished
    // and extra forms), burned videos, and the places they went to (the
    // output folder's path, or the words for "beside the source videos").
    int subtitleFilesWritten = 0;
    int videosWritten = 0;
    QList<LocalizedMessage> outputPlaces;
    // Blocks of the subtitle files the run read that gave no cue, and the
    // videos they belong to; each video's row says which file.
    int unreadBlocks = 0;
    int videosWithUnreadBlocks = 0;
    // Cues that end before they start, left out of what was made, and the
    // videos they belong to.
    int endsBeforeStart = 0;
    int videosWithEndsBeforeStart = 0;
    // Burned videos the burn could not check whole, each with its row's note.
    int videosToCheck = 0;

    QString headline() const;
    friend bool operator==(const BatchRunSummary &, const BatchRunSummary &) = default;
};

struct BatchRunEstimate {
    int translationCharacters = 0;
    int translatedItemCount = 0;
    int languageSkippedItemCount = 0;
    int languageSkippedCharacters = 0;
    int pendingRecognitionCount = 0;
    double burnSeconds = 0;
    qint64 outputBytes = 0;
    std::optional<qint64> freeBytes;
    bool outputWritable = true;
    // Blocks of the original subtitles waiting to be prepared that read as
    // no cue, and the videos they belong to: the run will leave them out.
    int unreadBlocks = 0;
    int unreadBlockItemCount = 0;
    friend bool operator==(const BatchRunEstimate &, const BatchRunEstimate &) = default;
};

// The failure texts that more than one place builds or recognises.
// Two messages one after the other, each written in the language of the
// moment it is shown.
LocalizedMessage joinedMessage(const LocalizedMessage &first, const LocalizedMessage &second);

namespace BatchItemMessages {
// Why outputs have nowhere to go and what to do; the run guard's alert
// shows it, and items failed for lack of a place carry it (which is how
// they are found again once a folder is chosen).
LocalizedMessage noPlaceExplanation();
LocalizedMessage noPlaceForSubtitle();
LocalizedMessage noPlaceForVideo();
// The video codec cannot be decoded here, so nothing can be burned.
LocalizedMessage undecodableVideo();
// A folder is no longer the one the run started with: the output folder,
// the video's own folder, or the folder of the subtitle file it reads.
LocalizedMessage outputFolderReplaced();
LocalizedMessage sourceFolderReplaced();
LocalizedMessage subtitleFolderReplaced();
// A folder swapped since the list took it (the subtitle's) or the user
// chose it (the output folder): the item stays stale until then again.
LocalizedMessage subtitleFolderReplacedSinceListed();
LocalizedMessage outputFolderReplacedSinceChosen();
// The video's folder, or the video added by itself, is no longer the one
// the list took: nothing is read from or written there until it is listed
// again.
LocalizedMessage sourceFolderReplacedSinceListed();
LocalizedMessage videoReplacedSinceListed();
// A file beside the video holds the name its recognised subtitle would
// take but cannot be read as its subtitle: nothing is recognised into it.
// `reason` is a short phrase (BatchVideoCandidate::subtitleProblem).
LocalizedMessage subtitleNameTaken(const QString &fileName, const LocalizedMessage &reason);
// A file the batch did not write holds one of the item's output names: it
// is left as it is, and the row offers to replace it.
LocalizedMessage outputNameTaken(const QString &fileName);
// The note on a video whose additional subtitles in `failures` were not
// written; none without failures. With `offersReplace` it says how to
// replace the files that hold their names.
std::optional<BatchContainerNote> exportFailureNote(const QList<LocalizedMessage> &failures, bool offersReplace);
} // namespace BatchItemMessages
