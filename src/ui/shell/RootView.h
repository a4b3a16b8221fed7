#pragma once

#include "app/AppState.h"
#include "ui/shell/ShellViews.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "ui/widgets/DropHighlight.h"
#include "ui/shell/HandoverNoticeBar.h"
class QVBoxLayout;

// The main window's content: the home screen, or the workspace of the
// current mode (with the file sidebar in the convert mode). Files dropped
// on the workspace go to the batch pipeline while the batch subtitles mode
// is shown, and to the import everywhere else. Over the workspace lies the
// notice of where handed-over files went. A change of theme or
// language builds every widget anew, so every view reads the new colours
// and texts; the choices made in the views outlive them in the models and
// the sessions the views are made over.
class RootView : public QWidget {
    Q_OBJECT
public:
    RootView(AppState &app, ShellViews views, QWidget *parent = nullptr);

    // True while the subtitle workspace is expanded over the whole window:
    // the toolbar and the sidebar go.
    bool hidesChrome() const;
    bool isDropTargeted() const { return isDropTargeted_; }

    // Hands the URLs on by mode. False when the drop is refused: batch mode
    // without the batch pipeline, which says so in an alert.
    bool handleDrop(const QList<QUrl> &urls);

    // What is shown now (none of the workspace parts while home is shown).
    QWidget *homeView() const { return home_; }
    QWidget *workspaceArea() const { return workspaceArea_; }
    QWidget *modeWorkspace() const { return workspace_; }
    QWidget *sidebarView() const { return sidebar_; }
    QWidget *sidebarRule() const { return rule_; }
    DropHighlight *dropHighlight() const { return highlight_; }
    // Says where handed-over files went while the workspace does not show them.
    HandoverNoticeBar *handoverNotice() const { return notice_; }
    // How many times the content was built from scratch.
    int buildCount() const { return buildCount_; }

    // Called by the workspace area's drag events.
    void setDropTargeted(bool targeted);

protected:
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    void hidesChromeChanged(bool hides);
    void dropTargetedChanged(bool targeted);

private:
    void rebuild();
    void rebuildWorkspace();
    void onModeChanged();
    void applyBackground();
    QWidget *makeWorkspace(AppState::Mode mode);

    AppState &app_;
    ShellViews views_;
    QVBoxLayout *stack_ = nullptr;
    QWidget *content_ = nullptr;
    QPointer<QWidget> home_;
    QPointer<QWidget> workspaceArea_;
    QPointer<QWidget> workspace_;
    QPointer<QWidget> sidebar_;
    QPointer<QWidget> rule_;
    QPointer<DropHighlight> highlight_;
    QPointer<HandoverNoticeBar> notice_;
    bool isDropTargeted_ = false;
    bool hidesChrome_ = false;
    int buildCount_ = 0;
};
