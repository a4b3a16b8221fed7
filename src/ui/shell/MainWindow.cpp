/*
 * Builds the main window's chrome around the root view and keeps it in step with the application
 * state. Menu and toolbar are filled by one rebuild step, run at construction and again at each
 * appearance change. When the toolbar hides is the root view's decision, which the window only
 * follows.
 */
#include "ui/shell/MainWindow.h"

#include "ui/shell/MainMenu.h"
#include "ui/shell/RootView.h"

#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>

MainWindow::MainWindow(AppState &app, ShellViews views, std::function<void(const QString &)> openWindow,
                       QWidget *parent)
    : QMainWindow(parent)
    , app_(app)
    , views_(std::move(views))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Klemvo"));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(defaultWidth, defaultHeight);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("mainToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // Keeps the toolbar out of the window's context menu, where the user could otherwise switch it
    // off.
    toolbar_->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    root_ = new RootView(app_, views_, this);
    setCentralWidget(root_);
    connect(root_, &RootView::hidesChromeChanged, this, [this](bool hides) { toolbar_->setHidden(hides); });
    // The signal reports only later changes, so the starting state is read once here.
    toolbar_->setHidden(root_->hidesChrome());

    menu_ = new MainMenu(app_, std::move(openWindow), this);
    rebuildChrome();
    // The menu and the toolbar speak the interface language and wear the
    // theme: both are made anew with the content.
    connect(&app_, &AppState::appearanceKeyChanged, this, &MainWindow::rebuildChrome);
}

void MainWindow::rebuildChrome()
{
    menu_->populate(*menuBar());
    toolbar_->clear();
    if (views_.toolbar)
        views_.toolbar(*toolbar_, app_);
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from the task bar,
    // and do not run the task.
    if (!event->spontaneous() && startupTask_)
        startupTask_();
}
