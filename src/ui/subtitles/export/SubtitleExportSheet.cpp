/*
 * Builds the export dialog and turns its choices into a queued transcode job. Control flow is a
 * loop: a control writes the panel state or the document, their change signals call refresh, and
 * refresh sets what every row shows, so the widgets hold no settings of their own. Starting an
 * export checks the bitrates and texts, asks for a destination, builds either an edit plan with
 * burned subtitles or a soft subtitle plan, and records the job with the document and the cut
 * before queueing it. The outcome goes back into the panel state, which makes refresh swap the
 * start button for the result row.
 */
#include "ui/subtitles/export/SubtitleExportSheet.h"

#include "app/DesktopServices.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/OutputCommit.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/export/CompositionBuildError.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/common/StreamingSetting.h"
#include "transcode/queue/TranscodeJob.h"
#include "transcode/common/TranscodeOperation.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/export/SubtitleExportOptions.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "workspace/EditState.h"
#include "transcode/queue/JobOutputFollow.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The column's 20 pixel margins leave 380 of this for a row, so a wider control would not fit.
// refresh passes the width to fitHeight each time the visible rows may have changed.
constexpr int sheetWidth = 420;
using Resolution = SubtitlePanelState::ExportResolution;
using BitrateMode = SubtitlePanelState::BitrateMode;

// The label is created without a parent; it belongs to whichever widget's layout it is then added
// to.
QLabel *text(const QString &content, qreal points, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(content);
    // Some labels show file names, and a name such as "<b>a</b>.mp4" has to appear literally
    // instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(viewstyle::systemFont(points, weight));
    viewstyle::setTextColor(label, color);
    return label;
}

// A caption over its control, as every option row is laid out.
QWidget *optionRow(const QString &caption, QWidget *control, QLabel *hint = nullptr)
{
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(text(caption, 11.5, ThemePalette::current().textSecondary));
    column->addWidget(control, 0, Qt::AlignLeft);
    if (hint)
        column->addWidget(hint);
    return row;
}

// Object names are given by position, so segmentNames must follow the order of titles and must not
// be longer than it.
SegmentedControl *choice(const QStringList &titles, int width, const char *name, const QStringList &segmentNames)
{
    auto *control = new SegmentedControl(titles, width);
    control->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < segmentNames.size(); ++i)
        control->segment(i)->setObjectName(segmentNames[i]);
    return control;
}

// A borderless text button in the accent or a quiet colour.
QPushButton *linkButton(const QString &title, const QColor &color, QFont::Weight weight, const char *name)
{
    auto *button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a bitrate
    // field would then click one of them. The close and start buttons switch it off for the same
    // reason.
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(viewstyle::systemFont(11.5, weight));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 2px 4px; }")
                              .arg(viewstyle::rgbaText(color)));
    return button;
}

// The position in these two lists is the segment index: the controls are built from them, a click
// looks its value up by index, and refresh finds the index by value. The object names written out
// by hand below have to keep the same order.
const QList<Resolution> resolutions = SubtitlePanelState::allExportResolutions();
const QList<BitrateMode> bitrateModes = SubtitlePanelState::allBitrateModes();

} // namespace

