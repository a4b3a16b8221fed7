/*
 * Lays out the output card: quality, container, naming and location, then a description of the
 * destination and the folder buttons. Choices go through the BatchOutputSettings functions, which
 * receive the context, and the folder buttons go through BatchRunActions. Nothing is remembered in
 * the widgets: refresh sets them all from the manager's style, the outputs and the busy state. It
 * runs at the end of construction and after signals from those three sources.
 */
#include "ui/batch/outputs/BatchOutputSection.h"

#include "batch/common/BatchOptions.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/outputs/BatchOutputSettings.h"
#include "ui/batch/run/BatchRunActions.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/ElidedLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The row joins the column at once and is returned empty, so the order of calls in the constructor
// is the order on screen.
QHBoxLayout *settingRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    column->addLayout(row);
    return row;
}

// The label's parent is the widget the column is installed on, so the column must already be set
// on a widget when this is called.
void addTitle(QVBoxLayout *column, const QString &text)
{
    column->addWidget(
        batchstyle::label(text, 12, batchstyle::palette().textSecondary, column->parentWidget(), QFont::DemiBold));
}

void addDivider(QVBoxLayout *column)
{
    column->addWidget(viewstyle::divider(batchstyle::palette().separator, column->parentWidget()));
}

// Each item carries its enum value as data. showChoice and chosen read that data, so they must be
// used with the same Option type the picker was filled with.
template <typename Option> QComboBox *menuPicker(const char *name, const QString &accessibleName, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setAccessibleName(accessibleName);
    picker->setFixedWidth(200);
    for (const Option option : BatchOptionCases<Option>::all)
        picker->addItem(batchOptionTitle(option), int(option));
    return picker;
}

// A value without an item gives index -1 and clears the selection. Setting the index in code does
// not emit activated, so showing a choice never stores it again.
template <typename Option> void showChoice(QComboBox *picker, Option option)
{
    picker->setCurrentIndex(picker->findData(int(option)));
}

// With nothing selected the data is invalid and toInt gives 0, which would pass for the option of
// value 0. The callers run on activated, when the user has just picked an item.
template <typename Option> Option chosen(const QComboBox *picker)
{
    return Option(picker->currentData().toInt());
}

} // namespace

