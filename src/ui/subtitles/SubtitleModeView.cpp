/*
 * Switches one content widget between the placeholder and the file workspace as the selection
 * changes. The workspace is kept while the selection moves from file to file, so it has to follow
 * the selection itself.
 */
#include "ui/subtitles/SubtitleModeView.h"

#include "app/AppState.h"
#include "ui/subtitles/SubtitleWorkspacePlaceholder.h"

#include <QVBoxLayout>

SubtitleModeView::SubtitleModeView(AppState &app, Factory fileWorkspace, QWidget *parent)
    : QWidget(parent), app_(app), fileWorkspace_(std::move(fileWorkspace))
{
    setObjectName(QStringLiteral("subtitleModeView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&app_, &AppState::selectedIDChanged, this, &SubtitleModeView::follow);
    connect(&app_, &AppState::selectedIDsChanged, this, &SubtitleModeView::follow);
    follow();
}

bool SubtitleModeView::showsPlaceholder(const AppState &app)
{
    // With no focused file, one selected ID still gives the placeholder, while two give the
    // workspace.
    return !app.selectedID() && app.selectedIDs().size() < 2;
}

SubtitleModeView::Factory SubtitleModeView::factory(Factory fileWorkspace)
{
    return [fileWorkspace = std::move(fileWorkspace)](AppState &app) -> QWidget * {
        return new SubtitleModeView(app, fileWorkspace);
    };
}

void SubtitleModeView::follow()
{
    const bool placeholder = showsPlaceholder(app_);
    // content_ is null on the first call, so the first view is built whatever the flag's initial
    // value.
    if (content_ && placeholder == showingPlaceholder_)
        return;
    delete content_;
    showingPlaceholder_ = placeholder;
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (placeholder) {
        column->setContentsMargins(18, 14, 18, 16);
        content_ = new SubtitleWorkspacePlaceholder(app_, this);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
        // The factory receives no parent, so the result is adopted below. An empty factory gives a
        // blank widget.
        content_ = fileWorkspace_ ? fileWorkspace_(app_) : new QWidget;
        content_->setParent(this);
    }
    column->addWidget(content_);
}
