/*
 * Builds the dialog shown before a burn and keeps it in step with the tab's state. The constructor
 * creates every area once, and the setters store what they are given, then show, hide or refill
 * the areas concerned and fit the height again where it may have changed. Starting depends on two
 * inputs, whether samples are still rendering and what the estimate says, which syncFooter()
 * combines. present() wires the sheet both ways: buttons call the check or the state, and their
 * change signals call the setters.
 */
#include "ui/batch/prerun/BatchPreRunCheckSheet.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "services/SystemInformation.h"
#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/BatchTabTexts.h"
#include "ui/widgets/ElidedLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// With margins of 20 on both sides, 680 pixels remain for content. Two pictures of 300 and the gap
// of 14 between cards take 614 of them.
constexpr int sheetWidth = 720;
// The waiting band and the band for no samples are each as high as one picture.
constexpr int bandHeight = 220;
constexpr int pictureWidth = 300;
constexpr int pictureHeight = 220;
// Past this many seconds (about 28 years) a burn estimate says nothing more;
// it keeps an infinite or overlarge estimate a whole number of hours.
constexpr double longestBurnSeconds = 1e9;

// A wrapping label's height depends on its width, which is why fitContent() measures the sheet at
// a given width.
QLabel *wrapping(const QString &text, qreal points, const QColor &color, QWidget *parent)
{
    QLabel *made = batchstyle::label(text, points, color, parent);
    made->setWordWrap(true);
    return made;
}

// A horizontal box with no margins.
QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *made = new QHBoxLayout(owner);
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(spacing);
    return made;
}

// Like row(), this installs the layout on its owner. A widget can have only one layout, so each
// owner is passed to one of the two helpers, once.
QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *made = new QVBoxLayout(owner);
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(spacing);
    return made;
}

// The sample's frame fitted into a black rounded picture, or why there is
// none.
class SamplePicture final : public QWidget {
public:
    // The reason is turned into text even when there is an image, but it is painted only when the
    // image is null. A sample without a reason of its own gets a general one.
    SamplePicture(const BatchPreRunCheckSheet::Sample &sample, QWidget *parent)
        : QWidget(parent), image_(sample.image),
          reason_(sample.failureReason.value_or(localizedMessage("取不到画面")).text())
    {
        setFixedSize(pictureWidth, pictureHeight);
        setObjectName(QStringLiteral("batchSamplePicture"));
        if (!image_.isNull())
            setToolTip(sample.sourceName);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The clip is set before anything is filled, so the black ground, the frame and the reason
        // all stay inside the rounded corners.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        painter.setClipPath(clip);
        painter.fillRect(rect(), Qt::black);
        if (!image_.isNull()) {
            // Keeps the aspect ratio and leaves black bars. A 1920 x 1080 frame becomes 300 x
            // 168.75 and starts 25.625 down; a 1080 x 1920 frame becomes 123.75 x 220 and starts
            // 88.125 from the left.
            const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
            const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
            painter.drawImage(target, image_);
            return;
        }
        painter.setFont(viewstyle::systemFont(10.5));
        painter.setPen(batchstyle::palette().textTertiary);
        // The inset of 8 on each side keeps wrapped text off the rounded edge.
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, reason_);
    }

private:
    QImage image_;
    QString reason_;
};

QWidget *sampleBadge(QWidget *parent)
{
    const QColor warning = batchstyle::palette().warning;
    QLabel *badge = batchstyle::label(localized("示例文字"), 9, warning, parent, QFont::DemiBold);
    badge->setObjectName(QStringLiteral("batchSampleTextBadge"));
    badge->setContentsMargins(4, 1, 4, 1);
    // The background is the text's own warning colour at 12 % opacity, so the badge follows the
    // palette with it.
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 3px; }")
                             .arg(viewstyle::rgbaText(viewstyle::withAlpha(warning, 0.12))));
    return badge;
}

