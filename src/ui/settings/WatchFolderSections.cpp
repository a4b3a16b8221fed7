/*
 * Shows and edits the watch-folder settings in groups that are thrown away and built anew from the
 * manager's state. Four holders keep the groups' places in the column, while signals from
 * WatchFolderManager mark a group dirty and schedule() rebuilds it on the next turn of the event
 * loop. Switches and buttons call the manager directly. Preset controls change editor_ first, and
 * applyPresetEdit() then hands the result to the manager; a changed preset updates the summary
 * line but does not rebuild the preset group, so a control in use is not destroyed.
 */
#include "ui/settings/WatchFolderSections.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "transcode/common/ConvertResolutionOptions.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SymbolIcon.h"
#include "watch/WatchFolderManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace settingsstyle;

namespace {

// Upper limit for the activity entries shown, which keeps the status group from growing with the
// history.
constexpr int activityRows = 8;

QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Makes an empty widget and gives its layout back through the pointer. The widget keeps its place
// between the dividers while replaceContent() swaps what the layout holds.
QWidget *holder(QVBoxLayout **layout)
{
    auto *widget = new QWidget;
    *layout = column(widget, 0);
    return widget;
}

// Deletes the old content at once, not with deleteLater(). It must therefore not run inside a
// signal handler of a widget in that content, which is why user actions reach it through
// schedule().
void replaceContent(QVBoxLayout *layout, QWidget *content)
{
    // The layout item and its widget are separate objects, and takeAt() leaves both to the caller.
    while (QLayoutItem *old = layout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    layout->addWidget(content);
    // The column above caches this group's height for its width: it has
    // to ask again.
    for (QWidget *widget = layout->parentWidget(); widget && !widget->isWindow(); widget = widget->parentWidget())
        widget->updateGeometry();
}

// Puts the parts side by side, centred vertically. The trailing stretch keeps them together at the
// left instead of spreading them over the width.
QWidget *row(int spacing, std::initializer_list<QWidget *> parts, bool stretch = true)
{
    auto *widget = new QWidget;
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *part : parts)
        layout->addWidget(part, 0, Qt::AlignVCenter);
    if (stretch)
        layout->addStretch(1);
    return widget;
}

QLabel *icon(const QString &name, const QColor &color, double size)
{
    auto *label = new QLabel;
    // Drawn for the label's device pixel ratio, so the symbol stays sharp on scaled displays.
    label->setPixmap(SymbolIcon::pixmap(name, color, size, label->devicePixelRatioF()));
    // One width for all symbols, so the texts beside them line up.
    label->setFixedWidth(14);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The state is set before the caller connects to the box, so building a group does not report a
// change.
QCheckBox *toggle(const QString &text, bool checked)
{
    auto *box = new QCheckBox(text);
    box->setFont(settingsstyle::font(12.5));
    box->setChecked(checked);
    return box;
}

} // namespace

// Lays out the holders, fills them once directly, and only then connects to the manager. Later
// changes go through schedule(), except for the reload in loadPresetFromConfig().
WatchFolderSections::WatchFolderSections(AppState &app, QWidget *parent)
    : QWidget(parent)
    , app_(app)
    , manager_(app.watchFolder())
{
    auto *layout = column(this, 18);
    layout->addWidget(holder(&workspaceHolder_));
    layout->addWidget(divider());
    layout->addWidget(holder(&originalsHolder_));
    layout->addWidget(divider());
    layout->addWidget(holder(&presetHolder_));
    layout->addWidget(divider());
    layout->addWidget(holder(&statusHolder_));

    // Has to come before rebuildPresetGroup(), whose controls take their first values from
    // editor_.
    editor_.load(manager_.config().preset);
    rebuildConfigGroups();
    rebuildPresetGroup();
    rebuildStatus();

    // The summary line is updated in place because the preset group is left standing: rebuilding
    // it here would take a slider away from under the user. The other groups show folder names,
    // switches and failures from the config and are rebuilt.
    connect(&manager_, &WatchFolderManager::configChanged, this, [this] {
        if (summaryLine_)
            summaryLine_->setText(localizedFormat("当前预设：%1$@", {manager_.config().preset.summary()}));
        schedule(&configDirty_);
        schedule(&statusDirty_); // the failure line counts the stored failures
    });
    // These signals all concern the status group, so they share one flag, and a burst of them
    // leads to a single rebuild.
    for (auto signal : {&WatchFolderManager::recentActivityChanged, &WatchFolderManager::isActiveChanged,
                        &WatchFolderManager::statusProviderChanged, &WatchFolderManager::pendingChanged,
                        &WatchFolderManager::inFlightKeysChanged})
        connect(&manager_, signal, this, [this] { schedule(&statusDirty_); });
}

// Queues one rebuild for the flag's group and ignores further calls until it has run: three
// signals in a row give one rebuild. The delay also lets the handler of a clicked button return
// before its group is deleted. The flag's address tells which group is meant, so it has to be one
// of the members; any flag other than configDirty_ and presetDirty_ stands for the status group.
void WatchFolderSections::schedule(bool *flag)
{
    if (*flag)
        return;
    *flag = true;
    // With this object as context, the timer is dropped if the sections are destroyed before it
    // fires.
    QTimer::singleShot(0, this, [this, flag] {
        *flag = false;
        // The flag is already cleared here, so a change signalled during the rebuild queues
        // another one instead of being lost.
        if (flag == &configDirty_)
            rebuildConfigGroups();
        else if (flag == &presetDirty_)
            rebuildPresetGroup();
        else
            rebuildStatus();
    });
}

// Replaces whatever the editor holds with the stored preset. The group is rebuilt because its
// controls take their values from editor_ only when they are made; PreferencesView calls this each
// time it is shown.
void WatchFolderSections::loadPresetFromConfig()
{
    const PresetKind before = editor_.kind;
    editor_.load(manager_.config().preset);
    if (editor_.kind != before || presetHolder_->count() > 0)
        rebuildPresetGroup();
}

// Both groups name the subfolders, so a renamed folder has to reach both.
void WatchFolderSections::rebuildConfigGroups()
{
    replaceContent(workspaceHolder_, workspaceSection());
    replaceContent(originalsHolder_, originalsSection());
}

void WatchFolderSections::rebuildPresetGroup()
{
    // The new group is complete before replaceContent() deletes the old one, so summaryLine_
    // already points at the new label by then.
    replaceContent(presetHolder_, presetSection());
}

void WatchFolderSections::rebuildStatus()
{
    replaceContent(statusHolder_, statusSection());
}

// Builds the workspace group for one of two states. Without a workspace it offers only the choice
// of a folder, and the watch switch is disabled; with one it adds the clear button and the list of
// subfolders.
QWidget *WatchFolderSections::workspaceSection()
{
    const ThemePalette &palette = ThemePalette::current();
    const WatchFolderConfig &config = manager_.config();
    // The bookmark decides whether a workspace exists. The display path is only for showing and
    // has its own fallback text.
    const bool chosen = config.workspaceBookmark.has_value();

    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("workspaceSection"));
    auto *layout = column(section, 8);
    layout->addWidget(heading(localized("工作区")));
    layout->addWidget(label(markdownText(localizedFormat(
                                "选一个文件夹作为工作区，Klemvo 会在里面建立三个子文件夹。只有「%1$@」会被监控，**含它下面所有子文件夹**。",
                                // The folder as it is on disk once there is one.
                                {chosen ? config.inbox.name : localized("待处理")})),
                            11.5, palette.textTertiary, true, QFont::Normal, true));

