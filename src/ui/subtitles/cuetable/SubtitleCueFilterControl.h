#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CoalescedCall;
class QLabel;
class QMenu;
class Dropdown;
class CueListViewState;
class SubtitleState;

// The cue list's display filter: a dropdown naming the current filter and,
// while it is not "全部", how many rows show of how many and the reminder
// that export and burn-in still use every row. It only narrows the cue
// list; the document's cues, which it counts, are never touched.
class SubtitleCueFilterControl : public QWidget {
    Q_OBJECT
public:
    SubtitleCueFilterControl(const SubtitleState &document, CueListViewState &list,
                             const SubtitleLayoutMetrics &metrics, QWidget *parent = nullptr);
    ~SubtitleCueFilterControl() override;

    Dropdown *dropdown() const { return dropdown_; }
    QLabel *countLabel() const { return count_; }
    QLabel *reminderLabel() const { return reminder_; }

    // One entry per filter, the current one ticked.
    void fillMenu(QMenu &menu);

private:
    void refresh();

    QPointer<const SubtitleState> document_;
    QPointer<CueListViewState> list_;
    Dropdown *dropdown_;
    QLabel *count_;
    QLabel *reminder_;
    std::unique_ptr<CoalescedCall> refreshCall_;
};
