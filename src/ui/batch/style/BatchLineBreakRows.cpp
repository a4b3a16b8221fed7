/*
 * Builds the three line-break rows, timing, tier and length cap, and keeps them equal to the
 * stored settings. Edits leave through BatchLayoutSettings, which stores them and refreshes the
 * list's stages; styleChanged and editingOrientationChanged then bring refresh, which rereads
 * everything. Timing comes from the shared style, while tier and cap come from the layout of the
 * orientation being edited, so switching orientation can change those two rows alone. The cap's
 * handlers are arranged so that refilling the controls is not mistaken for an edit.
 */
#include "ui/batch/style/BatchLineBreakRows.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/style/BatchLayoutSettings.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/widgets/SegmentedControl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Keeps the order of the array, so a segment's index is also the option's position in it.
template <typename Option, std::size_t N> QStringList titles(const std::array<Option, N> &options)
{
    QStringList made;
    for (const Option option : options)
        made << title(option);
    return made;
}

} // namespace

// Ranges and texts are set before the handlers that could react to them are connected, and refresh
// comes last, once all the controns exist.
BatchLineBreakRows::BatchLineBreakRows(BatchTabContext context, QWidget *parent) : QWidget(parent), context_(context)
{
    using namespace BatchLayoutSettings;
    const ThemePalette &colors = batchstyle::palette();
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);

    // 断句时机: one setting for both orientations.
    QHBoxLayout *timingRow = batchstyle::settingRow(rows, localized("断句时机"), Qt::AlignTop);
    auto *timingColumn = new QVBoxLayout;
    timingColumn->setSpacing(4);
    // The handler below maps an index back through the same list that gives the titles. refresh
    // uses the enum's number as the index, so list order and enum values have to agree.
    QStringList timingTitles;
    for (const BatchSplitTiming timing : BatchOptionCases<BatchSplitTiming>::all)
        timingTitles << batchOptionTitle(timing);
    timing_ = new SegmentedControl(timingTitles, 160, this);
    timing_->setObjectName(QStringLiteral("batchSplitTiming"));
    timing_->setAccessibleName(localized("断句时机"));
    connect(timing_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        chooseSplitTiming(context_, BatchOptionCases<BatchSplitTiming>::all.at(index));
    });
    timingColumn->addWidget(timing_, 0, Qt::AlignLeft);
    // Stands directly under the timing control, as the timing is what makes the bilingual choice
    // unavailable; refresh decides whether it shows.
    downgradeNote_ = batchstyle::label({}, 10.5, colors.warning, this);
    downgradeNote_->setObjectName(QStringLiteral("batchDowngradeNote"));
    downgradeNote_->setWordWrap(true);
    timingColumn->addWidget(downgradeNote_);
    timingRow->addLayout(timingColumn, 1);

    // 断句档位 and the cap: the edited orientation's own.
    QHBoxLayout *tierRow = batchstyle::settingRow(rows, localized("断句档位"), Qt::AlignVCenter);
    // Titles and handler both use allTiers, so a segment cannot lead to a different tier than the
    // one it names.
    tier_ = new SegmentedControl(titles(SentenceSplitter::allTiers), 160, this);
    tier_->setObjectName(QStringLiteral("batchSplitTier"));
    tier_->setAccessibleName(localized("断句档位"));
    tier_->setToolTip(localized("长＝整句 · 中＝再按逗号切 · 短＝中再加字数网"));
    connect(tier_, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { chooseSplitTier(context_, SentenceSplitter::allTiers.at(index)); });
    tierRow->addWidget(tier_, 0, Qt::AlignVCenter);
    tierRow->addStretch(1);

    QHBoxLayout *capRow = batchstyle::settingRow(rows, localized("每条最多字数"), Qt::AlignVCenter);
    limits_ = new QCheckBox(this);
    limits_->setObjectName(QStringLiteral("batchLimitsCueLength"));
    limits_->setAccessibleName(localized("每条最多字数"));
    // clicked comes only from the user, whereas toggled would also fire for setChecked in refresh.
    // With toggled, moving to an orientation capped at 20 from one without a cap would overwrite
    // the 20 with 14.
    connect(limits_, &QCheckBox::clicked, this, [this](bool on) { setLimitsCueLength(context_, on); });
    capRow->addWidget(limits_, 0, Qt::AlignVCenter);
    maxChars_ = new QSpinBox(this);
    maxChars_->setObjectName(QStringLiteral("batchMaxCharsPerCue"));
    // The same limits that setMaxCharsPerCue clamps to, so a number picked here is stored
    // unchanged. Raising the minimum moves the new box from 0 to 4, which is why valueChanged is
    // connected only further down.
    maxChars_->setRange(minimumCueLength, maximumCueLength);
    maxChars_->setSingleStep(1);
    maxChars_->setFixedWidth(110);
    maxChars_->setFont(viewstyle::systemFont(11.5));
    // "%1$@ 字" around the number, in the interface language.
    const QStringList around = localizedFormat("%1$@ 字", {QStringLiteral("\x01")}).split(QChar(1));
    // The control character marks where the number goes: "%1$@ 字" splits into an empty prefix and
    // the suffix " 字". A translation that puts words first fills the prefix instead, and value()
    // gives empty text if a part is absent.
    maxChars_->setPrefix(around.value(0));
    maxChars_->setSuffix(around.value(1));
    // A number the edited layout already holds is dropped, which spares a style write and a stage
    // refresh. An empty cap compares unequal to every number, so it would be set.
    connect(maxChars_, &QSpinBox::valueChanged, this, [this](int value) {
        if (editedLayout(context_.manager, context_.state).maxCharsPerCue != value)
            setMaxCharsPerCue(context_, value);
    });
    capRow->addWidget(maxChars_, 0, Qt::AlignVCenter);
    // Takes the spin box's place in the row while there is no cap; refresh shows one or the other.
    unlimited_ = batchstyle::label(localized("不额外限制长度"), 10.5, colors.textQuaternary, this);
    unlimited_->setObjectName(QStringLiteral("batchNoLengthLimit"));
    capRow->addWidget(unlimited_, 0, Qt::AlignVCenter);
    capRow->addStretch(1);

    // A change of orientation leaves the style as it is but selects another layout, so it needs
    // its own connection.
    connect(&context_.manager, &BatchSubtitleManager::styleChanged, this, &BatchLineBreakRows::refresh);
    connect(&context_.state, &BatchTabState::editingOrientationChanged, this, &BatchLineBreakRows::refresh);
    refresh();
}

