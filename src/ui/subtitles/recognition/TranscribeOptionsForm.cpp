/*
 * Collects a choice and hands it to the start callback once its model is ready. The constructor
 * takes the first choice from initialChoice and gives it to the pickers, whose later changes
 * arrive in setChoice. When readiness flips, showReadiness switches the warning and replaces the
 * start button. startPressed then saves the choice and passes it on.
 */
#include "ui/subtitles/recognition/TranscribeOptionsForm.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/recognition/TranscribeChoicePickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// choice_ is computed from the member options_, because the parameter has been moved from by then.
// This needs options_ to stay declared before choice_ in the class.
TranscribeOptionsForm::TranscribeOptionsForm(TranscribeOptions options, std::function<void()> cancel, Start start,
                                             SettingsStore &defaults, QWidget *parent)
    : QWidget(parent)
    , options_(std::move(options))
    , cancel_(std::move(cancel))
    , start_(std::move(start))
    , defaults_(defaults)
    , choice_(initialChoice(options_, defaults))
{
    const ThemePalette &theme = ThemePalette::current();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(14);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(ModelViewParts::symbol(QStringLiteral("waveform.badge.mic"), theme.accent, 20));
    heading->addWidget(SheetParts::wrappedText(localized("用 TesselWhisper 生成字幕"), 15, theme.textPrimary, {}, QFont::DemiBold), 1);
    column_->addLayout(heading);

    auto *pickers = new TranscribeChoicePickers(options_, choice_, false);
    connect(pickers, &TranscribeChoicePickers::choiceChanged, this, &TranscribeOptionsForm::setChoice);
    column_->addWidget(pickers);

    warning_ = SheetParts::wrappedText(
        localized("这个模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型。"), 11.5,
        theme.warning, QStringLiteral("notReadyWarning"));
    column_->addWidget(warning_);

    // This row must remain the last item of column_, since showReadiness finds it by position and
    // puts the start button into it.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SheetParts::actionButton(localized("取消"), false, QStringLiteral("cancel"), cancel_));
    column_->addLayout(buttons);
    showReadiness();
}

TranscribeChoice TranscribeOptionsForm::initialChoice(const TranscribeOptions &options, SettingsStore &defaults)
{
    const std::optional<TranscribeChoice> stored = TranscribeChoice::load(defaults);
    if (stored) {
        const auto entry = options.model(stored->engine, stored->model);
        if (entry && entry->ready)
            return TranscribeChoice{stored->engine, stored->model, QStringLiteral("auto")};
    }
    // The default pair is not checked for readiness, so the form may open with the warning shown
    // and the start button disabled.
    return TranscribeChoice{options.defaultEngine, options.defaultModel, QStringLiteral("auto")};
}

bool TranscribeOptionsForm::isChosenModelReady() const
{
    // A pair the options do not list has no entry and counts as not ready.
    const auto entry = options_.model(choice_.engine, choice_.model);
    return entry && entry->ready;
}

void TranscribeOptionsForm::setChoice(const TranscribeChoice &choice)
{
    if (choice_ == choice)
        return;
    // Measured before the change and compared after it: going from one ready model to another, or
    // changing just the language, keeps the same button.
    const bool wasReady = isChosenModelReady();
    choice_ = choice;
    if (isChosenModelReady() != wasReady)
        showReadiness();
}

void TranscribeOptionsForm::showReadiness()
{
    const bool ready = isChosenModelReady();
    warning_->setVisible(!ready);
    // The fill's opacity is part of the button's look, so a change of
    // readiness brings a fresh button.
    QPushButton *fresh = ModelViewParts::button(localized("开始生成"), ThemePalette::current(), true, ready ? 1.0 : 0.4);
    fresh->setObjectName(QStringLiteral("start"));
    fresh->setEnabled(ready);
    connect(fresh, &QPushButton::clicked, this, &TranscribeOptionsForm::startPressed);
    // The cast holds only while the last item is the button row.
    auto *buttons = static_cast<QHBoxLayout *>(column_->itemAt(column_->count() - 1)->layout());
    if (startButton_) {
        // replaceWidget keeps the position in the row and returns the old layout item, which the
        // caller has to delete. That does not delete the button itself.
        delete buttons->replaceWidget(startButton_, fresh);
        startButton_->hide();
        // The old button lives on until the event loop deletes it; without its name, a search for
        // "start" finds the fresh one.
        startButton_->setObjectName(QString());
        startButton_->deleteLater();
    } else {
        buttons->addWidget(fresh);
    }
    // A widget laid into a shown form would appear only later.
    fresh->show();
    startButton_ = fresh;
}

void TranscribeOptionsForm::startPressed()
{
    // Repeats the condition that enables the button, so that no choice with a missing model is
    // saved or started.
    if (!isChosenModelReady())
        return;
    // Saved before the callback, so the choice is already stored when the owner reacts to the
    // start.
    choice_.save(defaults_);
    if (start_)
        start_(choice_);
}
