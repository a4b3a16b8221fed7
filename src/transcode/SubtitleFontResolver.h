#pragma once

#include "subtitles/SubtitleFontChoice.h"

#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A face as fontconfig knows it: a family and the weight asked of it.
struct SubtitleFontFace {
    QString family;
    int weight = QFont::Normal; // a QFont::Weight

    bool operator==(const SubtitleFontFace &) const = default;
};

// Which installed font draws each subtitle font choice. The shipped
// subtitle font is Noto Sans CJK SC Medium (Debian's fonts-noto-cjk; the
// Medium cut itself comes with fonts-noto-cjk-extra, and without it
// fontconfig gives the nearest weight of the same family). The other
// choices name fonts of another system; each maps to the Debian CJK fonts
// that play its part and falls back to the shipped font when none of them
// is installed. Needs a QGuiApplication; any thread.
namespace SubtitleFont {

// Answers whether a family is installed (a case-insensitive match).
using FamilyLookup = std::function<bool(const QString &family)>;
// The font database's answer.
bool isFamilyInstalled(const QString &family);

// Finds the shipped face once per process; later calls (from any thread)
// wait for the first to finish and reuse its answer.
void registerBundledFontIfNeeded();
// The shipped face; nothing when it is not installed.
std::optional<SubtitleFontFace> bundledFace();

// The Debian faces that stand for a choice, most fitting first (empty for
// `bundled`, which is the shipped face itself).
QList<SubtitleFontFace> candidateFaces(SubtitleFontChoice choice);

// The face a choice is drawn with: its first installed candidate, else the
// shipped face; nothing only when the shipped face is missing too.
std::optional<SubtitleFontFace> face(SubtitleFontChoice choice);
std::optional<SubtitleFontFace> face(SubtitleFontChoice choice, const FamilyLookup &isInstalled,
                                     const std::optional<SubtitleFontFace> &bundled);

// The font to draw a choice with, `pixelSize` pixels to the em (fractional
// sizes kept): the choice's face, else the system's bold font. Hinting is
// off so a cue laid out at any size has the same shape, scaled.
QFont font(SubtitleFontChoice choice, double pixelSize);
QFont font(const std::optional<SubtitleFontFace> &face, double pixelSize);

// Whether a target-language display name names Korean, whose letters the
// fonts other than the shipped one lack.
bool isKoreanLanguage(const QString &displayName);

} // namespace SubtitleFont
