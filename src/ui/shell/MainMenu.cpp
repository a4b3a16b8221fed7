#include "ui/shell/MainMenu.h"

#include "services/Localization.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

MainMenu::MainMenu(AppState &app, OpenWindow openWindow, QObject *parent)
    : QObject(parent)
    , app_(app)
    , openWindow_(std::move(openWindow))
{
    connect(&app_, &AppState::modeChanged, this, &MainMenu::syncModeChecks);
}

QList<AppState::Mode> MainMenu::pickerModes()
{
    return {AppState::Mode::subtitles, AppState::Mode::edit, AppState::Mode::convert, AppState::Mode::batchSubtitles};
}

QList<QAction *> MainMenu::modeActions() const
{
    return modes_ ? modes_->actions() : QList<QAction *>{};
}

void MainMenu::populate(QMenuBar &bar)
{
    bar.clear();
    delete modes_;
    modes_ = nullptr;

    QMenu *file = bar.addMenu(localized("文件"));
    file->setObjectName(QStringLiteral("fileMenu"));
    import_ = file->addAction(localized("导入文件…"));
    import_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(import_, &QAction::triggered, this, [this] {
        Q_ASSERT(QThread::currentThread() == thread());
        app_.presentOpenPanel(true);
    });
    file->addSeparator();
    settings_ = file->addAction(localized("设置…"));
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings_->setMenuRole(QAction::PreferencesRole);
    connect(settings_, &QAction::triggered, this, [this] { openWindow_(QStringLiteral("settings")); });
    file->addSeparator();
    quit_ = file->addAction(localized("退出 Klemvo"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit_->setMenuRole(QAction::QuitRole);
    // Asked here, before any window closes: a no leaves every window as it
    // was. After a yes the quit closes the windows without asking again.
    connect(quit_, &QAction::triggered, this, [this] {
        if (!quitGuard_ || quitGuard_())
            QCoreApplication::quit();
    });

    // The picker is inline: a titled section of checkable items. Player and
    // edit have no item, so while one of them is current nothing is checked.
    QMenu *view = bar.addMenu(localized("显示"));
    view->setObjectName(QStringLiteral("viewMenu"));
    // A section's title is not drawn by every style (Fusion shows a bare
    // line), so the heading is a disabled item of its own.
    QAction *heading = view->addAction(localized("模式"));
    heading->setObjectName(QStringLiteral("modeHeading"));
    heading->setEnabled(false);
    modes_ = new QActionGroup(this);
    modes_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (AppState::Mode mode : pickerModes()) {
        QAction *item = view->addAction(AppState::modeTitle(mode));
        item->setCheckable(true);
        item->setData(QVariant::fromValue(mode));
        modes_->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode] {
            app_.enterMode(mode);
            // The item shows the model's mode, not the click.
            syncModeChecks();
        });
    }
    syncModeChecks();

    QMenu *help = bar.addMenu(localized("帮助"));
    help->setObjectName(QStringLiteral("helpMenu"));
    shortcuts_ = help->addAction(localized("快捷键"));
    shortcuts_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    connect(shortcuts_, &QAction::triggered, this, [this] { openWindow_(QStringLiteral("keyboardShortcuts")); });
    help->addSeparator();
    about_ = help->addAction(localized("关于 Klemvo"));
    about_->setMenuRole(QAction::AboutRole);
    connect(about_, &QAction::triggered, this, [this] { openWindow_(QStringLiteral("about")); });
}

void MainMenu::syncModeChecks()
{
    if (!modes_)
        return;
    for (QAction *item : modes_->actions())
        item->setChecked(item->data().value<AppState::Mode>() == app_.mode());
}
