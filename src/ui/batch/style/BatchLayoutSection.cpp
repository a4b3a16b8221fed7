/*
 * Builds the layout card's column of controls beside the live preview and keeps both in step with
 * the batch style and the tab state. An edit goes out through a BatchLayoutSettings function and
 * comes back by way of the styleChanged or editingOrientationChanged signal, where refresh rereads
 * the model and resets the controls. The preview is fed along two paths: syncPreview hands it the
 * current inputs at once, while loader_ leads to loadPreview, which asks for a new source only if
 * the preview key differs or the section has just been shown. The controls and the preview must
 * exist before the first refresh.
 */
#include "ui/batch/style/BatchLayoutSection.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/style/BatchStylePreview.h"
#include "services/Localization.h"
#include "ui/batch/style/BatchLayoutSettings.h"
#include "ui/batch/style/BatchLineBreakRows.h"
#include "ui/batch/style/BatchStyleLivePreview.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/SegmentedControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The column may take any width between these two limits; sizeHint asks for the wider one.
constexpr int settingsWidth = 640;
constexpr int settingsMinimumWidth = 360;
constexpr int columnSpacing = 16;

// The sliders move over whole numbers: hundredths of a point for the size,
// ten-thousandths of the height for the distance (the preview's own
// precision), so a drag writes values as fine as the slider allows.
constexpr double fontSizeScale = 100;
// The top distance of 0.3 becomes slider position 3000, and position 400 reads back as 0.04.
constexpr double positionScale = 10000;

// Takes its limits in the setting's own unit and multiplies them by scale, so the handler has to
// divide by the same scale: 12 to 60 points at scale 100 gives positions 1200 to 6000.
QSlider *slider(const char *name, double minimum, double maximum, double scale, QWidget *parent)
{
    auto *made = new QSlider(Qt::Horizontal, parent);
    made->setObjectName(QString::fromLatin1(name));
    // Rounding keeps a product that lands just below a whole number from losing a step, as plain
    // conversion to int would cut it.
    made->setRange(qRound(minimum * scale), qRound(maximum * scale));
    // Keys move by whole points and whole percents; a drag has no step.
    made->setSingleStep(100);
    // With the two scales in use, 500 positions are five points of size or five percent of the
    // height.
    made->setPageStep(500);
    return made;
}

// Starts empty, as refresh writes the text. The fixed width keeps the slider beside it from
// changing length when the number gains or loses a digit.
QLabel *readout(const char *name, int width, QWidget *parent)
{
    QLabel *made = batchstyle::label({}, 11.5, batchstyle::palette().textTertiary, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setFixedWidth(width);
    return made;
}

} // namespace