// The state objects are held as QPointers, so one that is destroyed while the sheet is open reads
// as null instead of dangling; methods test them before use. The mode, container and resolution
// controls are connected only after all widgets exist, because the first signal may lead to
// refresh, which touches every one of them.
SubtitleExportSheet::SubtitleExportSheet(SubtitlePanelState &options, MediaItem item, SubtitleState &document,
                                         SubtitleBurnStyle &burnStyle, EditState *edit, Services services,
                                         QWidget *parent)
    : QDialog(parent), options_(&options), item_(std::move(item)), document_(&document), burnStyle_(&burnStyle),
      edit_(edit),
      services_(std::move(services))
{
    const ThemePalette &palette = ThemePalette::current();
    setObjectName(QStringLiteral("subtitleExportSheet"));
    setWindowTitle(localized("压制并导出"));
    // The sheet must therefore be created with new, and code that continues after a nested event
    // loop has to check that the sheet still exists, as startExport does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    viewstyle::setBackground(this, palette.panel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    // 1. Header: close, title.
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("exportCloseButton"));
    close->setAutoDefault(false);
    close->setFixedSize(20, 20);
    close->setToolTip(localized("关闭"));
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(SymbolIcon::icon(QStringLiteral("xmark"), palette.textSecondary, 9.5));
    close->setIconSize(QSize(10, 10));
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; }")
                             .arg(viewstyle::rgbaText(palette.control)));
    // done() both emits finished, which clears the queued result, and deletes the sheet through
    // WA_DeleteOnClose. Merely hiding it would do neither.
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    header->addWidget(close);
    QLabel *title = text(localized("压制并导出"), 13, palette.textPrimary, QFont::DemiBold);
    title->setObjectName(QStringLiteral("exportSheetTitle"));
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    // Which file goes out, so a sheet is never taken for another file's.
    // A long name is shortened, never widening the sheet; the whole name is its tooltip.
    const QString name = QFileInfo(item_.url.toLocalFile()).fileName();
    auto *fileName = new ElidedLabel(name, this, Qt::ElideMiddle);
    fileName->setObjectName(QStringLiteral("exportSheetFileName"));
    fileName->setFont(viewstyle::systemFont(11));
    fileName->setTextColor(palette.textSecondary);
    fileName->setToolTip(name);
    // Ignored makes the layout disregard the label's own width hint, so the name is elided to the
    // width the sheet has.
    fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(fileName);

    // The output mode, which no other control of the panel sets.
    outputMode_ = choice({localized("烧录"), localized("软字幕")}, 160, "exportOutputMode",
                         {QStringLiteral("exportOutputBurn"), QStringLiteral("exportOutputSoft")});
    column->addWidget(outputMode_, 0, Qt::AlignLeft);

    // 2. Container.
    QStringList containerTitles;
    QStringList containerNames;
    // Every container gets a segment, even one the current mode cannot use. refresh only hides
    // such segments, which keeps a segment's index equal to its position in containers(). For
    // "mp4" the title is "MP4" and the object name "exportContainerMP4".
    for (const QString &extension : SubtitlePanelState::containers()) {
        containerTitles << extension.toUpper();
        containerNames << QStringLiteral("exportContainer") + extension.toUpper();
    }
    container_ = choice(containerTitles, 160, "exportContainer", containerNames);
    column->addWidget(optionRow(localized("容器格式"), container_));

    // 3. Resolution.
    QStringList resolutionTitles;
    for (Resolution resolution : resolutions)
        resolutionTitles << SubtitlePanelState::title(resolution);
    resolution_ = choice(resolutionTitles, 320, "exportResolution",
                         {QStringLiteral("exportResolutionOriginal"), QStringLiteral("exportResolution1080"),
                          QStringLiteral("exportResolution720"), QStringLiteral("exportResolution480")});
    QLabel *resolutionHint = text(localized("源视频低于所选分辨率时，按原分辨率导出"), 10.5, palette.textQuaternary);
    resolutionHint->setWordWrap(true);
    resolutionRow_ = optionRow(localized("分辨率"), resolution_, resolutionHint);
    resolutionRow_->setObjectName(QStringLiteral("exportResolutionRow"));
    column->addWidget(resolutionRow_);

    // 4, 5. Bitrates.
    videoBitrateRow_ = buildBitrateRow(true);
    videoBitrateRow_->setObjectName(QStringLiteral("exportVideoBitrateRow"));
    column->addWidget(videoBitrateRow_);
    audioBitrateRow_ = buildBitrateRow(false);
    audioBitrateRow_->setObjectName(QStringLiteral("exportAudioBitrateRow"));
    column->addWidget(audioBitrateRow_);

    // 6. The cut joins the burn.
    notice_ = text(localized("当前文件的剪辑改动会跟字幕烧录合并到同一次导出"), 10.5, palette.textQuaternary);
    notice_->setObjectName(QStringLiteral("exportCutMergeNotice"));
    notice_->setWordWrap(true);
    column->addWidget(notice_);
    // refresh casts each row's graphics effect to QGraphicsOpacityEffect without a check, so these
    // three rows must keep this effect. The row owns it and deletes it.
    for (QWidget *row : {resolutionRow_, videoBitrateRow_, audioBitrateRow_})
        row->setGraphicsEffect(new QGraphicsOpacityEffect(row));
    // The soft track instead: what the disabled rows above do not do.
    copyNotice_ = text(localized("软字幕会原样复制视频：不应用剪辑，分辨率和画质不变"), 10.5,
                       palette.textSecondary);
    copyNotice_->setObjectName(QStringLiteral("exportSoftCopyNotice"));
    copyNotice_->setWordWrap(true);
    column->addWidget(copyNotice_);

    // 7. Divider.
    column->addWidget(viewstyle::divider(palette.separator));

    // 8. Start, or what was queued.
    startRow_ = new QWidget;
    auto *startLayout = new QHBoxLayout(startRow_);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addStretch(1);
    auto *start = new QPushButton(localized("开始压制并导出"));
    start->setObjectName(QStringLiteral("exportStartButton"));
    start->setAutoDefault(false);
    start->setCursor(Qt::PointingHandCursor);
    start->setFont(viewstyle::systemFont(12.5, QFont::DemiBold));
    start->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                        " padding: 8px 20px; }")
                             .arg(viewstyle::rgbaText(palette.accent)));
    connect(start, &QPushButton::clicked, this, &SubtitleExportSheet::startExport);
    startLayout->addWidget(start);
    column->addWidget(startRow_);

    // The file name can be long and the buttons' Linux wording is: the
    // message takes its own line above them.
    resultRow_ = new QWidget;
    resultRow_->setObjectName(QStringLiteral("exportResultRow"));
    auto *resultColumn = new QVBoxLayout(resultRow_);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(6);
    auto *messageLine = new QHBoxLayout;
    messageLine->setSpacing(8);
    auto *check = new QLabel;
    check->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), palette.success, 13, devicePixelRatioF()));
    messageLine->addWidget(check, 0, Qt::AlignTop);
    resultText_ = text(QString(), 12, palette.success, QFont::DemiBold);
    resultText_->setObjectName(QStringLiteral("exportResultMessage"));
    resultText_->setWordWrap(true);
    messageLine->addWidget(resultText_, 1);
    resultColumn->addLayout(messageLine);
    auto *buttonLine = new QHBoxLayout;
    buttonLine->setSpacing(8);
    buttonLine->addStretch(1);
    QPushButton *showQueue = linkButton(localized("查看队列"), palette.accent, QFont::DemiBold, "exportShowQueueButton");
    connect(showQueue, &QPushButton::clicked, this, &SubtitleExportSheet::showQueueFromExport);
    buttonLine->addWidget(showQueue);
    revealButton_ = linkButton(localized("在文件管理器中显示"), palette.accent, QFont::DemiBold, "exportRevealButton");
    connect(revealButton_, &QPushButton::clicked, this, &SubtitleExportSheet::revealExported);
    buttonLine->addWidget(revealButton_);
    QPushButton *finish = linkButton(localized("完成"), palette.textSecondary, QFont::Normal, "exportDoneButton");
    connect(finish, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    buttonLine->addWidget(finish);
    resultColumn->addLayout(buttonLine);
    column->addWidget(resultRow_);

    // The choices write the panel state; the state, the document and the cut
    // write back what shows.
    connect(outputMode_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (document_)
            document_->setOutputMode(index == 0 ? SubtitleOutputMode::burn : SubtitleOutputMode::softSubtitle);
    });
    connect(container_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (options_)
            options_->setContainer(SubtitlePanelState::containers().value(index));
    });
    connect(resolution_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (options_)
            options_->setResolutionOption(resolutions.value(index));
    });
    // Both objects outlive the sheet, and having the sheet as receiver ends the connections when
    // it is destroyed. One slot serves all the signals, since a change in one place can affect
    // several rows; switching the mode, for instance, changes the containers, the faded rows and
    // the notices.
    connect(&options, &SubtitlePanelState::changed, this, &SubtitleExportSheet::refresh);
    connect(&document, &SubtitleState::outputModeChanged, this, &SubtitleExportSheet::refresh);
    // The cut is optional. Its signals matter only for the merge notice, which depends on whether
    // there are edits.
    if (edit) {
        connect(edit, &EditState::segmentsChanged, this, &SubtitleExportSheet::refresh);
        connect(edit, &EditState::mutedChanged, this, &SubtitleExportSheet::refresh);
        connect(edit, &EditState::volumeChanged, this, &SubtitleExportSheet::refresh);
    }
    // However it closes, the next opening starts from the start button.
    connect(this, &QDialog::finished, this, [this] {
        if (options_) {
            options_->setEnqueuedMessage(std::nullopt);
            options_->setLastExportedURL(std::nullopt);
        }
    });
    // The first pass fills the controls from the stored choices and hides the rows that do not
    // apply. It can also change the stored container when the current mode does not offer it.
    refresh();
}