    auto *path = new ElidedLabel(config.workspaceDisplayPath.value_or(localized("尚未选择")), nullptr, Qt::ElideLeft);
    path->setObjectName(QStringLiteral("workspacePath"));
    // Shortened at the front where it is long; the whole path on hover.
    path->setToolTip(path->text());
    path->setFont(settingsstyle::font(12));
    // The fainter colour marks the fallback text as a placeholder and not a path.
    path->setTextColor(config.workspaceDisplayPath ? palette.textPrimary : palette.textQuaternary);
    auto *pathField = new QFrame;
    pathField->setObjectName(QStringLiteral("workspacePathField"));
    // The rule names the frame's object name, so the background does not spread to the label
    // inside it.
    pathField->setStyleSheet(QStringLiteral("#workspacePathField { background: %1; border-radius: 8px; }")
                                 .arg(palette.field.name(QColor::HexArgb)));
    auto *fieldLayout = new QHBoxLayout(pathField);
    fieldLayout->setContentsMargins(10, 7, 10, 7);
    fieldLayout->addWidget(path);
    auto *choose = new QPushButton(localized("选择…"));
    choose->setObjectName(QStringLiteral("chooseWorkspace"));
    // The handler only tells the manager. A rebuild follows from the manager's signal through
    // schedule(), so this button is not deleted while its own click is being handled.
    connect(choose, &QPushButton::clicked, this, [this] { manager_.chooseWorkspace(); });
    auto *pathRow = new QWidget;
    auto *pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->setSpacing(10);
    // The path field takes all spare width, so the buttons keep their natural size at the right.
    pathLayout->addWidget(pathField, 1);
    pathLayout->addWidget(choose);
    if (chosen) {
        auto *clear = new QPushButton(localized("清除"));
        clear->setObjectName(QStringLiteral("clearWorkspace"));
        connect(clear, &QPushButton::clicked, this, [this] { manager_.clearWorkspace(); });
        pathLayout->addWidget(clear);
    }
    layout->addWidget(pathRow);

