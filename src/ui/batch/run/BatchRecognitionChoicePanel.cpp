/*
 * Shows the state of speech recognition for the selected videos as one of four forms, and hides
 * itself when there is nothing to choose. Two paths lead to the screen: refresh() picks the form
 * from BatchReadiness and sets what is visible, while rebuildPickers() creates or drops the picker
 * widget and then ends in refresh(), since the ready form depends on the pickers being there. A
 * choice made in the pickers goes back to BatchReadiness and is saved in the tab state's defaults.
 */
#include "ui/batch/run/BatchRecognitionChoicePanel.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "models/LocalModelStore.h"
#include "services/Localization.h"
#include "ui/batch/run/BatchRunActions.h"
#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/subtitles/recognition/TranscribeChoicePickers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *link(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(viewstyle::systemFont(11));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; text-align: left; padding: 0; }QPushButton:disabled { color: %2; }")
                              .arg(batchstyle::palette().accent.name(), batchstyle::palette().textQuaternary.name()));
    // Maximum keeps the column layout from stretching the button, so the clickable area stays
    // about as wide as the text.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

QLabel *note(const QColor &color, QWidget *parent)
{
    QLabel *made = batchstyle::label({}, 10.5, color, parent);
    made->setWordWrap(true);
    return made;
}

} // namespace

BatchRecognitionChoicePanel::BatchRecognitionChoicePanel(BatchTabContext context, LocalModelStore &models,
                                                     QWidget *parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("batchRecognitionReadiness"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    checking_ = note(colors.textQuaternary, this);
    checking_->setObjectName(QStringLiteral("batchCheckingRecognition"));
    column->addWidget(checking_);
    failure_ = note(colors.textQuaternary, this);
    failure_->setObjectName(QStringLiteral("batchRecognitionFailure"));
    column->addWidget(failure_);
    recheck_ = link(localized("重新检测"), QStringLiteral("batchRecheck"), this);
    column->addWidget(recheck_);
    // The pickers get a layout of their own because they are deleted and made anew. Added straight
    // to the column, a new set would land at the end, below the model note, instead of above the
    // refresh link.
    pickerSlot_ = new QVBoxLayout;
    pickerSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(pickerSlot_);
    refreshList_ = link(localized("刷新模型列表"), QStringLiteral("batchRefreshModels"), this);
    column->addWidget(refreshList_);
    modelNote_ = note(colors.warning, this);
    modelNote_->setObjectName(QStringLiteral("batchModelNote"));
    column->addWidget(modelNote_);

    connect(recheck_, &QPushButton::clicked, this, [this] { BatchRunActions::recheckCapability(context_); });
    connect(refreshList_, &QPushButton::clicked, this, [this] { BatchRunActions::recheckCapability(context_); });

    BatchSubtitleManager &manager = context_.manager;
    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(manager, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged})
        .follow(context_.readiness,
                {&BatchReadiness::isCheckingWhisperCapabilityChanged, &BatchReadiness::whisperCapabilityChanged});
    (new FrameRefresh(this, [this] { rebuildPickers(); }))
        ->follow(context_.readiness, {&BatchReadiness::transcribeOptionsChanged, &BatchReadiness::transcribeChoiceChanged});
    // Even when the pickers can stay, this path ends in refresh(), so the download note is worked
    // out again after the store changes.
    connect(&models, &LocalModelStore::revisionChanged, this, &BatchRecognitionChoicePanel::rebuildPickers);
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchRecognitionChoicePanel::refresh);
    rebuildPickers();
}

void BatchRecognitionChoicePanel::rebuildPickers()
{
    const BatchReadiness &readiness = context_.readiness;
    // What the pickers show is compared with the stored choice. A choice made in the pickers comes
    // back equal to what they show, so they are kept and not deleted under the user's hand. If
    // they show one model and another has been stored from elsewhere, they are replaced.
    const std::optional<TranscribeChoice> shown = pickers_ ? std::optional(pickers_->choice()) : std::nullopt;
    if (!readiness.transcribeOptions() || !readiness.transcribeChoice()) {
        // The QPointer becomes null by itself when its widget is deleted, and refresh() relies on
        // that. Deleting when there are no pickers does nothing.
        delete pickers_;
    } else if (!pickers_ || shown != readiness.transcribeChoice()) {
        delete pickers_;
        pickers_ = new TranscribeChoicePickers(*readiness.transcribeOptions(), *readiness.transcribeChoice(), true, this);
        pickers_->setObjectName(QStringLiteral("batchTranscribePickers"));
        pickerSlot_->addWidget(pickers_);
        connect(pickers_, &TranscribeChoicePickers::choiceChanged, this, [this](const TranscribeChoice &choice) {
            context_.readiness.setTranscribeChoice(choice);
            choice.save(context_.state.defaults());
        });
    }
    refresh();
}

// The order of the tests matters: a check under way hides any earlier outcome, and a known outcome
// counts only if at least one selected video lacks subtitles. A failed outcome with 0 such videos
// therefore gives the empty form, and so does an ok outcome while the pickers do not exist yet.
void BatchRecognitionChoicePanel::refresh()
{
    const BatchReadiness &readiness = context_.readiness;
    const bool sibling = readiness.usesSiblingBackend();
    const bool needed = context_.readiness.selectedMissingSubtitleCount() >= 1;
    const std::optional<SiblingCapabilityOutcome> &outcome = readiness.whisperCapability();
    if (readiness.isCheckingWhisperCapability())
        form_ = Form::checking;
    else if (outcome && *outcome != SiblingCapabilityOutcome::ok && needed)
        form_ = Form::failed;
    else if (outcome == SiblingCapabilityOutcome::ok && needed && pickers_)
        form_ = Form::ready;
    else
        form_ = Form::empty;

    checking_->setVisible(form_ == Form::checking);
    checking_->setText(sibling ? localized("正在检测 TesselWhisper…") : localized("正在检查识别模型…"));
    failure_->setVisible(form_ == Form::failed);
    recheck_->setVisible(form_ == Form::failed);
    // Only the failed form guarantees that the outcome holds a value, so it must not be
    // dereferenced outside this test.
    if (form_ == Form::failed)
        failure_->setText(BatchReadiness::capabilityMessage(*outcome).value_or(QString()));

    // A run under way locks the pickers and the refresh link but leaves them in view, so the
    // choice can still be read.
    const bool busy = context_.busy.isBusy();
    if (pickers_) {
        pickers_->setVisible(form_ == Form::ready);
        pickers_->setEnabled(!busy);
    }
    refreshList_->setVisible(form_ == Form::ready && sibling);
    refreshList_->setEnabled(!busy);
    // The download note is left out for the sibling backend; for the other one it appears only in
    // the ready form and only if the chosen model still has something to download.
    const std::optional<QString> modelNote = form_ == Form::ready && !sibling && readiness.transcribeChoice()
                                                 ? BatchRunRules::modelDownloadNote(*readiness.transcribeChoice())
                                                 : std::nullopt;
    modelNote_->setVisible(modelNote.has_value());
    modelNote_->setText(modelNote.value_or(QString()));
    setVisible(form_ != Form::empty);
}
