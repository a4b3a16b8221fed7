/*
 * Builds the values the batch list shows and acts on: an item's stage, its notes, the settings as
 * they really apply, and the wording of failures. The mark functions are how an outcome lands on
 * an item: each replaces the stage as a whole, taking its text from BatchItemMessages or from the
 * caller's reason. Texts are kept as LocalizedMessage and put together by format or joinedMessage,
 * never as finished strings, so they can still be written in another language when shown. Notes
 * are derived from lists and counts kept on the item, so whatever changes those lists has to
 * rebuild the note. Apart from the file lookup in BatchTakenName::at, nothing here touches the
 * disk.
 */
#include "batch/common/BatchSubtitleTypes.h"

#include "services/ListText.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "translation/TranslationLanguage.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <sys/stat.h>

// Uses lstat, so a symbolic link at the path is identified as itself and not as the file it points
// to. A failing lstat gives none.
std::optional<BatchTakenName> BatchTakenName::at(const QString &path)
{
    struct stat there {};
    if (::lstat(QFile::encodeName(path).constData(), &there) != 0)
        return std::nullopt;
    // The seconds are widened to 64 bits before the multiplication, so the product cannot overflow
    // a narrower type: 2 s and 5 ns become 2000000005. This is the inode's change time, which a
    // write and a chmod both move, so a file altered in place also no longer equals the one
    // recorded.
    return BatchTakenName{path, quint64(there.st_dev), quint64(there.st_ino), qint64(there.st_size),
                          qint64(there.st_ctim.tv_sec) * 1000000000 + there.st_ctim.tv_nsec};
}

BatchSubtitleStage BatchSubtitleStage::failed(const LocalizedMessage &message)
{
    BatchSubtitleStage stage(Kind::failed);
    stage.message = message;
    return stage;
}

// With no `taken` this gives the same stage as the overload above, so a caller can pass on
// whatever lookup result it has.
BatchSubtitleStage BatchSubtitleStage::failed(const LocalizedMessage &message,
                                              const std::optional<BatchTakenName> &taken)
{
    BatchSubtitleStage stage = failed(message);
    stage.takenName = taken;
    return stage;
}

// Only the three kinds with work in progress count; the resting points between them, srtReady and
// translated, do not.
bool BatchSubtitleStage::isBusy() const
{
    return kind == Kind::generatingSRT || kind == Kind::translating || kind == Kind::burning;
}

// The switch names every kind and has no default, which lets the compiler warn when a new kind is
// left out. The empty return after it is reached only by a value outside the enumeration.
QString BatchSubtitleStage::debugText() const
{
    switch (kind) {
    case Kind::pendingSRT:
        return QStringLiteral("pendingSRT");
    case Kind::generatingSRT:
        return QStringLiteral("generatingSRT");
    case Kind::srtReady:
        return QStringLiteral("srtReady");
    case Kind::translating:
        return QStringLiteral("translating");
    case Kind::translated:
        return QStringLiteral("translated");
    case Kind::burning:
        return QStringLiteral("burning");
    case Kind::done:
        return QStringLiteral("done");
    case Kind::failed:
        return QStringLiteral("failed(\"") + message.text() + QStringLiteral("\")");
    }
    return {};
}

QString BatchSubtitleItem::resolutionLabel() const
{
    if (pixelWidth < 1)
        return localized("尺寸未知");
    return QString::number(pixelWidth) + QChar(0x00D7) + QString::number(pixelHeight);
}

