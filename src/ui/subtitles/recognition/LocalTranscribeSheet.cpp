/*
 * Takes one media file through choosing a model, downloading it if needed and transcribing it on
 * this machine. The stage decides which page is shown: start() saves the choice and goes either
 * straight to beginTranscription() or by way of the download panel, which calls it when the model
 * is there. Handlers change the state and schedule a rebuild instead of touching the pages, and
 * rebuild() then keeps, updates or replaces the current one. Closing by the window or the keyboard
 * passes isDismissLocked(), which holds the sheet open during a download or an unfinished job.
 */
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"

#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalTranscriber.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/recognition/TranscribeChoicePickers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Kind = LocalTranscriber::Phase::Kind;

QLabel *label(const QString &content, qreal pointSize, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    return SheetParts::wrappedText(content, pointSize, color, {}, weight);
}

QString phaseText(const LocalTranscriber::Phase &phase)
{
    switch (phase.kind) {
    case Kind::idle:
        return localized("准备中…");
    case Kind::waitingForOtherJob:
        return localized("等待另一个识别任务结束…");
    case Kind::extractingAudio:
        return localized("正在抽取音频…");
    case Kind::loadingModel:
        return localized("正在加载模型…");
    case Kind::transcribing:
        return localized("正在识别语音…");
    case Kind::succeeded:
        return localized("字幕已生成");
    case Kind::failed:
        return localized("生成失败");
    case Kind::cancelled:
        // Leaves the switch for the last return, which also gives the function a value should the
        // kind match no case.
        break;
    }
    return localized("已取消");
}


} // namespace

// The store and the settings are only pointed to, so a caller that supplies its own must keep both
// alive as long as the sheet. The transcriber comes from a factory because each run needs a new
// one.
LocalTranscribeSheet::Dependencies LocalTranscribeSheet::Dependencies::standard()
{
    Dependencies dependencies;
    dependencies.store = &LocalModelStore::shared();
    dependencies.defaults = &SettingsStore::standard();
    dependencies.makeTranscriber = [] { return std::make_unique<LocalTranscriber>(); };
    return dependencies;
}

LocalTranscribeSheet::LocalTranscribeSheet(QString path, std::function<void(const Segments &)> onFinished,
                                           std::function<void()> dismiss, Dependencies dependencies, QWidget *parent)
    : QDialog(parent)
    , path_(std::move(path))
    , onFinished_(std::move(onFinished))
    , dismiss_(std::move(dismiss))
    , dependencies_(std::move(dependencies))
{
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemePalette::current().panel);
    setPalette(palette);
    SheetParts::outline(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);

    // The order matters: the initial choice is picked with the help of the options, and the first
    // rebuild draws from both.
    options_ = localTranscribeOptions(*dependencies_.store);
    choice_ = TranscribeChoice::initial(options_, *dependencies_.defaults);
    // Byte progress and errors are left out, since the download panel listens for those itself.
    for (auto signal : {&LocalModelStore::revisionChanged, &LocalModelStore::tasksChanged})
        connect(dependencies_.store, signal, this, [this] { rebuildSoon_.schedule(); });
    rebuild();
    // Each page, and each state of the download, has its own height.
    SheetParts::keepFitted(this, 400);
}

LocalTranscribeSheet::~LocalTranscribeSheet() = default;

void LocalTranscribeSheet::setChoice(const TranscribeChoice &choice)
{
    choice_ = choice;
    // The change comes from the pickers on the page that is about to be replaced, so the rebuild
    // is scheduled and not run inside their signal.
    rebuildSoon_.schedule();
}

// Gives nothing when the engine and model name no known local model, or one that is not for
// recognition. The options page then disables its main button, and start() returns without doing
// anything.
std::optional<LocalModelID> LocalTranscribeSheet::chosenModelID() const
{
    const std::optional<LocalModelID> id = LocalModels::fromChoice(choice_.engine, choice_.model);
    if (!id || !LocalModels::recognitionModels().contains(*id))
        return std::nullopt;
    return id;
}

bool LocalTranscribeSheet::isChosenModelReady() const
{
    // Read from the options as last loaded, not from the store. It only words the options page;
    // start() asks the store itself before it decides whether to download.
    const auto row = options_.model(choice_.engine, choice_.model);
    return row && row->ready;
}

