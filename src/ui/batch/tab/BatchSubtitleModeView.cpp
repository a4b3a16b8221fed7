#include "ui/batch/tab/BatchSubtitleModeView.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/SettingsStore.h"
#include "ui/batch/list/BatchFolderCard.h"
#include "ui/batch/list/BatchSourceStates.h"
#include "ui/batch/tab/BatchClassicPanel.h"
#include "ui/batch/tab/BatchGuidedPanel.h"
#include "ui/batch/tab/BatchTabSession.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

using ScanKind = BatchIntake::ScanState::Kind;

namespace {

// Takes a section off the screen. It goes once the event loop is back: the
// change that replaces it may come from one of its own buttons.
void retire(QWidget *section)
{
    if (!section)
        return;
    section->hide();
    section->deleteLater();
}

} // namespace

BatchSubtitleModeView::BatchSubtitleModeView(BatchSubtitleManager &manager, Services services, QWidget *parent)
    : QWidget(parent), manager_(manager), services_(std::move(services))
{
    setObjectName(QStringLiteral("batchSubtitleModeView"));
    viewstyle::setBackground(this, batchstyle::palette().windowBackground);
    session_ = services_.session ? services_.session
                                 : std::make_shared<BatchTabSession>(
                                       manager_, services_.defaults ? *services_.defaults : SettingsStore::standard(),
                                       services_.checkOperations);
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);

    connect(&context().intake, &BatchIntake::scanStateChanged, this, &BatchSubtitleModeView::sync);
    connect(&manager_, &BatchSubtitleManager::folderURLChanged, this, &BatchSubtitleModeView::sync);
    // Of the list, only whether there is any decides what the tab shows; a
    // run changes the list thousands of times without changing that.
    connect(&manager_, &BatchSubtitleManager::itemsChanged, this, [this] {
        if (hasListContent(manager_, context().intake) != hadListContent_)
            sync();
    });
    connect(&state(), &BatchTabState::panelLayoutChanged, this, &BatchSubtitleModeView::sync);
    connect(&state(), &BatchTabState::pendingBurnActionChanged, this, &BatchSubtitleModeView::syncSheet);
    sync();
    // A check that was open over the tab this one replaces opens again.
    syncSheet();
}

BatchSubtitleModeView::~BatchSubtitleModeView()
{
    // The sections read the state and the check until they go.
    delete preRunCheckSheet_;
    delete content_;
}

bool BatchSubtitleModeView::hasListContent(const BatchSubtitleManager &manager, const BatchIntake &intake)
{
    return intake.scanState().kind == ScanKind::ready
           && (!manager.items().isEmpty() || !manager.folderURL().isEmpty());
}

BatchTabState &BatchSubtitleModeView::state() const
{
    return session_->state();
}

BatchPreRunCheck &BatchSubtitleModeView::preRunCheck() const
{
    return session_->preRunCheck();
}

BatchTabContext BatchSubtitleModeView::context() const
{
    return session_->context();
}

void BatchSubtitleModeView::sync()
{
    hadListContent_ = hasListContent(manager_, context().intake);
    const bool guided = state().panelLayout() == PanelLayout::guided && hadListContent_;
    if (content_ && guided == showsGuided_) {
        if (!guided)
            syncClassicContent();
        return;
    }
    retire(content_);
    classicSlot_ = nullptr;
    showsGuided_ = guided;
    if (guided) {
        content_ = new BatchGuidedPanel(context(), services_.sections, this);
        root_->addWidget(content_);
        content_->show();
        return;
    }
    showClassicPage();
}

void BatchSubtitleModeView::showClassicPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("batchClassicPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(new BatchFolderCard(context(), page));
    classicSlot_ = new QVBoxLayout;
    classicSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(classicSlot_, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("batchClassicScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    // The scroll area fills its page with the application's palette, which
    // is not the theme's: the tab's own background must show through.
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    content_ = scroll;
    root_->addWidget(scroll);
    scroll->show();
    syncClassicContent();
}

void BatchSubtitleModeView::syncClassicContent()
{
    if (!classicSlot_)
        return;
    ClassicContent wanted = ClassicContent::emptyState;
    switch (context().intake.scanState().kind) {
    case ScanKind::idle:
        break;
    case ScanKind::scanning:
        wanted = ClassicContent::scanning;
        break;
    case ScanKind::failed:
        wanted = ClassicContent::scanFailed;
        break;
    case ScanKind::ready:
        wanted = hasListContent(manager_, context().intake) ? ClassicContent::panel : ClassicContent::emptyState;
        break;
    }
    if (classicCurrent_ && wanted == classicContent_)
        return;
    retire(classicCurrent_);
    classicContent_ = wanted;
    QWidget *parent = classicSlot_->parentWidget();
    switch (wanted) {
    case ClassicContent::emptyState:
        classicCurrent_ = new BatchEmptyState(context(), parent);
        break;
    case ClassicContent::scanning:
        classicCurrent_ = new BatchScanningState(context(), parent);
        break;
    case ClassicContent::scanFailed:
        classicCurrent_ = new BatchScanFailedState(context(), parent);
        break;
    case ClassicContent::panel:
        classicCurrent_ = new BatchClassicPanel(context(), services_.sections, parent);
        break;
    }
    classicSlot_->addWidget(classicCurrent_, 1);
    // Shown now, not when the event loop gets to it, so what the tab shows
    // always matches the list.
    classicCurrent_->show();
}

void BatchSubtitleModeView::syncSheet()
{
    const bool pending = state().pendingBurnAction().has_value();
    if (pending && !preRunCheckSheet_ && services_.sections.preRunCheckSheet) {
        preRunCheckSheet_ = services_.sections.preRunCheckSheet(context(), this);
        preRunCheckSheet_->setWindowModality(Qt::WindowModal);
        preRunCheckSheet_->setAttribute(Qt::WA_DeleteOnClose);
        // Closed by the window system (Escape, the close button): the run does not start.
        connect(preRunCheckSheet_, &QDialog::finished, this, [this] {
            if (state().pendingBurnAction())
                preRunCheck().cancel();
        });
        preRunCheckSheet_->open();
    } else if (!pending && preRunCheckSheet_) {
        QDialog *closing = preRunCheckSheet_;
        preRunCheckSheet_ = nullptr;
        closing->close();
    }
}