// Sums up both subtitle files in one note: the detail gets one paragraph per count above zero, the
// badge a short total. With 2 unread blocks in the original, 1 in the burned subtitle and 3
// reversed cues in the original, the detail has three paragraphs and the closing one, and the
// badge shows 3 unread and 3 reversed.
std::optional<BatchContainerNote> BatchSubtitleItem::unreadBlocksNote() const
{
    const qsizetype original = unreadOriginalBlocks ? unreadOriginalBlocks->count : 0;
    const qsizetype burned = unreadBurnedBlocks ? unreadBurnedBlocks->count : 0;
    const qsizetype originalReversed = unreadOriginalBlocks ? unreadOriginalBlocks->endsBeforeStart : 0;
    const qsizetype burnedReversed = unreadBurnedBlocks ? unreadBurnedBlocks->endsBeforeStart : 0;
    if (original + burned + originalReversed + burnedReversed < 1)
        return std::nullopt;
    QList<LocalizedMessage> paragraphs;
    // A count above zero is possible only when the optional is set, which is what makes reading
    // its `source` valid here and in the three branches below.
    if (original > 0)
        paragraphs << localizedMessageFormat(
            "原始字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有翻译，"
            "也不在做出来的字幕和视频里。",
            {unreadOriginalBlocks->source, verbatimMessage(QString::number(original))});
    if (originalReversed > 0)
        paragraphs << localizedMessageFormat(
            "原始字幕「%1$@」里有 %2$@ 条字幕的结束时间早于开始时间，已略去，不在做出来的字幕和视频里。",
            {unreadOriginalBlocks->source, verbatimMessage(QString::number(originalReversed))});
    if (burned > 0)
        paragraphs << localizedMessageFormat(
            "压制用的字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有压进视频。",
            {unreadBurnedBlocks->source, verbatimMessage(QString::number(burned))});
    if (burnedReversed > 0)
        paragraphs << localizedMessageFormat(
            "压制用的字幕「%1$@」里有 %2$@ 条字幕的结束时间早于开始时间，已略去，没有压进视频。",
            {unreadBurnedBlocks->source, verbatimMessage(QString::number(burnedReversed))});
    paragraphs << localizedMessage("其余内容照常处理；把这几段的时间行修好后再跑一遍，就能补上。");
    LocalizedMessage detail = paragraphs.first();
    // Folds the paragraphs into one message with a blank line between them; the first is already
    // in `detail`, so the loop starts at 1.
    for (qsizetype i = 1; i < paragraphs.size(); ++i)
        detail = joinedMessage(joinedMessage(detail, verbatimMessage(QStringLiteral("\n\n"))), paragraphs[i]);
    // The larger count, not the sum: 3 reversed cues in the original and 1 in the burned subtitle
    // show as 3 on the badge. Unread blocks are added up instead.
    const qsizetype reversed = std::max(originalReversed, burnedReversed);
    LocalizedMessage badge;
    if (original + burned > 0 && reversed > 0)
        badge = localizedMessageFormat("%1$@ 段没读成字幕，%2$@ 条时间倒置",
                                       {verbatimMessage(QString::number(original + burned)),
                                        verbatimMessage(QString::number(reversed))});
    else if (reversed > 0)
        badge = localizedMessageFormat("%1$@ 条时间倒置，已略去", {verbatimMessage(QString::number(reversed))});
    else
        badge = localizedMessageFormat("%1$@ 段没读成字幕", {verbatimMessage(QString::number(original + burned))});
    return BatchContainerNote{badge, detail};
}

void BatchSubtitleItem::setLanguageSkip(const std::optional<LocalizedMessage> &note,
                                        const std::optional<LocalizedMessage> &languageName)
{
    skipNote = note;
    skipLanguageName = languageName;
}

// Assigning the bare kind builds a fresh stage, so an earlier failure's message and taken name are
// gone. Called without arguments it empties both lists, and the note with them.
void BatchSubtitleItem::markTranslated(const QList<LocalizedMessage> &failures, const QList<BatchRefusedExport> &refused)
{
    stage = BatchSubtitleStage::Kind::translated;
    exportFailures = failures;
    refusedExports = refused;
    exportNote = BatchItemMessages::exportFailureNote(exportFailures, !refusedExports.isEmpty());
}

// The line has to leave exportFailures before the entry that holds it is removed. If other
// failures remain the note stays, but without the offer to replace once no refused export is left;
// with no failure left there is no note.
void BatchSubtitleItem::forgetRefusedExport(const QString &path)
{
    for (qsizetype index = 0; index < refusedExports.size(); ++index) {
        if (refusedExports[index].taken.path != path)
            continue;
        exportFailures.removeOne(refusedExports[index].line);
        refusedExports.removeAt(index);
        break;
    }
    exportNote = BatchItemMessages::exportFailureNote(exportFailures, !refusedExports.isEmpty());
}

void BatchSubtitleItem::markFailed(const LocalizedMessage &errorDescription)
{
    stage = BatchSubtitleStage::failed(errorDescription);
}

void BatchSubtitleItem::markFailed(const LocalizedMessage &label, const LocalizedMessage &errorDescription)
{
    stage = BatchSubtitleStage::failed(localizedMessageFormat("%1$@：%2$@", {label, errorDescription}));
}

void BatchSubtitleItem::markNoPlaceForSubtitle()
{
    stage = BatchSubtitleStage::failed(BatchItemMessages::noPlaceForSubtitle());
}

void BatchSubtitleItem::markNoPlaceForVideo()
{
    stage = BatchSubtitleStage::failed(BatchItemMessages::noPlaceForVideo());
}