SubtitleExportSheet::~SubtitleExportSheet() = default;

// Builds the row for one stream and stores its widgets in that stream's members, which refresh
// reads later. The flag picks the members, the object name prefix and the setters, so both rows
// behave alike. Whether the number field and the refusal show is left to refresh.
QWidget *SubtitleExportSheet::buildBitrateRow(bool video)
{
    const ThemePalette &palette = ThemePalette::current();
    const QString prefix = video ? QStringLiteral("exportVideoBitrate") : QStringLiteral("exportAudioBitrate");
    QStringList titles;
    for (BitrateMode mode : bitrateModes)
        titles << SubtitlePanelState::title(mode);
    auto *modes = new SegmentedControl(titles, 220);
    modes->setObjectName(prefix + QStringLiteral("Mode"));
    // The names are listed as default, original, custom and applied by position, so they rely on
    // allBitrateModes() having that order and at least three entries.
    const QStringList names{prefix + QStringLiteral("Default"), prefix + QStringLiteral("Original"),
                            prefix + QStringLiteral("Custom")};
    for (int i = 0; i < names.size(); ++i)
        modes->segment(i)->setObjectName(names[i]);

    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(modes, 0, Qt::AlignVCenter);
    auto *custom = new QWidget;
    auto *customLine = new QHBoxLayout(custom);
    customLine->setContentsMargins(0, 0, 0, 0);
    customLine->setSpacing(4);
    QLineEdit *field = SheetParts::roundedField(localized("数字"), prefix + QStringLiteral("Field"));
    field->setFixedWidth(64);
    customLine->addWidget(field);
    QLabel *unit = text(QStringLiteral("kbps"), 11, palette.textTertiary);
    unit->setObjectName(prefix + QStringLiteral("Unit"));
    customLine->addWidget(unit);
    line->addWidget(custom, 0, Qt::AlignVCenter);
    line->addStretch(1);

    QLabel *refusal = text(QString(), 10.5, palette.danger);
    refusal->setObjectName(prefix + QStringLiteral("Refusal"));
    refusal->setTextFormat(Qt::PlainText);
    refusal->setWordWrap(true);
    refusal->hide();

    (video ? videoMode_ : audioMode_) = modes;
    (video ? videoCustom_ : audioCustom_) = custom;
    (video ? videoField_ : audioField_) = field;
    (video ? videoRefusal_ : audioRefusal_) = refusal;
    connect(modes, &SegmentedControl::currentIndexChanged, this, [this, video](int index) {
        if (!options_)
            return;
        if (video)
            options_->setVideoBitrateMode(bitrateModes.value(index));
        else
            options_->setAudioBitrateMode(bitrateModes.value(index));
    });
    // textEdited fires only for the user's typing, not for setText. When refresh writes the stored
    // text into the field, it is therefore not sent back to the state as a new edit. The text is
    // stored as typed; it is judged later by bitrateRefusal.
    connect(field, &QLineEdit::textEdited, this, [this, video](const QString &typed) {
        if (!options_)
            return;
        if (video)
            options_->setCustomVideoBitrateKbps(typed);
        else
            options_->setCustomAudioBitrateKbps(typed);
    });
    // "视频码率" is the sheet's own; the audio row's title is ours.
    return optionRow(video ? localized("视频码率") : localized("音频码率"), controls, refusal);
}

