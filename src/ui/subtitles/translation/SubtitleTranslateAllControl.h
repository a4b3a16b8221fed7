#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class SubtitleCommandButton;
class SubtitleTranslationRun;

// The start of a whole-document translation and, while the document reports
// progress, its progress row in its place: a bar, "done/total" as reported
// (a total of 0 shows as "3/0" over a full bar) and 取消. The face follows
// the document's progress alone; the row's parts are updated in place.
class SubtitleTranslateAllControl : public QWidget {
    Q_OBJECT
public:
    SubtitleTranslateAllControl(SubtitleTranslationRun &translation, const SubtitleLayoutMetrics &metrics,
                                std::function<void()> translateAll, std::function<void()> cancel,
                                QWidget *parent = nullptr);

    QProgressBar *progressBar() const { return bar_; }
    QLabel *countLabel() const { return count_; }

private:
    void refresh();

    QPointer<SubtitleTranslationRun> translation_;
    SubtitleCommandButton *button_ = nullptr;
    QWidget *row_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QLabel *count_ = nullptr;
    SubtitleCommandButton *cancel_ = nullptr;
};
