/*
 * Turns two chosen frame rates into one factor and applies it to the document's timeline. A change
 * to a rate row or to the cues runs refresh(), which gets the factor from currentFactor() and
 * updates the preview and the confirm button. apply() reads the factor again from the widgets, so
 * no earlier result is carried over, and it stores a refusal in errorMessage_ for refresh() to
 * show. state_ turns null if the document is destroyed, so its uses are guarded.
 */
#include "ui/subtitles/sheets/SubtitleFPSConvertSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/sheets/CueToolSheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 440;

QString presetTitle(SubtitleFrameRatePreset preset)
{
    using Preset = SubtitleFrameRatePreset;
    switch (preset) {
    case Preset::fps23976:
        return QStringLiteral("23.976 (24/1.001)");
    case Preset::fps24:
        return QStringLiteral("24");
    case Preset::fps25:
        return QStringLiteral("25 (PAL)");
    case Preset::fps2997:
        return QStringLiteral("29.97 (30/1.001)");
    case Preset::fps30:
        return QStringLiteral("30");
    case Preset::custom:
        return localized("自定义");
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return {};
}

// A label and a copyable value on one baseline.
QWidget *previewRow(const QString &label, QLabel *&value, const char *name, QList<QLabel *> &captions)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel *caption = ModelViewParts::text(label, 11.5, theme.textSecondary);
    // Collected so that the constructor can pass the captions to alignColumn() together.
    captions.append(caption);
    line->addWidget(caption);
    // The parameter is a reference to the caller's pointer, so this assignment fills a member such
    // as factorValue_, which refresh() writes to later.
    value = ModelViewParts::text({}, 11.5, theme.textPrimary);
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(SheetParts::monospaced(11.5));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(value, 1);
    return row;
}

} // namespace

