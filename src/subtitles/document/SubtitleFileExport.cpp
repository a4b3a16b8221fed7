/*
 * Lists the file exports on offer, proposes a file name for one and builds its text in memory. An
 * entry's mode picks the cue texts through the document's burn style, so the punctuation options
 * apply here too, and its format then picks how they are laid out.
 */
#include "subtitles/document/SubtitleFileExport.h"

#include "services/Localization.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"

#include <QFileInfo>

namespace SubtitleFileExport {

// Titles and suffixes are localized at each call, so a list kept across a language change holds
// the old wording.
QList<Entry> entries()
{
    using Mode = BilingualDisplayMode;
    const QString srt = QStringLiteral("srt");
    const QString txt = QStringLiteral("txt");
    return {
        {localized("原文 SRT"), Format::srt, Mode::originalOnly, localized("_原文"), srt},
        {localized("译文 SRT"), Format::srt, Mode::translatedOnly, localized("_译文"), srt},
        {localized("双语 SRT（原上译下）"), Format::srt, Mode::bilingual, localized("_双语"), srt},
        {localized("双语 SRT（译上原下）"), Format::srt, Mode::bilingualTranslatedFirst, localized("_双语译上"), srt},
        {localized("原文 TXT"), Format::plainText, Mode::originalOnly, localized("_原文"), txt},
        {localized("译文 TXT"), Format::plainText, Mode::translatedOnly, localized("_译文"), txt},
        {localized("双语 TXT（原上译下）"), Format::plainText, Mode::bilingual, localized("_双语"), txt},
        {localized("双语 TXT（译上原下）"), Format::plainText, Mode::bilingualTranslatedFirst, localized("_双语译上"),
         txt},
        {localized("字幕统计 CSV"), Format::statistics, Mode::originalOnly, localized("_字幕统计"),
         QStringLiteral("csv")},
    };
}

QString proposedName(const QString &mediaFileName, const Entry &entry)
{
    return QFileInfo(mediaFileName).completeBaseName() + entry.suffix + QLatin1Char('.') + entry.extension;
}

// Meant for SRT and plain-text entries: every format other than srt takes the plain-text branch.
Made make(const SubtitleState &state, const Entry &entry)
{
    // One result feeds the refusal, the notice and the text, so the counts reported match the cues
    // written.
    const SubtitleExportCues exported = state.burnStyle().exportCues(entry.mode);
    Made made;
    made.refusal = exported.refusal(SubtitleExportKind::file);
    if (made.refusal)
        return made;
    made.shortfall = exported.shortfall();
    // The exported list still has one item per cue, empty ones included, so document positions fit
    // it.
    made.text = entry.format == Format::srt ? SRTCodec::serialize(exported.cues, state.markedCueIndices())
                                            : SubtitleBurnStyle::plainText(exported.cues);
    return made;
}

} // namespace SubtitleFileExport
