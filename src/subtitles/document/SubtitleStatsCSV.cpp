#include "subtitles/document/SubtitleStatsCSV.h"

#include "services/AtomicTextFile.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "subtitles/document/SaveLocationChoosing.h"

#include <cmath>

namespace {

QString optionalNumber(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QString();
}

// A file name such as "=HYPERLINK(...).mp4" must stay text in a spreadsheet;
// spreadsheets also read a formula after a leading tab or carriage return.
QString neutralized(const QString &text)
{
    if (!text.isEmpty() && (text.front() == u'\t' || text.front() == u'\r'))
        return u'\'' + text;
    // They also skip leading spaces before deciding a cell is a formula.
    qsizetype first = 0;
    while (first < text.size() && (text.at(first) == u' ' || text.at(first) == u'\n'))
        ++first;
    if (first < text.size()
        && (text.at(first) == u'=' || text.at(first) == u'+' || text.at(first) == u'-' || text.at(first) == u'@'))
        return u'\'' + text;
    return text;
}

} // namespace

namespace SubtitleStatsCSV {

QStringList headerFields()
{
    return {localized("文件名"),   localized("时长"),           localized("时长（秒）"), localized("字幕条数"),
            localized("字符数"), localized("预计翻译字符数"), localized("备注")};
}

QStringList fields(const SubtitleStatsRow &row)
{
    QString clock;
    QString seconds;
    if (row.durationSeconds && *row.durationSeconds > 0) {
        // Half away from zero, as the clock text rounds.
        const double whole = std::round(*row.durationSeconds);
        clock = formatDuration(whole);
        seconds = QString::number(qint64(whole));
    }
    return {neutralized(row.fileName),
            clock,
            seconds,
            optionalNumber(row.cueCount),
            optionalNumber(row.characters),
            optionalNumber(row.translationCharacters),
            neutralized(row.note)};
}

QString escapeField(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString makeText(const QList<SubtitleStatsRow> &rows)
{
    auto line = [](const QStringList &values) {
        QStringList escaped;
        for (const QString &value : values)
            escaped.append(escapeField(value));
        return escaped.join(u',');
    };
    QStringList lines{line(headerFields())};
    for (const SubtitleStatsRow &row : rows)
        lines.append(line(fields(row)));
    return QChar(0xFEFF) + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::optional<LocalizedMessage> save(const QList<SubtitleStatsRow> &rows, const QString &suggestedName,
                                     SaveLocationChoosing &chooser)
{
    const SaveLocationRequest request{
        suggestedName, QStringLiteral("csv"), localized("保存"),
        localized("选择字幕统计表的保存位置（CSV，可直接用 Excel / LibreOffice Calc 打开）")};
    const std::optional<QString> path = chooser.chooseSaveLocation(request);
    if (!path || path->isEmpty())
        return std::nullopt;

    // Written beside the target and moved into place only when complete;
    // the dialog asked before it let an existing file be picked, and that
    // file is the only one replaced.
    if (const std::optional<LocalizedMessage> failure =
            writeTextFileAtomically(*path, makeText(rows), OutputCommit::chosenInSaveDialog(*path)))
        return localizedMessageFormat("导出失败：%1$@", {*failure});
    return std::nullopt;
}

} // namespace SubtitleStatsCSV
