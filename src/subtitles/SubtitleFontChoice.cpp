/*
 * Maps each subtitle font choice to its stored raw value, its title and a description for the
 * user. rawValue() is the base of the others: the reverse lookup compares against it and title()
 * translates it.
 */
#include "subtitles/SubtitleFontChoice.h"

#include "services/Localization.h"

QString rawValue(SubtitleFontChoice choice)
{
    switch (choice) {
    case SubtitleFontChoice::bundled:
        return QStringLiteral("内置思源黑体");
    case SubtitleFontChoice::pingFang:
        return QStringLiteral("苹方");
    case SubtitleFontChoice::heitiSC:
        return QStringLiteral("黑体-简");
    case SubtitleFontChoice::songtiSC:
        return QStringLiteral("宋体-简");
    case SubtitleFontChoice::kaitiSC:
        return QStringLiteral("楷体-简");
    }
    // A value outside the enum gives a null string.
    return {};
}

std::optional<SubtitleFontChoice> subtitleFontChoiceFromRawValue(const QString &raw)
{
    // Searching through rawValue() keeps the strings in one place. The match is exact, and a
    // choice absent from allSubtitleFontChoices could not be read back.
    for (SubtitleFontChoice choice : allSubtitleFontChoices) {
        if (rawValue(choice) == raw)
            return choice;
    }
    return std::nullopt;
}

QString title(SubtitleFontChoice choice)
{
    // The raw value doubles as the translation key, so changing one of its literals affects both
    // stored settings and this lookup.
    return localized(rawValue(choice));
}

QString detail(SubtitleFontChoice choice)
{
    switch (choice) {
    case SubtitleFontChoice::bundled:
        return localized("随 App 打包，简繁日韩和整套西欧重音字母都有，覆盖面最广。不确定选哪个就用它。");
    case SubtitleFontChoice::pingFang:
        return localized("Linux 的系统中文黑体，屏幕观感最接近原生界面。不含韩文字形。");
    case SubtitleFontChoice::heitiSC:
        return localized("笔画更粗壮，小字号下也压得住画面。不含韩文字形。");
    case SubtitleFontChoice::songtiSC:
        return localized("衬线宋体，纪录片/正式内容常用。不含韩文字形。");
    case SubtitleFontChoice::kaitiSC:
        return localized("手写楷体，文艺/人文类内容偶尔用。笔画细，小字号下别选它。不含韩文字形。");
    }
    return {};
}
