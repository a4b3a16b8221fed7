/*
 * Turns a typed time, a mode and a range into one shift of the document's cues. The handlers
 * record a choice in mode_ or target_ and then call refresh, which brings the enabled states,
 * counts, warning and error in line with it. pendingOffset works out the shift for the warning
 * without changing a cue, while apply parses the active field again and carries the shift out. The
 * document's time shift and the cue list are held by guarded pointers, so the methods check them
 * before use.
 */
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/RadioLabel.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/sheets/CueToolSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 440;
// Both fields start from this text, so an untouched offset parses to 0.
const QString zeroTime = QStringLiteral("00:00:00,000");

} // namespace

SubtitleShiftTimeSheet::SubtitleShiftTimeSheet(CueTimeShift &shift, const CueListViewState &list,
                                               std::function<void()> dismiss, QWidget *parent)
    : DismissibleSheet(std::move(dismiss), parent), shift_(&shift), list_(&list)
{
    const ThemePalette &theme = ThemePalette::current();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("平移时间"));
    viewstyle::setBackground(this, theme.panel);
    connect(&shift, &QObject::destroyed, this, [this] { this->dismiss(); });

    // The range follows the selection: every cue, the current one and those
    // after it, or the selected rows.
    target_ = CueTimeShift::openingTimeShiftTarget(list.toolOpening());
    // The new start opens on where the range starts now, whatever the
    // range: confirming the untouched sheet moves nothing.
    newStartFollowsTarget_ = true;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(SheetParts::sheetTitle(localized("平移时间")));

    RoundedBox *modes = SheetParts::card(localized("平移方式"));
    modes->setObjectName(QStringLiteral("modeCard"));
    // The fixed width makes the controls of both modes start at the same x position. The layout
    // returned has no parent until the caller adds it to the card.
    auto modeRow = [](RadioLabel *choice) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        choice->setFixedWidth(140);
        line->addWidget(choice);
        return line;
    };
    newStartChoice_ = new RadioLabel(localized("设置新开始时间"));
    newStartChoice_->setObjectName(QStringLiteral("modeNewStart"));
    QHBoxLayout *newStartLine = modeRow(newStartChoice_);
    newStartText_ = SheetParts::roundedField(zeroTime, QStringLiteral("newStartText"));
    // The zero stays when the range has no earliest start. Filling the field from code emits
    // textChanged but not textEdited, so it does not count as typing. refresh is connected to
    // textChanged only further down, once the widgets it touches are nearly all in place.
    newStartText_->setText(zeroTime);
    if (const std::optional<double> start = shift.earliestStart(target_, list.selectedRows()))
        newStartText_->setText(formatSRTTimestamp(*start));
    // Typing a start ends the following.
    connect(newStartText_, &QLineEdit::textEdited, this, [this] { newStartFollowsTarget_ = false; });
    newStartLine->addWidget(newStartText_, 1);
    modes->column()->addLayout(newStartLine);

    offsetChoice_ = new RadioLabel(localized("设置偏移时间"));
    offsetChoice_->setObjectName(QStringLiteral("modeOffset"));
    QHBoxLayout *offsetLine = modeRow(offsetChoice_);
    // U+2212, the minus sign, not a hyphen.
    offsetSign_ = new SegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212")}, 64);
    offsetSign_->setObjectName(QStringLiteral("offsetSign"));
    offsetLine->addWidget(offsetSign_);
    offsetText_ = SheetParts::roundedField(zeroTime, QStringLiteral("offsetText"));
    offsetText_->setText(zeroTime);
    offsetLine->addWidget(offsetText_, 1);
    modes->column()->addLayout(offsetLine);
    column->addWidget(modes);

    // The click only records the mode; which label shows as current is decided in refresh.
    connect(newStartChoice_, &QAbstractButton::clicked, this, [this] {
        mode_ = Mode::newStart;
        refresh();
    });
    connect(offsetChoice_, &QAbstractButton::clicked, this, [this] {
        mode_ = Mode::offset;
        refresh();
    });

    RoundedBox *targets = SheetParts::card(localized("平移目标"));
    targets->setObjectName(QStringLiteral("targetCard"));
    targets->column()->setSpacing(8);
    for (Target target : allTimeShiftTargets) {
        auto *choice = new RadioLabel(::actionName(target));
        choice->setObjectName(QStringLiteral("target_") + ::rawValue(target));
        // The range is captured by value because the loop variable is gone by the time of a click.
        connect(choice, &QAbstractButton::clicked, this, [this, target] { chooseTarget(target); });
        targetChoices_.append({target, choice});
        targets->column()->addWidget(choice, 0, Qt::AlignLeft);
    }
    column->addWidget(targets);

    pastEnd_ = SheetParts::wrappedText({}, 11.5, theme.warning, QStringLiteral("pastEndWarning"));
    SheetParts::reserveLines(pastEnd_, 2);
    column->addWidget(pastEnd_);
    // The warning follows what would be applied.
    for (QLineEdit *field : {newStartText_, offsetText_})
        connect(field, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(offsetSign_, &SegmentedControl::currentIndexChanged, this, [this] { refresh(); });

    const CueToolSheet::Foot foot =
        CueToolSheet::addFoot(*this, *column, [this] { this->dismiss(); }, [this] { apply(); });
    // refresh writes to both of these without a null check, so they must be set before its first
    // call at the end of the constructor.
    error_ = foot.error;
    confirm_ = foot.confirm;

    // The counts follow the document while the sheet is open.
    connect(&shift, &CueTimeShift::cuesChanged, this, [this] { refresh(); });
    connect(&list, &CueListViewState::selectedCueIDsChanged, this, [this] { refresh(); });
    refresh();
}

