/*
 * Turns each choice on the layout card into one replacement of the manager's batch style, and
 * derives the card's texts and preview key from that style. Setters copy the current value, change
 * the copy and hand it back through setStyle; per-orientation ones first pick the portrait or
 * landscape layout by the tab state's editing orientation. Setters that affect line breaks then
 * call refreshStagesFromDisk, always after the style is stored. No state is kept here, so each
 * call works on what the manager and tab state hold at that moment.
 */
#include "ui/batch/style/BatchLayoutSettings.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/stages/BatchDiskStages.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchTabState.h"

#include <algorithm>
#include <cmath>

namespace BatchLayoutSettings {

namespace {

// Works on a copy, so the manager receives the finished style in a single setStyle call and never
// a half-changed one.
template <typename Change> void changeStyle(BatchTabContext context, Change change)
{
    BatchSubtitleStyle style = context.manager.style();
    change(style);
    context.manager.setStyle(style);
}

// Reads and writes through the same orientation, and carries over the layout fields that change
// does not touch.
template <typename Change> void changeEditedLayout(BatchTabContext context, Change change)
{
    BatchSubtitleLayout layout = editedLayout(context.manager, context.state);
    change(layout);
    writeEditedLayout(context, layout);
}

} // namespace

// Any orientation other than portrait yields the landscape layout. The result refers into the
// manager's style, so code that wants to alter it copies it first.
const BatchSubtitleLayout &editedLayout(const BatchSubtitleManager &manager, const BatchTabState &state)
{
    return state.editingOrientation() == VideoOrientation::portrait ? manager.style().portrait
                                                                     : manager.style().landscape;
}

// The conditional in parentheses selects the member itself, not a copy, so the assignment lands in
// the style being changed.
void writeEditedLayout(BatchTabContext context, const BatchSubtitleLayout &layout)
{
    const bool portrait = context.state.editingOrientation() == VideoOrientation::portrait;
    changeStyle(context, [&](BatchSubtitleStyle &style) { (portrait ? style.portrait : style.landscape) = layout; });
}

// The focus is cleared first, so whoever reacts to the new orientation no longer finds an item
// focused under the old one.
void chooseOrientation(BatchTabContext context, VideoOrientation orientation)
{
    context.state.setPreviewFocusID(std::nullopt);
    context.state.setEditingOrientation(orientation);
}

// Stores the number as given, without clamping; the 12 to 60 range is held by the slider alone.
void setFontSize(BatchTabContext context, double fontSize)
{
    changeEditedLayout(context, [fontSize](BatchSubtitleLayout &layout) { layout.fontSize = fontSize; });
}

void setVerticalPosition(BatchTabContext context, double verticalPosition)
{
    changeEditedLayout(context,
                       [verticalPosition](BatchSubtitleLayout &layout) { layout.verticalPosition = verticalPosition; });
}

// Font and emphasis belong to the style rather than to a layout, so one write covers portrait and
// landscape.
void chooseFont(BatchTabContext context, SubtitleFontChoice choice)
{
    changeStyle(context, [choice](BatchSubtitleStyle &style) { style.fontChoice = choice; });
}

void chooseEmphasis(BatchTabContext context, SubtitleEmphasisStyle emphasis)
{
    changeStyle(context, [emphasis](BatchSubtitleStyle &style) { style.emphasis = emphasis; });
}

// Timing is shared by both orientations. The refresh has to follow the write, or the stages would
// be worked out from the old timing.
void chooseSplitTiming(BatchTabContext context, BatchSplitTiming timing)
{
    changeStyle(context, [timing](BatchSubtitleStyle &style) { style.splitTiming = timing; });
    context.diskStages.refreshStagesFromDisk();
}

// Only the edited orientation gets the new tier, yet the refresh is asked for the list as a whole.
void chooseSplitTier(BatchTabContext context, SentenceSplitter::Tier tier)
{
    changeEditedLayout(context, [tier](BatchSubtitleLayout &layout) { layout.splitTier = tier; });
    context.diskStages.refreshStagesFromDisk();
}

// An empty optional means no cap. Switching off discards the number, so a cap of 22 cannot be
// brought back by switching on again.
void setLimitsCueLength(BatchTabContext context, bool limits)
{
    changeEditedLayout(context, [limits](BatchSubtitleLayout &layout) {
        layout.maxCharsPerCue = limits ? std::optional<int>(tickedCueLength) : std::nullopt;
    });
    context.diskStages.refreshStagesFromDisk();
}

// Out-of-range numbers are pulled to the nearest limit, 2 to 4 and 75 to 60. A layout without a
// cap gains one through this call.
void setMaxCharsPerCue(BatchTabContext context, int maxChars)
{
    changeEditedLayout(context, [maxChars](BatchSubtitleLayout &layout) {
        layout.maxCharsPerCue = std::clamp(maxChars, minimumCueLength, maximumCueLength);
    });
    context.diskStages.refreshStagesFromDisk();
}

// Cuts rather than rounds, so 59.99 still reads "59".
QString fontSizeReadout(double fontSize)
{
    return QString::number(static_cast<qint64>(std::trunc(fontSize)));
}

// Unlike the size, this rounds: 0.046 reads "5%". The doubled percent sign prints one.
QString bottomDistanceReadout(double verticalPosition)
{
    return QString::asprintf("%.0f%%", verticalPosition * 100);
}

// The caller may supply its own glyph test in place of the default. An empty result means there is
// no note to show, and the font's title fills the placeholder otherwise.
std::optional<QString> koreanFontNote(const BatchSubtitleStyle &style, const BatchTabTexts::KoreanGlyphTest &fallsBack)
{
    if (!BatchTabTexts::koreanFallsBack(style, fallsBack))
        return std::nullopt;
    return localizedFormat("目标语言是韩语，而「%1$@」不含韩文字形，韩文会改用内置思源黑体来画。想统一字体请选「内置思源黑体」。",
                           {title(style.fontChoice)});
}

// Compares the chosen mode with the one in effect. The choice itself is left untouched, which is
// why returning to the earlier timing restores it.
std::optional<QString> downgradeNote(const BatchSubtitleStyle &style)
{
    if (style.effectiveSubtitleMode() == style.subtitleMode)
        return std::nullopt;
    return localized("当前选的是双语形态，「翻译后」下双语不可用（译文的切点跟原文对不上，上下行没法配对），"
                     "这一批会按「仅译文」出。想要双语就把时机切回「翻译前」——形态选择还留着，切回去就恢复。");
}

// The switch has no default, so compilers can warn when a timing is added without a text; the
// empty string covers values outside the enum.
QString countingNote(BatchSplitTiming timing)
{
    switch (timing) {
    case BatchSplitTiming::beforeTranslation:
        return localized("独立于档位，对长/中/短都生效；数的是「原文」字数，译文长度不受它控制");
    case BatchSplitTiming::afterTranslation:
        return localized("独立于档位，对长/中/短都生效；当前时机是「翻译后」，所以数的是「译文」字数");
    }
    return {};
}

// Two equal keys mean the loaded preview can stay, so anything that alters what is loaded has to
// be part of the key.
QString livePreviewKey(const BatchSubtitleManager &manager, const BatchTabState &state)
{
    const BatchSubtitleStyle &style = manager.style();
    const BatchSubtitleLayout &layout = editedLayout(manager, state);
    // Sorting makes the key depend on which items are selected, not on their order: b then a and a
    // then b both give "a,b".
    QStringList selected(manager.selectedIDs().cbegin(), manager.selectedIDs().cend());
    selected.sort();
    // A dash stands for no focused item or no cap, so each part keeps its place. The mode in
    // effect is used, as that is what gets produced.
    return QStringList{rawValue(state.editingOrientation()),
                       state.previewFocusID().value_or(QStringLiteral("-")),
                       selected.join(QLatin1Char(',')),
                       rawValue(style.splitTiming),
                       rawValue(layout.splitTier),
                       layout.maxCharsPerCue ? QString::number(*layout.maxCharsPerCue) : QStringLiteral("-"),
                       rawValue(style.effectiveSubtitleMode())}
        .join(QLatin1Char('|'));
}

} // namespace BatchLayoutSettings