    if (chosen) {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("subfolderList"));
        auto *listLayout = column(list, 3);
        listLayout->setContentsMargins(2, 0, 0, 0);
        struct Row {
            const char *icon;
            QColor color;
            QString name;
            QString caption;
        };
        // The names come from the config, so folders the user has renamed appear under their
        // present names.
        const Row rows[] = {
            {"tray", palette.accentBright, config.inbox.name, localized("扔视频进来")},
            {"folder", palette.textQuaternary, config.processed.name, localized("原始文件")},
            {"folder", palette.textQuaternary, config.output.name, localized("转换结果")},
        };
        // The first row gets the bright colour because that folder is the one being watched.
        for (const Row &entry : rows) {
            listLayout->addWidget(row(6, {icon(QString::fromLatin1(entry.icon), entry.color, 10),
                                          label(entry.name, 11.5, palette.textSecondary, false, QFont::Medium),
                                          label(entry.caption, 10.5, palette.textQuaternary, false)}));
        }
        layout->addWidget(list);
        layout->addWidget(note(localized("这三个文件夹你可以在文件管理器里随意改名或调整顺序，App 会按文件夹身份自动跟随；但如果把它们移出工作区或移到更深的层级，自动处理会暂停并提示你。")));
    }

    // Shows the stored value even without a workspace; it just cannot be changed until a folder is
    // chosen.
    auto *enable = toggle(localized("启用自动处理"), config.isEnabled);
    enable->setObjectName(QStringLiteral("enableWatch"));
    enable->setEnabled(chosen);
    connect(enable, &QCheckBox::toggled, this, [this](bool on) { manager_.setEnabled(on); });
    layout->addWidget(enable);
    layout->addWidget(note(localizedFormat("开启后会先把「%1$@」里已有的视频全部处理一遍，之后持续监控新增文件。监控只在 Klemvo 运行期间有效，App 关闭期间新增的文件会在下次启动时补做。",
                                           {config.inbox.name})));
    return section;
}

