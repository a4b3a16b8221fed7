/*
 * Builds the appearance controls of a subtitle document and keeps each in two-way step with the
 * state behind it. A user's change goes from the control's signal to a setter on the document or
 * burn style; the change signal then comes back and updates the control and its value label. Burn
 * style updates block the control's own signals, so a value arriving from the model is not written
 * back in the slider's coarser steps. The sliders work in integers, and one rounding helper
 * converts the model's fractions for both setting and comparing.
 */
#include "ui/subtitles/panel/SubtitleAppearanceControls.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/ViewStyle.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace SubtitleAppearanceControls {

QString positionValueText(double verticalPosition)
{
    // The displayed percent is cut down, not rounded: 0.0456 gives 4.56 and reads 4.
    const double percent = std::round(verticalPosition * 100 * 1e9) / 1e9;
    return localizedFormat("离底边 %1$@%%", {QString::number(qint64(std::floor(percent)))});
}

QString fontSizeValueText(double fontSize)
{
    // Truncates to match the whole-number display: 23.9 reads 23, although the style keeps the
    // fraction.
    return QLocale().toString(qint64(std::floor(fontSize)));
}

namespace {

constexpr double dimmedOpacity = 0.45;

// A switch: a pill with a round knob, the accent colour while on, then its
// label at its natural size.
class Switch final : public QCheckBox {
public:
    Switch(const QString &label, const SubtitleLayoutMetrics &metrics) : QCheckBox(label)
    {
        setFont(viewstyle::systemFont(metrics.toggleLabelFont));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // Measures the pill, the gap and the label in the font set by the constructor. The two
        // extra pixels leave room for the half-pixel offset and smoothed edges in paintEvent, so
        // changes to the drawing must be matched here.
        const QFontMetrics metrics(font());
        return QSize(pillWidth + spacing + metrics.horizontalAdvance(text()) + 2,
                     std::max(pillHeight, metrics.height()) + 2);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The pill is painted by hand and does not sit where the platform style expects its indicator,
    // so the whole widget is made clickable instead of relying on the style's geometry.
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF pill(0.5, (height() - pillHeight) / 2.0, pillWidth, pillHeight);
        viewstyle::fillRounded(painter, pill, pillHeight / 2.0, isChecked() ? palette.accent : palette.separator);
        const qreal knob = pillHeight - 4;
        // The knob is 15 - 4 = 11 wide and keeps 2 pixels to the pill's edge on either side. With
        // the pill from 0.5 to 26.5, it starts at 2.5 when off and at 26.5 - 2 - 11 = 13.5 when
        // on.
        const qreal x = isChecked() ? pill.right() - 2 - knob : pill.left() + 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, pill.top() + 2, knob, knob));
        painter.setPen(palette.textPrimary);
        painter.drawText(QRectF(pillWidth + spacing, 0, width() - pillWidth - spacing, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static constexpr int pillWidth = 26;
    static constexpr int pillHeight = 15;
    static constexpr int spacing = 6;
};

QCheckBox *toggle(const QString &label, bool checked, const SubtitleLayoutMetrics &metrics)
{
    auto *box = new Switch(label, metrics);
    box->setChecked(checked);
    return box;
}

QSlider *slider(int minimum, int maximum, int value)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *bar = new QSlider(Qt::Horizontal);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setFixedWidth(100);
    // The negative margin lets the handle stand taller than the 4-pixel groove. The palette's
    // colours are written into the style sheet once, when the slider is made, whereas Switch looks
    // them up on each paint.
    bar->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                                      "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                                      "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0;"
                                      " border-radius: 7px; background: white; border: 1px solid %3; }")
                           .arg(viewstyle::rgbaText(palette.separator), viewstyle::rgbaText(palette.accent),
                                viewstyle::rgbaText(palette.border)));
    return bar;
}

// `widest`, when given, is the longest text the label will show: the label
// keeps its width so the slider beside it does not move while it is dragged.
QLabel *text(const QString &content, qreal points, const QColor &color, const QString &widest = {})
{
    auto *label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    label->setFont(viewstyle::systemFont(points));
    viewstyle::setTextColor(label, color);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!widest.isEmpty())
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest));
    return label;
}

// Maps a model value to the nearest slider step; 0.0437 at scale 1000 becomes 44. Both the setting
// of a slider and the test for whether it differs from the model go through this function, so they
// agree on what counts as the same step.
int sliderPosition(double value, int scale) { return int(std::lround(value * scale)); }

} // namespace

