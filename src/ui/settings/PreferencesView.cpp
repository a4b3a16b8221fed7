/*
 * Builds the settings content once, in the constructor: missing services are filled in, then the
 * groups are made, stacked in a scrolling column over a fixed footer, and fitted to their wrapped
 * texts. Controls write straight to AppState, the settings store or a service; the view keeps only
 * small state, such as the last notification answer and the running-export flag. Two results come
 * back later through callbacks: the permission, numbered so that an outdated answer does not
 * replace a newer one, and the log export, which may outlive the view. Showing the view or
 * activating the application asks for the permission again.
 */
#include "ui/settings/PreferencesView.h"

#include "app/AppInfo.h"
#include "app/AppState.h"
#include "app/DesktopServices.h"
#include "app/DiagnosticFacts.h"
#include "app/ThemePalette.h"
#include "app/update/AppUpdater.h"
#include "app/update/UpdateController.h"
#include "services/DiagnosticReportExporter.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "services/SettingsStore.h"
#include "ui/settings/MessageBoxUpdatePrompt.h"
#include "ui/settings/NotificationSettingsLauncher.h"
#include "ui/settings/PromptsDiagnosticReportUi.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/WatchFolderSections.h"
#include "models/LocalModelStore.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/settings/LocalModelsSettingsSection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace settingsstyle;

namespace {

// The layout is installed on the owner at once, so widgets added to it later become the owner's
// children and are deleted with it.
QVBoxLayout *stack(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Keeps the scrolling column as tall as its wrapped texts need at the
// window's width, also after a group rebuilt itself.
class ColumnFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    // A group that changes its content makes Qt post a LayoutRequest to the column. The filter
    // only takes note of it and passes the event on, so the layout still handles it; the fit runs
    // on the next turn of the event loop.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Measured once the layouts below have settled.
        if (event->type() == QEvent::LayoutRequest && !pending_) {
            pending_ = true;
            // The filter is the timer's context object and a child of the column, so the call is
            // dropped if the column is deleted first and the raw pointer stays valid whenever the
            // call runs.
            QTimer::singleShot(0, this, [this, column = static_cast<QWidget *>(watched)] {
                // Cleared before fitting, so that a request caused by the resize itself can queue
                // another pass.
                pending_ = false;
                fit(column);
            });
        }
        return QObject::eventFilter(watched, event);
    }

public:
    // Asks the layout how tall it must be at the present width and resizes the column to that. The
    // scroll area does not resize its widget, so without this call texts that wrap to more lines
    // would be squeezed or cut off.
    static void fit(QWidget *column)
    {
        // Pending layout changes are applied first; otherwise the height could be measured from
        // outdated size hints.
        column->layout()->activate();
        const int height = column->layout()->totalHeightForWidth(column->width());
        // A height of zero or less is no usable measure, and an equal height needs no resize,
        // which also lets repeated fits come to rest.
        if (height > 0 && height != column->height())
            column->resize(column->width(), height);
    }

private:
    // True from the first LayoutRequest until the queued fit runs, so a burst of requests costs
    // one measurement.
    bool pending_ = false;
};

// Runs one export with dialogs parented to the given window. The export may end after the window
// or the AppState is gone, so both are held through QPointer: the dialogs then get a null parent
// and the facts come out empty. `finished` runs whatever the success flag says, because the caller
// must leave its exporting state in either case.
void standardExport(AppState &app, std::function<void()> finished, QWidget *window,
                    std::shared_ptr<DesktopServices> desktop)
{
    auto exporter = std::make_shared<DiagnosticReportExporter>();
    auto ui = std::make_shared<PromptsDiagnosticReportUi>(
        std::make_shared<DialogPrompts>([window = QPointer<QWidget>(window)]() -> QWidget * { return window; }),
        std::move(desktop));
    QPointer<AppState> model(&app);
    exporter->exportReport(
        [model] { return model ? diagnosticAppFacts(*model) : DiagnosticAppFacts{}; }, ui,
        // The exporter lives until its end.
        [exporter, finished = std::move(finished)](bool) {
            if (finished)
                finished();
        });
}

} // namespace

// With an empty Services each member falls back to its standard service in the other constructor.
PreferencesView::PreferencesView(AppState &app, QWidget *parent)
    : PreferencesView(app, Services{}, parent)
{
}

