/*
 * Derives what the batch tab shows and selects from items, run summaries and staged progress:
 * filtered lists, selection sets, texts, badges and colours. Nearly everything here is computed
 * afresh from its arguments and stores nothing; the two minimum-duration setters are the exception
 * and write to the manager. Selection sets hold relative paths, so the list from filteredItems()
 * can be passed straight to the functions that select or deselect what is visible. The summary
 * figures and the summary note share one test for whether translation counts, which keeps them in
 * agreement.
 */
#include "ui/batch/tabkit/BatchListRules.h"

#include "app/ThemePalette.h"
#include "batch/common/BatchOptions.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchTabTexts.h"
#include "services/ListText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace BatchListRules {

namespace {

// Looked up at each call, so a result has the colours current when it was made; a colour returned
// earlier does not follow a later theme change.
const ThemePalette &colors()
{
    return ThemePalette::current();
}

const QString paragraphBreak = QStringLiteral("\n\n");

// Spaces and tabs only: a line break typed into the search stays part of it.
QString trimmedQuery(const QString &text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    // A query of blanks alone runs start up to end and comes out empty, which filteredItems()
    // treats as no search.
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    // Lower case here pairs with the lower-cased path in filteredItems(); both sides are needed
    // for a search that ignores case.
    return text.mid(start, end - start).toLower();
}

QString number(int value)
{
    return QString::number(value);
}

// How the run's characters are counted, and how a stopped run goes on.
QString countingNote(const BatchRunSummary &summary)
{
    // With no translation to account for, only a stopped run has something to explain; a run that
    // finished gets an empty note.
    if (!BatchListRules::summaryCountsTranslation(summary))
        return summary.wasStopped ? localized("这一轮是被「停止」结束的，没跑到的条目还留在列表里，点主按钮可以接着跑。")
                                  : QString();
    if (summary.wasStopped)
        return localized("这一轮是被「停止」结束的，没跑到的条目还留在列表里，点主按钮可以接着跑。"
                         "字符数按送去翻译的原文算；额度重试会重复发送，服务商那边的实际扣费可能更高。");
    return localized("字符数按**送去翻译的原文**算，跟开跑前预估是同一个口径，可以直接对照。"
                     "额度重试会重复发送，服务商那边的实际扣费可能更高。");
}

} // namespace

// An item has to pass both the filter and the search, and the order of the list is kept. The
// search looks at the relative path, so a folder name matches too.
QList<BatchSubtitleItem> filteredItems(const QList<BatchSubtitleItem> &items, ListFilter::Value filter,
                                       const QString &searchText)
{
    const QString query = trimmedQuery(searchText);
    if (filter == ListFilter::all && query.isEmpty())
        return items; // shared, not copied
    QList<BatchSubtitleItem> visible;
    for (const BatchSubtitleItem &item : items) {
        if (!ListFilter::matches(filter, item))
            continue;
        if (!query.isEmpty() && !item.relativePath.toLower().contains(query))
            continue;
        visible.append(item);
    }
    return visible;
}

// Adds to the selection without touching hidden items: with a and b selected and b and c visible,
// the result is a, b and c.
QSet<QString> withVisibleSelected(const QSet<QString> &selected, const QList<BatchSubtitleItem> &visible)
{
    QSet<QString> result = selected;
    for (const BatchSubtitleItem &item : visible)
        result.insert(item.relativePath);
    return result;
}

// The counterpart of withVisibleSelected(): with a and b selected and b and c visible, a stays
// because it is hidden from view.
QSet<QString> withVisibleDeselected(const QSet<QString> &selected, const QList<BatchSubtitleItem> &visible)
{
    QSet<QString> result = selected;
    for (const BatchSubtitleItem &item : visible)
        result.remove(item.relativePath);
    return result;
}

// Builds a new selection from nothing, so whatever was selected before and does not match is
// dropped.
QSet<QString> onlyMatching(const QList<BatchSubtitleItem> &items, ListFilter::Value filter)
{
    QSet<QString> result;
    for (const BatchSubtitleItem &item : items) {
        if (ListFilter::matches(filter, item))
            result.insert(item.relativePath);
    }
    return result;
}

// Failed items are left out along with the done ones; every other stage counts as unfinished,
// including those in progress.
QSet<QString> onlyUnfinished(const QList<BatchSubtitleItem> &items)
{
    QSet<QString> result;
    for (const BatchSubtitleItem &item : items) {
        const auto kind = item.stage.kind;
        if (kind != BatchSubtitleStage::Kind::done && kind != BatchSubtitleStage::Kind::failed)
            result.insert(item.relativePath);
    }
    return result;
}