// Reads the model and fills the controls for the current orientation; it is also what answers each
// edit made in these rows.
void BatchLineBreakRows::refresh()
{
    using namespace BatchLayoutSettings;
    const BatchSubtitleStyle &style = context_.manager.style();
    const BatchSubtitleLayout &layout = editedLayout(context_.manager, context_.state);
    timing_->setCurrentIndex(int(style.splitTiming));
    // The help text describes the timing now chosen, so it has to be replaced along with the
    // index.
    timing_->setToolTip(helpText(style.splitTiming));
    const std::optional<QString> note = downgradeNote(style);
    downgradeNote_->setText(note.value_or(QString()));
    downgradeNote_->setVisible(note.has_value());
    tier_->setCurrentIndex(int(layout.splitTier));
    limits_->setChecked(layout.maxCharsPerCue.has_value());
    maxChars_->setVisible(layout.maxCharsPerCue.has_value());
    unlimited_->setVisible(!layout.maxCharsPerCue.has_value());
    // The timing decides whether the cap counts original or translated characters, so this text
    // changes with the timing row, not with the cap.
    maxChars_->setToolTip(countingNote(style.splitTiming));
    // Without a cap there is no number to show, and the hidden box keeps its last one.
    if (layout.maxCharsPerCue) {
        // The box clamps what it is given, so a stored cap of 80 would show as 60. Unblocked, that
        // 60 would differ from the stored value and be written back as an edit.
        const QSignalBlocker quiet(maxChars_);
        maxChars_->setValue(*layout.maxCharsPerCue);
    }
}