// Rebuilds everything visible from the state, so it can run any number of times and after any
// change. Without the options or the document there is nothing to show, and the widgets stay as
// they are.
void SubtitleExportSheet::refresh()
{
    if (!options_ || !document_)
        return;
    const SubtitlePanelState &options = *options_;
    outputMode_->setCurrentIndex(document_->outputMode() == SubtitleOutputMode::burn ? 0 : 1);
    // Only the containers that hold what this export writes are offered;
    // a choice made for another mode or file moves to the first of them.
    const QStringList offered =
        SubtitlePanelState::offeredContainers(document_->outputMode() == SubtitleOutputMode::burn, item_.metadata);
    // The segments are looked up by their index in the full container list, not in the offered
    // one, because hidden segments keep their places.
    for (int index = 0; index < SubtitlePanelState::containers().size(); ++index)
        container_->segment(index)->setVisible(offered.contains(SubtitlePanelState::containers().at(index)));
    // Changing the container signals the panel state's change, which runs refresh again with a
    // container that is offered. This pass stops so that it does not go on with the old choice.
    // The offered list must not be empty, as first() needs an element.
    if (!offered.contains(options.container())) {
        options_->setContainer(offered.first());
        return;
    }
    container_->setCurrentIndex(int(SubtitlePanelState::containers().indexOf(options.container())));
    resolution_->setCurrentIndex(int(resolutions.indexOf(options.resolutionOption())));
    videoMode_->setCurrentIndex(int(bitrateModes.indexOf(options.videoBitrateMode())));
    audioMode_->setCurrentIndex(int(bitrateModes.indexOf(options.audioBitrateMode())));
    // Typing writes the state, which comes back here: an equal text is left
    // alone so the cursor stays where it is.
    if (videoField_->text() != options.customVideoBitrateKbps())
        videoField_->setText(options.customVideoBitrateKbps());
    if (audioField_->text() != options.customAudioBitrateKbps())
        audioField_->setText(options.customAudioBitrateKbps());
    // Only the field is hidden. The typed number stays in the state, so returning to custom brings
    // it back.
    videoCustom_->setVisible(options.videoBitrateMode() == BitrateMode::custom);
    audioCustom_->setVisible(options.audioBitrateMode() == BitrateMode::custom);
    // The soft track copies the source as it is: size, bitrates and the cut
    // play no part, so they cannot be set and no refusal of theirs shows.
    // The rows draw their own colours, so a disabled one is also faded to
    // be seen as such.
    const bool burn = document_->outputMode() == SubtitleOutputMode::burn;
    for (QWidget *row : {resolutionRow_, videoBitrateRow_, audioBitrateRow_}) {
        row->setEnabled(burn);
        static_cast<QGraphicsOpacityEffect *>(row->graphicsEffect())->setOpacity(burn ? 1.0 : 0.35);
    }
    // The same check runs again in startExport, so the message under the field and the one that
    // stops the export agree. An empty field in custom mode gives no refusal, because it leaves
    // the bitrate to the encoder.
    for (const bool video : {true, false}) {
        const std::optional<QString> refused = SubtitleExportOptions::bitrateRefusal(
            video, video ? options.videoBitrateMode() : options.audioBitrateMode(),
            video ? options.customVideoBitrateKbps() : options.customAudioBitrateKbps());
        QLabel *label = video ? videoRefusal_ : audioRefusal_;
        label->setText(refused.value_or(QString()));
        label->setVisible(burn && refused.has_value());
    }
    notice_->setVisible(burn && edit_ && edit_->hasEdits());
    copyNotice_->setVisible(!burn);
    // The presence of a message, not its wording, decides between the start row and the result
    // row, so exactly one of the two is set visible.
    const bool queued = options.enqueuedMessage().has_value();
    startRow_->setVisible(!queued);
    resultRow_->setVisible(queued);
    resultText_->setText(options.enqueuedMessage().value_or(LocalizedMessage()).text());
    revealButton_->setVisible(queued && options.lastExportedURL().has_value());
    // These come last because the height to fit depends on which rows and messages were shown or
    // hidden above.
    SheetParts::outline(this);
    SheetParts::fitHeight(this, sheetWidth);
}

