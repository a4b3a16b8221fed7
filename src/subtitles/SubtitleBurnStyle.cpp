#include "subtitles/SubtitleBurnStyle.h"

#include <QThread>

SubtitleBurnStyle::SubtitleBurnStyle(const DisplayedCues &document, QObject *parent)
    : QObject(parent), document_(document)
{
}

template <typename T>
void SubtitleBurnStyle::assign(T &field, const T &value, void (SubtitleBurnStyle::*changed)())
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "SubtitleBurnStyle",
               "a document's style is used on its own (the main) thread only");
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void SubtitleBurnStyle::setFontSize(double size)
{
    assign(fontSize_, size, &SubtitleBurnStyle::fontSizeChanged);
}

void SubtitleBurnStyle::setHideTrailingPunctuation(bool hide)
{
    assign(hideTrailingPunctuation_, hide, &SubtitleBurnStyle::hideTrailingPunctuationChanged);
}

void SubtitleBurnStyle::setHideAllPunctuation(bool hide)
{
    assign(hideAllPunctuation_, hide, &SubtitleBurnStyle::hideAllPunctuationChanged);
}

void SubtitleBurnStyle::setVerticalPosition(double position)
{
    assign(verticalPosition_, position, &SubtitleBurnStyle::verticalPositionChanged);
}

void SubtitleBurnStyle::setFontChoice(SubtitleFontChoice choice)
{
    assign(fontChoice_, choice, &SubtitleBurnStyle::fontChoiceChanged);
}

void SubtitleBurnStyle::setEmphasis(SubtitleEmphasisStyle style)
{
    assign(emphasis_, style, &SubtitleBurnStyle::emphasisChanged);
}
