// The one rule by which every preview and export shows a cue: original and
// translation combined by the display mode, with the punctuation options
// applied. Exports always take every cue in document order; the cue list's
// filter and sort never reach them.

#include "subtitles/document/SubtitleBurnStyle.h"

#include "subtitles/document/DisplayedCues.h"
#include "subtitles/document/SubtitleExportCues.h"
#include "subtitles/text/TextUnits.h"

#include "services/Localization.h"
#include "services/ObservedField.h"

SubtitleBurnStyle::SubtitleBurnStyle(const DisplayedCues &document, QObject *parent)
    : QObject(parent), document_(document)
{
}

void SubtitleBurnStyle::setFontSize(double size)
{
    assignConfined(*this, fontSize_, size, &SubtitleBurnStyle::fontSizeChanged);
}

void SubtitleBurnStyle::setHideTrailingPunctuation(bool hide)
{
    assignConfined(*this, hideTrailingPunctuation_, hide, &SubtitleBurnStyle::hideTrailingPunctuationChanged);
}

void SubtitleBurnStyle::setHideAllPunctuation(bool hide)
{
    assignConfined(*this, hideAllPunctuation_, hide, &SubtitleBurnStyle::hideAllPunctuationChanged);
}

void SubtitleBurnStyle::setVerticalPosition(double position)
{
    assignConfined(*this, verticalPosition_, position, &SubtitleBurnStyle::verticalPositionChanged);
}

void SubtitleBurnStyle::setFontChoice(SubtitleFontChoice choice)
{
    assignConfined(*this, fontChoice_, choice, &SubtitleBurnStyle::fontChoiceChanged);
}

void SubtitleBurnStyle::setEmphasis(SubtitleEmphasisStyle style)
{
    assignConfined(*this, emphasis_, style, &SubtitleBurnStyle::emphasisChanged);
}

namespace {

QSet<QString> characterSet(const char16_t *characters)
{
    QSet<QString> set;
    for (const char16_t *c = characters; *c; ++c)
        set.insert(QString(QChar(*c)));
    return set;
}

// "。！？.!?，," (one character each).
const QSet<QString> &trailingPunctuationSet()
{
    static const QSet<QString> set = characterSet(u"。！？.!?，,");
    return set;
}

// The 40 marks that "hide all punctuation" removes.
const QSet<QString> &allPunctuationSet()
{
    static const QSet<QString> set = characterSet(
        u"。，、；：？！…—～·「」『』《》（）【】〈〉“”‘’.,;:?!\"()[]{}");
    return set;
}

QString removingAllPunctuation(const QString &text)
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

// A cue's two texts as a viewer gets them; the translation is absent when
// the cue has none to show.
struct ShownTexts {
    QString original;
    std::optional<QString> translation;
};

QString combined(const ShownTexts &texts, BilingualDisplayMode mode)
{
    if (!texts.translation)
        return texts.original;
    switch (mode) {
    case BilingualDisplayMode::bilingual:
        return texts.original + u'\n' + *texts.translation;
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return *texts.translation + u'\n' + texts.original;
    case BilingualDisplayMode::originalOnly:
        return texts.original;
    case BilingualDisplayMode::translatedOnly:
        return *texts.translation;
    }
    return texts.original;
}

ShownTexts shownTexts(const SubtitleCue &cue, bool hideAll, bool hideTrailing)
{
    ShownTexts texts{cue.text, std::nullopt};
    if (hideAll) {
        texts.original = removingAllPunctuation(cue.text);
    } else if (hideTrailing && !cue.text.isEmpty()) {
        // One mark only: a second one before it stays.
        const QList<QStringView> characters = TextUnits::characters(cue.text);
        if (!characters.isEmpty() && trailingPunctuationSet().contains(characters.last().toString()))
            texts.original.chop(characters.last().size());
    }
    // The trailing option never touches the translation. A translation of
    // spaces only still counts as one.
    if (cue.translatedText) {
        QString translation =
            hideAll ? removingAllPunctuation(*cue.translatedText) : *cue.translatedText;
        if (!translation.isEmpty())
            texts.translation = std::move(translation);
    }
    return texts;
}

} // namespace

QString SubtitleBurnStyle::displayText(const SubtitleCue &cue, BilingualDisplayMode mode) const
{
    return combined(shownTexts(cue, hideAllPunctuation_, hideTrailingPunctuation_), mode);
}

SubtitleExportCues SubtitleBurnStyle::exportCues(BilingualDisplayMode mode) const
{
    SubtitleExportCues made;
    made.mode = mode;
    made.cues.reserve(document_.cues().size());
    for (const SubtitleCue &cue : document_.cues()) {
        const ShownTexts texts = shownTexts(cue, hideAllPunctuation_, hideTrailingPunctuation_);
        QString text = combined(texts, mode);
        if (made.asksForTranslation()) {
            if (texts.translation)
                ++made.translated;
            else if (!TextUnits::trimmed(texts.original).isEmpty())
                ++made.withOriginalText;
        }
        if (cue.end < cue.start)
            ++made.endsBeforeStart;
        else if (TextUnits::trimmed(text).isEmpty())
            ++made.leftOut;
        made.cues.append(TimedText{cue.start, cue.end, std::move(text)});
    }
    return made;
}

TimedTexts SubtitleBurnStyle::exportCueTuples(BilingualDisplayMode mode) const
{
    return exportCues(mode).cues;
}

QString SubtitleBurnStyle::plainText(BilingualDisplayMode mode) const
{
    return plainText(exportCues(mode).cues);
}

QString SubtitleBurnStyle::plainText(const TimedTexts &exported)
{
    QStringList texts;
    texts.reserve(exported.size());
    // A cue with nothing to read, or one that ends before it starts, is
    // left out, as the SRT export leaves it and as the notice of what was
    // skipped says.
    for (const TimedText &cue : exported)
        if (!TextUnits::trimmed(cue.text).isEmpty() && !(cue.end < cue.start))
            texts.append(cue.text);
    return texts.join(QStringLiteral("\n\n"));
}

std::optional<QString> SubtitleBurnStyle::previewText(double seconds) const
{
    const std::optional<qsizetype> index = document_.cueIndex(seconds);
    if (!index)
        return std::nullopt;
    return displayText(document_.cues()[*index], document_.bilingualDisplayMode());
}

SubtitleBurnPlan SubtitleBurnStyle::makeBurnPlan() const
{
    SubtitleBurnPlan plan;
    // A cue that ends before it starts would be drawn for no frame.
    plan.cues = exportCueTuples(document_.bilingualDisplayMode());
    plan.cues.removeIf([](const TimedText &cue) { return cue.end < cue.start; });
    plan.fontSize = fontSize_;
    plan.verticalPosition = verticalPosition_;
    plan.targetHeight = std::nullopt;
    plan.videoBitrate = SubtitleExportBitrateOption::encoderDefault();
    plan.audioBitrate = SubtitleExportBitrateOption::encoderDefault();
    plan.fontChoice = fontChoice_;
    plan.emphasis = emphasis_;
    return plan;
}
