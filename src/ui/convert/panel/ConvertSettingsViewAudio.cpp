#include "ui/convert/panel/ConvertSettingsView.h"

#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/convert/panel/ConvertSettingsViewParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace convertui;
using namespace settingsview;

// The audio extraction blocks: which sound track and the output format.
QWidget *ConvertSettingsView::buildAudioOnlySection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 14, &box);
    widget->setObjectName(QStringLiteral("audioOnlySection"));
    const bool batch = model_.isBatch();
    const QList<AudioTrackInfo> tracks = model_.focusedAudioTracks();
    if (!batch && tracks.isEmpty()) {
        QLabel *none = textLabel(localized("该文件没有可提取的音轨"), 12, &ThemePalette::textTertiary, widget);
        none->setContentsMargins(0, 8, 0, 8);
        box->addWidget(none);
        return widget;
    }
    if (batch || tracks.size() >= 2) {
        QVBoxLayout *pickBox = nullptr;
        QWidget *pick = column(widget, 7, &pickBox);
        pickBox->addWidget(sectionTitle(localized("选择音轨"), pick));
        QComboBox *picker = comboBox(pick, QStringLiteral("audioPickPicker"));
        const QList<ConvertAudioPickChoice> choices = model_.availableAudioPickChoices();
        for (ConvertAudioPickChoice choice : choices)
            picker->addItem(ConvertOptions::title(choice), int(choice));
        picker->setCurrentIndex(int(choices.indexOf(model_.audioPickChoice())));
        picker->setToolTip(ConvertOptions::help(model_.audioPickChoice()));
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            model_.setAudioPickChoice(ConvertAudioPickChoice(picker->itemData(index).toInt()));
        });
        pickBox->addWidget(picker);
        if (model_.audioPickChoice() == ConvertAudioPickChoice::ordinal) {
            auto *row = new QHBoxLayout;
            row->addWidget(textLabel(localizedFormat("第 %1$@ 条音轨", {QString::number(model_.audioOrdinal())}), 12,
                                     &ThemePalette::textPrimary, pick, false));
            auto *stepper = new QSpinBox(pick);
            stepper->setObjectName(QStringLiteral("audioOrdinalStepper"));
            stepper->setRange(1, 16);
            stepper->setValue(std::clamp(model_.audioOrdinal(), 1, 16));
            stepper->setKeyboardTracking(false);
            connect(stepper, &QSpinBox::valueChanged, this, [this](int value) { model_.setAudioOrdinal(value); });
            row->addWidget(stepper);
            row->addStretch(1);
            pickBox->addLayout(row);
        } else if (model_.audioPickChoice() == ConvertAudioPickChoice::explicitTrack && !batch && !tracks.isEmpty()) {
            QComboBox *trackPicker = comboBox(pick, QStringLiteral("explicitTrackPicker"));
            for (const AudioTrackInfo &track : tracks) {
                trackPicker->addItem(track.title() + QStringLiteral(" · ") + track.detailText(), track.id);
                if (model_.selectedAudioTrackID() == track.id)
                    trackPicker->setCurrentIndex(trackPicker->count() - 1);
            }
            connect(trackPicker, &QComboBox::activated, this, [this, trackPicker](int index) {
                model_.setSelectedAudioTrackID(trackPicker->itemData(index).toLongLong());
            });
            pickBox->addWidget(trackPicker);
        }
        box->addWidget(pick);
    }

    QVBoxLayout *formatBox = nullptr;
    QWidget *formats = column(widget, 7, &formatBox);
    formatBox->addWidget(sectionTitle(localized("导出格式"), formats));
    QVBoxLayout *cardsBox = nullptr;
    QWidget *cards = column(formats, 6, &cardsBox);
    for (ConvertAudioFormatOption option : ConvertOptions::allCases<ConvertAudioFormatOption>()) {
        const bool disabled = model_.isAudioFormatDisabled(option);
        auto *card = new OptionCard(ConvertOptions::title(option), model_.audioFormatNote(option),
                                    !disabled && model_.audioFormatOption() == option, false, cards);
        card->setObjectName(QStringLiteral("formatCard"));
        card->setEnabled(!disabled);
        connect(card, &QAbstractButton::clicked, this, [this, option] { model_.setAudioFormatOption(option); });
        cardsBox->addWidget(card);
    }
    formatBox->addWidget(cards);
    box->addWidget(formats);
    if (batch)
        box->addWidget(statusColumn(model_.audioBatchSummary(), 6));
    return widget;
}