QWidget *sampleCard(const BatchPreRunCheckSheet::Sample &sample, QWidget *parent)
{
    const ThemePalette &colors = batchstyle::palette();
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("batchSampleCard"));
    QVBoxLayout *stack = column(card, 6);
    auto *title = new QWidget(card);
    QHBoxLayout *titleRow = row(title, 6);
    titleRow->addWidget(batchstyle::label(batchOptionTitle(sample.orientation), 12, colors.textPrimary, title,
                                          QFont::DemiBold));
    // Marks a picture whose subtitle text is a placeholder. The same flag makes syncFooter() show
    // the note that explains the badge.
    if (sample.textIsSample)
        titleRow->addWidget(sampleBadge(title));
    titleRow->addStretch(1);
    stack->addWidget(title);
    stack->addWidget(new SamplePicture(sample, card));
    auto *source = new ElidedLabel(sample.sourceName, card, Qt::ElideMiddle);
    source->setFont(viewstyle::systemFont(10));
    source->setTextColor(colors.textQuaternary);
    // Fixed to the picture's width, so a long file name is shortened in the middle instead of
    // widening the card.
    source->setFixedWidth(pictureWidth);
    stack->addWidget(source);
    return card;
}

// A label over its value; the value is what changes.
QWidget *figure(const QString &label, QLabel **value, QWidget *parent)
{
    // Returns the whole block and hands the value label out through the pointer. The block owns
    // that label, so callers keep the pointer only to set its text.
    const ThemePalette &colors = batchstyle::palette();
    auto *made = new QWidget(parent);
    QVBoxLayout *stack = column(made, 1);
    stack->addWidget(batchstyle::label(label, 10, colors.textQuaternary, made));
    *value = batchstyle::label({}, 12, colors.textPrimary, made, QFont::DemiBold);
    stack->addWidget(*value);
    return made;
}

QString byteCount(qint64 bytes)
{
    return SystemInformation::byteCountText(bytes, SystemInformation::ByteCountStyle::file);
}

} // namespace