// Creates the dialogs on first use when none were supplied and keeps them in services_, so later
// calls get the same object. The parent is given as a function that returns this sheet, which
// places the dialogs over it.
Prompts &SubtitleExportSheet::prompts()
{
    if (!services_.prompts)
        services_.prompts = std::make_shared<DialogPrompts>([this]() -> QWidget * { return this; });
    return *services_.prompts;
}


// Only the last extension is dropped. With the untranslated suffix, "clip.part1.mov" burned into
// "mp4" becomes "clip.part1_字幕烧录.mp4".
QString SubtitleExportSheet::proposedName(const QUrl &source, bool burn, const QString &container)
{
    const QString base = QFileInfo(source.path()).completeBaseName();
    return base + (burn ? localized("_字幕烧录") : localized("_软字幕")) + QLatin1Char('.') + container;
}

// The order is deliberate: checks that need no answer come first, then the save dialog, then the
// checks on the chosen path and the cut, and only then is anything recorded or queued. Each early
// return leaves the document, the cut, the queue and the previous result untouched.
void SubtitleExportSheet::startExport()
{
    // Without a queue or any cue there is nothing to export, and the call ends without a message.
    if (!document_ || !options_ || !services_.queue || document_->cues().isEmpty())
        return;
    // Everything is read now; a later change of the options leaves the job alone.
    const bool burn = document_->outputMode() == SubtitleOutputMode::burn;
    // A bitrate the encoder would not take is refused before anything is
    // asked or queued; the soft track does not encode, so it never asks.
    if (burn) {
        // Video is checked before audio and the first refusal ends the export, so the user sees
        // one message at a time even when both numbers are out of range.
        for (const bool video : {true, false}) {
            const std::optional<QString> refused = SubtitleExportOptions::bitrateRefusal(
                video, video ? options_->videoBitrateMode() : options_->audioBitrateMode(),
                video ? options_->customVideoBitrateKbps() : options_->customAudioBitrateKbps());
            if (refused) {
                prompts().notice(localized("现在还不能导出"), *refused);
                return;
            }
        }
    }
    // The texts the video will show, read now like everything else.
    const SubtitleExportCues exported = burnStyle_->exportCues(document_->bilingualDisplayMode());
    // A refusal stops the export here. A shortfall, asked for after queueing, does not stop it and
    // is only added to the result message.
    if (const std::optional<LocalizedMessage> refused = exported.refusal(SubtitleExportKind::video)) {
        prompts().notice(localized("现在还不能导出"), refused->text());
        return;
    }
    // Read once before the dialog and used for both the proposed extension and the operation, so a
    // container changed meanwhile cannot make the two differ.
    const QString container = options_->container();
    const QString kind = burn ? localized("字幕已烧录进画面") : localized("视频已内嵌软字幕");
    // This guard has to be a local variable. If the sheet is deleted while the dialog is open, its
    // members can no longer be read, which is also why self is the first thing tested afterwards.
    QPointer<SubtitleExportSheet> self(this);
    const std::optional<QUrl> destination =
        prompts().saveFile(localizedFormat("选择导出视频的保存位置（%1$@）", {kind}),
                           proposedName(item_.url, burn, container),
                           QUrl::fromLocalFile(QFileInfo(item_.url.toLocalFile()).absolutePath()));
    // The dialog asked before it let an existing file be picked: that file,
    // and only that one, may be replaced.
    const std::optional<OutputCommit::Replaceable> chosen =
        destination && destination->isLocalFile() ? OutputCommit::chosenInSaveDialog(destination->toLocalFile())
                                                  : std::nullopt;
    // The dialog ran its own event loop: the sheet or the document may be gone.
    if (!self || !document_ || !options_ || !destination || !destination->isLocalFile())
        return;
    // Refused here, before anything is queued, rather than by the job later.
    if (OutputLocations::refersToSameFile(*destination, item_.url)) {
        prompts().notice(localized("不能覆盖源文件"), localized("输出路径不能和源文件相同，请选择另一个位置或文件名"));
        return;
    }

    TranscodeOperation operation;
    if (burn) {
        if (!edit_) {
            prompts().notice(localized("现在还不能导出"), localized("正在读取文件信息…"));
            return;
        }
        // The edit plan is the base of a burn, and the subtitles are attached to it as one part.
        // Cutting and burning therefore happen in a single job instead of one after the other.
        EditExportPlan plan = edit_->makeExportPlan();
        // A cut that keeps nothing could only fail in the queue.
        if (plan.keptRanges.isEmpty()) {
            prompts().notice(localized("现在还不能导出"), CompositionBuildError::emptyResult().errorDescription());
            return;
        }
        SubtitleBurnPlan subtitles = burnStyle_->makeBurnPlan();
        // An empty height, from the original resolution, keeps the source's size.
        subtitles.targetHeight = SubtitleExportOptions::targetHeight(options_->resolutionOption());
        subtitles.videoBitrate =
            SubtitleExportOptions::bitrateOption(options_->videoBitrateMode(), options_->customVideoBitrateKbps());
        subtitles.audioBitrate =
            SubtitleExportOptions::bitrateOption(options_->audioBitrateMode(), options_->customAudioBitrateKbps());
        plan.subtitleBurn = subtitles;
        operation = TranscodeOperation::edit(plan, container);
    } else {
        // The soft plan carries only the cues and the marked indices. It has no place for the cut,
        // the size or the bitrates, in line with the rows that refresh disables in this mode.
        SubtitleSoftPlan plan;
        plan.cues = exported.cues;
        plan.markedIndices = document_->markedCueIndices();
        operation = TranscodeOperation::subtitle(plan, container);
    }
    // Drops an earlier result first. startExport is public and can be called while the result row
    // of a previous job is still showing.
    options_->setEnqueuedMessage(std::nullopt);
    const bool optimize = services_.defaults ? optimizeForStreamingSetting(*services_.defaults)
                                             : optimizeForStreamingSetting();
    auto job = std::make_shared<TranscodeJob>(item_, *destination, operation, optimize, chosen);
    // The queued video holds the texts it shows and, burned, the file's cut.
    const QUuid exportID = job->id();
    // The export is recorded under the job's id before its output is followed, so that the later
    // setExportHeld calls refer to an export the document already knows.
    document_->noteExported(exportID, document_->bilingualDisplayMode());
    // The callback captures the document and the id but not the sheet, because the job usually
    // finishes after the sheet has closed and been deleted. Following starts before the job is
    // queued, so no change of its output is missed.
    followJobOutput(*job, document_.data(), [document = document_.data(), exportID](bool held) {
        document->setExportHeld(exportID, held);
    });
    // Only a burn contains the cut, so a soft export must not mark the edits as exported. The plan
    // is read back from the operation, as the local one went out of scope with its branch, and it
    // is the very plan the job carries.
    if (burn && edit_) {
        edit_->noteExported(exportID, operation.as<TranscodeOperation::Edit>()->plan);
        followJobOutput(*job, edit_.data(), [edit = edit_.data(), exportID](bool held) {
            edit->setExportHeld(exportID, held);
        });
    }
    // Queued last, once the document and the cut have recorded the job and are following it.
    services_.queue->enqueue(job);
    const LocalizedMessage queuedName = verbatimMessage(QFileInfo(destination->path()).fileName());
    const std::optional<LocalizedMessage> shortfall = exported.shortfall();
    // For "clip.mp4" the untranslated message is "已加入队列：clip.mp4", with the shortfall in brackets
    // after the name when some of the texts could not go out as they are.
    options_->setEnqueuedMessage(shortfall
                                     ? localizedMessageFormat("已加入队列：%1$@（%2$@）", {queuedName, *shortfall})
                                     : localizedMessageFormat("已加入队列：%1$@", {queuedName}));
    // The reveal button needs both the message and this URL, so it appears only once this second
    // value is set.
    options_->setLastExportedURL(*destination);
}

void SubtitleExportSheet::showQueueFromExport()
{
    // Copied first, because done() closes the sheet and sets it to be deleted, and the call below
    // must not depend on its members. Closing before the call also keeps the modal sheet from
    // covering the queue.
    std::function<void()> show = services_.showQueue;
    done(QDialog::Rejected);
    if (show)
        show();
}

void SubtitleExportSheet::revealExported()
{
    if (!options_ || !options_->lastExportedURL() || !services_.desktop)
        return;
    const QUrl file = *options_->lastExportedURL();
    // Checked at each click, not when the job is queued, so the same button opens the folder at
    // first and selects the file once it has been written.
    if (QFileInfo::exists(file.toLocalFile()))
        services_.desktop->revealFiles({file});
    else
        services_.desktop->openFolder(DesktopServices::folderOf(file));
}
