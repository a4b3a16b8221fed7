/*
 * Builds a row of subtitle commands for one media item and carries each one out against the shared
 * SubtitleState. Input arrives from an SRT file, from the local recognition sheet or from a
 * sibling client, and the last two meet in applySegments(). Importing, generating and clearing
 * first pass mayReplace(). Outcomes are kept in four optional message fields that showMessages()
 * copies into two labels, so rebuilding the widgets does not lose them. siblingClient_ identifies
 * the current sibling run: answers from a client that is no longer current are ignored, and
 * retire() decides when such a client is deleted.
 */
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "services/AtomicTextFile.h"
#include "services/ImportDialogs.h"
#include "services/Localization.h"
#include "services/TesselWhisperApp.h"
#include "services/SettingsStore.h"
#include "sibling/bridge/TesselWhisperClient.h"
#include "subtitles/text/RecognitionSegmentation.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SRTParseError.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/text/SubtitleFileReading.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/SubtitleStatsCSV.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/subtitles/panel/PromptsSaveLocation.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandMenu.h"
#include "ui/subtitles/panel/SubtitleStylePopover.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <utility>

namespace {

// A client whose check or transcription has not reported back yet.
constexpr const char *jobRunning = "klemvoSiblingJobRunning";

} // namespace

// The document and its parts are held through QPointer, so they may be destroyed before the bar;
// code that runs later has to check them again. The widgets are built before the signals are
// connected, so each handler finds its labels and buttons in place.
SubtitleImportGenerateBar::SubtitleImportGenerateBar(AppState &app, MediaItem item, SubtitleState &state, Parts parts,
                                                     Services services, QWidget *parent)
    : QWidget(parent), app_(app), item_(std::move(item)), state_(&state), split_(&parts.split),
      burnStyle_(&parts.burnStyle), translation_(&parts.translation), services_(std::move(services))
{
    setObjectName(QStringLiteral("importGenerateBar"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
    rebuild();
    // The document's life ended (its file left the list): the recognition
    // working for it ends too, the sibling application's job included.
    connect(&state, &SubtitleState::closed, this, [this] {
        // cancel() has to come first: dropSiblingRun() clears siblingClient_ and by itself only
        // stops waiting for the job.
        if (siblingClient_)
            siblingClient_->cancel();
        dropSiblingRun();
        delete localSheet_;
    });
    connect(&state, &SubtitleState::cuesChanged, this, &SubtitleImportGenerateBar::refreshVisibility);
    // What the last export wrote or refused was about the material that
    // goes now (an import, a generate, clearing): its line goes with it.
    connect(&state, &SubtitleState::materialReplaced, this, [this] {
        exportErrorMessage_.reset();
        exportNotice_.reset();
        showMessages();
    });
    // The signal also arrives when a split begins, hence the test that none is running. A notice
    // is due only when importSRT() left one pending.
    connect(&parts.split, &SubtitleSplit::isSplittingChanged, this, [this] {
        if (!split_ || split_->isSplitting() || !noticeAfterSplit_)
            return;
        // The pending notice is taken out before it is used, so a further change of the splitting
        // state cannot report the same import twice.
        const PendingNotice pending = *std::exchange(noticeAfterSplit_, std::nullopt);
        noticeImported(pending.file, pending.skippedBlocks, pending.endsBeforeStart);
        showMessages();
    });
    connect(&parts.burnStyle, &SubtitleBurnStyle::fontChoiceChanged, this,
            &SubtitleImportGenerateBar::refreshStyleHelp);
    connect(&parts.burnStyle, &SubtitleBurnStyle::emphasisChanged, this,
            &SubtitleImportGenerateBar::refreshStyleHelp);
    // A density change alters the metrics given to the buttons when they are made, so the whole
    // row is built anew instead of being adjusted.
    connect(&app, &AppState::subtitleLayoutDensityChanged, this, &SubtitleImportGenerateBar::rebuild);
}

SubtitleImportGenerateBar::SubtitleImportGenerateBar(AppState &app, MediaItem item, SubtitleState &state, Parts parts,
                                                     QWidget *parent)
    : SubtitleImportGenerateBar(app, std::move(item), state, parts, Services{}, parent)
{
}

SubtitleImportGenerateBar::~SubtitleImportGenerateBar()
{
    // The sheets are created with the window, not this bar, as their last argument, while their
    // callbacks capture this bar. Deleting them here keeps those callbacks from running on a
    // destroyed object. A sheet that has already gone left its QPointer null, and deleting null
    // does nothing.
    delete siblingSheet_;
    delete localSheet_;
}

void SubtitleImportGenerateBar::rebuild()
{
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. The stretch at the end has no widget, and its null pointer is harmless to delete.
    while (QLayoutItem *child = row_->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    // The list holds plain pointers to widgets deleted just above, so it must be emptied before
    // refreshVisibility() walks it again.
    documentItems_.clear();
    const ThemePalette &palette = ThemePalette::current();
    const SubtitleLayoutDensity density = app_.subtitleLayoutDensity();
    const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(density);
    const QColor tint = palette.textSecondary;
    // Adds each button to the row as it is made, so the order of the calls below is the order on
    // screen. The captures by reference are fine because the helper is used only inside rebuild().
    const auto button = [&](const char *name, const QString &icon, const QString &title, const QString &help,
                            std::function<void()> action) {
        auto *made = new SubtitleCommandButton(icon, title, metrics, tint, help, std::move(action), this);
        made->setObjectName(QString::fromLatin1(name));
        row_->addWidget(made);
        // Made anew while shown (a density change): shown at once, not on
        // the next turn of the event loop.
        made->setVisible(true);
        return made;
    };
    button("importVideo", QStringLiteral("film"), localized("导入视频"),
           localized("选一个视频文件来编辑它的字幕；也可以直接把视频拖进窗口"), [this] { importVideo(); });
    button("importSRT", QStringLiteral("square.and.arrow.down"), localized("导入 SRT"),
           localized("从磁盘选一份 SRT 字幕文件导入"), [this] { importSRT(); });
    button("generate", QStringLiteral("waveform.badge.mic"), localized("生成字幕"),
           usesSibling() ? localized("用 TesselWhisper 听写这个视频，生成字幕")
                         : localized("在本机识别视频里的语音，生成字幕（离线，不上传）"),
           [this] { generate(); });
    // From here on the commands need existing cues and are collected in documentItems_. The three
    // buttons before stay visible, since they are the way into an empty document.
    documentItems_ << button("clear", QStringLiteral("trash"), localized("清空"),
                             localized("清掉当前这份字幕（不会动磁盘上的 SRT 文件）"), [this] { clear(); });
    // The help text is left empty here because it names the current font and emphasis;
    // refreshStyleHelp() fills it in at the end of the rebuild and again when either changes.
    styleButton_ = button("style", QStringLiteral("paintbrush"), localized("样式"), QString(), [this] { showStyle(); });
    documentItems_ << styleButton_;

    auto *dividerSpace = new QWidget(this);
    auto *dividerRow = new QHBoxLayout(dividerSpace);
    dividerRow->setContentsMargins(6, 0, 6, 0);
    auto *divider = new QWidget(dividerSpace);
    divider->setFixedSize(1, density == SubtitleLayoutDensity::compact ? 16 : 20);
    viewstyle::setBackground(divider, palette.separator);
    dividerRow->addWidget(divider);
    row_->addWidget(dividerSpace);
    documentItems_ << dividerSpace;

    exportMenu_ = new SubtitleCommandMenu(
        QStringLiteral("square.and.arrow.up"), localized("导出字幕"), metrics, tint, localized("导出字幕文件，不生成视频"),
        [this](QMenu &menu) {
            const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
            for (qsizetype index = 0; index < entries.size(); ++index) {
                // Separators go before the fifth and the ninth entry, giving groups of indexes 0
                // to 3, 4 to 7 and 8 onward. The numbers depend on the order of
                // SubtitleFileExport::entries(), so a change there has to be matched here.
                if (index == 4 || index == 8)
                    menu.addSeparator();
                // Copied because the list is local to this callback, while the action may be
                // triggered after the callback has returned.
                const SubtitleFileExport::Entry entry = entries.at(index);
                QAction *action = menu.addAction(entry.title, this, [this, entry] { exportEntry(entry); });
                // The statistics entry is disabled when there are no cues; exportEntry() tests the
                // same condition again for other callers.
                if (entry.format == SubtitleFileExport::Format::statistics)
                    action->setEnabled(state_ && !state_->cues().isEmpty());
            }
        },
        this);
    exportMenu_->setObjectName(QStringLiteral("exportMenu"));
    row_->addWidget(exportMenu_);
    documentItems_ << exportMenu_;

    importMessage_ = new QLabel(this);
    importMessage_->setObjectName(QStringLiteral("importMessage"));
    importMessage_->setFont(viewstyle::systemFont(density == SubtitleLayoutDensity::compact ? 10.5 : 11));
    exportMessage_ = new QLabel(this);
    exportMessage_->setObjectName(QStringLiteral("exportMessage"));
    exportMessage_->setFont(viewstyle::systemFont(10.5));
    for (QLabel *message : {importMessage_, exportMessage_}) {
        // Outside text (file errors) never reads as markup.
        message->setTextFormat(Qt::PlainText);
        viewstyle::setTextColor(message, palette.danger);
        row_->addWidget(message);
    }
    row_->addStretch(1);
    // The new widgets are brought in line with the current state last. The button helper has shown
    // each button, so refreshVisibility() must follow to hide the document items when there are no
    // cues, and showMessages() puts back messages from before the rebuild.
    refreshStyleHelp();
    refreshVisibility();
    showMessages();
}

void SubtitleImportGenerateBar::refreshVisibility()
{
    // A document that no longer exists counts as one without cues, so its commands disappear.
    const bool hasCues = state_ && !state_->cues().isEmpty();
    for (QWidget *item : documentItems_)
        item->setVisible(hasCues);
}

void SubtitleImportGenerateBar::refreshStyleHelp()
{
    if (!state_ || !styleButton_)
        return;
    styleButton_->setToolTip(
        localizedFormat("当前：%1$@ · %2$@。点击修改字体和描边",
                        {title(burnStyle_->fontChoice()), title(burnStyle_->emphasis())}));
}

void SubtitleImportGenerateBar::showMessages()
{
    // A failure outranks the notice of how the last good import was read.
    const std::optional<QString> import = written(importErrorMessage_ ? importErrorMessage_ : importNotice_);
    // The label is hidden when there is no message, so an empty text takes no room in the row.
    importMessage_->setText(import.value_or(QString()));
    importMessage_->setVisible(import.has_value());
    const ThemePalette &palette = ThemePalette::current();
    // The colour is chosen by the same test as the text, so a notice shown after a failure has
    // been cleared does not keep the failure colour.
    viewstyle::setTextColor(importMessage_, importErrorMessage_ ? palette.danger : palette.warning);
    // A failure outranks what the last written export could not fill.
    const std::optional<QString> exported = written(exportErrorMessage_ ? exportErrorMessage_ : exportNotice_);
    exportMessage_->setText(exported.value_or(QString()));
    exportMessage_->setVisible(exported.has_value());
    viewstyle::setTextColor(exportMessage_, exportErrorMessage_ ? palette.danger : palette.warning);
}

bool SubtitleImportGenerateBar::usesSibling() const
{
    SettingsStore &defaults = services_.defaults ? *services_.defaults : app_.defaults();
    // An unset setting counts as false, which selects recognition on this computer.
    return defaults.boolValue(TesselWhisperApp::backendSettingKey).value_or(false);
}

QString SubtitleImportGenerateBar::fileName() const { return QFileInfo(item_.url.path()).fileName(); }

std::optional<QUrl> SubtitleImportGenerateBar::videoFolder() const
{
    // A URL that is not a local file gives no folder, and the open and save dialogs are then
    // called without a start folder.
    if (!item_.url.isLocalFile())
        return std::nullopt;
    return QUrl::fromLocalFile(QFileInfo(item_.url.toLocalFile()).absolutePath());
}

Prompts &SubtitleImportGenerateBar::prompts()
{
    // Created on first use and kept in services_. The window is looked up through a function when
    // a dialog needs it, so the bar may be moved to another window after this point.
    if (!services_.prompts)
        services_.prompts = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
    return *services_.prompts;
}

// Returns true when the caller may go ahead. A document with nothing to lose is approved without a
// dialog, and one that no longer exists is refused, so callers need no further test of state_
// after a true result.
bool SubtitleImportGenerateBar::mayReplace(const QString &title, const QString &confirmTitle)
{
    if (!state_)
        return false;
    // Neither loading nor emptying can be undone: whatever the document
    // holds that the user brought in, generated or changed is asked about.
    QString message;
    switch (state_->discardLoss()) {
    case SubtitleState::DiscardLoss::nothing:
        return true;
    case SubtitleState::DiscardLoss::material:
        // Recognised text may exist nowhere but in this document, whereas imported text still has
        // its file on disk, so the two losses are worded differently.
        message = split_->rawSegmentsAreTranscribed()
                      ? localized("识别生成的字幕还没有导出，会丢失，且无法撤销。")
                      : localized("当前字幕会被丢弃，且无法撤销；磁盘上的字幕文件不受影响。");
        break;
    case SubtitleState::DiscardLoss::edits:
        message = localized("当前字幕里的改动会丢失，且无法撤销。");
        break;
    case SubtitleState::DiscardLoss::translationsOrMarks:
        message = localized("当前字幕里的译文和标记会丢失，且无法撤销。");
        break;
    }
    return prompts().confirmDestructive(title, message, confirmTitle, localized("取消"));
}

// --- commands ------------------------------------------------------------------

void SubtitleImportGenerateBar::importVideo() { app_.presentOpenPanel(true); }

void SubtitleImportGenerateBar::importSRT()
{
    // An injected panel takes precedence over the application's own; with neither, or without a
    // document, the command does nothing.
    OpenPanelPresenting *panel = services_.openPanel ? services_.openPanel : app_.openPanelPresenter();
    if (!panel || !state_)
        return;
    OpenPanelRequest request;
    request.allowsMultipleSelection = false;
    request.canChooseDirectories = false;
    request.canChooseFiles = true;
    request.allowedExtensions = {QStringLiteral("srt")};
    request.prompt = localized("导入");
    request.message = localized("选择 SRT 字幕文件");
    request.fileKind = localized("字幕文件");
    request.startFolder = videoFolder();
    const std::optional<OpenPanelResult> chosen = panel->runModal(request);
    // Cancelling leaves the document and any message already shown as they were.
    if (!chosen || chosen->urls.isEmpty())
        return;
    const QString path = chosen->urls.first().toLocalFile();
    try {
        const SubtitleFileText file = SubtitleFileReading::readSubtitleFile(path);
        // Read fully before asking, so a file that cannot be imported asks nothing.
        const SRTCodec::Reading reading = SRTCodec::read(file.text);
        if (!mayReplace(localized("替换当前字幕？"), localized("替换")))
            return;
        // Dropped before loading, because a change of the splitting state during the load would
        // otherwise report the earlier file against the new cues.
        noticeAfterSplit_.reset();
        state_->loadSRTText(file.text, QFileInfo(path).fileName());
        importErrorMessage_.reset();
        // If loading started a split that is still running, the cues are not final yet. The file
        // and its two counts are then stored for the isSplittingChanged handler, and the old
        // notice is removed meanwhile. Otherwise the notice can be made at once.
        if (split_->isSplitting()) {
            importNotice_.reset();
            noticeAfterSplit_ = PendingNotice{file, reading.skippedBlocks, reading.endsBeforeStart};
        } else {
            noticeImported(file, reading.skippedBlocks, reading.endsBeforeStart);
        }
    } catch (const SubtitleFileReadError &error) {
        // Reading and parsing come before loadSRTText(), so a failure in either leaves the current
        // document in place. The notice is cleared because the message now concerns a different
        // file.
        importErrorMessage_ = localizedMessageFormat("导入失败：%1$@", {error.description()});
        importNotice_.reset();
    } catch (const SRTParseError &error) {
        importErrorMessage_ = localizedMessageFormat("导入失败：%1$@", {error.description()});
        importNotice_.reset();
    }
    showMessages();
}

void SubtitleImportGenerateBar::noticeImported(const SubtitleFileText &file, qsizetype skippedBlocks,
                                               qsizetype endsBeforeStart)
{
    // The texts are gathered in document order from the cues as they stand now, so this must not
    // run while a split is in progress.
    QStringList cueTexts;
    for (const SubtitleCue &cue : state_->cues())
        cueTexts << cue.text;
    importNotice_ = file.noticeMessage(cueTexts, skippedBlocks, endsBeforeStart);
}

void SubtitleImportGenerateBar::generate()
{
    // The question is asked before recognition starts, so applySegments() can load the result
    // later without asking again.
    if (!state_ || !mayReplace(localized("替换当前字幕？"), localized("替换")))
        return;
    if (!usesSibling()) {
        // One local sheet at a time: a second request while it exists leaves the running one
        // alone.
        if (localSheet_)
            return;
        LocalTranscribeSheet::Dependencies dependencies =
            services_.localSheet ? services_.localSheet() : LocalTranscribeSheet::Dependencies::standard();
        // The closing callback goes through localSheet_ because the pointer to the new sheet does
        // not exist yet when the lambda is made. It hides the sheet at once but defers deletion,
        // since the call may come from the sheet's own code.
        auto *sheet = new LocalTranscribeSheet(
            item_.url.toLocalFile(), [this](const Segments &segments) { applySegments(segments); },
            [this] {
                if (localSheet_) {
                    localSheet_->hide();
                    localSheet_->deleteLater();
                }
            },
            std::move(dependencies), window());
        sheet->setObjectName(QStringLiteral("localTranscribeSheet"));
        localSheet_ = sheet;
        sheet->show();
        return;
    }
    // The previous run is released first, so there is one current client and one sheet for it.
    dropSiblingRun();
    TesselWhisperClient *client =
        services_.makeSiblingClient ? services_.makeSiblingClient() : new TesselWhisperClient();
    // The factory returns a plain pointer; making the bar its parent gives the client an owner
    // even if the run is never finished.
    client->setParent(this);
    siblingClient_ = client;
    // The sheet is opened before the check starts, so that the answer finds a sheet whose content
    // it can replace.
    openSiblingSheet(TesselWhisperSheet::Checking{});
    connect(client, &TesselWhisperClient::capabilityChecked, this,
            [this, client](TesselWhisperClient::CapabilityOutcome outcome) {
                // The flag is cleared before the answer is handled, because handling it may start
                // a transcription that sets the flag again. In the reverse order a running
                // transcription would be marked as finished, and retire() would delete its client
                // too early.
                client->setProperty(jobRunning, false);
                capabilityChecked(client, int(outcome));
            });
    // Set before the call, so that an answer arriving during the call still ends with the flag
    // false.
    client->setProperty(jobRunning, true);
    client->checkCapability();
}

void SubtitleImportGenerateBar::clear()
{
    if (!state_ || !mayReplace(localized("清空当前字幕？"), localized("清空")))
        return;
    // A notice still waiting for a split belongs to the material being cleared, so it goes before
    // reset() can change the splitting state.
    noticeAfterSplit_.reset();
    state_->reset();
    importNotice_.reset();
    showMessages();
}

void SubtitleImportGenerateBar::showStyle()
{
    // The QPointer becomes null when the popover is destroyed, so this test keeps a second one
    // from opening over the first.
    if (!state_ || stylePopover_)
        return;
    auto *popover = new SubtitleStylePopover(*burnStyle_, this);
    stylePopover_ = popover;
    popover->presentBelow(styleButton_);
}

// Statistics come from the translation run and are saved by SubtitleStatsCSV; the other formats
// are first turned into text, then given a location and written. Both paths end by replacing the
// messages of the previous export.
void SubtitleImportGenerateBar::exportEntry(const SubtitleFileExport::Entry &entry)
{
    if (!state_)
        return;
    const QString proposed = SubtitleFileExport::proposedName(fileName(), entry);
    if (entry.format == SubtitleFileExport::Format::statistics) {
        if (state_->cues().isEmpty())
            return;
        // Without metadata the duration is passed on as unknown instead of as zero.
        const std::optional<double> duration =
            item_.metadata ? std::optional<double>(item_.metadata->duration) : std::nullopt;
        PromptsSaveLocation chooser(prompts(), videoFolder());
        // The result is an optional message, so assigning it directly also clears the failure of
        // an earlier export when there is nothing to report.
        exportErrorMessage_ =
            SubtitleStatsCSV::save({translation_->statisticsRow(fileName(), duration)}, proposed, chooser);
        exportNotice_.reset();
        showMessages();
        return;
    }
    const SubtitleFileExport::Made made = SubtitleFileExport::make(*state_, entry);
    if (made.refusal) {
        // Said before a location is asked for: there is nothing to save.
        exportErrorMessage_ = made.refusal;
        exportNotice_.reset();
        showMessages();
        return;
    }
    const std::optional<QUrl> location = prompts().saveFile(localized("选择字幕文件的保存位置"), proposed, videoFolder());
    // A cancelled dialog or a location that is not a local file ends the export without touching
    // the messages.
    if (!location || !location->isLocalFile())
        return;
    // The dialog asked before it let an existing file be picked: that file,
    // and only that one, may be replaced.
    const QString path = location->toLocalFile();
    // The write returns a message on failure and nothing on success, so the body of this condition
    // is the failure branch.
    if (const std::optional<LocalizedMessage> failure =
            writeTextFileAtomically(path, *made.text, OutputCommit::chosenInSaveDialog(path))) {
        exportErrorMessage_ = localizedMessageFormat("导出失败：%1$@", {*failure});
        exportNotice_.reset();
    } else {
        // The document is told of the export only on this branch, so a failed write does not count
        // as one. A shortfall is shown as a notice although the file was written.
        exportErrorMessage_.reset();
        exportNotice_ = made.shortfall;
        // The file holds the texts of its mode as they are now.
        state_->noteExported(QUuid::createUuid(), entry.mode);
    }
    showMessages();
}

void SubtitleImportGenerateBar::applySegments(const Segments &segments)
{
    if (!state_)
        return;
    // Start, end and text are copied into the document's own type, so the loading code does not
    // depend on the sibling contract, whose segment type the local sheet uses as well.
    TimedTexts texts;
    texts.reserve(segments.size());
    for (const TesselWhisperContract::Segment &segment : segments)
        texts << TimedText{segment.start, segment.end, segment.text};
    SettingsStore &defaults = services_.defaults ? *services_.defaults : app_.defaults();
    // Cleared ahead of the load for the same reason as in importSRT(): a split caused by the new
    // segments must not bring up the notice of an older file.
    noticeAfterSplit_.reset();
    state_->loadRawSegments(texts, fileName(), storedRecognitionSegmentation(defaults));
    // The notice spoke of a file that is no longer the document.
    importNotice_.reset();
    showMessages();
}

// --- the sibling application's run ----------------------------------------------

void SubtitleImportGenerateBar::openSiblingSheet(TesselWhisperSheet::Content content)
{
    // The actions look up siblingClient_ when they are triggered instead of capturing a client.
    // Dismissing gives up the sheet and the client, whereas cancelling asks the job to stop and
    // leaves both in place.
    TesselWhisperSheet::Actions actions;
    actions.dismiss = [this] { dropSiblingRun(); };
    actions.cancel = [this] {
        if (siblingClient_)
            siblingClient_->cancel();
    };
    actions.start = [this](const TranscribeChoice &choice) {
        if (siblingClient_)
            startSiblingTranscription(siblingClient_, choice);
    };
    auto *sheet = new TesselWhisperSheet(std::move(content), std::move(actions),
                                         services_.siblingSheet.value_or(TesselWhisperSheet::Environment::standard()),
                                         window());
    sheet->setObjectName(QStringLiteral("siblingSheet"));
    siblingSheet_ = sheet;
    sheet->show();
}

void SubtitleImportGenerateBar::setSiblingContent(TesselWhisperSheet::Content content)
{
    // The sheet may have been closed in the meantime; the new content is then dropped.
    if (siblingSheet_)
        siblingSheet_->setContent(std::move(content));
}

void SubtitleImportGenerateBar::capabilityChecked(TesselWhisperClient *client, int outcome)
{
    // An answer for a run that was closed or replaced meanwhile.
    if (siblingClient_ != client)
        return;
    // The outcome travels as an int because the header only forward-declares the client, and a
    // nested enum cannot be named through a forward declaration.
    const auto result = TesselWhisperClient::CapabilityOutcome(outcome);
    if (result != TesselWhisperClient::CapabilityOutcome::ok) {
        setSiblingContent(TesselWhisperSheet::Guidance{result});
        return;
    }
    // With options the run pauses until the sheet's start action delivers a choice. Without them
    // there is nothing to choose, and transcription starts straight away with no choice.
    if (const std::optional<TranscribeOptions> &options = client->transcribeOptions())
        setSiblingContent(TesselWhisperSheet::Options{*options});
    else
        startSiblingTranscription(client, std::nullopt);
}

void SubtitleImportGenerateBar::startSiblingTranscription(TesselWhisperClient *client,
                                                          const std::optional<TranscribeChoice> &choice)
{
    setSiblingContent(TesselWhisperSheet::Progress{client});
    // Connected for each start and removed after one signal, so a client that is started again
    // does not load its segments twice.
    connect(client, &TesselWhisperClient::transcriptionEnded, this,
            [this, client] {
                client->setProperty(jobRunning, false);
                siblingTranscriptionEnded(client);
            },
            Qt::SingleShotConnection);
    client->setProperty(jobRunning, true);
    client->transcribe(item_.url.toLocalFile(), choice);
}

void SubtitleImportGenerateBar::siblingTranscriptionEnded(TesselWhisperClient *client)
{
    // A replaced client or an ending other than success leaves the document as it is.
    if (siblingClient_ != client || client->phase().kind != TesselWhisperPhase::Kind::succeeded)
        return;
    applySegments(client->segments());
}

void SubtitleImportGenerateBar::dropSiblingRun()
{
    if (siblingSheet_) {
        TesselWhisperSheet *sheet = siblingSheet_;
        // Both members are cleared before their objects are let go. If hiding the sheet triggers
        // its dismiss action, the nested call finds no sheet, and a late answer no longer matches
        // siblingClient_.
        siblingSheet_ = nullptr;
        sheet->hide();
        sheet->deleteLater();
    }
    TesselWhisperClient *client = siblingClient_;
    siblingClient_ = nullptr;
    retire(client);
}

void SubtitleImportGenerateBar::retire(TesselWhisperClient *client)
{
    if (!client)
        return;
    // Closing the sheet does not stop the sibling's job; the client only
    // stops waiting for it, and goes once its own thread has reported back
    // (its destructor would otherwise wait for that thread).
    client->abandonWait();
    // An idle client can go at once. For example, closing the sheet while options are shown finds
    // the flag false, but closing it during the check finds it true and the client stays until
    // capabilityChecked.
    if (!client->property(jobRunning).toBool()) {
        client->deleteLater();
        return;
    }
    // The flag does not tell which of the two jobs is running, so either signal may trigger the
    // deletion.
    connect(client, &TesselWhisperClient::capabilityChecked, client, &QObject::deleteLater);
    connect(client, &TesselWhisperClient::transcriptionEnded, client, &QObject::deleteLater);
}