// The settings column and the preview are made first, then the signals are connected, and refresh
// comes last because it writes to all the controls and ends in syncPreview, which uses preview_.
BatchLayoutSection::BatchLayoutSection(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context), loader_(this, [this] { loadPreview(); })
{
    setObjectName(QStringLiteral("batchLayoutSection"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(columnSpacing);
    row->addWidget(settingsColumn(), 1, Qt::AlignTop);
    preview_ = new BatchStyleLivePreview(this);
    row->addWidget(preview_, 0, Qt::AlignTop);

    // The lambdas below name this widget as their context object, so Qt drops the connections when
    // the section is destroyed.
    BatchSubtitleManager &manager = context_.manager;
    BatchTabState &state = context_.state;
    connect(&manager, &BatchSubtitleManager::styleChanged, this, &BatchLayoutSection::refresh);
    connect(&state, &BatchTabState::editingOrientationChanged, this, &BatchLayoutSection::refresh);
    // A new source or loading state alters no setting, so these two signals redraw the preview
    // without going through refresh.
    for (auto signal : {&BatchStylePreview::livePreviewSourceChanged,
                        &BatchStylePreview::isLoadingLivePreviewFrameChanged})
        connect(&context_.stylePreview, signal, this, &BatchLayoutSection::syncPreview);
    // What the list loads for the preview: the key's parts.
    for (auto signal : {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::selectedIDsChanged})
        connect(&manager, signal, this, [this] { loader_.schedule(); });
    // Moving the focus to another list item changes what is loaded but no control, hence no
    // refresh for previewFocusIDChanged.
    for (auto signal : {&BatchTabState::editingOrientationChanged, &BatchTabState::previewFocusIDChanged})
        connect(&state, signal, this, [this] { loader_.schedule(); });
    // Gives the controls their first values, since no signal has done so yet. The first load is
    // left to showEvent.
    refresh();
}

// Creates and connects the controls but gives them no values. The member pointers set here are
// what refresh relies on, so this has to run before it.
QWidget *BatchLayoutSection::settingsColumn()
{
    using namespace BatchLayoutSettings;
    const ThemePalette &colors = batchstyle::palette();
    auto *host = new QWidget(this);
    host->setMinimumWidth(settingsMinimumWidth);
    host->setMaximumWidth(settingsWidth);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QHBoxLayout *orientationRow = batchstyle::settingRow(column, localized("排版参数"), Qt::AlignVCenter, 10, QFont::DemiBold);
    QStringList orientations;
    // Segments follow the order of BatchOptionCases, and the handler below turns an index back
    // into an orientation through the same list. Because refresh uses the enum's number as the
    // index, that order has to match the enum values.
    for (const VideoOrientation orientation : BatchOptionCases<VideoOrientation>::all)
        orientations << batchOptionTitle(orientation);
    orientation_ = new SegmentedControl(orientations, 160, host);
    orientation_->setObjectName(QStringLiteral("batchEditingOrientation"));
    orientation_->setToolTip(localized("两套参数同时生效，每个视频按自己的画幅自动取对应那套，不用分两次跑。"
                                       "切换它会取消列表上点中的那一条预览，回到这个画幅的第一个勾选项"));
    connect(orientation_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        chooseOrientation(context_, BatchOptionCases<VideoOrientation>::all.at(index));
    });
    orientationRow->addWidget(orientation_, 0, Qt::AlignVCenter);
    orientationRow->addStretch(1);

    QHBoxLayout *sizeRow = batchstyle::settingRow(column, localized("字号"), Qt::AlignVCenter);
    fontSize_ = slider("batchFontSizeSlider", minimumFontSize, maximumFontSize, fontSizeScale, host);
    fontSize_->setAccessibleName(localized("字号"));
    // Connected after slider() has set the range: raising the minimum to 1200 moves a new slider
    // off 0 and emits valueChanged, which would otherwise store 12 points as the font size.
    connect(fontSize_, &QSlider::valueChanged, this,
            [this](int value) { setFontSize(context_, value / fontSizeScale); });
    sizeRow->addWidget(fontSize_, 1, Qt::AlignVCenter);
    fontSizeReadout_ = readout("batchFontSizeReadout", 24, host);
    sizeRow->addWidget(fontSizeReadout_, 0, Qt::AlignVCenter);

    QHBoxLayout *distanceRow = batchstyle::settingRow(column, localized("底部距离"), Qt::AlignVCenter);
    bottomDistance_ = slider("batchBottomDistanceSlider", 0, maximumVerticalPosition, positionScale, host);
    bottomDistance_->setAccessibleName(localized("底部距离"));
    // Each position passed during a drag is written at once, so the style and the preview follow
    // the handle.
    connect(bottomDistance_, &QSlider::valueChanged, this,
            [this](int value) { setVerticalPosition(context_, value / positionScale); });
    distanceRow->addWidget(bottomDistance_, 1, Qt::AlignVCenter);
    bottomDistanceReadout_ = readout("batchBottomDistanceReadout", 32, host);
    distanceRow->addWidget(bottomDistanceReadout_, 0, Qt::AlignVCenter);

    QHBoxLayout *fontRow = batchstyle::settingRow(column, localized("字体与描边"), Qt::AlignTop);
    auto *fontColumn = new QVBoxLayout;
    fontColumn->setSpacing(4);
    auto *pickers = new QWidget(host);
    pickers->setToolTip(localized("横竖屏共用这两项（字号和底部距离才是分两套的）。改完不会让已压好的成品变成未完成——"
                                  "它们不改变字幕文件内容、只改变画面，要按新样式重出请用「重新压制」。"));
    // The two pickers wrap onto two lines where the column is too narrow
    // for both (English titles are long).
    auto *pickerLine = new FlowLayout(pickers, 8, 4);
    pickerLine->setContentsMargins(0, 0, 0, 0);
    font_ = new QComboBox(pickers);
    font_->setObjectName(QStringLiteral("batchFontChoice"));
    font_->setAccessibleName(localized("字体"));
    font_->setMinimumWidth(150);
    font_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The enum value travels as item data, so reading a choice and finding it again in refresh do
    // not depend on the order of the entries.
    for (const SubtitleFontChoice choice : allSubtitleFontChoices)
        font_->addItem(title(choice), int(choice));
    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex in refresh
    // writes nothing back.
    connect(font_, &QComboBox::activated, this,
            [this] { chooseFont(context_, SubtitleFontChoice(font_->currentData().toInt())); });
    pickerLine->addWidget(font_);
    emphasis_ = new QComboBox(pickers);
    emphasis_->setObjectName(QStringLiteral("batchEmphasis"));
    emphasis_->setAccessibleName(localized("描边/背景"));
    emphasis_->setMinimumWidth(130);
    emphasis_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const SubtitleEmphasisStyle emphasis : allSubtitleEmphasisStyles)
        emphasis_->addItem(title(emphasis), int(emphasis));
    connect(emphasis_, &QComboBox::activated, this,
            [this] { chooseEmphasis(context_, SubtitleEmphasisStyle(emphasis_->currentData().toInt())); });
    pickerLine->addWidget(emphasis_);
    fontColumn->addWidget(pickers);
    // Sits in the font column under the pickers; refresh fills it and hides it when there is
    // nothing to say.
    koreanNote_ = batchstyle::label({}, 10.5, colors.warning, host);
    koreanNote_->setObjectName(QStringLiteral("batchKoreanFontNote"));
    koreanNote_->setWordWrap(true);
    fontColumn->addWidget(koreanNote_);
    fontRow->addLayout(fontColumn, 1);

    column->addWidget(new BatchLineBreakRows(context_, host));
    return host;
}

