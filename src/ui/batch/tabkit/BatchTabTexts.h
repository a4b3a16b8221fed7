#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The one-line summaries, warnings, notes and step numbers of the batch
// tab, worked out from the batch settings alone. Widget-free.
namespace BatchTabTexts {

// Summaries join their parts with this: a space, a middle dot, a space.
QString joined(const QStringList &parts);

// "原文 + <目标> 双语", "原文" or "<目标> 译文", by the effective subtitle mode.
QString subtitleContentDescription(const BatchSubtitleStyle &style);

// Whether the face a font choice is drawn with lacks Hangul, so Korean text
// falls back to the shipped face.
using KoreanGlyphTest = std::function<bool(SubtitleFontChoice)>;
// The test against the installed fonts (needs a QGuiApplication).
bool fontFallsBackForKorean(SubtitleFontChoice choice);

// Whether a Korean target's text falls back to the shipped face with this
// font choice (the Korean font warnings show exactly then).
bool koreanFallsBack(const BatchSubtitleStyle &style, const KoreanGlyphTest &fallsBack = fontFallsBackForKorean);

// Sizes (fraction dropped), bottom distances in whole percent, font,
// emphasis, split timing, and the landscape character cap when there is one.
QString layoutCardSummary(const BatchSubtitleStyle &style);
// The first that applies: the bilingual downgrade, then a Korean target
// whose font falls back; nothing otherwise.
std::optional<QString> layoutCardWarning(const BatchSubtitleStyle &style,
                                         const KoreanGlyphTest &fallsBack = fontFallsBackForKorean);
// Source preference, processing order and, when set, the minimum duration.
QString rulesCardSummary(const BatchSubtitleStyle &style);

// The numbers of the guided style, rules-and-output and start steps; the
// translation step (3) is shown exactly when the style step is 4.
struct GuidedStepNumbers {
    int style = 4;
    int rulesAndOutput = 5;
    int start = 6;
    bool showsTranslationStep() const { return style == 4; }
    friend bool operator==(const GuidedStepNumbers &, const GuidedStepNumbers &) = default;
};
GuidedStepNumbers guidedStepNumbers(const BatchSubtitleStyle &style);

// How the two lines of a bilingual cue are laid out; nothing unless the
// effective mode is one of the bilingual modes.
std::optional<QString> bilingualLayoutNote(const BatchSubtitleStyle &style);

// The (label, value) rows of the pre-run check: what the run does (the
// target language and the engine only when it translates), and "注意" last
// when the bilingual choice was downgraded.
QList<QPair<QString, QString>> preRunSettingsSummary(const BatchSubtitleStyle &style);

} // namespace BatchTabTexts
