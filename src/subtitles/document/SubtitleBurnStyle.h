#pragma once

#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/text/SubtitleBurnPlan.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/text/SubtitleEmphasisStyle.h"
#include "subtitles/document/SubtitleExportCues.h"
#include "subtitles/text/SubtitleFontChoice.h"
#include "subtitles/text/TimedText.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class DisplayedCues;

// How a document's subtitles look wherever they are shown or written: the
// font, its emphasis, size and position, and the punctuation left out. It
// reads the cues through the document's DisplayedCues side; the document
// never calls into it.
//
// An observable model confined to the main thread, like the document.
class SubtitleBurnStyle : public QObject {
    Q_OBJECT

public:
    explicit SubtitleBurnStyle(const DisplayedCues &document, QObject *parent = nullptr);

    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    bool hideTrailingPunctuation() const { return hideTrailingPunctuation_; }
    void setHideTrailingPunctuation(bool hide);
    bool hideAllPunctuation() const { return hideAllPunctuation_; }
    void setHideAllPunctuation(bool hide);
    double verticalPosition() const { return verticalPosition_; }
    void setVerticalPosition(double position);
    SubtitleFontChoice fontChoice() const { return fontChoice_; }
    void setFontChoice(SubtitleFontChoice choice);
    SubtitleEmphasisStyle emphasis() const { return emphasis_; }
    void setEmphasis(SubtitleEmphasisStyle style);

    // The text every preview and export shows for the cue under `mode`, with
    // the punctuation options applied.
    QString displayText(const SubtitleCue &cue, BilingualDisplayMode mode) const;
    // What every export writes: one timed text per cue, in document order,
    // also for empty texts, with what the mode could not fill (cues without
    // the translation it asks for, cues that show nothing).
    SubtitleExportCues exportCues(BilingualDisplayMode mode) const;
    // The texts of exportCues.
    TimedTexts exportCueTuples(BilingualDisplayMode mode) const;
    // Display texts separated by one empty line; no numbers, no times.
    QString plainText(BilingualDisplayMode mode) const;
    // The same of texts exportCues made.
    static QString plainText(const TimedTexts &exported);
    // What shows at `seconds` under the document's display mode.
    std::optional<QString> previewText(double seconds) const;
    // Output size and bitrates are left to the caller.
    SubtitleBurnPlan makeBurnPlan() const;

Q_SIGNALS:
    void fontSizeChanged();
    void hideTrailingPunctuationChanged();
    void hideAllPunctuationChanged();
    void verticalPositionChanged();
    void fontChoiceChanged();
    void emphasisChanged();

private:
    const DisplayedCues &document_;
    double fontSize_ = 28;
    bool hideTrailingPunctuation_ = false;
    bool hideAllPunctuation_ = false;
    double verticalPosition_ = 0.04;
    SubtitleFontChoice fontChoice_ = SubtitleFontChoice::bundled;
    SubtitleEmphasisStyle emphasis_ = SubtitleEmphasisStyle::whiteShadow;
};