// The width is computed from the constants and the preview's current width, 640 + 16 + preview, in
// place of the layout's own hint; the height still comes from the layout.
QSize BatchLayoutSection::sizeHint() const
{
    return {settingsWidth + columnSpacing + preview_->width(), QWidget::sizeHint().height()};
}

// Changes that came while the section was hidden were not loaded, so the flag makes the next
// loadPreview go ahead even if the key equals the last one.
void BatchLayoutSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the card opens the list loads afresh (a frame it already
    // grabbed comes from its cache).
    reloadOnNextLoad_ = true;
    loader_.schedule();
}

// Copies the model into the controls and never the other way round. It runs after every style
// change, including those the controls cause themselves.
void BatchLayoutSection::refresh()
{
    using namespace BatchLayoutSettings;
    const BatchSubtitleStyle &style = context_.manager.style();
    const BatchSubtitleLayout &layout = editedLayout(context_.manager, context_.state);
    orientation_->setCurrentIndex(int(context_.state.editingOrientation()));
    {
        // Without the blockers setValue would send the slider's rounded or clamped number back as
        // an edit: a stored size of 70 would sit at position 6000 and be rewritten as 60.
        const QSignalBlocker quietSize(fontSize_);
        const QSignalBlocker quietDistance(bottomDistance_);
        fontSize_->setValue(qRound(layout.fontSize * fontSizeScale));
        bottomDistance_->setValue(qRound(layout.verticalPosition * positionScale));
    }
    // The readouts take the stored values, not the slider positions, so they stay true where a
    // slider had to round or clamp.
    fontSizeReadout_->setText(fontSizeReadout(layout.fontSize));
    bottomDistanceReadout_->setText(bottomDistanceReadout(layout.verticalPosition));
    font_->setCurrentIndex(font_->findData(int(style.fontChoice)));
    font_->setToolTip(detail(style.fontChoice));
    emphasis_->setCurrentIndex(emphasis_->findData(int(style.emphasis)));
    emphasis_->setToolTip(detail(style.emphasis));
    const std::optional<QString> korean = koreanFontNote(style);
    koreanNote_->setText(korean.value_or(QString()));
    koreanNote_->setVisible(korean.has_value());
    syncPreview();
}

// Collects the full set of inputs afresh on each call, so the order in which signals arrive does
// not matter. It requests no load; it passes on the source that stylePreview holds now.
void BatchLayoutSection::syncPreview()
{
    const BatchSubtitleManager &manager = context_.manager;
    BatchLivePreviewPicture::Inputs inputs;
    inputs.source = context_.stylePreview.livePreviewSource();
    inputs.layout = BatchLayoutSettings::editedLayout(manager, context_.state);
    inputs.fontChoice = manager.style().fontChoice;
    inputs.emphasis = manager.style().emphasis;
    preview_->setInputs(inputs, context_.stylePreview.isLoadingLivePreviewFrame());
}

// Reached through loader_. The request goes to stylePreview, and its result comes back through the
// signals tied to syncPreview.
void BatchLayoutSection::loadPreview()
{
    // Leaves before the key is recorded, so a hidden section does not count a change as loaded.
    if (!isVisible())
        return;
    const QString key = BatchLayoutSettings::livePreviewKey(context_.manager, context_.state);
    // styleChanged also fires for size, distance, font and emphasis, which are not part of the
    // key; the comparison stops those from causing a load.
    if (!reloadOnNextLoad_ && key == loadedKey_)
        return;
    // Flag and key are updated before the request, so a further call with the same key during the
    // load returns early.
    reloadOnNextLoad_ = false;
    loadedKey_ = key;
    context_.stylePreview.loadLivePreview(context_.state.editingOrientation(), context_.state.previewFocusID());
}
