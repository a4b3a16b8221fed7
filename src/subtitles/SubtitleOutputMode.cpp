/*
 * Maps an output mode to a string and back; the lookup back tries rawValue of the listed modes in
 * turn, and an unknown string gives nullopt.
 */
#include "subtitles/SubtitleOutputMode.h"

QString rawValue(SubtitleOutputMode mode)
{
    return mode == SubtitleOutputMode::softSubtitle ? QStringLiteral("软字幕")
                                                    : QStringLiteral("烧录");
}

std::optional<SubtitleOutputMode> subtitleOutputModeFromRawValue(const QString &raw)
{
    for (SubtitleOutputMode mode : allSubtitleOutputModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}