std::optional<QString> countText(int visible, int total)
{
    // Equal counts mean nothing is hidden, so there is no text to show.
    if (visible == total)
        return std::nullopt;
    return localizedFormat("显示 %1$@ / %2$@", {number(visible), number(total)});
}

// Stage texts can carry a headline and a detail parted by the first blank line. "A\n\nB\n\nC"
// gives the headline "A" here and the detail "B\n\nC" in failureDetail().
QString stageHeadline(const QString &stageText)
{
    const qsizetype at = stageText.indexOf(paragraphBreak);
    return at < 0 ? stageText : stageText.left(at);
}

std::optional<QString> failureDetail(const QString &stageText)
{
    const qsizetype at = stageText.indexOf(paragraphBreak);
    if (at < 0)
        return std::nullopt;
    const QString rest = stageText.mid(at + paragraphBreak.size()).trimmed();
    // A break followed by nothing but white space counts as no detail.
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

ColoredText orientationLabel(const BatchSubtitleItem &item)
{
    // One missing dimension is enough to make the orientation unknown, so this test has to come
    // before the comparison.
    if (item.pixelWidth < 1 || item.pixelHeight < 1)
        return {localized("画幅未知"), colors().warning};
    // Strictly narrower than high: 1080 by 1920 is portrait, while a square 1000 by 1000 falls
    // through to landscape.
    if (item.pixelWidth < item.pixelHeight)
        return {localizedFormat("竖屏 %1$@", {item.resolutionLabel()}), colors().accent};
    return {localizedFormat("横屏 %1$@", {item.resolutionLabel()}), colors().textQuaternary};
}

QColor stageColor(const BatchSubtitleStage &stage)
{
    using Kind = BatchSubtitleStage::Kind;
    switch (stage.kind) {
    case Kind::pendingSRT:
        return colors().warning;
    case Kind::generatingSRT:
    case Kind::translating:
    case Kind::burning:
        return colors().accent;
    case Kind::srtReady:
    case Kind::translated:
        return colors().textSecondary;
    case Kind::done:
        return colors().success;
    case Kind::failed:
        return colors().danger;
    }
    // Reached only by a value outside the kinds above; the switch has no default, so a compiler
    // can warn about a kind that was added and not handled.
    return colors().textSecondary;
}

// The order of the steps is the order of the badges, and one item can have several at once.
QList<Badge> badges(const BatchSubtitleItem &item)
{
    QList<Badge> made;
    if (item.isExternal)
        made.append({localized("外部"), colors().accent,
                     localized("直接加入的视频，不在扫描文件夹里；重新扫描不会把它清掉"), 0.15});
    if (item.skipNote) {
        // The language name is optional even when there is a skip note, hence the general wording
        // as a fallback.
        const QString text = item.skipLanguageName
                                 ? localizedFormat("原文已是 %1$@，未翻译", {item.skipLanguageName->text()})
                                 : localized("已跳过翻译");
        made.append({text, colors().textSecondary, item.skipNote->text()});
    }
    // Appends nothing for an unset note, so the calls below need no tests of their own.
    const auto note = [&](const std::optional<BatchContainerNote> &value, const QColor &color) {
        if (value)
            made.append({value->badge.text(), color, value->detail.text()});
    };
    note(item.containerNote, colors().warning);
    note(item.originalSRTNote, colors().warning);
    note(item.unreadBlocksNote(), colors().warning);
    note(item.conversionNote, colors().textSecondary);
    note(item.exportNote, colors().danger);
    note(item.burnNote, colors().warning);
    return made;
}

// An external item shows its folder. A scanned one shows its relative path only if that says more
// than the file name: "sub/a.mp4" is returned, "a.mp4" is not.
std::optional<QString> locationText(const BatchSubtitleItem &item)
{
    if (item.isExternal)
        return QDir::toNativeSeparators(QFileInfo(item.url.toLocalFile()).path());
    if (item.relativePath != QFileInfo(item.url.toLocalFile()).fileName())
        return item.relativePath;
    return std::nullopt;
}

bool offersOutputFolderChange(const BatchSubtitleStage &stage)
{
    // The cause is recognised by its wording: the failure message has to contain the whole
    // explanation, so a change to how that message is put together also affects this test.
    return stage.isFailed() && stage.message.text().contains(BatchItemMessages::noPlaceExplanation().text());
}

QString percentText(double fraction)
{
    // Rounds to whole percent and does not clamp: 0.996 becomes "100%" and 1.2 becomes "120%".
    return QString::asprintf("%.0f%%", fraction * 100);
}

double clampedFraction(double fraction)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends up as 0.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

// The first row with work left, even if a later row has already begun. When all rows are complete
// it is the last one, and with no rows it is -1.
int StagedProgress::currentIndex() const
{
    for (int k = 0; k < progress.rows.size(); ++k) {
        if (progress.rows[k].done < progress.rows[k].total)
            return k;
    }
    return int(progress.rows.size()) - 1;
}

bool StagedProgress::isCurrent(int row) const
{
    // The second test matters once everything is finished: currentIndex() still names the last row
    // then, but that row is no longer current. The row must be a valid index.
    return row == currentIndex() && progress.rows[row].done < progress.rows[row].total;
}

bool StagedProgress::isComplete(int row) const
{
    // A row with a total of 0 counts as complete from the start.
    return progress.rows[row].done >= progress.rows[row].total;
}

bool StagedProgress::connectorAccented(int row) const
{
    // Plain only for a row that has nothing done and lies after the current one. With rows at 5/5,
    // 2/5 and 0/5 the current index is 1, so rows 0 and 1 are accented and row 2 is not; a single
    // step done in row 2 would accent it.
    return !(progress.rows[row].done == 0 && currentIndex() < row);
}

int StagedProgress::doneSteps() const
{
    int sum = 0;
    for (const auto &row : progress.rows)
        sum += row.done;
    return sum;
}

int StagedProgress::totalSteps() const
{
    int sum = 0;
    for (const auto &row : progress.rows)
        sum += row.total;
    return sum;
}

double StagedProgress::overallFraction() const
{
    // Weighs steps, not rows: 5/5, 2/5 and 0/5 give 7/15, about 0.47. The lower bound of 1 avoids
    // dividing by zero when there are no steps, which gives 0.
    return double(doneSteps()) / double(std::max(totalSteps(), 1));
}

QList<StripEntry> statusStrip(const BatchSubtitleManager &manager, const BatchReadiness &readiness)
{
    const int missing = readiness.missingSubtitleCount();
    const int failed = manager.failedCount();
    const int unknown = manager.itemsWithUnknownSize();
    // The entries keep this order. The flags that depend on a count are false at zero, and the
    // selected count sets its flags whatever its value.
    return {
        {localizedFormat("共 %1$@ 个视频", {number(int(manager.items().size()))}), colors().textSecondary},
        {localizedFormat("已完成 %1$@", {number(manager.doneCount())}), colors().success},
        {localizedFormat("缺字幕 %1$@", {number(missing)}), colors().warning, missing >= 1},
        {localizedFormat("失败 %1$@", {number(failed)}), colors().danger, failed != 0},
        {localizedFormat("横屏 %1$@", {number(manager.itemCount(VideoOrientation::landscape))}), colors().textTertiary},
        {localizedFormat("竖屏 %1$@", {number(manager.itemCount(VideoOrientation::portrait))}), colors().textTertiary},
        {localizedFormat("画幅未知 %1$@", {number(unknown)}), colors().warning, unknown >= 1,
         localized("探测不到画面尺寸，排版参数按横屏那套走")},
        {localizedFormat("已勾选 %1$@", {number(int(manager.selectedIDs().size()))}), colors().accent, true, {}, true},
    };
}

QColor summaryHeadlineColor(const BatchRunSummary &summary)
{
    // Any one of the three is enough: a run without failures still gets the warning colour if it
    // was stopped or left blocks unread.
    return summary.failed > 0 || summary.wasStopped || summary.unreadBlocks > 0 ? colors().warning
                                                                                 : colors().success;
}

QList<QPair<QString, QString>> summaryFigures(const BatchRunSummary &summary)
{
    QList<QPair<QString, QString>> figures;
    figures.append({localized("耗时"), formatBatchDuration(summary.elapsedSeconds)});
    // What the run left on disk, so a run that burned nothing still tells
    // what it made.
    QStringList written;
    // Subtitle files are named when there are some or when no video was written, so the figure is
    // never blank: 0 files and 0 videos reads as zero subtitle files, while 0 files and 2 videos
    // names only the videos.
    if (summary.subtitleFilesWritten >= 1 || summary.videosWritten < 1)
        written << localizedFormat("%1$@ 份字幕文件", {number(summary.subtitleFilesWritten)});
    if (summary.videosWritten >= 1)
        written << localizedFormat("%1$@ 个视频", {number(summary.videosWritten)});
    figures.append({localized("写出"), listText(written)});
    // Can show 0 characters, namely when every text was skipped because of its language.
    if (summaryCountsTranslation(summary))
        figures.append({localized("送去翻译"), localizedFormat("%1$@ 字符", {number(summary.translatedCharacters)})});
    if (summary.skippedByLanguage >= 1)
        figures.append({localized("跳过翻译"), localizedFormat("%1$@ 个视频", {number(summary.skippedByLanguage)})});
    if (summary.failed >= 1)
        figures.append({localized("失败"), localizedFormat("%1$@ 个视频", {number(summary.failed)})});
    if (summary.unreadBlocks >= 1)
        figures.append({localized("没读成字幕"),
                        localizedFormat("%1$@（%2$@）", {localizedFormat("%1$@ 段", {number(summary.unreadBlocks)}),
                                                       localizedFormat("%1$@ 个视频",
                                                                       {number(summary.videosWithUnreadBlocks)})})});
    if (summary.videosToCheck >= 1)
        figures.append({localized("请自行检查"), localizedFormat("%1$@ 个视频", {number(summary.videosToCheck)})});
    if (summary.endsBeforeStart >= 1)
        figures.append({localized("时间倒置已略去"),
                        localizedFormat("%1$@（%2$@）", {localizedFormat("%1$@ 条", {number(summary.endsBeforeStart)}),
                                                       localizedFormat("%1$@ 个视频",
                                                                       {number(summary.videosWithEndsBeforeStart)})})});
    return figures;
}

bool summaryCountsTranslation(const BatchRunSummary &summary)
{
    // A skip by language counts as well, so such a run gets the translation figure and the longer
    // note even with no characters sent.
    return summary.translatedCharacters >= 1 || summary.skippedByLanguage >= 1;
}

QString summaryNote(const BatchRunSummary &summary)
{
    // Said first: content left out is lost from what was made, unlike
    // anything else the note explains.
    const QString counting = countingNote(summary);
    if (summary.unreadBlocks >= 1)
        return localized("有的字幕文件里有内容**读不成字幕**，这些内容没有翻译，也没有压进视频；是哪个文件、几段，"
                         "把鼠标停在对应条目的「… 段没读成字幕」标记上就能看到。")
               + (counting.isEmpty() ? QString() : paragraphBreak + counting);
    return counting;
}

// Switching on starts at 8 seconds and replaces a value set before; switching off clears the
// value.
void setMinimumDurationEnabled(BatchSubtitleManager &manager, bool enabled)
{
    BatchSubtitleStyle style = manager.style();
    style.minimumDurationSeconds = enabled ? std::optional<double>(8) : std::nullopt;
    manager.setStyle(style);
    // Takes no value, so the changed style has to be in the manager before this call.
    manager.applyMinimumDuration();
}

void setMinimumDurationSeconds(BatchSubtitleManager &manager, int seconds)
{
    BatchSubtitleStyle style = manager.style();
    // Held to 1 to 300, so 0 becomes 1 and 500 becomes 300. Storing a number also switches the
    // minimum on if it was unset.
    style.minimumDurationSeconds = double(std::clamp(seconds, 1, 300));
    manager.setStyle(style);
    manager.applyMinimumDuration();
}

QString minimumDurationCaption(const BatchSubtitleManager &manager)
{
    const int below = manager.itemsBelowMinimumDuration();
    if (below < 1)
        return localized("当前列表里没有短于这个时长的视频");
    return localizedFormat("短于这个时长的 %1$@ 个视频**已自动取消勾选**（条目还在列表里，想跑就自己勾回来）",
                           {number(below)});
}

QString outputSummary(const BatchSubtitleManager &manager, const BatchOutputs &outputs)
{
    const BatchSubtitleStyle &style = manager.style();
    return BatchTabTexts::joined({batchOptionTitle(style.videoQuality), batchOptionTitle(style.outputContainer),
                                  batchOptionTitle(style.namingStyle), batchOptionTitle(style.outputLocation),
                                  outputs.outputDescription()});
}

QString statsFileName(const BatchSubtitleManager &manager)
{
    // cleanPath() drops a trailing slash, without which fileName() would be empty: a folder path
    // ending in "trip/" gives "trip". With no folder open, a general name takes its place.
    const QString folder = manager.folderURL().isEmpty()
                               ? localized("批量字幕")
                               : QFileInfo(QDir::cleanPath(manager.folderURL().toLocalFile())).fileName();
    return folder + localized("_字幕统计") + QStringLiteral(".csv");
}

} // namespace BatchListRules
