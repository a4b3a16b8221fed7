/*
 * Maps each convert choice to its stored text and back, and supplies the localized titles,
 * subtitles and help texts. One table per enum feeds all four templates through rawTable, so the
 * order of the cases, the stored text and the lookup key of the title come from the same entry.
 * The templates are instantiated here for five enums, so a new enum needs both a table and an
 * instantiation line. The switch-based functions do not use the tables, and a new case has to be
 * added to them separately.
 */
#include "convert/ConvertOptions.h"

#include "services/Localization.h"

#include <utility>

namespace ConvertOptions {
namespace {

template <typename Choice>
using RawTable = QList<std::pair<Choice, QString>>;

// Declared without a body, so an enum that has no specialization below fails the build instead of
// getting an empty table.
template <typename Choice>
const RawTable<Choice> &rawTable();

template <>
const RawTable<ConvertProcessingMode> &rawTable()
{
    // Built on the first call and shared afterwards, so the returned reference stays good for
    // later callers. Rewording an entry makes fromRawValue refuse values saved under the old
    // wording.
    static const RawTable<ConvertProcessingMode> table{
        {ConvertProcessingMode::remux, QStringLiteral("无损直通")},
        {ConvertProcessingMode::reencode, QStringLiteral("重新编码")},
        {ConvertProcessingMode::audioOnly, QStringLiteral("仅提取音频")},
    };
    return table;
}

template <>
const RawTable<ConvertAudioPolicyChoice> &rawTable()
{
    // The order of the entries is the order allCases returns: all, defaultOnly, none, custom.
    static const RawTable<ConvertAudioPolicyChoice> table{
        {ConvertAudioPolicyChoice::all, QStringLiteral("保留全部音轨")},
        {ConvertAudioPolicyChoice::defaultOnly, QStringLiteral("只保留默认音轨")},
        {ConvertAudioPolicyChoice::none, QStringLiteral("不保留音轨")},
        {ConvertAudioPolicyChoice::custom, QStringLiteral("逐条选择…")},
    };
    return table;
}

template <>
const RawTable<ConvertAudioPickChoice> &rawTable()
{
    static const RawTable<ConvertAudioPickChoice> table{
        {ConvertAudioPickChoice::defaultTrack, QStringLiteral("默认音轨")},
        {ConvertAudioPickChoice::ordinal, QStringLiteral("按序号挑选")},
        {ConvertAudioPickChoice::explicitTrack, QStringLiteral("指定音轨…")},
    };
    return table;
}

template <>
const RawTable<ConvertReencodeTargetMode> &rawTable()
{
    static const RawTable<ConvertReencodeTargetMode> table{
        {ConvertReencodeTargetMode::ratio, QStringLiteral("按比例压缩")},
        {ConvertReencodeTargetMode::cap, QStringLiteral("限制体积上限")},
        {ConvertReencodeTargetMode::manualKbps, QStringLiteral("手动指定码率")},
    };
    return table;
}

template <>
const RawTable<ConvertAudioFormatOption> &rawTable()
{
    // The whole text is the stored value, so the AAC entry is matched only with its full-width
    // brackets, not by M4A or AAC alone.
    static const RawTable<ConvertAudioFormatOption> table{
        {ConvertAudioFormatOption::passthrough, QStringLiteral("原样提取")},
        {ConvertAudioFormatOption::mp3, QStringLiteral("MP3")},
        {ConvertAudioFormatOption::aac, QStringLiteral("M4A（AAC）")},
        {ConvertAudioFormatOption::wav, QStringLiteral("WAV（PCM）")},
        {ConvertAudioFormatOption::flac, QStringLiteral("FLAC")},
        {ConvertAudioFormatOption::alac, QStringLiteral("ALAC（M4A）")},
    };
    return table;
}

// The translation tables find texts only where they are written as
// literals, so the titles are listed once more for the extractor.
[[maybe_unused]] void titlesForTranslation()
{
    // Each literal has to equal its table entry character for character, because title looks texts
    // up by the table's wording. Nothing calls this function, hence maybe_unused.
    localized("无损直通");
    localized("重新编码");
    localized("仅提取音频");
    localized("保留全部音轨");
    localized("只保留默认音轨");
    localized("不保留音轨");
    localized("逐条选择…");
    localized("默认音轨");
    localized("按序号挑选");
    localized("指定音轨…");
    localized("按比例压缩");
    localized("限制体积上限");
    localized("手动指定码率");
    localized("原样提取");
    localized("M4A（AAC）");
    localized("WAV（PCM）");
    localized("ALAC（M4A）");
}

} // namespace

template <typename Choice>
const QList<Choice> &allCases()
{
    // The lambda runs once per enum; later calls return the same list.
    static const QList<Choice> cases = [] {
        QList<Choice> list;
        for (const auto &entry : rawTable<Choice>())
            list << entry.first;
        return list;
    }();
    return cases;
}

template <typename Choice>
QString rawValue(Choice choice)
{
    // Each enumerator has a table entry, so the empty string is left for a value cast from outside
    // the enum.
    for (const auto &entry : rawTable<Choice>())
        if (entry.first == choice)
            return entry.second;
    return {};
}

template <typename Choice>
std::optional<Choice> fromRawValue(const QString &raw)
{
    // The comparison is exact and case-sensitive: "MP3" gives mp3, while "mp3" gives nothing. Save
    // rawValue, not title, or the text may not be found again under another interface language.
    for (const auto &entry : rawTable<Choice>())
        if (entry.second == raw)
            return entry.first;
    return std::nullopt;
}

template <typename Choice>
QString title(Choice choice)
{
    const QString stored = rawValue(choice);
    return localized(stored);
}

// The template bodies are visible only here, so callers elsewhere link against these
// instantiations. The macro is used below the definitions because an explicit instantiation needs
// the body.
#define KLEMVO_CONVERT_OPTION(Choice)                                                                                  \
    template const QList<Choice> &allCases<Choice>();                                                                 \
    template QString rawValue<Choice>(Choice);                                                                         \
    template std::optional<Choice> fromRawValue<Choice>(const QString &);                                              \
    template QString title<Choice>(Choice);

KLEMVO_CONVERT_OPTION(ConvertProcessingMode)
KLEMVO_CONVERT_OPTION(ConvertAudioPolicyChoice)
KLEMVO_CONVERT_OPTION(ConvertAudioPickChoice)
KLEMVO_CONVERT_OPTION(ConvertReencodeTargetMode)
KLEMVO_CONVERT_OPTION(ConvertAudioFormatOption)
#undef KLEMVO_CONVERT_OPTION

QString subtitle(ConvertProcessingMode mode)
{
    // Without a default label, a compiler with switch warnings can point out an enumerator that
    // has no text.
    switch (mode) {
    case ConvertProcessingMode::remux:
        return localized("画质零损失");
    case ConvertProcessingMode::reencode:
        return localized("改分辨率 / 码率");
    case ConvertProcessingMode::audioOnly:
        return localized("MP3 / M4A / WAV");
    }
    return {};
}

QString help(ConvertProcessingMode mode)
{
    switch (mode) {
    case ConvertProcessingMode::remux:
        return localized("仅更换封装，不重新编码。画质零损失。");
    case ConvertProcessingMode::reencode:
        return localized("可改分辨率、码率与编码格式。");
    case ConvertProcessingMode::audioOnly:
        return localized("导出 MP3 / M4A / WAV / FLAC / ALAC，或原样提取源音轨不重新编码。");
    }
    return {};
}

QString help(ConvertAudioPolicyChoice choice)
{
    switch (choice) {
    case ConvertAudioPolicyChoice::all:
        return localized("源文件里的每一条音轨都写进输出文件");
    // Describes the fallback in ConvertRemuxAudioSelection::apply: the flagged track, else the
    // first. Change both together.
    case ConvertAudioPolicyChoice::defaultOnly:
        return localized("只保留标记为默认的那条音轨；没有任何一条标默认时取第一条");
    case ConvertAudioPolicyChoice::none:
        return localized("输出纯视频，不带任何音轨");
    case ConvertAudioPolicyChoice::custom:
        return localized("逐条勾选要保留的音轨（只在选中单个文件时可用）");
    }
    return {};
}

QString help(ConvertAudioPickChoice choice)
{
    switch (choice) {
    case ConvertAudioPickChoice::defaultTrack:
        return localized("挑标记为默认的那条音轨；没有任何一条标默认时取第一条");
    case ConvertAudioPickChoice::ordinal:
        // The number counts audio tracks from 1, as ConvertAudioTrackPick::resolve does.
        return localized("每个文件都挑第 N 条音轨（按音轨顺序，不是流序号）；音轨数不够的文件会被跳过");
    case ConvertAudioPickChoice::explicitTrack:
        return localized("指定具体的一条音轨（只在选中单个文件时可用）");
    }
    return {};
}

std::optional<QString> fileExtension(ConvertAudioFormatOption format)
{
    // AAC and ALAC share m4a, so the extension does not tell them apart. An empty result is no
    // error: ConvertAudioExtractPlan::make then derives the extension from the track's codec.
    switch (format) {
    case ConvertAudioFormatOption::passthrough:
        return std::nullopt;
    case ConvertAudioFormatOption::mp3:
        return QStringLiteral("mp3");
    case ConvertAudioFormatOption::aac:
    case ConvertAudioFormatOption::alac:
        return QStringLiteral("m4a");
    case ConvertAudioFormatOption::wav:
        return QStringLiteral("wav");
    case ConvertAudioFormatOption::flac:
        return QStringLiteral("flac");
    }
    return std::nullopt;
}

} // namespace ConvertOptions