// Each area is created here, whether or not it is needed yet, and later calls only change texts
// and visibility. Only the sample cards and the settings cells are made anew.
BatchPreRunCheckSheet::BatchPreRunCheckSheet(Actions actions, QWidget *parent)
    : QDialog(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("batchPreRunSheet"));
    setWindowTitle(localized("开跑前看两眼样式"));
    const ThemePalette &colors = batchstyle::palette();
    viewstyle::setBackground(this, colors.windowBackground);
    setFixedWidth(sheetWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);

    // Header.
    auto *header = new QWidget(this);
    QVBoxLayout *headerStack = column(header, 4);
    headerStack->addWidget(batchstyle::label(localized("开跑前看两眼样式"), 15, colors.textPrimary, header,
                                             QFont::DemiBold));
    headerStack->addWidget(wrapping(
        localized("字号、位置、字体、描边是按画面比例渲染的，跟成品一致。确认之后整批一次跑完，中途不会再弹窗打断。"),
        11.5, colors.textTertiary, header));
    headerStack->addSpacing(4);
    headline_ = batchstyle::label({}, 14, colors.accent, header, QFont::DemiBold);
    headline_->setObjectName(QStringLiteral("batchPreRunHeadline"));
    headline_->setWordWrap(true);
    headerStack->addWidget(headline_);
    stack->addWidget(header);

    // Sample area: one of the three.
    renderingBand_ = new QWidget(this);
    renderingBand_->setObjectName(QStringLiteral("batchPreRunRendering"));
    renderingBand_->setFixedHeight(bandHeight);
    QHBoxLayout *rendering = row(renderingBand_, 8);
    rendering->addStretch(1);
    auto *spinner = new QProgressBar(renderingBand_);
    // A range of 0 to 0 turns the bar into a busy indicator, since the rendering reports no
    // progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 6);
    rendering->addWidget(spinner);
    rendering->addWidget(batchstyle::label(localized("正在渲染样张…"), 12, colors.textSecondary, renderingBand_));
    rendering->addStretch(1);
    stack->addWidget(renderingBand_);

    cardsRow_ = new QWidget(this);
    cardsRow_->setObjectName(QStringLiteral("batchPreRunSamples"));
    // Starts empty; setSamples() fills it and empties it again.
    cards_ = row(cardsRow_, 14);
    stack->addWidget(cardsRow_);

    noSamplesBand_ = new QWidget(this);
    noSamplesBand_->setObjectName(QStringLiteral("batchPreRunNoSamples"));
    noSamplesBand_->setFixedHeight(bandHeight);
    QVBoxLayout *noSamples = column(noSamplesBand_, 0);
    noSamples->addWidget(wrapping(localized("没有可渲染的样张（勾选的条目里取不到画面）。仍然可以开始——这只影响抽检，不影响处理。"),
                                  12, colors.warning, noSamplesBand_),
                         0, Qt::AlignVCenter);
    stack->addWidget(noSamplesBand_);

    // Estimate.
    estimateDivider_ = viewstyle::divider(colors.separator, this);
    stack->addWidget(estimateDivider_);
    estimateBlock_ = new QWidget(this);
    estimateBlock_->setObjectName(QStringLiteral("batchPreRunEstimate"));
    QVBoxLayout *estimate = column(estimateBlock_, 4);
    auto *figures = new QWidget(estimateBlock_);
    QHBoxLayout *figureRow = row(figures, 16);
    // The call also sets charactersValue_, which must happen before the object names are given
    // below. The block itself is kept because this figure can be hidden, as the free space can.
    charactersFigure_ = figure(localized("待翻译字符"), &charactersValue_, figures);
    figureRow->addWidget(charactersFigure_);
    figureRow->addWidget(figure(localized("预计压制耗时"), &burnValue_, figures));
    figureRow->addWidget(figure(localized("预计产物大小"), &sizeValue_, figures));
    freeFigure_ = figure(localized("可用空间"), &freeValue_, figures);
    figureRow->addWidget(freeFigure_);
    figureRow->addStretch(1);
    charactersValue_->setObjectName(QStringLiteral("batchPreRunCharacters"));
    burnValue_->setObjectName(QStringLiteral("batchPreRunBurnTime"));
    sizeValue_->setObjectName(QStringLiteral("batchPreRunOutputSize"));
    freeValue_->setObjectName(QStringLiteral("batchPreRunFreeSpace"));
    estimate->addWidget(figures);

    unwritableRow_ = new QWidget(estimateBlock_);
    unwritableRow_->setObjectName(QStringLiteral("batchPreRunUnwritable"));
    QHBoxLayout *unwritable = row(unwritableRow_, 10);
    unwritable->addWidget(
        batchstyle::explanation(
            localized("**产物没地方放，已挡住「开始处理」**：输出目录建不出来或写不进去。用「加入视频…」或拖放加进来的文件，系统只授权你选中的那几个文件、**不含它们所在的目录**。点右边的「选择输出目录…」指定一个目录（那一步就是授权），或者改用「扫描文件夹…」导入整个文件夹。"),
            10.5, colors.danger, unwritableRow_),
        1);
    auto *chooseFolder = new QPushButton(localized("选择输出目录…"), unwritableRow_);
    chooseFolder->setObjectName(QStringLiteral("batchPreRunChooseFolder"));
    // The sheet stays open while a folder is chosen. The check then estimates again, and the new
    // estimate decides whether this row remains and whether start is enabled.
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        if (actions_.chooseOutputFolder)
            actions_.chooseOutputFolder();
    });
    unwritable->addWidget(chooseFolder, 0, Qt::AlignVCenter);
    estimate->addWidget(unwritableRow_);

    // The text is fixed and only its visibility changes. The factor of 1.2 it names is the one
    // lacksSpace() uses, so the two have to be changed together.
    lowSpace_ = batchstyle::explanation(
        localized("**磁盘空间可能不够**，已挡住「开始处理」。清出一些空间，或在上面把输出位置换到另一个卷再来。（预留了 1.2 倍余量：压制期间临时文件和正式文件会同时存在，预估本身也有误差。）"),
        10.5, colors.danger, estimateBlock_);
    lowSpace_->setObjectName(QStringLiteral("batchPreRunLowSpace"));
    estimate->addWidget(lowSpace_);
    // This note and the two after it are made empty, because their texts contain counts that
    // syncEstimate() fills in.
    languageSkipped_ = batchstyle::explanation({}, 10.5, colors.success, estimateBlock_);
    languageSkipped_->setObjectName(QStringLiteral("batchPreRunLanguageSkipped"));
    estimate->addWidget(languageSkipped_);
    pendingRecognition_ = batchstyle::explanation({}, 10.5, colors.warning, estimateBlock_);
    pendingRecognition_->setObjectName(QStringLiteral("batchPreRunPendingRecognition"));
    estimate->addWidget(pendingRecognition_);
    unreadBlocks_ = batchstyle::explanation({}, 10.5, colors.warning, estimateBlock_);
    unreadBlocks_->setObjectName(QStringLiteral("batchPreRunUnreadBlocks"));
    estimate->addWidget(unreadBlocks_);
    estimate->addWidget(wrapping(localized("耗时和体积的系数是在本机实测出来的（720p / 1080p / 4K 各真跑过一遍），但仍然是粗估：换机器、换素材复杂度都会差；翻译和识别的网络耗时完全没算在内。"),
                                 10, colors.textQuaternary, estimateBlock_));
    stack->addWidget(estimateBlock_);

    // Settings.
    settingsDivider_ = viewstyle::divider(colors.separator, this);
    stack->addWidget(settingsDivider_);
    settingsGrid_ = new QWidget(this);
    settingsGrid_->setObjectName(QStringLiteral("batchPreRunSettings"));
    settingsCells_ = new QGridLayout(settingsGrid_);
    settingsCells_->setContentsMargins(0, 0, 0, 0);
    settingsCells_->setVerticalSpacing(4);
    settingsCells_->setHorizontalSpacing(10);
    // Equal stretch shares the spare width between the two columns of settings.
    settingsCells_->setColumnStretch(0, 1);
    settingsCells_->setColumnStretch(1, 1);
    stack->addWidget(settingsGrid_);

    // Footer.
    stack->addWidget(viewstyle::divider(colors.separator, this));
    auto *footer = new QWidget(this);
    QHBoxLayout *footerRow = row(footer, 8);
    sampleNote_ = wrapping(localized("标了「示例文字」的那一张，画面上的字是我们放的样例——译文此刻还没生成，所以双语的第二行必然是示例。字号和位置照样是准的。"),
                           10.5, colors.textQuaternary, footer);
    sampleNote_->setObjectName(QStringLiteral("batchPreRunSampleNote"));
    footerRow->addWidget(sampleNote_, 1);
    footerRow->addSpacing(12);
    skip_ = new QCheckBox(localized("本次会话内不再抽检"), footer);
    skip_->setObjectName(QStringLiteral("batchPreRunSkip"));
    skip_->setFont(viewstyle::systemFont(11));
    skip_->setToolTip(localized("只对这次打开 App 有效，重开就恢复抽检"));
    // toggled also fires when setSkipNextTime() changes the box from code, so the action can be
    // called without a click. It then passes on the value that the box was just given.
    connect(skip_, &QCheckBox::toggled, this, [this](bool on) {
        if (actions_.setSkipNextTime)
            actions_.setSkipNextTime(on);
    });
    footerRow->addWidget(skip_);
    auto *cancel = new QPushButton(localized("返回修改"), footer);
    cancel->setObjectName(QStringLiteral("batchPreRunCancel"));
    // The button only reports the wish. The sheet does not close itself here; in present() the
    // action clears the pending burn action.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (actions_.cancel)
            actions_.cancel();
    });
    footerRow->addWidget(cancel);
    start_ = new QPushButton(localized("开始处理"), footer);
    start_->setObjectName(QStringLiteral("batchPreRunStart"));
    // Makes Enter press this button while it is enabled.
    start_->setDefault(true);
    // The style sheet replaces the button's native look, so the disabled state needs a rule of its
    // own to look different.
    start_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px; padding: 5px 14px; }"
                       "QPushButton:disabled { color: %2; background: %3; }")
            .arg(colors.accent.name(), viewstyle::rgbaText(colors.textQuaternary),
                 viewstyle::rgbaText(viewstyle::withAlpha(colors.accent, 0.25))));
    connect(start_, &QPushButton::clicked, this, [this] {
        if (actions_.start)
            actions_.start();
    });
    footerRow->addWidget(start_);
    stack->addWidget(footer);

    // Puts the areas into a consistent state before any data arrives: no samples, no estimate and
    // no settings. The footer is settled by the first setter that calls syncFooter().
    syncSampleArea();
    syncEstimate();
    setSettingsSummary({});
}

