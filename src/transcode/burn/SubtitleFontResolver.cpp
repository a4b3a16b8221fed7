/*
 * Turns a subtitle font choice into a QFont: an ordered list of candidate families is tested
 * against the font database, and the bundled face stands in when none passes. The face() overload
 * taking a lookup holds the selection loop and asks only that lookup; the other overload supplies
 * it with the database test and the bundled face. Only the bundled answer is kept for the life of
 * the process, while candidates are looked up again on every call.
 */
#include "transcode/burn/SubtitleFontResolver.h"


#include <QFontDatabase>

#include <mutex>

namespace SubtitleFont {

namespace {

const QString &bundledFamily()
{
    static const QString family = QStringLiteral("Noto Sans CJK SC");
    return family;
}

struct RegistrationState {
    std::once_flag once;
    std::optional<SubtitleFontFace> face;
};

RegistrationState &registrationState()
{
    static RegistrationState state;
    return state;
}

} // namespace

bool isFamilyInstalled(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

bool hasKoreanGlyphs(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean);
}

void registerBundledFontIfNeeded()
{
    RegistrationState &state = registrationState();
    // If the family is absent at this first call, `face` stays empty for good: call_once does not
    // run again after a normal return.
    std::call_once(state.once, [&state] {
        if (isFamilyInstalled(bundledFamily()))
            state.face = SubtitleFontFace{bundledFamily(), QFont::Medium};
    });
}

std::optional<SubtitleFontFace> bundledFace()
{
    registerBundledFontIfNeeded();
    // Written once inside call_once, read-only after it returned.
    return registrationState().face;
}

QList<SubtitleFontFace> candidateFaces(SubtitleFontChoice choice)
{
    switch (choice) {
    case SubtitleFontChoice::bundled:
        return {};
    case SubtitleFontChoice::pingFang:
        // The system's plain sans-serif Chinese face.
        return {{QStringLiteral("Noto Sans CJK SC"), QFont::Normal}};
    case SubtitleFontChoice::heitiSC:
        // A heavier sans-serif.
        return {{QStringLiteral("Noto Sans CJK SC"), QFont::Bold}, {QStringLiteral("WenQuanYi Zen Hei"), QFont::Normal}};
    case SubtitleFontChoice::songtiSC:
        return {{QStringLiteral("Noto Serif CJK SC"), QFont::Normal}, {QStringLiteral("AR PL UMing CN"), QFont::Normal}};
    case SubtitleFontChoice::kaitiSC:
        return {{QStringLiteral("AR PL UKai CN"), QFont::Normal}, {QStringLiteral("LXGW WenKai"), QFont::Normal}};
    }
    // A value without a case gets no candidates, so face() gives it the bundled face.
    return {};
}

std::optional<SubtitleFontFace> face(SubtitleFontChoice choice, const FamilyLookup &isInstalled,
                                     const std::optional<SubtitleFontFace> &bundled)
{
    // The first match wins, so list order is preference. `bundled` is returned without passing
    // through `isInstalled`, so for Korean text it is not checked for glyphs.
    for (const SubtitleFontFace &candidate : candidateFaces(choice)) {
        if (isInstalled(candidate.family))
            return candidate;
    }
    return bundled;
}

std::optional<SubtitleFontFace> face(SubtitleFontChoice choice, bool needsKoreanGlyphs)
{
    // Writing systems are queried only for an installed family and only when Korean is needed.
    const auto usable = [needsKoreanGlyphs](const QString &family) {
        return isFamilyInstalled(family) && (!needsKoreanGlyphs || hasKoreanGlyphs(family));
    };
    return face(choice, usable, bundledFace());
}

QFont font(const std::optional<SubtitleFontFace> &face, double pixelSize)
{
    QFont result;
    if (face) {
        result = QFont(face->family);
        result.setWeight(QFont::Weight(face->weight));
    } else {
        result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        result.setBold(true);
    }
    // setPixelSize takes whole numbers only; a size of 20.5 keeps its half here.
    result.setPointSizeF(pixelSize); // drawn on 72 dpi images: one point is one pixel
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferAntialias);
    return result;
}

QFont font(SubtitleFontChoice choice, double pixelSize, bool needsKoreanGlyphs)
{
    return font(face(choice, needsKoreanGlyphs), pixelSize);
}

bool needsKoreanGlyphs(const QStringList &texts)
{
    // Testing single UTF-16 units is enough: these ranges need no surrogate pairs, and surrogates
    // start at 0xD800, just past the last range. U+D55C, for example, returns true at once.
    for (const QString &text : texts) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Hangul Jamo, compatibility Jamo, the two extended Jamo blocks and syllables.
            if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) || (u >= 0xA960 && u <= 0xA97F)
                || (u >= 0xAC00 && u <= 0xD7FF))
                return true;
        }
    }
    return false;
}

} // namespace SubtitleFont
