/*
 * Turns the output card's choices into changes of the batch style and supplies the card's longer
 * tooltips. The four choose functions share one path: copy the style, change one field, set the
 * whole style back and, where files are affected, have the stages read again from disk.
 */
#include "ui/batch/outputs/BatchOutputSettings.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/stages/BatchDiskStages.h"
#include "services/Localization.h"

namespace BatchOutputSettings {

namespace {

// The caller says whether the stages are refreshed. The new style has to be set first, as the
// refresh is asked of another object that is not handed the style.
template <typename Change> void changeStyle(BatchTabContext context, Change change, bool refreshesStages)
{
    // A copy of the whole style, so that the fields not chosen here go back unchanged.
    BatchSubtitleStyle style = context.manager.style();
    change(style);
    context.manager.setStyle(style);
    if (refreshesStages)
        context.diskStages.refreshStagesFromDisk();
}

} // namespace

void chooseVideoQuality(BatchTabContext context, BatchVideoQuality quality)
{
    // No refresh: the quality is not part of an output's file name, so the same files still count
    // as finished.
    changeStyle(context, [quality](BatchSubtitleStyle &style) { style.videoQuality = quality; }, false);
}

void chooseContainer(BatchTabContext context, BatchOutputContainer container)
{
    changeStyle(context, [container](BatchSubtitleStyle &style) { style.outputContainer = container; }, true);
}

void chooseNamingStyle(BatchTabContext context, BatchNamingStyle naming)
{
    changeStyle(context, [naming](BatchSubtitleStyle &style) { style.namingStyle = naming; }, true);
}

void chooseLocation(BatchTabContext context, BatchOutputLocation location)
{
    changeStyle(context, [location](BatchSubtitleStyle &style) { style.outputLocation = location; }, true);
}

QString qualityTooltip(BatchVideoQuality quality)
{
    return helpText(quality)
           + localized("分辨率和帧率三档都保持原样，不提供码率数字输入框。画质档不进成品文件名，"
                       "改完之后已压好的成品仍算「已完成」，要按新档重出请用「重新压制选中项」。");
}

QString containerTooltip()
{
    return localized("压制是重新编码，容器由这里决定。「跟随原文件」只在 MP4 / MOV / M4V 上生效——"
                     "其余容器（MKV / AVI / WebM 等）一律按 MP4 输出并在条目上标注。");
}

QString namingTooltip()
{
    return localized("换命名规则不会作废已有成品——旧名字仍然被认作「已完成」，只在条目上标「命名不一致」。"
                     "要按新名字重出，选中后用「重新压制选中项」。");
}

QString outputDescriptionTooltip(BatchOutputLocation location)
{
    QString text = localized("识别出的原文 SRT → 写回源视频旁边（源文件夹）。已经有同名 SRT 时一律采用已有那份，不覆盖。");
    // The rescan note is added only for outputs beside the sources, where a scan of the source
    // folder would meet them.
    if (location == BatchOutputLocation::sourceFolder)
        text += localized("\n重新扫描时会跳过 Klemvo 自己压出来的成品（按成品后缀 + 同目录存在同名源视频双条件判定），"
                          "不会把它们当成新素材再处理一遍。");
    return text;
}

bool showsOutputFolderLine(const BatchSubtitleManager &manager, const BatchOutputs &outputs)
{
    // Both must hold: a separate location whose folder is not known yet has an empty URL, so there
    // is nothing to open.
    return manager.style().outputLocation != BatchOutputLocation::sourceFolder && !outputs.outputFolderURL().isEmpty();
}

QString openFolderTooltip(bool folderExists)
{
    return folderExists ? QString() : localized("还没有产出任何文件，这个文件夹尚未创建");
}

} // namespace BatchOutputSettings
