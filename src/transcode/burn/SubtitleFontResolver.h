#pragma once

#include "subtitles/text/SubtitleFontChoice.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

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

// Answers whether a family can be used: installed (a case-insensitive
// match) and, where the text needs them, with Korean glyphs.
using FamilyLookup = std::function<bool(const QString &family)>;
// The font database's answers.
bool isFamilyInstalled(const QString &family);
bool hasKoreanGlyphs(const QString &family);

// Finds the shipped face once per process; later calls (from any thread)
// wait for the first to finish and reuse its answer.
void registerBundledFontIfNeeded();
// The shipped face; nothing when it is not installed.
std::optional<SubtitleFontFace> bundledFace();

// The Debian faces that stand for a choice, most fitting first (empty for
// `bundled`, which is the shipped face itself).
QList<SubtitleFontFace> candidateFaces(SubtitleFontChoice choice);

// The face a choice is drawn with: its first installed candidate (one with
// Korean glyphs when the caller's text needs them), else the shipped face;
// nothing only when the shipped face is missing too.
std::optional<SubtitleFontFace> face(SubtitleFontChoice choice, bool needsKoreanGlyphs = false);
std::optional<SubtitleFontFace> face(SubtitleFontChoice choice, const FamilyLookup &isInstalled,
                                     const std::optional<SubtitleFontFace> &bundled);

// The font to draw a choice with, `pixelSize` pixels to the em (fractional
// sizes kept): the choice's face, else the system's bold font. Hinting is
// off so a cue laid out at any size has the same shape, scaled.
QFont font(SubtitleFontChoice choice, double pixelSize, bool needsKoreanGlyphs = false);
QFont font(const std::optional<SubtitleFontFace> &face, double pixelSize);

// Whether any of the texts holds Hangul, so it needs a face with Korean glyphs.
bool needsKoreanGlyphs(const QStringList &texts);

} // namespace SubtitleFont