BatchOutputSection::BatchOutputSection(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    using namespace BatchOutputSettings;
    setObjectName(QStringLiteral("batchOutputSection"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    addTitle(column, localized("输出画质"));
    QStringList qualities;
    for (const BatchVideoQuality quality : BatchOptionCases<BatchVideoQuality>::all)
        qualities << batchOptionTitle(quality);
    quality_ = new SegmentedControl(qualities, 240, this);
    quality_->setObjectName(QStringLiteral("batchVideoQuality"));
    quality_->setAccessibleName(localized("输出画质"));
    // The index is a position in all, the same order in which the segment titles were gathered
    // above.
    connect(quality_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        chooseVideoQuality(context_, BatchOptionCases<BatchVideoQuality>::all.at(index));
    });
    QHBoxLayout *qualityRow = settingRow(column);
    qualityRow->addWidget(quality_);
    qualityRow->addStretch(1);
    addDivider(column);

    addTitle(column, localized("成品容器"));
    container_ = menuPicker<BatchOutputContainer>("batchOutputContainer", localized("成品容器"), this);
    // This tooltip and the naming one do not depend on the choice, so they are set once; those for
    // quality and location follow the style and are set in refresh.
    container_->setToolTip(containerTooltip());
    connect(container_, &QComboBox::activated, this,
            [this] { chooseContainer(context_, chosen<BatchOutputContainer>(container_)); });
    QHBoxLayout *containerRow = settingRow(column);
    containerRow->addWidget(container_);
    containerRow->addStretch(1);
    addDivider(column);

    addTitle(column, localized("成品命名"));
    naming_ = menuPicker<BatchNamingStyle>("batchNamingStyle", localized("成品命名"), this);
    naming_->setToolTip(namingTooltip());
    connect(naming_, &QComboBox::activated, this,
            [this] { chooseNamingStyle(context_, chosen<BatchNamingStyle>(naming_)); });
    // Created empty; refresh asks the outputs for the example, so it changes along with the naming
    // style.
    namingExample_ = batchstyle::label({}, 10.5, colors.textQuaternary, this);
    namingExample_->setObjectName(QStringLiteral("batchNamingExample"));
    QHBoxLayout *namingRow = settingRow(column);
    namingRow->addWidget(naming_);
    namingRow->addWidget(namingExample_);
    namingRow->addStretch(1);
    addDivider(column);

    addTitle(column, localized("产物位置"));
    location_ = menuPicker<BatchOutputLocation>("batchOutputLocation", localized("产物位置"), this);
    connect(location_, &QComboBox::activated, this,
            [this] { chooseLocation(context_, chosen<BatchOutputLocation>(location_)); });
    QHBoxLayout *locationRow = settingRow(column);
    locationRow->addWidget(location_);
    locationRow->addStretch(1);

    // Eliding in the middle keeps both the beginning and the end of a long description readable.
    description_ = new ElidedLabel({}, this, Qt::ElideMiddle);
    description_->setObjectName(QStringLiteral("batchOutputDescription"));
    description_->setFont(viewstyle::systemFont(10.5));
    description_->setTextColor(colors.textQuaternary);
    column->addWidget(description_);

    // Both folder buttons sit in one widget, so refresh can show or hide the whole line with a
    // single call.
    folderLine_ = new QWidget(this);
    folderLine_->setObjectName(QStringLiteral("batchOutputFolderLine"));
    auto *buttons = new QHBoxLayout(folderLine_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    openFolder_ = new QPushButton(localized("打开输出文件夹"), folderLine_);
    openFolder_->setObjectName(QStringLiteral("batchOpenOutputFolder"));
    connect(openFolder_, &QPushButton::clicked, this, [this] {
        // The action needs the outputs rather than the manager it is handed, so the parameter
        // stays unnamed.
        BatchRunActions::runBatchAction(context_, [this](BatchSubtitleManager &) { context_.outputs.revealOutputFolder(); });
    });
    changeFolder_ = new QPushButton(localized("更改输出位置…"), folderLine_);
    changeFolder_->setObjectName(QStringLiteral("batchChangeOutputFolder"));
    connect(changeFolder_, &QPushButton::clicked, this, [this] {
        BatchRunActions::runBatchAction(context_, [this](BatchSubtitleManager &) { context_.outputs.chooseOutputFolder(); });
    });
    buttons->addWidget(openFolder_);
    buttons->addWidget(changeFolder_);
    buttons->addStretch(1);
    column->addWidget(folderLine_);

    // The braced list works because both signals have the same member pointer type. A signal with
    // other parameters needs a connect of its own.
    for (auto signal : {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::folderURLChanged})
        connect(&context_.manager, signal, this, &BatchOutputSection::refresh);
    // A separate loop, since these are members of BatchOutputs and their pointers cannot share a
    // list with those of the manager.
    for (auto signal : {&BatchOutputs::outputFolderURLChanged, &BatchOutputs::customOutputFolderURLChanged})
        connect(&context_.outputs, signal, this, &BatchOutputSection::refresh);
    // The folder appears on disk when the first output lands.
    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.manager, {&BatchSubtitleManager::itemsChanged});
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchOutputSection::refresh);
    refresh();
}

void BatchOutputSection::refresh()
{
    using namespace BatchOutputSettings;
    const BatchSubtitleManager &manager = context_.manager;
    const BatchSubtitleStyle &style = manager.style();
    const bool busy = context_.busy.isBusy();
    // The enum value serves directly as the segment index, whereas the click handler looks the
    // index up in all. The two agree as long as the values count up from 0 in the order of all:
    // the option at position 1 must have the value 1.
    quality_->setCurrentIndex(int(style.videoQuality));
    quality_->setToolTip(qualityTooltip(style.videoQuality));
    showChoice(container_, style.outputContainer);
    showChoice(naming_, style.namingStyle);
    showChoice(location_, style.outputLocation);
    // The casts give the braced list one element type, as combo boxes and buttons have different
    // ones. The quality control is not in the list and stays usable during a run; the open button
    // is left out because it depends on the folder instead.
    for (QWidget *locked : {static_cast<QWidget *>(container_), static_cast<QWidget *>(naming_),
                            static_cast<QWidget *>(location_), static_cast<QWidget *>(changeFolder_)})
        locked->setEnabled(!busy);
    namingExample_->setText(context_.outputs.namingExample());
    description_->setText(context_.outputs.outputDescription());
    description_->setToolTip(outputDescriptionTooltip(style.outputLocation));
    // Hides or shows the buttons together; their enabled state is set separately and holds whether
    // or not the line is visible.
    folderLine_->setVisible(showsOutputFolderLine(manager, context_.outputs));
    // Asked once per refresh and used twice, so the button's state and its tooltip cannot
    // disagree.
    const bool exists = context_.outputs.outputFolderExists();
    openFolder_->setEnabled(exists);
    openFolder_->setToolTip(openFolderTooltip(exists));
}