QString BatchPreRunCheckSheet::burnDurationText(double seconds)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // ends up here along with zero and negative values.
    if (!(seconds >= 1))
        return localized("不到 1 秒");
    // The limit is applied before rounding, as an infinite value has no whole number to round to.
    // Rounding comes before the unit is chosen: 59.6 becomes 60 and reads as 1 minute 0 seconds,
    // not as 60 seconds.
    const auto whole = qint64(std::llround(std::min(seconds, longestBurnSeconds)));
    if (whole < 60)
        return localizedFormat("约 %1$@ 秒", {QString::number(whole)});
    if (whole < 3600)
        return localizedFormat("约 %1$@ 分 %2$@ 秒", {QString::number(whole / 60), QString::number(whole % 60)});
    // Seconds are dropped from an hour upwards: 3725 gives 1 hour 2 minutes. The upper limit of
    // 1e9 gives 277777 hours 46 minutes.
    return localizedFormat("约 %1$@ 小时 %2$@ 分", {QString::number(whole / 3600), QString::number(whole % 3600 / 60)});
}

QString BatchPreRunCheckSheet::characterCountText(int count)
{
    // Groups the digits as the default locale does, with the plain number as a fallback if that
    // text is empty.
    const QString grouped = QLocale().toString(count);
    return grouped.isEmpty() ? QString::number(count) : grouped;
}

