/*
 * Gives each subtitle font choice its stored raw value and the localized title and description a
 * user reads. Raw values go through one table in both directions, while the texts come from
 * switches, so a displayed name can change without touching saved files.
 */
#include "subtitles/text/SubtitleFontChoice.h"

#include "services/Localization.h"
#include "services/EnumTable.h"

namespace {

// These strings are matched against what documents and batch settings hold: edit one and the
// choice saved under the old spelling is no longer recognised.
const auto table = enumTable<SubtitleFontChoice>({
    {SubtitleFontChoice::bundled, "内置思源黑体"},
    {SubtitleFontChoice::pingFang, "苹方"},
    {SubtitleFontChoice::heitiSC, "黑体-简"},
    {SubtitleFontChoice::songtiSC, "宋体-简"},
    {SubtitleFontChoice::kaitiSC, "楷体-简"},
});

} // namespace

QString rawValue(SubtitleFontChoice choice)
{
    return table.rawValue(choice);
}

std::optional<SubtitleFontChoice> subtitleFontChoiceFromRawValue(const QString &raw)
{
    return table.fromRawValue(raw);
}

QString title(SubtitleFontChoice choice)
{
    // The raw values name fonts of another system and stay as they are for
    // the files that store them; the titles name the Debian fonts drawn.
    switch (choice) {
    case SubtitleFontChoice::bundled:
        return localized("内置思源黑体");
    case SubtitleFontChoice::pingFang:
        return localized("Noto Sans CJK 常规");
    case SubtitleFontChoice::heitiSC:
        return localized("Noto Sans CJK 粗体");
    case SubtitleFontChoice::songtiSC:
        return localized("Noto Serif CJK 宋体");
    case SubtitleFontChoice::kaitiSC:
        return localized("文鼎 PL 中楷");
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Without a default
    // label, compilers can warn when a new font is missing above.
    return {};
}

QString detail(SubtitleFontChoice choice)
{
    switch (choice) {
    case SubtitleFontChoice::bundled:
        return localized("Noto Sans CJK 中等粗细（思源黑体），来自系统的 fonts-noto-cjk 字体包，简繁日韩和整套西欧重音字母都有，覆盖面最广。不确定选哪个就用它。");
    case SubtitleFontChoice::pingFang:
        return localized("Linux 的系统中文黑体，屏幕观感最接近原生界面。");
    case SubtitleFontChoice::heitiSC:
        return localized("笔画更粗壮，小字号下也压得住画面。");
    case SubtitleFontChoice::songtiSC:
        return localized("衬线宋体，纪录片/正式内容常用。");
    case SubtitleFontChoice::kaitiSC:
        return localized("手写楷体（fonts-arphic-ukai），文艺/人文类内容偶尔用。笔画细，小字号下别选它。不含韩文字形，韩文改用内置思源黑体来画。");
    }
    return {};
}