QWidget *WatchFolderSections::originalsSection()
{
    const WatchFolderConfig &config = manager_.config();
    auto *section = new QWidget;
    auto *layout = column(section, 8);
    layout->addWidget(heading(localized("原始文件")));
    // The label and the notes below quote the folders' present names, so they are formatted anew
    // with each rebuild.
    auto *move = toggle(localizedFormat("转换成功后，把原始文件移到「%1$@」", {config.processed.name}),
                        config.moveSourceAfterSuccess);
    move->setObjectName(QStringLiteral("moveSource"));
    connect(move, &QCheckBox::toggled, this, [this](bool on) { manager_.setMoveSourceAfterSuccess(on); });
    layout->addWidget(move);
    layout->addWidget(note(localizedFormat("关闭时原始文件留在「%1$@」原地不动。移动只在转换成功、且输出文件确实存在且非空之后才发生；重名自动递增编号，**绝不覆盖已有文件**。任何情况下都不会删除你的原始文件。",
                                           {config.inbox.name}),
                           true));
    layout->addWidget(note(localizedFormat("输出会镜像「%1$@」下的子文件夹结构，不会拍平到一个目录。", {config.inbox.name})));
    return section;
}

QWidget *WatchFolderSections::presetSection()
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("presetSection"));
    auto *layout = column(section, 10);
    layout->addWidget(heading(localized("自动应用预设")));
    // Titles and indexes both follow allPresetKinds(), so a segment's index leads straight back to
    // its kind.
    QStringList titles;
    for (PresetKind kind : allPresetKinds())
        titles.append(title(kind));
    // A new kind is stored first, and then the group is rebuilt, because the editor and the
    // resolution menu depend on the kind. The rebuild has to be deferred: the segment that was
    // clicked belongs to the group that will be deleted.
    QWidget *kinds = segmented(titles, int(allPresetKinds().indexOf(editor_.kind)), [this](int index) {
        editor_.kind = allPresetKinds().at(index);
        applyPresetEdit();
        schedule(&presetDirty_);
    });
    kinds->setObjectName(QStringLiteral("presetKind"));
    layout->addWidget(kinds);
    layout->addWidget(presetEditor());
    layout->addWidget(outputOptionsRow());
    // Describes the stored preset and not the editor, so during a slider drag it keeps the old
    // text until the value has been stored.
    summaryLine_ = label(localizedFormat("当前预设：%1$@", {manager_.config().preset.summary()}), 11.5,
                         ThemePalette::current().accentBright);
    summaryLine_->setObjectName(QStringLiteral("presetSummary"));
    layout->addWidget(summaryLine_);
    return section;
}

