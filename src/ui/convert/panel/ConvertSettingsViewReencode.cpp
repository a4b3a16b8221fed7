#include "ui/convert/panel/ConvertSettingsView.h"

#include "services/Localization.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/convert/panel/ConvertSettingsViewParts.h"
#include "ui/convert/panel/MediaInfoBarView.h"
#include "ui/widgets/ThemeColorStyle.h"
#include "transcode/common/ConvertResolutionOptions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace convertui;
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;
using namespace settingsview;

// The re-encode blocks: container, encoder, resolution, the size target and
// the estimate with its risks.
QWidget *ConvertSettingsView::buildReencodeBlocks()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 12, &box);
    widget->setObjectName(QStringLiteral("reencodeSection"));
    const bool batch = model_.isBatch();

    QVBoxLayout *containerBox = nullptr;
    QWidget *container = column(widget, 6, &containerBox);
    containerBox->addWidget(sectionTitle(localized("封装格式"), container));
    QComboBox *containerPicker = comboBox(container, QStringLiteral("reencodeContainerPicker"));
    for (const QString &entry : ConvertSettingsModel::containers())
        containerPicker->addItem(entry.toUpper(), entry);
    containerPicker->setCurrentIndex(int(ConvertSettingsModel::containers().indexOf(model_.reencodeContainer())));
    connect(containerPicker, &QComboBox::activated, this, [this, containerPicker](int index) {
        model_.setReencodeContainer(containerPicker->itemData(index).toString());
    });
    containerBox->addWidget(containerPicker);
    box->addWidget(container);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(10);
    QVBoxLayout *encoderBox = nullptr;
    QWidget *encoder = column(widget, 6, &encoderBox);
    encoderBox->addWidget(sectionTitle(localized("编码格式"), encoder));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The chosen half is filled with the accent, the other one stays a plain
    // control, so the choice reads the right way round in both themes.
    const QString segmentStyle =
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 4px 10px; }"
                       "QPushButton:checked { color: white; background: %4; border-color: %4; }")
            .arg(rgbaText(color(&ThemePalette::textSecondary)), rgbaText(color(&ThemePalette::control)),
                 rgbaText(color(&ThemePalette::border)), rgbaText(color(&ThemePalette::accent)));
    for (VideoEncoder option : {VideoEncoder::h264, VideoEncoder::hevc}) {
        auto *segment = new QPushButton(VideoEncoders::displayName(option), encoder);
        segment->setObjectName(QStringLiteral("encoderSegment"));
        segment->setCheckable(true);
        segment->setChecked(model_.videoEncoder() == option);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setStyleSheet(segmentStyle);
        connect(segment, &QPushButton::clicked, this, [this, option] { model_.setVideoEncoder(option); });
        segments->addWidget(segment);
    }
    encoderBox->addLayout(segments);
    pair->addWidget(encoder, 1, Qt::AlignTop);
    QVBoxLayout *heightBox = nullptr;
    QWidget *heightColumn = column(widget, 6, &heightBox);
    heightBox->addWidget(sectionTitle(localized("分辨率"), heightColumn));
    QComboBox *heightPicker = comboBox(heightColumn, QStringLiteral("resolutionPicker"));
    const QList<ConvertResolutionOption> heights = convertResolutionOptions();
    for (qsizetype index = 0; index < heights.size(); ++index) {
        heightPicker->addItem(heights.at(index).label, heights.at(index).height ? *heights.at(index).height : 0);
        if (heights.at(index).height == model_.reencodeTargetHeight())
            heightPicker->setCurrentIndex(int(index));
    }
    connect(heightPicker, &QComboBox::activated, this, [this, heightPicker](int index) {
        const int height = heightPicker->itemData(index).toInt();
        model_.setReencodeTargetHeight(height > 0 ? std::optional<int>(height) : std::nullopt);
    });
    heightBox->addWidget(heightPicker);
    pair->addWidget(heightColumn, 1, Qt::AlignTop);
    box->addLayout(pair);

    if (model_.showsUpscaleNote())
        box->addWidget(textLabel(localized("所选分辨率比源文件高，画面会被放大：尺寸变大，清晰度不会提高。"), 10.5,
                                 &ThemePalette::textQuaternary, widget));
    if (model_.videoEncoder() == VideoEncoder::hevc)
        box->addWidget(textLabel(localized("部分老旧播放器 / Windows 系统可能不支持 HEVC"), 10.5,
                                 &ThemePalette::textQuaternary, widget));

    QVBoxLayout *targetBox = nullptr;
    QWidget *target = column(widget, 8, &targetBox);
    targetBox->addWidget(sectionTitle(localized("压缩目标"), target));
    QComboBox *modePicker = comboBox(target, QStringLiteral("targetModePicker"));
    for (ConvertReencodeTargetMode mode : ConvertOptions::allCases<ConvertReencodeTargetMode>())
        modePicker->addItem(ConvertOptions::title(mode), int(mode));
    modePicker->setCurrentIndex(int(ConvertOptions::allCases<ConvertReencodeTargetMode>().indexOf(model_.reencodeTargetMode())));
    connect(modePicker, &QComboBox::activated, this, [this, modePicker](int index) {
        model_.setReencodeTargetMode(ConvertReencodeTargetMode(modePicker->itemData(index).toInt()));
    });
    targetBox->addWidget(modePicker);
    auto numberRow = [&](const QString &label, const QString &name, double value, int width, const QString &unit,
                         std::function<void(double)> write) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(textLabel(label, 12, &ThemePalette::textSecondary, target, false));
        auto *field = new QLineEdit(numberText(value), target);
        field->setObjectName(name);
        field->setFixedWidth(width);
        connect(field, &QLineEdit::editingFinished, this, [field, write, value] {
            if (const std::optional<double> typed = parseNumber(field->text()))
                write(*typed);
            else
                field->setText(numberText(value));
        });
        row->addWidget(field);
        row->addWidget(textLabel(unit, 12, &ThemePalette::textSecondary, target, false));
        row->addStretch(1);
        targetBox->addLayout(row);
    };
    switch (model_.reencodeTargetMode()) {
    case ConvertReencodeTargetMode::ratio: {
        QLabel *caption = textLabel(localizedFormat("缩小到原始体积的 %1$@%%", {QString::number(wholeNumberPart(model_.ratioPercent()))}),
                                    12, &ThemePalette::textSecondary, target, false);
        caption->setObjectName(QStringLiteral("ratioCaption"));
        targetBox->addWidget(caption);
        auto *slider = new QSlider(Qt::Horizontal, target);
        slider->setObjectName(QStringLiteral("ratioSlider"));
        slider->setRange(10, 90);
        slider->setSingleStep(5);
        slider->setPageStep(5);
        slider->setTickInterval(5);
        // The value is taken when the handle is let go, so the panel is not
        // rebuilt under a dragging hand.
        slider->setTracking(false);
        slider->setValue(int(std::clamp<qint64>(wholeNumberPart(model_.ratioPercent()), 10, 90)));
        connect(slider, &QSlider::valueChanged, this, [this](int value) {
            model_.setRatioPercent(double(std::lround(value / 5.0) * 5));
        });
        targetBox->addWidget(slider);
        break;
    }
    case ConvertReencodeTargetMode::cap:
        numberRow(localized("不大于"), QStringLiteral("capField"), model_.capMB(), 60, QStringLiteral("MB"),
                  [this](double value) { model_.setCapMB(value); });
        break;
    case ConvertReencodeTargetMode::manualKbps:
        numberRow(localized("视频码率"), QStringLiteral("kbpsField"), model_.manualKbps(), 80, QStringLiteral("kbps"),
                  [this](double value) { model_.setManualKbps(value); });
        break;
    }
    if (batch)
        targetBox->addWidget(textLabel(model_.batchTargetHelp(), 10.5, &ThemePalette::textQuaternary, target));
    box->addWidget(target);

    if (batch) {
        box->addWidget(statusColumn(model_.reencodeBatchSummary(), 6));
    } else {
        const ConvertReencodePlan plan = model_.reencodePlan(model_.item());
        const CompressionEstimator::Estimate &estimate = plan.estimate;
        auto *bar = new MediaInfoBarView(widget);
        bar->setMetadata(model_.item().metadata);
        // A copied file keeps its own picture codec, whatever encoder is picked.
        const std::optional<QString> copiedCodec =
            plan.withinCap == ConvertReencodePlan::WithinCap::copyStreams && model_.item().metadata
                ? model_.item().metadata->videoCodec
                : std::nullopt;
        bar->setEstimate(estimate, copiedCodec.value_or(VideoEncoders::displayName(model_.videoEncoder())));
        bar->setTargetHeight(model_.reencodeTargetHeight() ? std::optional<qint64>(*model_.reencodeTargetHeight())
                                                           : std::nullopt);
        bar->setSingleLine(false);
        bar->setState(*reencodeDetail_);
        connect(bar, &MediaInfoBarView::stateChanged, this,
                [this](MediaInfoBar::DisplayState state) { *reencodeDetail_ = state; });
        box->addWidget(bar);
        if (plan.note) {
            QWidget *kept = statusColumn({{QStringLiteral("checkmark.circle.fill"), &ThemePalette::success, *plan.note,
                                           std::nullopt}},
                                         6);
            kept->setObjectName(QStringLiteral("reencodeWithinCapNote"));
            box->addWidget(kept);
        }
        if (plan.subtitleNotice) {
            QWidget *dropped = statusColumn({{QStringLiteral("exclamationmark.triangle.fill"), &ThemePalette::warning,
                                              *plan.subtitleNotice, std::nullopt}},
                                            6);
            dropped->setObjectName(QStringLiteral("reencodeSubtitleNotice"));
            box->addWidget(dropped);
        }
        if (estimate.isRisky && estimate.riskMessage) {
            auto *risk = new RiskPanel(*estimate.riskMessage, widget);
            risk->setObjectName(QStringLiteral("reencodeRiskPanel"));
            box->addWidget(risk);
        }
    }
    return widget;
}