// The options page never locks. The download page locks only while the store is fetching the
// chosen model, so it can be closed after a failure or before the start. The running page locks
// until the job's phase is terminal.
bool LocalTranscribeSheet::isDismissLocked() const
{
    switch (stage_) {
    case Stage::options:
        return false;
    case Stage::download:
        return downloadModel_ && dependencies_.store->isDownloading(*downloadModel_);
    case Stage::running:
        break;
    }
    return transcriber_ && !transcriber_->phase().isTerminal();
}

// Escape comes here directly, and QDialog::closeEvent() calls it for a visible dialog, so both
// ways of closing run dismiss_.
void LocalTranscribeSheet::reject()
{
    if (isDismissLocked())
        return;
    if (dismiss_)
        dismiss_();
    QDialog::reject();
}

void LocalTranscribeSheet::closeEvent(QCloseEvent *event)
{
    // A locked sheet has to refuse the event itself, so that the window stays open and the base
    // class is not asked to close it.
    if (isDismissLocked()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LocalTranscribeSheet::start()
{
    const std::optional<LocalModelID> id = chosenModelID();
    if (!id)
        return;
    // Saved before the paths part, so the choice is remembered even if the download is then given
    // up.
    choice_.save(*dependencies_.defaults);
    if (dependencies_.store->isDownloaded(*id)) {
        beginTranscription();
        return;
    }
    // Set before the stage changes: rebuild() dereferences it for the download page, and
    // isDismissLocked() asks the store about it.
    downloadModel_ = id;
    stage_ = Stage::download;
    rebuildSoon_.schedule();
}

void LocalTranscribeSheet::beginTranscription()
{
    // Reached from start() or from the panel's onReady. The job of an earlier attempt, such as a
    // failed one left through 换个模型, is replaced here. The job must be in place before the rebuild,
    // because the running stage reads its phase unchecked.
    transcriber_ = dependencies_.makeTranscriber();
    stage_ = Stage::running;
    LocalTranscriber *job = transcriber_.get();
    connect(job, &LocalTranscriber::phaseChanged, this, [this] { rebuildSoon_.schedule(); });
    connect(job, &LocalTranscriber::finished, this, [this, job] {
        // The segments are handed over as soon as the job succeeds, not when the user closes the
        // last page. After a failure or a cancellation onFinished_ is not called, and only the
        // page tells of it.
        if (job->phase().kind == Kind::succeeded && onFinished_)
            onFinished_(job->segments());
        rebuildSoon_.schedule();
    });
    rebuildSoon_.schedule();
    // The job starts from the event loop, as its own task.
    QTimer::singleShot(0, job, [this, job] { job->start(path_, choice_); });
}

void LocalTranscribeSheet::backToOptions()
{
    // Loaded again because a download may have changed which models are ready since the options
    // were last read. The choice itself is kept.
    options_ = localTranscribeOptions(*dependencies_.store);
    stage_ = Stage::options;
    rebuildSoon_.schedule();
}

void LocalTranscribeSheet::rebuild()
{
    // The download panel keeps its own run, so it is kept while its stage lasts.
    if (stage_ == Stage::download && content_ && content_->objectName() == QStringLiteral("download"))
        return;
    // While the phase stays of one kind the page is updated in place, so the cancel button is not
    // replaced under a press.
    if (stage_ == Stage::running && updateProgressPage())
        return;
    // Cleared before the old page goes, because updateProgressPage() takes a set kind as proof
    // that its label and bar pointers are still good.
    progressKind_.reset();
    if (content_) {
        // Hiding takes the old page off the screen and out of the layout's reckoning at once,
        // while deleteLater() lets code still running in one of its widgets finish. For the
        // download panel, hiding also marks its run as cancelled.
        content_->hide();
        content_->deleteLater();
    }
    switch (stage_) {
    case Stage::options:
        content_ = optionsPage();
        break;
    case Stage::download:
        // Both callbacks only switch the stage and schedule a rebuild, so the panel calling them
        // still exists when they return.
        content_ = new LocalModelDownloadPanel(
            *dependencies_.store, {*downloadModel_}, localized("生成字幕需要先下载识别模型。下载完会自动开始生成。"),
            localized("下载并开始"), [this] { beginTranscription(); }, [this] { backToOptions(); });
        content_->setObjectName(QStringLiteral("download"));
        break;
    case Stage::running:
        content_ = progressPage();
        break;
    }
    // Adding the page to the layout gives it the sheet as its parent, which is why the pages are
    // created without one.
    layout()->addWidget(content_);
}

QWidget *LocalTranscribeSheet::optionsPage()
{
    const ThemePalette &theme = ThemePalette::current();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("options"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(ModelViewParts::symbol(QStringLiteral("waveform.badge.mic"), theme.accent, 20));
    header->addWidget(label(localized("生成字幕"), 15, theme.textPrimary, QFont::DemiBold));
    header->addStretch();
    column->addLayout(header);

    auto *pickers = new TranscribeChoicePickers(options_, choice_, false);
    connect(pickers, &TranscribeChoicePickers::choiceChanged, this, &LocalTranscribeSheet::setChoice);
    column->addWidget(pickers);

    const std::optional<LocalModelID> id = chosenModelID();
    const bool ready = isChosenModelReady();
    // With a usable choice the note is either the model's summary or the size still to download.
    // Without one there is no note at all.
    if (id) {
        QLabel *note = ready ? label(LocalModels::summary(*id), 11.5, theme.textTertiary)
                             : label(localizedFormat("这个模型还没下载（%1$@）。点「下载并开始」，下载完会自动开始生成字幕。",
                                                     {ModelViewParts::fileSize(LocalModels::missingBytes(*id))}),
                                     11.5, theme.warning);
        note->setObjectName(QStringLiteral("modelNote"));
        column->addWidget(note);
        // Only models with a Core ML variant can need this preparation, and the settings tell
        // whether it has been done, so the warning goes away after that.
        const std::optional<QString> variant = LocalModels::coreMLVariant(*id);
        if (variant && !LocalModels::isCoreMLVariantPrepared(*variant, *dependencies_.defaults))
            column->addWidget(label(localized("第一次使用这个模型需要 3～5 分钟准备，以后就快了"), 11.5, theme.warning));
    }
    column->addWidget(label(localized("全程在本机离线完成，音频不会上传。"), 11, theme.textTertiary));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Calls dismiss_ without asking for the lock, which is fine on this page because the options
    // stage is never locked.
    buttons->addWidget(SheetParts::actionButton(localized("取消"), false, QStringLiteral("cancel"), dismiss_));
    // The title follows the model's readiness, while the id decides whether the button works:
    // without one it is drawn at 0.4 and disabled below.
    QPushButton *primary = ModelViewParts::button(ready ? localized("开始生成") : localized("下载并开始"), theme, true, id ? 1.0 : 0.4);
    primary->setObjectName(QStringLiteral("primary"));
    primary->setEnabled(id.has_value());
    connect(primary, &QPushButton::clicked, this, &LocalTranscribeSheet::start);
    buttons->addWidget(primary);
    column->addLayout(buttons);
    return page;
}

// Returns true if the page on screen could be brought up to date, and false if rebuild() has to
// make a new one. Going from 0.42 to 0.43 within transcribing moves the bar; going from loading to
// transcribing needs a new page, since only the latter has a bar. A terminal phase is always built
// anew.
bool LocalTranscribeSheet::updateProgressPage()
{
    const LocalTranscriber::Phase phase = transcriber_->phase();
    if (!content_ || !progressKind_ || *progressKind_ != phase.kind || phase.isTerminal())
        return false;
    phaseTitle_->setText(phaseText(phase));
    // The bar and the percentage exist only on the transcribing page; the other phases leave both
    // pointers null.
    if (phaseBar_)
        ModelViewParts::setFraction(phaseBar_, phase.fraction);
    if (phasePercent_)
        phasePercent_->setText(QString::number(int(std::floor(phase.fraction * 100))) + QLatin1Char('%'));
    return true;
}

QWidget *LocalTranscribeSheet::progressPage()
{
    const ThemePalette &theme = ThemePalette::current();
    const LocalTranscriber::Phase phase = transcriber_->phase();
    // Recorded from the same copy of the phase that the page is drawn from, so the kind and the
    // widgets agree even if the job moves on.
    progressKind_ = phase.kind;
    // These may still point into the page just replaced, and only the transcribing branch sets
    // them again.
    phaseBar_ = nullptr;
    phasePercent_ = nullptr;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("progress"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    switch (phase.kind) {
    case Kind::failed:
        header->addWidget(SheetParts::endingSymbol(SheetParts::Ending::failed));
        break;
    case Kind::cancelled:
        header->addWidget(SheetParts::endingSymbol(SheetParts::Ending::cancelled));
        break;
    case Kind::succeeded:
        header->addWidget(SheetParts::endingSymbol(SheetParts::Ending::succeeded));
        break;
    // The phases that are still under way share one spinner.
    default:
        header->addWidget(new BusySpinner(theme.textSecondary, 14));
        break;
    }
    QLabel *title = label(phaseText(phase), 14, theme.textPrimary, QFont::DemiBold);
    title->setObjectName(QStringLiteral("phaseTitle"));
    phaseTitle_ = title;
    header->addWidget(title);
    header->addStretch();
    column->addLayout(header);

    if (phase.kind == Kind::transcribing) {
        phaseBar_ = ModelViewParts::progressBar(phase.fraction, theme);
        column->addWidget(phaseBar_);
        QLabel *percent = label(QString::number(int(std::floor(phase.fraction * 100))) + QLatin1Char('%'), 11.5, theme.textTertiary);
        percent->setObjectName(QStringLiteral("percent"));
        phasePercent_ = percent;
        column->addWidget(percent);
    } else if (phase.kind == Kind::loadingModel) {
        const std::optional<LocalModelID> id = chosenModelID();
        const std::optional<QString> variant = id ? LocalModels::coreMLVariant(*id) : std::nullopt;
        // Three cases: a Core ML variant not yet prepared gets the long warning, a prepared one
        // gets no hint, and a model without a variant gets the general remark about a slow first
        // load.
        if (variant) {
            if (!LocalModels::isCoreMLVariantPrepared(*variant, *dependencies_.defaults))
                column->addWidget(label(localized("第一次使用这个模型，系统要先为这台电脑准备模型，大约需要 3～5 分钟，以后就快了。请不要退出 Klemvo。"),
                                        11.5, theme.warning));
        } else {
            column->addWidget(label(localized("第一次使用一个模型时加载会慢一些（可能要一分钟左右）。"), 11.5, theme.textTertiary));
        }
    } else if (phase.kind == Kind::succeeded && transcriber_->usedModel()) {
        // Names the model the job reports having used and does not rely on the current choice.
        const LocalModelID used = *transcriber_->usedModel();
        QString summary = TranscribeOptions::displayName(LocalModels::engineIdentifier(used), LocalModels::modelName(used));
        const std::optional<QString> language = transcriber_->detectedLanguage();
        // A missing language or "auto" names no language, so the line then ends after the model.
        if (language && *language != QStringLiteral("auto"))
            summary += QStringLiteral(" · ") + localizedFormat("语言：%1$@", {TranscribeOptions::languageName(*language)});
        QLabel *line = label(summary, 11.5, theme.textTertiary);
        line->setObjectName(QStringLiteral("summary"));
        column->addWidget(line);
    } else if (phase.kind == Kind::failed) {
        QLabel *message = label(phase.message.text(), 12, theme.danger);
        message->setObjectName(QStringLiteral("failure"));
        // Selectable by mouse and keyboard, so the error text can be copied.
        message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(message);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!phase.isTerminal()) {
        QPushButton *cancel = ModelViewParts::button(localized("取消"), theme, false);
        cancel->setObjectName(QStringLiteral("cancelJob"));
        // Only asks the job to stop. The page and the lock change once the job reports a terminal
        // phase.
        connect(cancel, &QPushButton::clicked, this, [this] { transcriber_->cancel(); });
        buttons->addWidget(cancel);
    } else {
        // Another model is offered only after a failure; success and cancellation leave just the
        // closing button.
        if (phase.kind == Kind::failed) {
            QPushButton *other = ModelViewParts::button(localized("换个模型"), theme, false);
            other->setObjectName(QStringLiteral("otherModel"));
            connect(other, &QPushButton::clicked, this, &LocalTranscribeSheet::backToOptions);
            buttons->addWidget(other);
        }
        buttons->addWidget(SheetParts::actionButton(localized("知道了"), true, QStringLiteral("done"), dismiss_));
    }
    column->addLayout(buttons);
    return page;
}
