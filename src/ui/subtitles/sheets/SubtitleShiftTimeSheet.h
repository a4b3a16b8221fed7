#pragma once

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "ui/widgets/DismissibleSheet.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class RadioLabel;
class SegmentedControl;

// The window-modal sheet that moves a range of a document's cues, either to
// start at a typed time or by a typed offset forwards or backwards. Each
// range says how many cues it would move and is unavailable when it covers
// none; the ranges, the clamping at 0 and the undo step belong to the
// document's time shift, the part the sheet is built on.
// It opens on the range the selection gives (every cue without one) and on
// the time that range starts at now, its offset on 0: confirming the
// untouched sheet moves nothing and says so. Its warning and error lines
// keep their room while empty, so neither moves the buttons.
// Return confirms, Escape cancels.
class SubtitleShiftTimeSheet : public DismissibleSheet {
    Q_OBJECT
public:
    enum class Mode { newStart, offset };
    using Target = TimeShiftTarget;

    // The ranges follow the selection of `list`, the cue list of the
    // document `shift` belongs to. Without `dismiss` the sheet closes itself.
    SubtitleShiftTimeSheet(CueTimeShift &shift, const CueListViewState &list, std::function<void()> dismiss = {},
                           QWidget *parent = nullptr);

    // Makes the sheet over `parent`'s window, opens it and deletes it once it
    // is closed; `onClosed` hears of the closing.
    static SubtitleShiftTimeSheet *present(CueTimeShift &shift, CueListViewState &list, QWidget *parent,
                                           std::function<void()> onClosed = {});

    Mode mode() const { return mode_; }
    Target target() const { return target_; }

    // The video's length: a shift that would start cues at or after it says
    // how many, before it is applied. Unknown (the default): nothing is said.
    void setMediaDuration(std::optional<double> seconds);

    // What "确定" does: a text that is not a time, or a shift that moves
    // nothing, leaves the sheet open with a message.
    void apply();

private:
    void refresh();
    void chooseTarget(Target target);
    // The offset "确定" would shift by now; nothing while the text is not a time.
    std::optional<double> pendingOffset() const;
    // The cue list's selection now, which every range but "all" starts from.
    QSet<QUuid> selection() const;

    QPointer<CueTimeShift> shift_;
    QPointer<const CueListViewState> list_;
    Mode mode_ = Mode::newStart;
    Target target_ = Target::currentAndAfter;
    std::optional<QString> errorMessage_;
    std::optional<double> mediaDuration_;
    // The new start shows where the chosen range starts, until the user
    // types one.
    bool newStartFollowsTarget_ = false;
    RadioLabel *newStartChoice_ = nullptr;
    RadioLabel *offsetChoice_ = nullptr;
    QLineEdit *newStartText_ = nullptr;
    QLineEdit *offsetText_ = nullptr;
    SegmentedControl *offsetSign_ = nullptr;
    QList<std::pair<Target, RadioLabel *>> targetChoices_;
    QLabel *pastEnd_ = nullptr;
    QLabel *error_ = nullptr;
    QPushButton *confirm_ = nullptr;
};
