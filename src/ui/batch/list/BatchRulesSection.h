#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabSlots.h"

#include <QWidget>

class QComboBox;

// The content of the rules card: which subtitle a video starts from when it
// has both a same-name .srt and an embedded text track, the processing
// order, the minimum duration, each followed by its explanation.
class BatchRulesSection final : public QWidget {
    Q_OBJECT
public:
    BatchRulesSection(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent = nullptr);

    QComboBox *subtitleSourcePicker() const { return source_; }

private:
    void refresh();
    void choose(int index);

    BatchTabContext context_;
    QComboBox *source_ = nullptr;
};
