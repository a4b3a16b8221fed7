#pragma once

#include "app/ControlMetrics.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QAbstractButton;

// A strip of joined segments, one per option, of which the one whose value
// equals the selection is highlighted (none when no value does). Two forms
// share it: a sheet's fixed-width choice whose chosen segment takes the
// accent, and a parameter strip sized by the layout metrics, with a caption
// that may be drawn or only named to assistive technology.
//
// A click chooses its segment: `selectionChosen` reports every click, also
// on the segment already chosen; `currentIndexChanged` only a change. The
// setters emit nothing, so a caller can show a value that changed elsewhere.
// No segment ever becomes a dialog's default, so Return in a neighbouring
// field does not choose one.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString title;
    };

    // The sheet form: each title's value is its index; the first is chosen.
    // At least `width` wide, wider when a title needs more than its share.
    SegmentedControl(const QStringList &titles, int width, QWidget *parent = nullptr);
    // The parameter form.
    SegmentedControl(const QString &label, bool showsLabel, const QList<Option> &options,
                     const QVariant &selection, const ControlMetrics &metrics, QWidget *parent = nullptr);

    // -1 while no option matches the selection.
    int currentIndex() const { return current_; }
    // An index outside the options changes nothing.
    void setCurrentIndex(int index);
    const QVariant &selection() const { return selection_; }
    void setSelection(const QVariant &selection);

    QAbstractButton *segment(int index) const { return segments_.value(index); }
    QList<QAbstractButton *> segments() const { return segments_; }
    // The joined segments without the caption.
    QWidget *strip() const { return strip_; }
    // The separator lines between segments (the parameter form draws them).
    int separatorCount() const { return separators_; }

Q_SIGNALS:
    void selectionChosen(const QVariant &value);
    void currentIndexChanged(int index);

private:
    void addSegment(QAbstractButton *segment, int index);
    void showChecked();

    QList<Option> options_;
    QVariant selection_;
    int current_ = -1;
    QWidget *strip_ = nullptr;
    QList<QAbstractButton *> segments_;
    int separators_ = 0;
};
