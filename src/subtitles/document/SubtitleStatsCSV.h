#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/document/SubtitleStatsRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SaveLocationChoosing;

// The subtitle statistics table as a CSV file that spreadsheet programs open
// directly: UTF-8 with a byte order mark, CRLF line ends.
namespace SubtitleStatsCSV {

// The seven column headers in the interface language.
QStringList headerFields();
// A text field that a spreadsheet would read as a formula ("=", "+", "-",
// "@" first) gets a leading apostrophe; numbers are written as they are.
QStringList fields(const SubtitleStatsRow &row);
// Quoted (inner quotes doubled) when it holds a comma, a quote or a line
// break; unchanged otherwise.
QString escapeField(const QString &field);
QString makeText(const QList<SubtitleStatsRow> &rows);
// Asks for a location and writes the file atomically. Returns the message
// to show on failure; nothing on success or when the user cancelled.
std::optional<LocalizedMessage> save(const QList<SubtitleStatsRow> &rows, const QString &suggestedName,
                                     SaveLocationChoosing &chooser);

} // namespace SubtitleStatsCSV
