// The one rule by which every preview and export shows a cue: original and
// translation combined by the display mode, with the punctuation options
// applied. Exports always take every cue in document order; the cue list's
// filter and sort never reach them.

#include "subtitles/SubtitleState.h"

#include "subtitles/TextUnits.h"

namespace {

QSet<QString> characterSet(const char16_t *characters)
{
    QSet<QString> set;
    for (const char16_t *c = characters; *c; ++c)
        set.insert(QString(QChar(*c)));
    return set;
}

} // namespace

const QSet<QString> &SubtitleState::trailingPunctuationSet()
{
    static const QSet<QString> set = characterSet(u"。！？.!?，,");
    return set;
}

const QSet<QString> &SubtitleState::allPunctuationSet()
{
    static const QSet<QString> set = characterSet(
        u"。，、；：？！…—～·「」『』《》（）【】〈〉“”‘’.,;:?!\"()[]{}");
    return set;
}

QString SubtitleState::removingAllPunctuation(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    const QSet<QString> &punctuation = allPunctuationSet();
    for (QStringView character : TextUnits::characters(text)) {
        if (!punctuation.contains(character.toString()))
            kept += character;
    }
    // Spaces are tidied line by line; empty lines stay, and so do tabs.
    QStringList lines = kept.split(u'\n');
    for (QString &line : lines)
        line = line.split(u' ', Qt::SkipEmptyParts).join(u' ');
    return lines.join(u'\n');
}

QString SubtitleState::displayText(const SubtitleCue &cue, BilingualDisplayMode mode) const
{
    QString original = cue.text;
    if (hideAllPunctuation_) {
        original = removingAllPunctuation(cue.text);
    } else if (hideTrailingPunctuation_ && !cue.text.isEmpty()) {
        // One mark only: a second one before it stays.
        const QList<QStringView> characters = TextUnits::characters(cue.text);
        if (!characters.isEmpty() && trailingPunctuationSet().contains(characters.last().toString()))
            original.chop(characters.last().size());
    }

    // The trailing option never touches the translation. A translation of
    // spaces only still counts as one.
    std::optional<QString> translation;
    if (cue.translatedText)
        translation = hideAllPunctuation_ ? removingAllPunctuation(*cue.translatedText) : *cue.translatedText;
    if (!translation || translation->isEmpty())
        return original;

    switch (mode) {
    case BilingualDisplayMode::bilingual:
        return original + u'\n' + *translation;
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return *translation + u'\n' + original;
    case BilingualDisplayMode::originalOnly:
        return original;
    case BilingualDisplayMode::translatedOnly:
        return *translation;
    }
    return original;
}

TimedTexts SubtitleState::exportCueTuples(BilingualDisplayMode mode) const
{
    TimedTexts tuples;
    tuples.reserve(cues_.size());
    for (const SubtitleCue &cue : cues_)
        tuples.append(TimedText{cue.start, cue.end, displayText(cue, mode)});
    return tuples;
}

QSet<int> SubtitleState::markedCueIndices() const
{
    QSet<int> marked;
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        if (cues_[i].isMarked)
            marked.insert(int(i));
    }
    return marked;
}

QString SubtitleState::plainText(BilingualDisplayMode mode) const
{
    QStringList texts;
    texts.reserve(cues_.size());
    for (const SubtitleCue &cue : cues_)
        texts.append(displayText(cue, mode));
    return texts.join(QStringLiteral("\n\n"));
}

std::optional<qsizetype> SubtitleState::cueIndex(double seconds) const
{
    // Start included, end excluded: at the boundary of two abutting cues the
    // later one shows; where cues overlap the earlier in the list wins.
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        if (cues_[i].start <= seconds && seconds < cues_[i].end)
            return i;
    }
    return std::nullopt;
}

std::optional<QString> SubtitleState::previewText(double seconds) const
{
    const std::optional<qsizetype> index = cueIndex(seconds);
    if (!index)
        return std::nullopt;
    return displayText(cues_[*index], bilingualDisplayMode_);
}

SubtitleBurnPlan SubtitleState::makeBurnPlan() const
{
    SubtitleBurnPlan plan;
    plan.cues = exportCueTuples(bilingualDisplayMode_);
    plan.fontSize = fontSize_;
    plan.verticalPosition = verticalPosition_;
    plan.targetHeight = std::nullopt;
    plan.videoBitrate = SubtitleExportBitrateOption::encoderDefault();
    plan.audioBitrate = SubtitleExportBitrateOption::encoderDefault();
    plan.fontChoice = fontChoice_;
    plan.emphasis = emphasis_;
    return plan;
}