QList<QWidget *> make(SubtitleState &document, SubtitleBurnStyle &burnStyle, const SubtitleLayoutMetrics &metrics,
                      bool roomy)
{
    const ThemePalette &palette = ThemePalette::current();
    // The lambdas below outlive this call and may run after the document or style is gone, so they
    // hold guarded pointers rather than the references.
    QPointer<SubtitleState> guard(&document);
    QPointer<SubtitleBurnStyle> style(&burnStyle);
    QList<QWidget *> items;

    // 1. Which lines the picture shows.
    QList<SegmentedControl::Option> modes;
    for (BilingualDisplayMode mode : allBilingualDisplayModes)
        modes.append({QVariant::fromValue(static_cast<int>(mode)), title(mode)});
    auto *display = new SegmentedControl(localized("画面显示"), true, modes,
                                                 QVariant::fromValue(static_cast<int>(document.bilingualDisplayMode())),
                                                 metrics);
    display->setObjectName(QStringLiteral("subtitleDisplayMode"));
    display->setToolTip(localized("选择画面上显示哪几行文字"));
    // The control is the context object of its connections, so they end when the control is
    // destroyed, even while the document lives on.
    QObject::connect(display, &SegmentedControl::selectionChosen, display, [guard](const QVariant &value) {
        if (guard)
            guard->setBilingualDisplayMode(static_cast<BilingualDisplayMode>(value.toInt()));
    });
    QObject::connect(&document, &SubtitleState::bilingualDisplayModeChanged, display, [display, guard] {
        display->setSelection(QVariant::fromValue(static_cast<int>(guard->bilingualDisplayMode())));
    });
    items.append(display);

    // 2, 3. Punctuation: hiding all of it supersedes the trailing rule, whose
    // own value is kept for when it applies again.
    QCheckBox *trailing = toggle(localized("隐藏句末标点"), burnStyle.hideTrailingPunctuation(), metrics);
    trailing->setObjectName(QStringLiteral("subtitleHideTrailingPunctuation"));
    trailing->setToolTip(localized("只影响显示和导出，关掉即恢复原文"));
    // Dims the trailing switch as a whole; the switch paints its own colours and does not look at
    // its enabled state, so disabling it alone would not change its appearance.
    auto *dim = new QGraphicsOpacityEffect(trailing);
    trailing->setGraphicsEffect(dim);
    QCheckBox *all = toggle(localized("隐藏所有标点"), burnStyle.hideAllPunctuation(), metrics);
    all->setObjectName(QStringLiteral("subtitleHideAllPunctuation"));
    all->setToolTip(localized("隐藏字幕里的标点（保留 don't、well-known 里的撇号和连字符），关掉即恢复"));
    // Copies both punctuation values from the style into the two switches. It runs once below for
    // the initial look and again on either change signal.
    auto syncPunctuation = [trailing, all, dim, style] {
        if (!style)
            return;
        // setChecked would otherwise emit toggled and run the writing handlers below while the two
        // switches are only partly updated.
        const QSignalBlocker quietTrailing(trailing);
        const QSignalBlocker quietAll(all);
        trailing->setChecked(style->hideTrailingPunctuation());
        all->setChecked(style->hideAllPunctuation());
        // Only the ability to click is taken away; the checked state set above still shows the
        // value that returns once the other switch goes off.
        trailing->setEnabled(!style->hideAllPunctuation());
        dim->setOpacity(style->hideAllPunctuation() ? dimmedOpacity : 1.0);
    };
    syncPunctuation();
    QObject::connect(trailing, &QCheckBox::toggled, trailing, [style](bool on) {
        if (style && style->hideTrailingPunctuation() != on)
            style->setHideTrailingPunctuation(on);
    });
    QObject::connect(all, &QCheckBox::toggled, all, [style](bool on) {
        if (style && style->hideAllPunctuation() != on)
            style->setHideAllPunctuation(on);
    });
    QObject::connect(&burnStyle, &SubtitleBurnStyle::hideTrailingPunctuationChanged, trailing,
                     syncPunctuation);
    // This signal needs the full sync too, because the trailing switch's enabled state and opacity
    // depend on the other rule.
    QObject::connect(&burnStyle, &SubtitleBurnStyle::hideAllPunctuationChanged, trailing, syncPunctuation);
    items.append(trailing);
    items.append(all);

    // 4. Position and size, one row each.
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("subtitlePositionAndSize"));
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const qreal labelFont = roomy ? 12.5 : 11.5;

    auto *positionRow = new QWidget(rows);
    positionRow->setObjectName(QStringLiteral("subtitlePositionRow"));
    positionRow->setToolTip(localized("也可以在弹出的预览视频窗口里直接拖字幕"));
    auto *positionLayout = new QHBoxLayout(positionRow);
    positionLayout->setContentsMargins(0, 0, 0, 0);
    positionLayout->setSpacing(int(metrics.controlInnerSpacing));
    positionLayout->addWidget(text(localized("字幕位置"), labelFont, palette.textSecondary));
    // At scale 1000 the range 0.02 to 0.5 becomes the steps 20 to 500.
    QSlider *position = slider(sliderPosition(minimumPosition, positionScale),
                               sliderPosition(maximumPosition, positionScale),
                               sliderPosition(burnStyle.verticalPosition(), positionScale));
    position->setObjectName(QStringLiteral("subtitlePositionSlider"));
    positionLayout->addWidget(position);
    // The 0.88 is only a sample for measuring a two-digit percent; it lies beyond the slider's
    // maximum and is never set as a position.
    QLabel *positionValue = text(positionValueText(burnStyle.verticalPosition()), roomy ? 11 : 10.5,
                                 palette.textTertiary, positionValueText(0.88));
    positionValue->setObjectName(QStringLiteral("subtitlePositionValue"));
    positionLayout->addWidget(positionValue);
    positionLayout->addStretch(1);
    column->addWidget(positionRow);

    auto *sizeRow = new QWidget(rows);
    sizeRow->setObjectName(QStringLiteral("subtitleFontSizeRow"));
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(int(metrics.controlInnerSpacing));
    sizeLayout->addWidget(text(localized("字号"), labelFont, palette.textSecondary));
    // At scale 10 the sizes 12 to 60 become the steps 120 to 600, so one step is a tenth of a
    // point.
    QSlider *size = slider(sliderPosition(minimumFontSize, fontSizeScale), sliderPosition(maximumFontSize, fontSizeScale),
                           sliderPosition(burnStyle.fontSize(), fontSizeScale));
    size->setObjectName(QStringLiteral("subtitleFontSizeSlider"));
    sizeLayout->addWidget(size);
    QLabel *sizeValue = text(fontSizeValueText(burnStyle.fontSize()), labelFont, palette.textSecondary,
                             fontSizeValueText(maximumFontSize));
    sizeValue->setObjectName(QStringLiteral("subtitleFontSizeValue"));
    sizeLayout->addWidget(sizeValue);
    sizeLayout->addStretch(1);
    column->addWidget(sizeRow);

    // A slider step the document already stands on writes nothing, so the
    // finer value it may hold (a drag in the preview) is kept.
    QObject::connect(position, &QSlider::valueChanged, position, [style](int value) {
        if (style && sliderPosition(style->verticalPosition(), positionScale) != value)
            style->setVerticalPosition(double(value) / positionScale);
    });
    // The label is set from the style's exact value, not from the slider's step. At 0.0499 the
    // slider stands on 50 while the label reads 4, because the text truncates and the slider
    // rounds. Since the slider's signals are blocked, the label has to be updated here, also for
    // the user's own moves.
    QObject::connect(&burnStyle, &SubtitleBurnStyle::verticalPositionChanged, position,
                     [position, positionValue, style] {
                         const QSignalBlocker quiet(position);
                         position->setValue(sliderPosition(style->verticalPosition(), positionScale));
                         positionValue->setText(positionValueText(style->verticalPosition()));
                     });
    QObject::connect(size, &QSlider::valueChanged, size, [style](int value) {
        if (style && sliderPosition(style->fontSize(), fontSizeScale) != value)
            style->setFontSize(double(value) / fontSizeScale);
    });
    // The same round trip as for the position: a size of 23.46 puts the slider on 235 and the
    // label on 23.
    QObject::connect(&burnStyle, &SubtitleBurnStyle::fontSizeChanged, size, [size, sizeValue, style] {
        const QSignalBlocker quiet(size);
        size->setValue(sliderPosition(style->fontSize(), fontSizeScale));
        sizeValue->setText(fontSizeValueText(style->fontSize()));
    });
    // Like the other items in the list, this widget has no parent yet; the caller has to place
    // them in a layout or otherwise own them.
    items.append(rows);
    return items;
}

} // namespace SubtitleAppearanceControls
