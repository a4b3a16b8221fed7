#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QToolButton;

// A caption and a strip of joined segments, one per option, of which the one
// whose value equals the selection is highlighted (none when no value
// does). A click chooses its segment's value and reports it through
// `selectionChosen`, also when it was chosen already; a caller whose value
// changes elsewhere shows it with `setSelection`.
class SubtitleSegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString title;
    };

    SubtitleSegmentedControl(const QString &label, bool showsLabel, const QList<Option> &options,
                             const QVariant &selection, const SubtitleLayoutMetrics &metrics,
                             QWidget *parent = nullptr);

    const QVariant &selection() const { return selection_; }
    void setSelection(const QVariant &selection);
    QList<QToolButton *> segments() const { return segments_; }
    QWidget *strip() const { return strip_; }
    // The separator lines between segments.
    int separatorCount() const { return separators_; }

Q_SIGNALS:
    void selectionChosen(const QVariant &value);

private:
    QList<Option> options_;
    QVariant selection_;
    QWidget *strip_;
    QList<QToolButton *> segments_;
    int separators_ = 0;
};