bool BatchPreRunCheckSheet::lacksSpace(const BatchRunEstimate &estimate)
{
    // Unknown free space does not count as lacking. For outputs of 1000 bytes, 1200 free bytes are
    // still too few and 1201 are enough, because the limit itself counts as lacking.
    return estimate.freeBytes && double(*estimate.freeBytes) <= 1.2 * double(estimate.outputBytes);
}

bool BatchPreRunCheckSheet::startAllowed(bool rendering, const std::optional<BatchRunEstimate> &estimate)
{
    if (rendering)
        return false;
    // A missing estimate does not block the start, so a check without one can still go on. An
    // estimate blocks it when space is lacking or the output folder cannot be written.
    return !estimate || (!lacksSpace(*estimate) && estimate->outputWritable);
}

void BatchPreRunCheckSheet::setSamples(const QList<Sample> &samples)
{
    // An equal list keeps the existing cards, and then neither the sample area nor the footer is
    // touched.
    if (samples == samples_)
        return;
    samples_ = samples;
    // A check renders its samples once; the row is remade then.
    while (QLayoutItem *item = cards_->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both are deleted. The stretch
        // at the end has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    for (const Sample &sample : samples_)
        cards_->addWidget(sampleCard(sample, cardsRow_), 0, Qt::AlignTop);
    // The loop above removed the old stretch as well. Without a new one the cards would spread
    // over the row instead of staying on the left.
    cards_->addStretch(1);
    syncSampleArea();
    syncFooter();
}

void BatchPreRunCheckSheet::setIsRendering(bool rendering)
{
    // Both the sample area and the start button depend on this flag, so both are brought up to
    // date.
    rendering_ = rendering;
    syncSampleArea();
    syncFooter();
}

void BatchPreRunCheckSheet::setSettingsSummary(const QList<QPair<QString, QString>> &rows)
{
    const ThemePalette &colors = batchstyle::palette();
    // The old cells are removed in full, so a shorter list leaves none behind.
    while (QLayoutItem *item = settingsCells_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int index = 0; index < rows.size(); ++index) {
        auto *cell = new QWidget(settingsGrid_);
        QHBoxLayout *line = row(cell, 6);
        line->addWidget(batchstyle::label(rows[index].first, 11, colors.textTertiary, cell));
        line->addWidget(batchstyle::label(rows[index].second, 11, colors.textSecondary, cell, QFont::DemiBold));
        line->addStretch(1);
        // Fills the grid row by row in two columns: index 0 goes to row 0, column 0, and index 3
        // to row 1, column 1.
        settingsCells_->addWidget(cell, index / 2, index % 2);
    }
    // With no rows, the divider goes too, and the sheet closes up over the gap.
    settingsDivider_->setVisible(!rows.isEmpty());
    settingsGrid_->setVisible(!rows.isEmpty());
    fitContent();
}

void BatchPreRunCheckSheet::setBurnHeadline(const QString &headline)
{
    headline_->setText(headline);
}

void BatchPreRunCheckSheet::setEstimate(const std::optional<BatchRunEstimate> &estimate)
{
    estimate_ = estimate;
    // Visibility and texts are set before the height is fitted, because hidden parts take no room
    // and longer notes take more lines.
    syncEstimate();
    syncFooter();
    fitContent();
}

void BatchPreRunCheckSheet::setSkipNextTime(bool skip)
{
    // Changing the box emits toggled, which writes to the state, whose change signal leads back
    // here. The comparison ends that circle.
    if (skip_->isChecked() != skip)
        skip_->setChecked(skip);
}

void BatchPreRunCheckSheet::syncSampleArea()
{
    // Exactly one of the three is visible. Rendering comes first, so samples already present stay
    // hidden until it ends.
    renderingBand_->setVisible(rendering_);
    cardsRow_->setVisible(!rendering_ && !samples_.isEmpty());
    noSamplesBand_->setVisible(!rendering_ && samples_.isEmpty());
    fitContent();
}

void BatchPreRunCheckSheet::fitContent()
{
    // The height follows what the sheet shows now: the estimate and the
    // cards arrive while it is open.
    // Its inner rows lay themselves out first, so the whole sees their sizes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Not adjustSize(): it would cap the sheet at part of a small screen and
    // squeeze the cards. The wrapped notes are measured at the sheet's own
    // width: the size hint takes them at a wider one, fewer lines, and the
    // layout would then lay the cards' names over their pictures.
    QLayout *stack = layout();
    // The layout's total includes the sheet's margins. The size hint is only the fallback for a
    // layout whose height does not depend on its width.
    const int needed = stack->hasHeightForWidth() ? stack->totalHeightForWidth(sheetWidth) : sizeHint().height();
    // The width stays fixed, and the height never falls below the layout's minimum, so the sheet
    // can shrink as well as grow.
    resize(sheetWidth, std::max(needed, minimumSizeHint().height()));
}

void BatchPreRunCheckSheet::syncEstimate()
{
    // Without an estimate the block is hidden and its old texts are left alone; the next estimate
    // sets them before they matter.
    estimateDivider_->setVisible(estimate_.has_value());
    estimateBlock_->setVisible(estimate_.has_value());
    if (!estimate_)
        return;
    const BatchRunEstimate &shown = *estimate_;
    // A run that translates nothing has no characters to count.
    charactersFigure_->setVisible(shown.translatedItemCount + shown.languageSkippedItemCount
                                      + shown.pendingRecognitionCount > 0);
    // The count in brackets covers only the videos to be translated. Skipped ones and those still
    // awaiting recognition have notes of their own below.
    charactersValue_->setText(characterCountText(shown.translationCharacters)
                              + localizedFormat("（%1$@ 个视频）", {QString::number(shown.translatedItemCount)}));
    burnValue_->setText(burnDurationText(shown.burnSeconds));
    sizeValue_->setText(byteCount(shown.outputBytes));
    // Free space that could not be determined hides the figure, rather than showing a zero that
    // would read as a full disk.
    freeFigure_->setVisible(shown.freeBytes.has_value());
    freeValue_->setText(shown.freeBytes ? byteCount(*shown.freeBytes) : QString());
    unwritableRow_->setVisible(!shown.outputWritable);
    lowSpace_->setVisible(lacksSpace(shown));
    // This note and the next two follow one pattern: the count decides visibility, and the text is
    // made only for a count above zero. A text left from an earlier estimate is hidden with its
    // label.
    languageSkipped_->setVisible(shown.languageSkippedItemCount > 0);
    if (shown.languageSkippedItemCount > 0)
        languageSkipped_->setText(markdownText(localizedFormat(
            "其中 **%1$@ 个视频的字幕看起来已经是目标语言**，会直接跳过翻译、一个字符都不花（比不扣除少算了约 %2$@ 字符）。这是本机检测的结论，真跑时会再判一次，**个别条目可能出入**。",
            {QString::number(shown.languageSkippedItemCount), QString::number(shown.languageSkippedCharacters)})));
    pendingRecognition_->setVisible(shown.pendingRecognitionCount > 0);
    if (shown.pendingRecognitionCount > 0)
        pendingRecognition_->setText(markdownText(localizedFormat(
            "有 %1$@ 个视频还没有字幕、要先识别语音——**它们的字符数算不出来**（字幕还不存在），上面那个字符数不含这几个，实际翻译量会更多。识别本身的耗时也没算进去。",
            {QString::number(shown.pendingRecognitionCount)})));
    unreadBlocks_->setVisible(shown.unreadBlocks > 0);
    // The number of videos is formatted as a phrase of its own first, then put into the sentence
    // as its second value.
    if (shown.unreadBlocks > 0)
        unreadBlocks_->setText(markdownText(localizedFormat(
            "原始字幕里有 **%1$@ 段读不成字幕**（%2$@），它们不会翻译，也不会压进视频；跑完后条目上会标出是哪个文件。想补上，先把这几段的时间行修好。",
            {QString::number(shown.unreadBlocks),
             localizedFormat("%1$@ 个视频", {QString::number(shown.unreadBlockItemCount)})})));
}

void BatchPreRunCheckSheet::syncFooter()
{
    // False for an empty list, so the note also disappears when the samples are cleared for a new
    // check.
    sampleNote_->setVisible(std::any_of(samples_.begin(), samples_.end(),
                                        [](const Sample &sample) { return sample.textIsSample; }));
    // Only the display follows this rule; the start action itself does not ask it again.
    start_->setEnabled(startAllowed(rendering_, estimate_));
}

// Creates and wires the sheet but does not show it; that is left to the caller. The lambdas hold
// references to the state, the check and the manager, so these have to live as long as the sheet
// can call them.
QDialog *BatchPreRunCheckSheet::present(BatchTabContext context, QWidget *parent)
{
    BatchTabState &state = context.state;
    BatchPreRunCheck &check = context.preRunCheck;
    Actions actions;
    actions.start = [&check] { check.start(); };
    actions.cancel = [&check] { check.cancel(); };
    actions.chooseOutputFolder = [&check] { check.chooseOutputFolder(); };
    actions.setSkipNextTime = [&state](bool skip) { state.setSkipPreviewThisSession(skip); };
    auto *sheet = new BatchPreRunCheckSheet(std::move(actions), parent);

    const BatchSubtitleManager &manager = context.manager;
    // Reads the style anew at each call, so the headline and the settings summary come from the
    // same current style.
    const auto syncStyle = [sheet, &manager] {
        sheet->setBurnHeadline(localizedFormat(
            "将烧入画面：%1$@", {BatchTabTexts::subtitleContentDescription(manager.style())}));
        sheet->setSettingsSummary(BatchTabTexts::preRunSettingsSummary(manager.style()));
    };
    // The sheet is the context object of this and the following connections, so they end when it
    // is destroyed and no lambda is left with a dangling pointer.
    connect(&manager, &BatchSubtitleManager::styleChanged, sheet, syncStyle);
    connect(&state, &BatchTabState::previewSamplesChanged, sheet,
            [sheet, &state] { sheet->setSamples(state.previewSamples()); });
    connect(&state, &BatchTabState::isRenderingPreviewChanged, sheet,
            [sheet, &state] { sheet->setIsRendering(state.isRenderingPreview()); });
    connect(&state, &BatchTabState::runEstimateChanged, sheet,
            [sheet, &state] { sheet->setEstimate(state.runEstimate()); });
    connect(&state, &BatchTabState::skipPreviewThisSessionChanged, sheet,
            [sheet, &state] { sheet->setSkipNextTime(state.skipPreviewThisSession()); });
    // The signals tell only of later changes, so the present values are copied in once.
    syncStyle();
    sheet->setSamples(state.previewSamples());
    // Needed even when nothing is rendering: setSamples() returns early for an empty first list,
    // while this call settles the footer in every case.
    sheet->setIsRendering(state.isRenderingPreview());
    sheet->setEstimate(state.runEstimate());
    sheet->setSkipNextTime(state.skipPreviewThisSession());
    return sheet;
}