SubtitleShiftTimeSheet *SubtitleShiftTimeSheet::present(CueTimeShift &shift, CueListViewState &list, QWidget *parent,
                                                        std::function<void()> onClosed)
{
    return CueToolSheet::present<SubtitleShiftTimeSheet>(shift, list, parent, std::move(onClosed));
}

// Read afresh on each call, so counts, warning and shift use the selection of that moment. Once
// the list is gone the result is an empty set.
QSet<QUuid> SubtitleShiftTimeSheet::selection() const
{
    return list_ ? list_->selectedRows() : QSet<QUuid>();
}

void SubtitleShiftTimeSheet::setMediaDuration(std::optional<double> seconds)
{
    // Zero and negative lengths are stored as unknown, so refresh need only ask whether a length
    // is present.
    mediaDuration_ = seconds && *seconds > 0 ? seconds : std::nullopt;
    refresh();
}

void SubtitleShiftTimeSheet::chooseTarget(Target target)
{
    // Must come before the field is filled: setText can run refresh at once through textChanged,
    // and that run has to see the new range. The call at the end covers the cases where the text
    // does not change.
    target_ = target;
    if (newStartFollowsTarget_ && shift_) {
        if (const std::optional<double> start = shift_->earliestStart(target, selection()))
            newStartText_->setText(formatSRTTimestamp(*start));
    }
    refresh();
}

// Only computes, so refresh can call it on every keystroke. An offset is read straight from its
// field and sign; for a new start the time shift derives it from the range and the selection.
std::optional<double> SubtitleShiftTimeSheet::pendingOffset() const
{
    if (!shift_)
        return std::nullopt;
    const std::optional<double> seconds =
        parseSRTTimestamp(mode_ == Mode::offset ? offsetText_->text() : newStartText_->text());
    if (!seconds)
        return std::nullopt;
    // Index 1 is the minus segment, second in the list given to the control. "00:00:02,500" gives
    // 2.5 with index 0 and -2.5 with index 1.
    if (mode_ == Mode::offset)
        return offsetSign_->currentIndex() == 1 ? -*seconds : *seconds;
    return shift_->offsetToStartAt(target_, selection(), *seconds);
}

// Sets the text of labels but never of the two input fields, so it cannot trigger itself through
// their textChanged signals.
void SubtitleShiftTimeSheet::refresh()
{
    newStartChoice_->setCurrent(mode_ == Mode::newStart);
    offsetChoice_->setCurrent(mode_ == Mode::offset);
    newStartText_->setEnabled(mode_ == Mode::newStart);
    offsetText_->setEnabled(mode_ == Mode::offset);
    offsetSign_->setEnabled(mode_ == Mode::offset);

    // Stays false when the chosen range covers no cue. The range is then left as chosen, and only
    // confirming is disabled.
    bool targetCoversCues = false;
    for (const auto &[target, choice] : targetChoices_) {
        const qsizetype count = shift_ ? shift_->cueIndices(target, selection()).size() : 0;
        choice->setCurrent(target == target_);
        choice->setEnabled(count > 0);
        choice->setToolTip(count > 0 ? localizedFormat("这次会改动 %1$@ 行", {QString::number(count)})
                                     : localized("当前没有符合这个范围的字幕行"));
        if (target == target_)
            targetCoversCues = count > 0;
    }
    confirm_->setEnabled(targetCoversCues);

    // Stays 0, which empties the warning, while the text is not a time, the video's length is
    // unknown or the time shift is gone.
    int past = 0;
    if (const std::optional<double> offset = pendingOffset(); offset && mediaDuration_ && shift_)
        past = shift_->cuesShiftedPast(target_, selection(), *offset, *mediaDuration_);
    // A count above 0 implies that mediaDuration_ was set, so reading it in that branch holds.
    pastEnd_->setText(past > 0 ? localizedFormat("平移后有 %1$@ 条字幕在视频结束（%2$@）之后才开始，播放时看不到",
                                                 {QString::number(past), formatSRTTimestamp(*mediaDuration_)})
                               : QString());

    error_->setText(errorMessage_.value_or(QString()));
    SheetParts::outline(this);
    // The texts just set may need a different height, so it is fitted on every refresh.
    SheetParts::fitHeight(this, sheetWidth);
}

void SubtitleShiftTimeSheet::apply()
{
    if (!shift_)
        return;
    // Parsed here instead of taken from pendingOffset, because a new start is passed on as the
    // typed time itself and a malformed text needs its own message.
    const std::optional<double> seconds =
        parseSRTTimestamp(mode_ == Mode::offset ? offsetText_->text() : newStartText_->text());
    if (!seconds) {
        errorMessage_ = localized("时间格式不对，应该是 00:00:00,000");
        refresh();
        return;
    }
    // Used in offset mode only; a new start ignores the sign. "00:00:01,500" with the minus chosen
    // shifts by -1.5 seconds.
    const double offset = offsetSign_->currentIndex() == 1 ? -*seconds : *seconds;
    const int moved = mode_ == Mode::offset ? shift_->shiftTimes(target_, selection(), offset)
                                            : shift_->shiftTimesToStartAt(target_, selection(), *seconds);
    // The number of cues moved doubles as the sign of success: at 0 the sheet stays open, and
    // anything else falls through to closing it.
    if (moved == 0) {
        errorMessage_ = localized("没有字幕被移动");
        refresh();
        return;
    }
    dismiss();
}
