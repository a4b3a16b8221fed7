/*
 * Shows the download panel for the models a gate lists and, once the panel calls back as ready,
 * runs the action the gate was holding back. The sheet closes in one of three ways: ready() clears
 * the gate and continues, a cancel clears it through done(), and dismissQuietly() leaves it in the
 * state. All of them end in done(), which deletes the sheet later, so it has to be created with
 * new.
 */
#include "ui/batch/run/BatchModelGateSheet.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"

#include <QVBoxLayout>

BatchModelGateSheet::BatchModelGateSheet(BatchTabContext context, BatchTabState::ModelGate gate,
                                         LocalModelStore &models, QWidget *parent)
    : QDialog(parent)
    , context_(context)
    , gate_(std::move(gate))
{
    setObjectName(QStringLiteral("batchModelGateSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("需要先下载模型"));
    viewstyle::setBackground(this, batchstyle::palette().panel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    panel_ = new LocalModelDownloadPanel(
        models, gate_.models, localized("这一批要用到下面的离线模型，下载完会自动开始处理。"), localized("下载并开始"),
        [this] { ready(); }, [this] { reject(); }, this);
    layout->addWidget(panel_);
    // 420 wide and as tall as the panel's text wraps at that width, again
    // whenever the panel changes (a failure adds a line of its own).
    panel_->setFixedWidth(420 - 2 * 20);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void BatchModelGateSheet::ready()
{
    // The gate goes first: the action may set a new one.
    const std::function<void()> action = gate_.action;
    quiet_ = true;
    // The id is compared because the state may by now hold another gate, which must stay.
    if (context_.state.pendingModelGate() && context_.state.pendingModelGate()->id == gate_.id)
        context_.state.setPendingModelGate(std::nullopt);
    context_.readiness.refreshLocalTranscribeOptions();
    // quiet_ is already set, so done(), which accept() calls, leaves the state's gate alone.
    accept();
    if (action)
        action();
}

void BatchModelGateSheet::dismissQuietly()
{
    quiet_ = true;
    reject();
}

void BatchModelGateSheet::done(int result)
{
    if (!quiet_) {
        quiet_ = true;
        if (context_.state.pendingModelGate() && context_.state.pendingModelGate()->id == gate_.id)
            context_.state.setPendingModelGate(std::nullopt);
    }
    QDialog::done(result);
    deleteLater();
}
