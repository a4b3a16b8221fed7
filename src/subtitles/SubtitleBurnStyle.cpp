/*
 * Holds the settable look of burned-in subtitles. Each setter follows one path: it hands
 * assignConfined the object, the backing field, the new value and the change signal belonging to
 * that field.
 */
#include "subtitles/SubtitleBurnStyle.h"

#include "services/ObservedField.h"

SubtitleBurnStyle::SubtitleBurnStyle(const DisplayedCues &document, QObject *parent)
    : QObject(parent), document_(document)
{
}

void SubtitleBurnStyle::setFontSize(double size)
{
    // The size is passed on as received, with no range applied in this setter.
    assignConfined(*this, fontSize_, size, &SubtitleBurnStyle::fontSizeChanged);
}

void SubtitleBurnStyle::setHideTrailingPunctuation(bool hide)
{
    assignConfined(*this, hideTrailingPunctuation_, hide, &SubtitleBurnStyle::hideTrailingPunctuationChanged);
}

void SubtitleBurnStyle::setHideAllPunctuation(bool hide)
{
    // Independent of hideTrailingPunctuation_: turning this on or off leaves the other flag as it
    // was.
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
