#pragma once

#include <QList>
#include <QString>

// The unit every subtitle path passes around: SRT reading and writing, the
// sentence splitter, a document's raw segments and the export plans. Several
// lines of one text are joined by a single line feed.
struct TimedText {
    double start = 0;
    double end = 0;
    QString text;

    friend bool operator==(const TimedText &, const TimedText &) = default;
};

// Lists of many thousands of cues grow by moving memory, not element by element.
Q_DECLARE_TYPEINFO(TimedText, Q_RELOCATABLE_TYPE);

using TimedTexts = QList<TimedText>;