// The list is read during construction and not kept, so the note about selected rows reflects how
// the tool was opened and does not follow later changes.
SubtitleFPSConvertSheet::SubtitleFPSConvertSheet(SubtitleState &state, const CueListViewState &list,
                                                 std::function<void()> dismiss, QWidget *parent)
    : DismissibleSheet(std::move(dismiss), parent), state_(&state)
{
    const ThemePalette &theme = ThemePalette::current();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("帧率转换"));
    viewstyle::setBackground(this, theme.panel);
    connect(&state, &QObject::destroyed, this, [this] { this->dismiss(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(SheetParts::sheetTitle(localized("帧率转换")));

    RoundedBox *rates = SheetParts::card(localized("帧率"));
    rates->setObjectName(QStringLiteral("rateCard"));
    QList<QLabel *> rateLabels;
    // Both rows start on presets, 25 and 23.976, so nothing has to be typed to get a factor.
    rates->column()->addWidget(rateRow(localized("字幕当前的帧率"), Preset::fps25, source_, "source", rateLabels));
    rates->column()->addWidget(rateRow(localized("视频实际的帧率"), Preset::fps23976, target_, "target", rateLabels));
    SheetParts::alignColumn(rateLabels, 104);
    column->addWidget(rates);

    RoundedBox *preview = SheetParts::card(localized("转换后"));
    preview->setObjectName(QStringLiteral("previewCard"));
    previewPlaceholder_ = ModelViewParts::text(localized("先把两个帧率填完整，这里会显示转换后的结果"), 11.5,
                                               theme.textQuaternary);
    previewPlaceholder_->setObjectName(QStringLiteral("previewPlaceholder"));
    previewPlaceholder_->setWordWrap(true);
    preview->column()->addWidget(previewPlaceholder_);
    // This container and the placeholder take turns: refresh() shows one or the other, depending
    // on whether there is a factor.
    previewRows_ = new QWidget;
    previewRows_->setObjectName(QStringLiteral("previewRows"));
    auto *rows = new QVBoxLayout(previewRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(7);
    QList<QLabel *> captions;
    rows->addWidget(previewRow(localized("时间轴缩放"), factorValue_, "factorValue", captions));
    rows->addWidget(previewRow(localized("最后一句结束于"), lastEndValue_, "lastEndValue", captions));
    rows->addWidget(previewRow(localized("影响行数"), countValue_, "countValue", captions));
    SheetParts::alignColumn(captions, 96);
    preview->column()->addWidget(previewRows_);
    // The whole timeline is rescaled: with rows selected the sheet says so
    // rather than leave the user thinking only those move.
    if (list.toolOpening() != CueToolOpening::allCues)
        preview->column()->addWidget(SheetParts::wrappedText(localized("选中的行不会单独换算，整条时间轴一起换算。"), 11.5,
                                                             theme.textSecondary, QStringLiteral("selectionNote")));
    column->addWidget(preview);

    hint_ = SheetParts::wrappedText(localized("字幕越往后偏差越大时，用它按帧率换算整条时间轴。"), 11,
                                    theme.textQuaternary, QStringLiteral("hint"));
    column->addWidget(hint_);
    const CueToolSheet::Foot foot =
        CueToolSheet::addFoot(*this, *column, [this] { this->dismiss(); }, [this] { apply(); });
    // refresh() uses both pointers without a null check, so they are stored before it is connected
    // or called.
    error_ = foot.error;
    confirm_ = foot.confirm;

    // The preview follows the document while the sheet is open.
    CueToolSheet::followCues(*this, state, [this] { refresh(); });
    refresh();
}

// The shared helper constructs the sheet from (tool, list, {}, parent), so the constructor's
// parameters have to stay in that order.
SubtitleFPSConvertSheet *SubtitleFPSConvertSheet::present(SubtitleState &state, CueListViewState &list, QWidget *parent,
                                                          std::function<void()> onClosed)
{
    return CueToolSheet::present<SubtitleFPSConvertSheet>(state, list, parent, std::move(onClosed));
}

// Builds one row and stores its two inputs in the given RateRow, which is how source_ and target_
// get their widgets. The name becomes a prefix of the object names, as in "sourcePreset" and
// "sourceCustom".
QWidget *SubtitleFPSConvertSheet::rateRow(const QString &label, Preset initial, RateRow &row, const char *name,
                                          QList<QLabel *> &labels)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *widget = new QWidget;
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    QLabel *caption = ModelViewParts::text(label, 12, theme.textPrimary);
    labels.append(caption);
    line->addWidget(caption);
    row.preset = new QComboBox;
    row.preset->setObjectName(QString::fromLatin1(name) + QStringLiteral("Preset"));
    row.preset->setFixedWidth(168);
    // Each entry carries its enum value as item data. Choices are read back through that data and
    // not through the index, so they don't depend on the order of the entries.
    for (Preset preset : allFrameRatePresets)
        row.preset->addItem(presetTitle(preset), int(preset));
    row.preset->setCurrentIndex(row.preset->findData(int(initial)));
    line->addWidget(row.preset);
    // Hidden while a preset is chosen, keeping what was typed.
    row.custom = SheetParts::roundedField(QStringLiteral("25.000"), QString::fromLatin1(name) + QStringLiteral("Custom"));
    row.custom->setFixedWidth(78);
    line->addWidget(row.custom);
    line->addStretch();
    // Connected after the initial index is set. Earlier, that change could run refresh() while
    // target_ and the preview labels are still null.
    connect(row.preset, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(row.custom, &QLineEdit::textChanged, this, [this] { refresh(); });
    return widget;
}

// Typed text counts only while the custom entry is chosen; what is left in the hidden field plays
// no part. An empty result means there is no usable rate yet.
std::optional<double> SubtitleFPSConvertSheet::rate(const RateRow &row) const
{
    const auto preset = Preset(row.preset->currentData().toInt());
    if (preset == Preset::custom)
        return ::parseCustomFrameRate(row.custom->text());
    return ::frameRate(preset);
}

std::optional<double> SubtitleFPSConvertSheet::currentFactor() const
{
    const std::optional<double> source = rate(source_);
    const std::optional<double> target = rate(target_);
    if (!source || !target)
        return std::nullopt;
    return ::frameRateConversionFactor(*source, *target);
}

void SubtitleFPSConvertSheet::refresh()
{
    for (const RateRow *row : {&source_, &target_})
        row->custom->setVisible(Preset(row->preset->currentData().toInt()) == Preset::custom);

    const std::optional<double> factor = currentFactor();
    // A document that is gone counts as having no cues, which keeps the read of its last cue below
    // from happening.
    const qsizetype cueCount = state_ ? state_->cues().size() : 0;
    previewPlaceholder_->setVisible(!factor);
    previewRows_->setVisible(factor.has_value());
    if (factor) {
        // Takes the last cue in the document's order, which need not be the one with the latest
        // end. With a factor of 1.25, an end at 80 seconds is shown moving to 100.
        const double lastEnd = cueCount > 0 ? state_->cues().last().end : 0.0;
        factorValue_->setText(QString::asprintf("× %.6f", *factor));
        lastEndValue_->setText(formatSRTTimestamp(lastEnd) + QStringLiteral("  →  ") +
                               formatSRTTimestamp(lastEnd * *factor));
        countValue_->setText(localizedFormat("%1$@ 行（全部）", {QString::number(cueCount)}));
        // Selectable labels ask for less than their text takes; the sheet
        // widens for the whole value instead of cutting it.
        for (QLabel *value : {factorValue_, lastEndValue_, countValue_})
            value->setMinimumWidth(value->sizeHint().width());
    }
    // The factor is tested first, as it may be read only when there is one. Exactly 1 is ruled out
    // because multiplying by it moves nothing.
    confirm_->setEnabled(factor && cueCount > 0 && *factor != 1);

    // Hint and error don't show together: a stored message hides the hint and fills the error
    // line.
    hint_->setVisible(!errorMessage_);
    error_->setText(errorMessage_.value_or(QString()));
    SheetParts::outline(this);
    SheetParts::fitHeight(this, sheetWidth);
}

void SubtitleFPSConvertSheet::apply()
{
    const std::optional<double> factor = currentFactor();
    if (!factor) {
        // The message is stored before refresh() runs, because that is what puts it on screen.
        errorMessage_ = localizedFormat("帧率要填 %1$@ 到 %2$@ 之间的数字", {QStringLiteral("1"), QStringLiteral("240")});
        refresh();
        return;
    }
    // The pointer is tested before the call through it. The returned value then decides: 0 keeps
    // the sheet open with a message, anything else closes it.
    if (!state_ || state_->convertFrameRate(*factor) == 0) {
        errorMessage_ = localized("两个帧率一样，时间轴不需要改动");
        refresh();
        return;
    }
    dismiss();
}
