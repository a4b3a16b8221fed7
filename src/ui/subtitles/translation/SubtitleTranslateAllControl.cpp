/*
 * Swaps between a start button and a progress row, depending on whether the translation run
 * reports any progress. The two callbacks are handed to the buttons and the control keeps no
 * running state of its own, so the face changes only when the run signals its progress and
 * refresh() reads it again.
 */
#include "ui/subtitles/translation/SubtitleTranslateAllControl.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

SubtitleTranslateAllControl::SubtitleTranslateAllControl(SubtitleTranslationRun &translation,
                                                         const SubtitleLayoutMetrics &metrics,
                                                         std::function<void()> translateAll,
                                                         std::function<void()> cancel, QWidget *parent)
    : QWidget(parent), translation_(&translation)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    button_ = new SubtitleCommandButton(QStringLiteral("globe"), localized("翻译全部"), metrics, palette.accent,
                                        localized("用所选服务翻译全部字幕"), std::move(translateAll), this);
    button_->setObjectName(QStringLiteral("subtitleTranslateAll"));
    // Button and row share one layout; the hidden one takes no space, so the other stands in its
    // place.
    stack->addWidget(button_);

    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("subtitleTranslationProgressRow"));
    auto *row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(metrics.controlInnerSpacing));
    bar_ = new QProgressBar(row_);
    bar_->setObjectName(QStringLiteral("subtitleTranslationProgressBar"));
    bar_->setFixedWidth(100);
    bar_->setTextVisible(false);
    // Together with the maximum of at least 1 set in refresh(), this avoids the range 0 to 0,
    // which Qt draws as a busy indicator.
    bar_->setMinimum(0);
    row->addWidget(bar_, 0, Qt::AlignVCenter);
    count_ = new QLabel(row_);
    count_->setObjectName(QStringLiteral("subtitleTranslationProgressCount"));
    count_->setTextFormat(Qt::PlainText);
    count_->setFont(viewstyle::systemFont(metrics.hintFont));
    // Minimum makes the text's own width the lower limit, so a longer count such as "10/120" is
    // not squeezed.
    count_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    viewstyle::setTextColor(count_, palette.textTertiary);
    row->addWidget(count_, 0, Qt::AlignVCenter);
    cancel_ = new SubtitleCommandButton(QStringLiteral("xmark.circle"), localized("取消"), metrics, palette.danger,
                                        QString(), std::move(cancel), row_);
    cancel_->setObjectName(QStringLiteral("subtitleCancelTranslation"));
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    stack->addWidget(row_);

    connect(&translation, &SubtitleTranslationRun::translationProgressChanged, this,
            &SubtitleTranslateAllControl::refresh);
    // Picks up a translation already under way when the control is built.
    refresh();
}

void SubtitleTranslateAllControl::refresh()
{
    if (!translation_)
        return;
    const std::optional<SubtitleTranslationRun::TranslationProgress> &progress = translation_->translationProgress();
    button_->setVisible(!progress);
    row_->setVisible(progress.has_value());
    // The hidden bar and label keep their last values; the next reported progress overwrites them.
    if (!progress)
        return;
    // The bar cannot show past its end: a total below the done count (or
    // none) shows a full bar, while the count says what was reported.
    const int maximum = std::max(progress->total, 1);
    // The maximum goes first because QProgressBar ignores a value outside its current range: going
    // from a total of 10 to 20 of 50, setting 20 first would be lost.
    bar_->setMaximum(maximum);
    // For 7 of 5 the bar shows 5 of 5; for 3 of 0 the maximum is 1 and the value 1, while 0 of 0
    // gives an empty bar.
    bar_->setValue(std::clamp(progress->done, 0, maximum));
    count_->setText(QString::number(progress->done) + QLatin1Char('/') + QString::number(progress->total));
}
