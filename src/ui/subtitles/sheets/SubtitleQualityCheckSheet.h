#pragma once

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/DismissibleSheet.h"

#include <QHash>
#include <QPointer>

#include <functional>

// The window-modal sheet that checks one document's cues against the
// timing and length rules the document defines, shows how many cues break
// each, and can narrow the cue list to those cues. It scans once, when it
// is made (a sheet is made anew for every opening), and changes nothing but
// the cue list's filter. Return shows the rows, Escape closes.
class SubtitleQualityCheckSheet : public DismissibleSheet {
    Q_OBJECT
public:
    // Without `dismiss` the sheet closes itself; with it, closing is the
    // caller's answer.
    SubtitleQualityCheckSheet(SubtitleState &state, CueListViewState &list, std::function<void()> dismiss = {},
                              QWidget *parent = nullptr);

    // Makes the sheet over `parent`'s window, opens it and deletes it once it
    // is closed; `onClosed` hears of the closing.
    static SubtitleQualityCheckSheet *present(SubtitleState &state, CueListViewState &list, QWidget *parent,
                                              std::function<void()> onClosed = {});

private:
    void showOnlyIssues();

    QPointer<SubtitleState> state_;
    QPointer<CueListViewState> list_;
    CueIssueMap issues_;
    QHash<CueIssue, int> counts_;
};