// The order matters: services first, then the stored segmentation, then the groups, because the
// group builders read both. The footer comes last, below the scrolling part, and stays in view
// while the column scrolls.
PreferencesView::PreferencesView(AppState &app, Services services, QWidget *parent)
    : QWidget(parent)
    , app_(app)
    , services_(std::move(services))
{
    // From here on the members given a default below can be used without a null check. `desktop`
    // gets no default and may stay null.
    if (!services_.defaults)
        services_.defaults = &SettingsStore::standard();
    if (!services_.notificationPermission)
        services_.notificationPermission = [] { return CompletionNotifier::systemPermissionAsync(); };
    if (!services_.openNotificationSettings)
        services_.openNotificationSettings = [] { NotificationSettingsLauncher::open(); };
    if (!services_.updater)
        services_.updater = &AppUpdater::shared();
    if (!services_.updatePrompt)
        services_.updatePrompt = std::make_shared<MessageBoxUpdatePrompt>(this);
    // The window is looked up when the export starts and not now, since the view has usually not
    // been placed in its window while it is being constructed.
    if (!services_.exportLog)
        services_.exportLog = [this](AppState &model, std::function<void()> finished) {
            standardExport(model, std::move(finished), window(), services_.desktop);
        };
    // Builds the group over prompts that this view owns in modelPrompts_. They have to outlive the
    // group, which the destructor sees to.
    if (!services_.localModels)
        services_.localModels = [this](AppState &) -> QWidget * {
            // The application's one store, so downloads started here show everywhere.
            modelPrompts_ = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
            return new LocalModelsSettingsSection(LocalModelStore::shared(), *modelPrompts_, services_.desktop);
        };
    if (!services_.versionTexts)
        services_.versionTexts = [] { return std::pair{AppInfo::shortVersion(), AppInfo::buildNumber()}; };
    // Read before segmentationSection() runs, which takes both the checked segment and the help
    // text from it.
    segmentation_ = storedRecognitionSegmentation(*services_.defaults);

    setObjectName(QStringLiteral("preferences"));
    // Here width and height are the class constants, 560 and 620, which hide the QWidget functions
    // of the same names.
    setFixedSize(width, height);
    const ThemePalette &palette = ThemePalette::current();
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.windowBackground);
    setPalette(background);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsColumn"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);
    // Kept in a QPointer as well as in the layout, so the destructor can delete this group ahead
    // of the other children.
    localModels_ = services_.localModels(app_);
    // The order of this list is the order on screen. Each entry is followed by a divider, so the
    // watch-folder groups added afterwards need none in front of them.
    const QList<QWidget *> groups{updateSection(),       languageSection(),     appearanceSection(),
                                  notificationSection(), segmentationSection(), localModels_};
    for (QWidget *group : groups) {
        column->addWidget(group);
        column->addWidget(divider());
    }
    watchSections_ = new WatchFolderSections(app_);
    column->addWidget(watchSections_);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, the column can use the full fixed width; scrolling by wheel still
    // works.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must leave the column's size alone, because ColumnFitter sets the height
    // from the wrapped texts.
    scroll->setWidgetResizable(false);
    content->setFixedWidth(width);
    scroll->setWidget(content);
    // The filter is a child of the column it watches, so both go together. It is installed before
    // the first fit, so later rebuilds of a group are noticed.
    content->installEventFilter(new ColumnFitter(content));
    column_ = content;
    content->layout()->activate();
    ColumnFitter::fit(content);
    // QScrollArea::setWidget turns the widget's background filling on, so this has to come after
    // it for the view's own background to show through.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    auto *layout = stack(this, 0);
    layout->addWidget(scroll, 1);
    layout->addWidget(divider());
    layout->addWidget(footer());

    // The user may have changed the permission in the desktop's settings and come back, so the
    // answer is fetched again on each activation. Having this view as context ends the connection
    // with it.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshNotificationPermission();
    });
}

PreferencesView::~PreferencesView()
{
    // The local-models group asks through prompts this view holds.
    delete localModels_;
}

std::function<QWidget *(AppState &)> PreferencesView::factory(std::function<Services()> services)
{
    // `services` is called for each view that is made, so a rebuilt window gets a fresh set; an
    // empty function means the standard services. The view is returned without a parent.
    return [services = std::move(services)](AppState &app) -> QWidget * {
        return new PreferencesView(app, services ? services() : Services{});
    };
}

void PreferencesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show made by the application reloads, so restoring the window does not
    // reset the preset group.
    if (event->spontaneous())
        return;
    // The stored preset may have changed while the view was hidden, so the editor starts from it
    // again on each show.
    watchSections_->loadPresetFromConfig();
    refreshNotificationPermission();
    // Wrapped texts know their height only once the window has polished them.
    QTimer::singleShot(0, column_, [column = column_] { ColumnFitter::fit(column); });
}

// --- software update -------------------------------------------------------------

QString PreferencesView::appVersionLine() const
{
    // Each text is checked on its own, so a missing build number does not hide a known version.
    auto [version, build] = services_.versionTexts();
    const QString missing = QStringLiteral("--");
    return localizedFormat("当前版本 %1$@（构建 %2$@）",
                           {version.isEmpty() ? missing : version, build.isEmpty() ? missing : build});
}

void PreferencesView::checkForUpdates()
{
    // The button's enabled state is set only when the group is built, so whether a check is
    // possible at this moment has to be asked again at the click.
    UpdateController *controller = services_.updater->controller();
    if (!controller || !controller->canCheckForUpdates())
        return;
    controller->checkForUpdates();
}

QWidget *PreferencesView::updateSection()
{
    const ThemePalette &palette = ThemePalette::current();
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("updateSection"));
    auto *layout = stack(group, 8);
    layout->addWidget(heading(localized("软件更新")));

    auto *version = label(appVersionLine(), 12, palette.textSecondary, false);
    version->setObjectName(QStringLiteral("versionLine"));
    auto *check = smallButton(localized("检查更新"));
    check->setObjectName(QStringLiteral("checkForUpdates"));
    UpdateController *controller = services_.updater->controller();
    // Without a controller there is nothing that could check, so the button stays visible but
    // disabled.
    check->setEnabled(controller != nullptr);
    // The controller belongs to the updater and not to this view, so a newly built view has to
    // hand over its own prompt.
    if (controller)
        controller->setPrompt(services_.updatePrompt);
    connect(check, &QPushButton::clicked, this, &PreferencesView::checkForUpdates);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    rowLayout->addWidget(version);
    rowLayout->addWidget(check);
    rowLayout->addStretch(1);
    layout->addWidget(row);

    // A configuration problem takes the place of the feed address. With neither a problem nor a
    // controller, no line is added.
    if (const std::optional<QString> &problem = services_.updater->configurationProblem()) {
        auto *line = label(*problem, 11, palette.warning);
        line->setObjectName(QStringLiteral("updateProblem"));
        layout->addWidget(line);
    } else if (controller) {
        auto *line = label(localizedFormat("更新源：%1$@", {controller->feed().toString()}), 11, palette.textQuaternary);
        line->setObjectName(QStringLiteral("updateFeed"));
        // Selectable by mouse and keyboard, so the address can be copied.
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(line);
    }
    layout->addWidget(note(localized("点「检查更新」才会联网查一次，**平时不会在后台检查**。更新信息用 Ed25519 签名校验，签名对不上会被直接拒绝；Klemvo 只提示新版本并打开下载页，不会自己下载或安装。"),
                           true));
    return group;
}

// --- general groups ---------------------------------------------------------------

QWidget *PreferencesView::languageSection()
{
    auto *group = new QWidget;
    auto *layout = stack(group, 8);
    layout->addWidget(heading(localized("语言")));
    const QList<AppLanguage> languages = AppLanguage::allCases();
    QStringList titles;
    for (AppLanguage language : languages)
        titles.append(language.displayName());
    // The callback keeps its own copy of the list the titles came from, so segment index and
    // language cannot drift apart. A current language that is not in the list gives -1, and no
    // segment is checked.
    QWidget *picker = segmented(titles, int(languages.indexOf(app_.appLanguage())),
                                [this, languages](int index) { app_.setAppLanguage(languages.at(index)); });
    picker->setObjectName(QStringLiteral("languagePicker"));
    layout->addWidget(picker);
    layout->addWidget(note(localized(
        "切换后立即生效，不需要重启。界面会重建一次，正在编辑但没提交的输入框内容会被清掉，已导入的文件和字幕数据不受影响。「跟随系统」采用桌面环境的语言；文件选择框、系统通知这些由桌面环境提供的窗口始终跟随系统语言，不受这里影响。")));
    return group;
}