// Makes a slider that moves in steps of 5 and writes to *field, which has to outlive it; the
// callers pass members of editor_. `line` follows each move, while the config is written once at
// the end of a drag, or at once for moves by key or wheel.
QSlider *WatchFolderSections::stepSlider(int minimum, int maximum, double value, double *field, QLabel *line,
                                         std::function<QString(int)> lineText)
{
    constexpr int step = 5;
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setFixedWidth(280);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(step);
    slider->setPageStep(step);
    // Set before the connections, so a stored value is neither snapped to a step nor written back.
    // The slider drops fractions and stays within its range: a stored 37.9 is placed at 37, and a
    // stored 800 on a 5 to 500 slider at 500, while *field keeps the real value until the user
    // moves it.
    slider->setValue(int(std::trunc(value)));
    // Every move lands on a multiple of the step, also from a stored value
    // between two of them: one key press from 37 goes to 40 or 35.
    connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, minimum, maximum](int action) {
        // While actionTriggered is sent, value() is still the old value and sliderPosition() the
        // proposed one. Changing the position here therefore decides where the move ends.
        const int current = slider->value();
        int target = slider->sliderPosition();
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            // Integer division rounds down, so the result is the next multiple above: 37 gives (7
            // + 1) * 5 = 40, and 35 also gives 40.
            target = (current / step + 1) * step;
            break;
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            // Adding 4 rounds the division up, so the result is the next multiple below: 37 gives
            // (41 / 5 - 1) * 5 = 35, and 35 gives (39 / 5 - 1) * 5 = 30.
            target = ((current + step - 1) / step - 1) * step;
            break;
        case QAbstractSlider::SliderMove:
            // A drag goes to the nearest multiple: 42 becomes 40 and 43 becomes 45.
            target = int(std::lround(double(target) / step)) * step;
            break;
        default:
            // Jumps to either end need no correction, since the limits in use, 10 to 90 and 5 to
            // 500, are multiples of 5 themselves.
            return;
        }
        // A step at the end would leave the range: from 90 the next multiple is 95, which is
        // brought back to 90.
        slider->setSliderPosition(std::clamp(target, minimum, maximum));
    });
    connect(slider, &QAbstractSlider::valueChanged, this, [this, slider, field, line, lineText](int moved) {
        // The field already holds this value, so there is nothing to show or store.
        if (double(moved) == *field)
            return;
        *field = moved;
        line->setText(lineText(moved));
        // During a drag only the editor and the line change; sliderReleased stores the result.
        // Otherwise each step of the drag would change the config and rebuild the groups that
        // depend on it.
        if (!slider->isSliderDown())
            applyPresetEdit();
    });
    connect(slider, &QAbstractSlider::sliderReleased, this, [this] { applyPresetEdit(); });
    return slider;
}

// Builds the controls for the current kind only. Choosing another segment changes just
// editor_.kind, so the ratio and the size limit are still there when the user switches back, until
// the stored preset is loaded again.
QWidget *WatchFolderSections::presetEditor()
{
    const ThemePalette &palette = ThemePalette::current();
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("presetEditor"));
    auto *layout = column(editor, 5);
    switch (editor_.kind) {
    case PresetKind::remux:
        layout->addWidget(label(localized("仅更换封装，不重新编码，画质零损失。与目标封装不兼容的文件会被跳过并记在下方活动列表里。"),
                                11.5, palette.textSecondary));
        break;
    case PresetKind::ratio: {
        // The text is made from the editor's value, truncated as in stepSlider(), so line and
        // slider agree for a stored fraction within the range.
        auto *line = label(localizedFormat("缩小到原始体积的 %1$@%%", {QString::number(int(std::trunc(editor_.ratioPercent)))}),
                           12, palette.textSecondary);
        line->setObjectName(QStringLiteral("ratioLine"));
        layout->addWidget(line);
        // The slider writes straight into editor_.ratioPercent, so applyPresetEdit() finds the new
        // value there.
        QSlider *slider = stepSlider(10, 90, editor_.ratioPercent, &editor_.ratioPercent, line, [](int percent) {
            return localizedFormat("缩小到原始体积的 %1$@%%", {QString::number(percent)});
        });
        slider->setObjectName(QStringLiteral("ratioSlider"));
        layout->addWidget(slider);
        break;
    }
    case PresetKind::cap: {
        // Converted to a 64-bit integer, as a stored limit may lie far above the slider's 500.
        auto *line = label(localizedFormat("每个文件压缩到不大于 %1$@ MB", {QString::number(qint64(std::trunc(editor_.capMB)))}),
                           12, palette.textSecondary);
        line->setObjectName(QStringLiteral("capLine"));
        layout->addWidget(line);
        QSlider *slider = stepSlider(5, 500, editor_.capMB, &editor_.capMB, line, [](int megabytes) {
            return localizedFormat("每个文件压缩到不大于 %1$@ MB", {QString::number(megabytes)});
        });
        slider->setObjectName(QStringLiteral("capSlider"));
        layout->addWidget(slider);
        layout->addWidget(label(localized("低码率下画质会明显下降。自动处理不会弹确认，请谨慎设置。"), 10.5, palette.warning));
        break;
    }
    }
    return editor;
}

