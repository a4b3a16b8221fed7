#include "batch/common/BatchSubtitleTypes.h"

#include "services/Localization.h"
#include "translation/TranslationLanguage.h"

BatchSubtitleStage BatchSubtitleStage::failed(const LocalizedMessage &message)
{
    BatchSubtitleStage stage(Kind::failed);
    stage.message = message;
    return stage;
}

bool BatchSubtitleStage::isBusy() const
{
    return kind == Kind::generatingSRT || kind == Kind::translating || kind == Kind::burning;
}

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

std::optional<BatchContainerNote> BatchSubtitleItem::unreadBlocksNote() const
{
    const qsizetype original = unreadOriginalBlocks ? unreadOriginalBlocks->count : 0;
    const qsizetype burned = unreadBurnedBlocks ? unreadBurnedBlocks->count : 0;
    if (original + burned < 1)
        return std::nullopt;
    LocalizedMessage detail;
    if (original > 0)
        detail = localizedMessageFormat(
            "原始字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有翻译，"
            "也不在做出来的字幕和视频里。",
            {unreadOriginalBlocks->source, verbatimMessage(QString::number(original))});
    if (burned > 0) {
        const LocalizedMessage burnedDetail = localizedMessageFormat(
            "压制用的字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有压进视频。",
            {unreadBurnedBlocks->source, verbatimMessage(QString::number(burned))});
        detail = original > 0 ? joinedMessage(joinedMessage(detail, verbatimMessage(QStringLiteral("\n\n"))), burnedDetail)
                              : burnedDetail;
    }
    detail = joinedMessage(joinedMessage(detail, verbatimMessage(QStringLiteral("\n\n"))),
                           localizedMessage("其余内容照常处理；把这几段的时间行修好后再跑一遍，就能补上。"));
    return BatchContainerNote{
        localizedMessageFormat("%1$@ 段没读成字幕", {verbatimMessage(QString::number(original + burned))}),
        detail};
}

void BatchSubtitleItem::setLanguageSkip(const std::optional<LocalizedMessage> &note,
                                        const std::optional<LocalizedMessage> &languageName)
{
    skipNote = note;
    skipLanguageName = languageName;
}

void BatchSubtitleItem::markTranslated(const std::optional<BatchContainerNote> &note)
{
    stage = BatchSubtitleStage::Kind::translated;
    exportNote = note;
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

void BatchSubtitleItem::markSiblingSubtitleUnreadable(const QString &fileName)
{
    originalSRTNote = BatchContainerNote{
        localizedMessage("同名字幕读不到"),
        localizedMessage("这个视频旁边有同名的 `.srt`，但**当前用户没有读它的权限**（文件属于别的用户，"
                         "或者权限设置不允许读）。\n\n两种解法：① 给这个 `.srt` 加上读权限（或把视频和它复制到"
                         "自己的文件夹），再用上面的「扫描文件夹…」导入**整个文件夹**；② 在「加入视频…」的面板里"
                         "把视频和一份能读的 `.srt` **一起选中**再加入。\n\n在那之前这一条不做识别：识别结果要写的"
                         "正是这个文件名，而它不是本程序写的，一律不覆盖。")};
    if (stage.kind == BatchSubtitleStage::Kind::pendingSRT)
        stage = BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(fileName));
}

QString BatchSubtitleStyle::defaultTargetLanguageName()
{
    const QList<TranslationLanguage> &languages = TranslationLanguage::all();
    return languages.isEmpty() ? QString() : languages.first().displayName;
}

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

std::set<BilingualDisplayMode> BatchSubtitleStyle::effectiveAdditionalSRTModes() const
{
    if (splitTiming == BatchSplitTiming::afterTranslation || subtitleMode == BilingualDisplayMode::originalOnly)
        return {};
    std::set<BilingualDisplayMode> modes = additionalSRTModes;
    modes.erase(subtitleMode);
    return modes;
}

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

LocalizedMessage subtitleNameTaken(const QString &fileName)
{
    return localizedMessageFormat("视频旁边已经有「%1$@」，却不能当作它的字幕读取（比如没有读权限）。识别结果要写的正是这个"
                                  "文件名，为了不覆盖它，这一条不做识别。给它加上读权限后重新扫描，就会直接采用它；或者把它"
                                  "挪走、改名后重新扫描。",
                                  {verbatimMessage(fileName)});
}

} // namespace BatchItemMessages