QWidget *PreferencesView::appearanceSection()
{
    auto *group = new QWidget;
    auto *layout = stack(group, 8);
    layout->addWidget(heading(localized("外观")));
    const QList<ThemeKind> kinds = themekind::allCases();
    QStringList titles;
    for (ThemeKind kind : kinds)
        titles.append(themekind::title(kind));
    // Works as the language picker does: the index refers to the captured list, which has the
    // order of the titles.
    QWidget *picker = segmented(titles, int(kinds.indexOf(app_.theme())),
                                [this, kinds](int index) { app_.setTheme(kinds.at(index)); });
    picker->setObjectName(QStringLiteral("themePicker"));
    layout->addWidget(picker);
    layout->addWidget(note(localized(
        "「深色」是近黑高对比配色；「柔和灰」把整体明度抬高一档、拉低前后景对比，长时间盯字幕列表不容易累。切换会重建界面，正在编辑但没提交的输入框内容会被清掉，已导入的文件和字幕数据不受影响。")));
    return group;
}

QWidget *PreferencesView::notificationSection()
{
    auto *group = new QWidget;
    auto *layout = stack(group, 8);
    layout->addWidget(heading(localized("完成通知")));
    auto *toggle = new QCheckBox(localized("批处理跑完后发一条系统通知"));
    toggle->setObjectName(QStringLiteral("notifyToggle"));
    // The same type as the window's other switches.
    toggle->setFont(settingsstyle::font(12.5));
    // Set before the signal is connected, so building the group does not write the setting back.
    toggle->setChecked(app_.notifyOnBatchCompletion());
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { app_.setNotifyOnBatchCompletion(on); });
    layout->addWidget(toggle);
    // This widget stays in place between the switch and the note while showPermission() swaps what
    // is inside it.
    auto *permission = new QWidget;
    permission->setObjectName(QStringLiteral("permissionRow"));
    permissionHolder_ = stack(permission, 0);
    layout->addWidget(permission);
    layout->addWidget(note(localized("批量字幕动辄几十个视频、跑几个小时，设计上就假定你点完会走开。只有回到 App 才看得见的队列徽章在这个场景里等于没有通知，所以跑完会发一条系统横幅。\n**App 正在前台时不发**（你就看着界面，横幅是多余的）。桌面没有通知服务、或在桌面环境的通知设置里关掉了 Klemvo 时，不影响任何任务，只是看不到横幅。"),
                           true));
    // Before the first answer permission_ is empty and the row shows nothing;
    // refreshNotificationPermission() fills it later.
    showPermission();
    return group;
}

// Asks without blocking and redraws the permission row when the answer arrives. Calls may overlap,
// for instance when a show and an activation come close together, so each one takes the next
// number from permissionRequest_.
void PreferencesView::refreshNotificationPermission()
{
    const int request = ++permissionRequest_;
    auto *watcher = new QFutureWatcher<CompletionNotifier::SystemPermission>(this);
    // Connected before setFuture(), so the signal of a future that has already finished is not
    // missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        // Comes before the early return, so the watcher of a dropped answer is released too.
        watcher->deleteLater();
        // A later answer always wins, whatever order they arrive in.
        if (request < permissionRequest_ && permission_)
            return;
        // A cancelled future can finish without a result, and reading one from it would be
        // invalid; the last known answer then stays.
        if (watcher->future().resultCount() > 0)
            permission_ = watcher->result();
        showPermission();
    });
    watcher->setFuture(services_.notificationPermission());
}