QWidget *WatchFolderSections::outputOptionsRow()
{
    const ThemePalette &palette = ThemePalette::current();
    auto *containers = new QComboBox;
    containers->setObjectName(QStringLiteral("containerMenu"));
    containers->setFixedWidth(110);
    // The entry shows the name in capitals but carries the original spelling as its data, which is
    // what the editor stores.
    for (const QString &container : WatchPresetEditor::containers())
        containers->addItem(container.toUpper(), container);
    // findData() gives -1 for a container that is not in the list, and the menu then shows the
    // first entry. The editor keeps its value until the user picks one.
    containers->setCurrentIndex(std::max(0, containers->findData(editor_.container)));
    // `activated` is sent only for the user's own choice, so setting the index from code stores
    // nothing.
    connect(containers, &QComboBox::activated, this, [this, containers](int index) {
        editor_.container = containers->itemData(index).toString();
        applyPresetEdit();
    });
    auto *containerColumn = new QWidget;
    auto *containerLayout = column(containerColumn, 4);
    containerLayout->addWidget(label(localized("输出封装"), 11, palette.textTertiary, false));
    containerLayout->addWidget(containers);

    auto *options = new QWidget;
    auto *layout = new QHBoxLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(containerColumn);
    // Remuxing does not re-encode, so there is no picture size to choose.
    if (editor_.kind != PresetKind::remux) {
        auto *heights = new QComboBox;
        heights->setObjectName(QStringLiteral("resolutionMenu"));
        heights->setMinimumWidth(150);
        heights->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const QList<ConvertResolutionOption> choices = convertResolutionOptions();
        for (const ConvertResolutionOption &option : choices) {
            // An option without a height carries an invalid QVariant, which the handler below
            // turns back into an empty optional.
            heights->addItem(option.label, option.height ? QVariant(*option.height) : QVariant());
            // Both sides are compared as optionals, so an empty targetHeight selects the option
            // without a height. If nothing matches, the menu stays on its first entry.
            if (option.height == editor_.targetHeight)
                heights->setCurrentIndex(heights->count() - 1);
        }
        connect(heights, &QComboBox::activated, this, [this, heights](int index) {
            const QVariant height = heights->itemData(index);
            // Validity is tested first because toInt() on an invalid QVariant gives 0, which would
            // be stored as a real height.
            editor_.targetHeight = height.isValid() ? std::optional<int>(height.toInt()) : std::nullopt;
            applyPresetEdit();
        });
        auto *heightColumn = new QWidget;
        auto *heightLayout = column(heightColumn, 4);
        heightLayout->addWidget(label(localized("分辨率"), 11, palette.textTertiary, false));
        heightLayout->addWidget(heights);
        layout->addWidget(heightColumn);
    }
    layout->addStretch(1);
    return options;
}

// The one way from the editor to the config, used by the segments, sliders and menus alike.
// editor_.change() is given the stored preset, and the manager is called only when it returns an
// action.
void WatchFolderSections::applyPresetEdit()
{
    if (std::optional<WatchAction> changed = editor_.change(manager_.config().preset))
        manager_.setPreset(*changed);
}

