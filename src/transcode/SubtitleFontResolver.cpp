/*
 * Turns a subtitle font choice into a QFont ready for drawing. font() asks face() for a family and
 * weight; face() tries the choice's candidates against the font database and falls back to the
 * shipped face. If that is missing too, font() takes the system's general font in bold. The
 * shipped face is looked up once and kept for the whole process, whereas candidates are checked
 * anew on each call.
 */
#include "transcode/SubtitleFontResolver.h"

#include "services/Localization.h"
#include "translation/TranslationLanguage.h"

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
    // A function-local static is built on first use, and C++ makes that safe when several threads
    // arrive together.
    static RegistrationState state;
    return state;
}

} // namespace

bool isFamilyInstalled(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

void registerBundledFontIfNeeded()
{
    RegistrationState &state = registrationState();
    // A miss is remembered too: if the family is installed later, the shipped face stays empty
    // until the process restarts.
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
        // With no candidates, face() skips its loop and returns the shipped face.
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
    return {};
}

std::optional<SubtitleFontFace> face(SubtitleFontChoice choice, const FamilyLookup &isInstalled,
                                     const std::optional<SubtitleFontFace> &bundled)
{
    // List order is preference order: for songtiSC with only AR PL UMing CN installed, the first
    // candidate fails and the second is returned.
    for (const SubtitleFontFace &candidate : candidateFaces(choice)) {
        if (isInstalled(candidate.family))
            return candidate;
    }
    return bundled;
}

std::optional<SubtitleFontFace> face(SubtitleFontChoice choice)
{
    return face(choice, &isFamilyInstalled, bundledFace());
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
    result.setPointSizeF(pixelSize); // drawn on 72 dpi images: one point is one pixel
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferAntialias);
    return result;
}

QFont font(SubtitleFontChoice choice, double pixelSize)
{
    return font(face(choice), pixelSize);
}

bool isKoreanLanguage(const QString &displayName)
{
    // A recognised language is settled by its id alone; the text matching below serves only names
    // that find() does not know.
    if (const std::optional<TranslationLanguage> language = TranslationLanguage::find(displayName))
        return language->id == QLatin1String("ko");
    return displayName.contains(localized("韩")) || displayName.contains(localized("朝鲜"))
        || displayName.contains(QStringLiteral("한국")) || displayName.toLower().contains(QLatin1String("korean"));
}

} // namespace SubtitleFont