// Empties the row and fills it for the present answer. Only notDetermined and denied have
// something to say; an empty optional equals neither, so an unknown state shows nothing, as does
// any other value.
void PreferencesView::showPermission()
{
    if (!permissionHolder_)
        return;
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here.
    while (QLayoutItem *old = permissionHolder_->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const ThemePalette &palette = ThemePalette::current();
    if (permission_ == CompletionNotifier::SystemPermission::notDetermined) {
        auto *text = label(localized("还没问过系统权限：第一次批处理跑完时会弹一次框，同意之后才会有横幅。"), 11,
                           palette.textTertiary);
        text->setObjectName(QStringLiteral("permissionNotDetermined"));
        permissionHolder_->addWidget(text);
    } else if (permission_ == CompletionNotifier::SystemPermission::denied) {
        auto *denied = new QWidget;
        denied->setObjectName(QStringLiteral("permissionDenied"));
        auto *layout = stack(denied, 6);
        layout->addWidget(label(markdownText(localized("系统已关掉 Klemvo 的通知——**上面这个开关开着也不会有横幅**。请在桌面环境的通知设置里允许 Klemvo 发通知。")),
                                11, palette.warning, true, QFont::Normal, true));
        auto *open = smallButton(localized("打开系统设置的通知页"));
        open->setObjectName(QStringLiteral("openNotificationSettings"));
        connect(open, &QPushButton::clicked, this, [this] { services_.openNotificationSettings(); });
        layout->addWidget(open, 0, Qt::AlignLeft);
        permissionHolder_->addWidget(denied);
    }
}

QWidget *PreferencesView::segmentationSection()
{
    auto *group = new QWidget;
    auto *layout = stack(group, 8);
    layout->addWidget(heading(localized("生成字幕")));
    layout->addWidget(label(localized("断句"), 12, ThemePalette::current().textSecondary, false));
    QStringList titles;
    for (RecognitionSegmentation segmentation : allRecognitionSegmentations)
        titles.append(title(segmentation));
    // Made before the picker because the picker's callback updates it, yet added to the layout
    // after it, so that it appears below.
    auto *help = note(helpText(segmentation_));
    help->setObjectName(QStringLiteral("segmentationHelp"));
    // The checked index relies on `original` standing at index 1 of allRecognitionSegmentations,
    // the list the callback reads. A change in that list's order needs a change here.
    QWidget *picker = segmented(titles, segmentation_ == RecognitionSegmentation::original ? 1 : 0,
                                [this, help](int index) {
                                    // Member, store and help text change together, so
                                    // recognitionSegmentation() agrees with what is stored and
                                    // shown.
                                    segmentation_ = allRecognitionSegmentations.at(std::size_t(index));
                                    storeRecognitionSegmentation(*services_.defaults, segmentation_);
                                    help->setText(helpText(segmentation_));
                                });
    picker->setObjectName(QStringLiteral("segmentationPicker"));
    layout->addWidget(picker);
    layout->addWidget(help);
    return group;
}

// --- footer --------------------------------------------------------------------------

QWidget *PreferencesView::footer()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("settingsFooter"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(22, 10, 22, 10);
    layout->setSpacing(8);
    // The stretch in front pushes the progress display and the button to the right edge.
    layout->addStretch(1);

    exportProgress_ = new QWidget;
    auto *progressLayout = new QHBoxLayout(exportProgress_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(8);
    auto *spinner = new QProgressBar;
    // An empty range makes the bar a busy indicator, since the export reports no progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 8);
    progressLayout->addWidget(spinner);
    progressLayout->addWidget(label(localized("正在整理日志…"), 11, ThemePalette::current().textTertiary, false));
    exportProgress_->setObjectName(QStringLiteral("exportProgress"));
    layout->addWidget(exportProgress_);

    exportButton_ = smallButton(localized("导出日志…"));
    exportButton_->setObjectName(QStringLiteral("exportLog"));
    exportButton_->setToolTip(localized("把运行日志和当前状态导出成一个 txt 文件，遇到问题时发给我们排查。"));
    connect(exportButton_, &QPushButton::clicked, this, &PreferencesView::exportLog);
    layout->addWidget(exportButton_);
    // Needs both the button and the progress display to exist. It sets the first state: button
    // enabled, progress hidden.
    showExporting();
    return row;
}

void PreferencesView::exportLog()
{
    // This method is public, so the disabled button alone would not stop a second export from
    // starting.
    if (exportingLog_)
        return;
    // Set before the service is called: if it runs the callback at once, the reset below must come
    // after this and not before, or the button would stay disabled.
    exportingLog_ = true;
    showExporting();
    // The window may be closed or rebuilt during the export, so the callback checks that the view
    // still exists.
    QPointer<PreferencesView> self(this);
    services_.exportLog(app_, [self] {
        if (!self)
            return;
        self->exportingLog_ = false;
        self->showExporting();
    });
}

// The one place that turns exportingLog_ into what is seen, so the button is enabled exactly when
// the progress display is hidden.
void PreferencesView::showExporting()
{
    exportButton_->setEnabled(!exportingLog_);
    exportProgress_->setVisible(exportingLog_);
}