void BatchSubtitleItem::markSubtitleWriteFailed(const LocalizedMessage &errorDescription)
{
    stage = BatchSubtitleStage::failed(
        joinedMessage(localizedMessageFormat("字幕生成成功但写入失败：%1$@\n\n", {errorDescription}),
                      BatchItemMessages::noPlaceExplanation()));
}

void BatchSubtitleItem::markTranslationOutputUnwritable(const LocalizedMessage &errorDescription)
{
    stage = BatchSubtitleStage::failed(
        joinedMessage(localizedMessageFormat("输出目录建不出来或写不进去，翻译没有开始（额度一点没花）：%1$@\n\n",
                                             {errorDescription}),
                      BatchItemMessages::noPlaceExplanation()));
}

// The note is set whatever the stage. Its text carries Markdown emphasis, so the file name is
// escaped there, or a name with asterisks would change the formatting; the failure text takes the
// name as it is.
void BatchSubtitleItem::markSiblingSubtitleUnreadable(const QString &fileName, const LocalizedMessage &reason)
{
    originalSRTNote = BatchContainerNote{
        localizedMessage("同名字幕读不到"),
        localizedMessageFormat("这个视频旁边有同名的「%1$@」，但它读不到（%2$@）。\n\n两种解法：① 让它能读（加上读权限、"
                               "换成真正的字幕文件，或者把视频和它复制到自己的文件夹），再用上面的「扫描文件夹…」导入"
                               "**整个文件夹**；② 在「加入视频…」的面板里把视频和一份能读的 `.srt` **一起选中**再加入。"
                               "\n\n在那之前这一条不做识别：识别结果要写的正是这个文件名，而它不是本程序写的，一律不覆盖。",
                               {verbatimMessage(escapedMarkdown(fileName)), reason})};
    // Only an item still waiting for recognition fails; one that already has a subtitle or is
    // further along keeps its stage and gets just the note.
    if (stage.kind == BatchSubtitleStage::Kind::pendingSRT)
        stage = BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(fileName, reason));
}

QString BatchSubtitleStyle::defaultTargetLanguageName()
{
    const QList<TranslationLanguage> &languages = TranslationLanguage::all();
    return languages.isEmpty() ? QString() : languages.first().displayName;
}

// A target name that matches no known language gives false, so the run is then not treated as a
// conversion of characters only.
bool BatchSubtitleStyle::convertsCharactersOnly() const
{
    const std::optional<TranslationLanguage> target = TranslationLanguage::find(targetLanguageName);
    return target && ChineseScriptConversion::isCharactersOnly(chineseScriptMode, target->id);
}

BilingualDisplayMode BatchSubtitleStyle::effectiveSubtitleMode() const
{
    if (splitTiming == BatchSplitTiming::afterTranslation && isBilingual(subtitleMode))
        return BilingualDisplayMode::translatedOnly;
    return subtitleMode;
}

bool BatchSubtitleStyle::allowsAdditionalSRTMode(BilingualDisplayMode mode) const
{
    return splitTiming != BatchSplitTiming::afterTranslation && mode != subtitleMode
           && subtitleMode != BilingualDisplayMode::originalOnly;
}

// Applies the same conditions as allowsAdditionalSRTMode to the stored choice. The main mode is
// erased from a copy, so the stored set keeps it and it counts again once another main mode is
// picked: {translatedOnly, originalOnly} with translatedOnly as the main mode gives
// {originalOnly}.
std::set<BilingualDisplayMode> BatchSubtitleStyle::effectiveAdditionalSRTModes() const
{
    if (splitTiming == BatchSplitTiming::afterTranslation || subtitleMode == BilingualDisplayMode::originalOnly)
        return {};
    std::set<BilingualDisplayMode> modes = additionalSRTModes;
    modes.erase(subtitleMode);
    return modes;
}

// A stopped run is reported first and gives only the finished count, even when items failed.
// Otherwise 5 finished and 2 failed name both numbers, and the failures are left out when there
// are none.
QString BatchRunSummary::headline() const
{
    if (wasStopped)
        return localizedFormat("已停止 · 这一轮完成 %1$@ 个", {QString::number(finished)});
    if (failed < 1)
        return localizedFormat("处理完成 · 成功 %1$@ 个", {QString::number(finished)});
    return localizedFormat("处理完成 · 成功 %1$@ 个，失败 %2$@ 个",
                           {QString::number(finished), QString::number(failed)});
}

LocalizedMessage joinedMessage(const LocalizedMessage &first, const LocalizedMessage &second)
{
    return localizedMessageFormat("%1$@%2$@", {first, second});
}