// Builds a snapshot of the manager's state: whether it is active, what is waiting, handed over or
// failed, and the recent entries. Nothing in it updates itself; a change shows only through the
// next rebuild.
QWidget *WatchFolderSections::statusSection()
{
    const ThemePalette &palette = ThemePalette::current();
    const WatchFolderConfig &config = manager_.config();
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("statusSection"));
    auto *layout = column(section, 8);
    layout->addWidget(heading(localized("状态")));

    auto *dot = new QLabel;
    dot->setFixedSize(8, 8);
    // A radius of 4 on a square of 8 makes a full circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                           .arg((manager_.isActive() ? palette.success : palette.textQuaternary).name(QColor::HexArgb)));
    auto *sentence = label(manager_.statusText(), 12, palette.textSecondary);
    sentence->setObjectName(QStringLiteral("statusLine"));
    auto *statusRow = new QWidget;
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(7);
    statusLayout->addWidget(dot, 0, Qt::AlignVCenter);
    statusLayout->addWidget(sentence, 1);
    layout->addWidget(statusRow);

    // The lines for waiting, handed-over and failed files are left out when their count is zero,
    // so a quiet folder shows only the status sentence and the activity.
    if (const auto waiting = manager_.pending().size(); waiting > 0) {
        auto *line = label(localizedFormat("发现 %1$@ 个文件正在写入，等写完后处理", {QString::number(waiting)}), 11, palette.warning);
        line->setObjectName(QStringLiteral("pendingLine"));
        layout->addWidget(line);
    }
    if (const auto handed = manager_.inFlightKeys().size(); handed > 0) {
        auto *line = label(localizedFormat("已交给队列处理：%1$@ 个", {QString::number(handed)}), 11, palette.accentBright);
        line->setObjectName(QStringLiteral("inFlightLine"));
        layout->addWidget(line);
    }
    if (!config.failedKeys.isEmpty()) {
        // Made without wrapping, so it stays on one line beside the retry button.
        auto *line = label(localizedFormat("有 %1$@ 个文件处理失败，已跳过不再重试", {QString::number(config.failedKeys.size())}),
                           11, palette.warning, false);
        line->setObjectName(QStringLiteral("failureLine"));
        auto *retry = new QPushButton(localized("重试失败项"));
        retry->setObjectName(QStringLiteral("retryFailures"));
        // The failures are part of the config, so the line disappears when the manager reports the
        // change and the group is rebuilt.
        connect(retry, &QPushButton::clicked, this, [this] { manager_.clearFailures(); });
        layout->addWidget(row(8, {line, retry}));
    }

    const QList<WatchFolderManager::Activity> &activity = manager_.recentActivity();
    if (activity.isEmpty()) {
        layout->addWidget(label(localized("暂无自动处理记录"), 11.5, palette.textQuaternary));
    } else {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("activityList"));
        auto *listLayout = column(list, 5);
        // Takes the entries from the front of the list: of 20 the first 8 are shown, of 3 all 3.
        for (const WatchFolderManager::Activity &entry : activity.mid(0, activityRows)) {
            auto *entryRow = new QWidget;
            entryRow->setObjectName(QStringLiteral("activityRow"));
            auto *rowLayout = new QHBoxLayout(entryRow);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(6);
            QLabel *mark = entry.isFailure ? icon(QStringLiteral("exclamationmark.triangle.fill"), palette.warning, 10)
                                           : icon(QStringLiteral("checkmark.circle.fill"), palette.success, 10);
            // Moves the symbol down a little, so it sits level with the file name, the first of
            // the two texts beside it.
            mark->setContentsMargins(0, 2, 0, 0);
            rowLayout->addWidget(mark, 0, Qt::AlignTop);
            auto *texts = new QWidget;
            auto *textLayout = column(texts, 1);
            // Shortened in the middle, so the beginning of the name and its extension stay
            // readable.
            auto *name = new ElidedLabel(entry.filename, nullptr, Qt::ElideMiddle);
            name->setFont(settingsstyle::font(11.5, QFont::Medium));
            name->setTextColor(palette.textPrimary);
            textLayout->addWidget(name);
            // Wraps, unlike the file name, so a long failure message can be read in full.
            textLayout->addWidget(label(entry.message.text(), 10.5, palette.textTertiary));
            rowLayout->addWidget(texts, 1);
            listLayout->addWidget(entryRow);
        }
        layout->addWidget(list);
        layout->addWidget(note(localized("转换进度与结果在工具栏的「队列」里查看。")));
    }
    return section;
}
