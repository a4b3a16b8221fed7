#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/style/BatchStylePreview.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The check before a burn run: the style on one real frame per picture
// orientation, what the run will cost (characters to translate, burn time,
// output size, free space) and the run's settings, then start, go back or
// pick another output folder. A pure view: it shows what it is given, its
// inputs may change while it is open (the estimate and the samples arrive
// later), and its buttons only call the actions it was handed.
class BatchPreRunCheckSheet final : public QDialog {
    Q_OBJECT
public:
    using Sample = BatchStylePreview::StylePreviewSample;

    struct Actions {
        std::function<void()> start;
        std::function<void()> cancel;
        std::function<void()> chooseOutputFolder;
        std::function<void(bool)> setSkipNextTime;
    };

    explicit BatchPreRunCheckSheet(Actions actions, QWidget *parent = nullptr);

    void setSamples(const QList<Sample> &samples);
    void setIsRendering(bool rendering);
    void setSettingsSummary(const QList<QPair<QString, QString>> &rows);
    void setBurnHeadline(const QString &headline);
    void setEstimate(const std::optional<BatchRunEstimate> &estimate);
    void setSkipNextTime(bool skip);

    // "约 1 分 0 秒"; below one second (or not a number) "不到 1 秒".
    static QString burnDurationText(double seconds);
    // The current locale's grouping ("12,345").
    static QString characterCountText(int count);
    // The output volume has too little room: the free space is known and at
    // most 1.2 times the estimated output.
    static bool lacksSpace(const BatchRunEstimate &estimate);
    static bool startAllowed(bool rendering, const std::optional<BatchRunEstimate> &estimate);

    // The sheet of a batch tab: it reads the tab's check state and answers
    // through the tab's check.
    static QDialog *present(BatchTabContext context, QWidget *parent);

private:
    void syncSampleArea();
    void syncEstimate();
    void syncFooter();
    void fitContent();

    Actions actions_;
    QList<Sample> samples_;
    bool rendering_ = false;
    std::optional<BatchRunEstimate> estimate_;

    QLabel *headline_;
    QWidget *renderingBand_;
    QWidget *cardsRow_;
    QHBoxLayout *cards_;
    QWidget *noSamplesBand_;
    QWidget *estimateDivider_;
    QWidget *estimateBlock_;
    QLabel *charactersValue_;
    QLabel *burnValue_;
    QLabel *sizeValue_;
    QWidget *freeFigure_;
    QWidget *charactersFigure_ = nullptr;
    QLabel *freeValue_;
    QWidget *unwritableRow_;
    QLabel *lowSpace_;
    QLabel *languageSkipped_;
    QLabel *pendingRecognition_;
    QLabel *unreadBlocks_;
    QWidget *settingsDivider_;
    QWidget *settingsGrid_;
    QGridLayout *settingsCells_;
    QLabel *sampleNote_;
    QCheckBox *skip_;
    QPushButton *start_;
};