namespace BatchItemMessages {

LocalizedMessage noPlaceExplanation()
{
    return localizedMessage("最常见的原因是：视频所在的目录没有写权限（只读的磁盘、别的用户的文件夹），所以产物没地方放。"
                     "两种解法：① 展开界面底部的「输出设置」，点「更改输出位置…」指定一个能写入的输出目录；"
                     "② 改用「扫描文件夹…」导入一个有写权限的文件夹。");
}

LocalizedMessage noPlaceForSubtitle()
{
    return joinedMessage(localizedMessage("字幕没地方存，识别没有开始（一秒算力没花）。\n\n"), noPlaceExplanation());
}

LocalizedMessage noPlaceForVideo()
{
    return joinedMessage(localizedMessage("成品视频没地方存，压制没有开始（一秒算力没花）。\n\n"), noPlaceExplanation());
}

LocalizedMessage undecodableVideo()
{
    return localizedMessage("该文件的视频编码系统无法解码（如 VP9 / AV1），暂不支持字幕烧录（转换 Tab 仍可正常转换该文件）");
}

LocalizedMessage outputFolderReplaced()
{
    return localizedMessage("目标文件夹在处理期间被移走或替换");
}

LocalizedMessage sourceFolderReplaced()
{
    return localizedMessage("视频所在的文件夹在处理期间被移走或替换，没有从中读取");
}

LocalizedMessage subtitleFolderReplaced()
{
    return localizedMessage("字幕文件所在的文件夹在处理期间被移走或替换，没有从中读取");
}

LocalizedMessage subtitleFolderReplacedSinceListed()
{
    return localizedMessage("字幕文件所在的文件夹在列入列表之后被移走或换成了别的文件夹，没有从中读取；请把视频和字幕重新加入列表");
}

LocalizedMessage outputFolderReplacedSinceChosen()
{
    return localizedMessage("选定的输出目录在选定之后被移走或换成了别的文件夹，没有往里写；请重新选择输出目录");
}

LocalizedMessage sourceFolderReplacedSinceListed()
{
    return localizedMessage("视频所在的文件夹在列入列表之后被移走或换成了别的文件夹，没有从中读取，也没有往里写；请重新扫描这个文件夹");
}

LocalizedMessage videoReplacedSinceListed()
{
    return localizedMessage("这个视频文件在加入列表之后被换成了别的文件，没有读取它；请把它从列表移除后重新加入");
}

// A short headline the row shows whole, then why and what to do.
LocalizedMessage subtitleNameTaken(const QString &fileName, const LocalizedMessage &reason)
{
    return localizedMessageFormat("同名字幕读不到，不做识别\n\n视频旁边的「%1$@」读不到（%2$@）。识别结果要写的正是这个"
                                  "文件名，为了不覆盖它，这一条不做识别。让它能读以后重新扫描，就会直接采用它；或者把它"
                                  "挪走、改名后重新扫描。",
                                  {verbatimMessage(fileName), reason});
}

// No failures means no note, whatever `offersReplace` says; forgetRefusedExport relies on this to
// clear the note after the last line is gone.
std::optional<BatchContainerNote> exportFailureNote(const QList<LocalizedMessage> &failures, bool offersReplace)
{
    if (failures.isEmpty())
        return std::nullopt;
    const LocalizedMessage listed = listMessage(std::vector<LocalizedMessage>(failures.cbegin(), failures.cend()));
    LocalizedMessage detail =
        joinedMessage(joinedMessage(localizedMessage("主字幕已就绪、可以正常压制；这几份附加导出没写成功："), listed),
                      localizedMessage("。整条**没有**判失败，因为重试会连翻译一起重跑、白花翻译额度。"));
    // Added only when a refused export is on record, since the replace action it describes needs
    // the file that was found.
    if (offersReplace)
        detail = joinedMessage(detail, localizedMessage("同名文件不是批量字幕生成的，没有动它；要用这次的附加字幕替换它，"
                                                        "点这一行的「替换…」（它会先移到回收站）。"));
    return BatchContainerNote{localizedMessage("附加导出失败"), detail};
}

// The part before the blank line is the short headline; the rest gives the two ways on, replacing
// the file or moving it away and retrying.
LocalizedMessage outputNameTaken(const QString &fileName)
{
    return localizedMessageFormat("成品名已被占用：「%1$@」\n\n这个文件不是批量字幕生成的，没有动它，这一条的成品也没有写出。"
                                  "要用新成品替换它，点「替换…」（它会先移到回收站）；也可以把它挪走或改名，再点「重试」。",
                                  {verbatimMessage(fileName)});
}

} // namespace BatchItemMessages
