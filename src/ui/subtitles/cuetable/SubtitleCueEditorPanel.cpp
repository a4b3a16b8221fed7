/*
 * Keeps an editable draft of the one selected cue and carries changes both ways between its fields
 * and the document. Signals from the list and the document lead to loadDrafts, which replaces the
 * whole draft when the cue is another one, or to followDocument, which updates only the values
 * that changed. Texts go out with each edit, while times pass through commitTime, which may refuse
 * them. draftCueID_ says whose draft is shown and is checked before a write, and loading_ marks
 * the spans in which the panel itself fills the widgets.
 */
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/SheetParts.h"
#include "ui/widgets/SymbolIcon.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The form is #AARRGGBB, which style sheets accept. The default form of name() would drop the
// alpha of a translucent palette colour.
QString rgba(const QColor &colour) { return colour.name(QColor::HexArgb); }

QLineEdit *timeField(const QString &help, QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(QStringLiteral("00:00:00,000"));
    field->setToolTip(help);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(11);
    field->setFont(font);
    // The %4 border applies only while the field's dynamic property "refused" is true;
    // showRefusals sets that property.
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; "
                                        "border-radius: 5px; padding: 3px 6px; }"
                                        "QLineEdit[refused=\"true\"] { border-color: %4; }")
                             .arg(rgba(palette.textTertiary), rgba(palette.well), rgba(palette.border),
                                  rgba(palette.danger)));
    return field;
}

// 92 wide, or as wide as the field's text (at least a whole time of two-digit
// hours) in this system's monospaced font with the padding and frame,
// whichever is wider: a time of a hundred hours or more is never cut.
void fitTimeField(QLineEdit *field)
{
    const QFontMetrics metrics(field->font());
    const int text = std::max(metrics.horizontalAdvance(QStringLiteral("00:00:00,000")),
                              metrics.horizontalAdvance(field->text()));
    // The 6 and the 1 repeat the padding and border in timeField's style sheet, so they must
    // change together. A text 80 wide gives 80 + 12 + 2 + 4 = 98, while one 70 wide gives 88 and
    // the field stays at 92.
    field->setFixedWidth(std::max(92, text + 2 * 6 + 2 * 1 + 4));
}

QLabel *blockLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(10.5);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(ThemePalette::current().textSecondary)));
    return label;
}

QPlainTextEdit *textEditor(const QColor &colour, QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *editor = new QPlainTextEdit(parent);
    QFont font = editor->font();
    font.setPointSizeF(13);
    editor->setFont(font);
    editor->setMinimumHeight(64);
    // Tab moves on to the next field instead of being typed into the subtitle text.
    editor->setTabChangesFocus(true);
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3; "
                                         "border-radius: 8px; padding: 6px; }")
                              .arg(rgba(colour), rgba(palette.well), rgba(palette.border)));
    return editor;
}

// Changes what the widget shows only when it differs, so a cursor in the
// very text being typed stays where it is.
void showDraft(QPlainTextEdit *editor, const QString &text)
{
    if (editor->toPlainText() != text)
        editor->setPlainText(text);
}

void showDraft(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    // From its first digit: the hours are what a clipped time would lose.
    field->setCursorPosition(0);
}

// Puts `text` in the field as the start of its own undo history: what was
// typed before it has been taken or refused, and undoing back into it would
// show a time the cue does not have without saying so.
void settleField(QLineEdit *field, const QString &text)
{
    // setText clears the undo history even when the text is the same, but it also moves the cursor
    // to the end. The position is therefore read first and put back if the text did not change; a
    // different text is shown from its start.
    const bool same = field->text() == text;
    const int cursor = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(same ? cursor : 0);
}

} // namespace

// Builds both pages once and only switches between them afterwards. loadDrafts comes last because
// it fills widgets of both pages and relies on the connections made before it.
SubtitleCueEditorPanel::SubtitleCueEditorPanel(SubtitleState &state, const CueListViewState &list, QWidget *parent)
    : QWidget(parent), state_(&state), list_(&list)
{
    const ThemePalette &palette = ThemePalette::current();
    setObjectName(QStringLiteral("cueEditorPanel"));
    pages_ = new QStackedLayout(this);

    messagePage_ = new QWidget(this);
    auto *messageColumn = new QVBoxLayout(messagePage_);
    messageColumn->setContentsMargins(12, 12, 12, 12);
    messageColumn->setSpacing(6);
    messageColumn->addStretch(1);
    auto *icon = new QLabel(messagePage_);
    icon->setObjectName(QStringLiteral("cueEditorIcon"));
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("text.cursor"), palette.textQuaternary, 20, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    messageColumn->addWidget(icon);
    message_ = new QLabel(messagePage_);
    message_->setObjectName(QStringLiteral("cueEditorMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    QFont messageFont = message_->font();
    messageFont.setPointSizeF(11.5);
    message_->setFont(messageFont);
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(palette.textTertiary)));
    messageColumn->addWidget(message_);
    messageColumn->addStretch(1);
    pages_->addWidget(messagePage_);

    editorPage_ = new QWidget(this);
    auto *column = new QVBoxLayout(editorPage_);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *times = new QHBoxLayout;
    times->setSpacing(6);
    startField_ = timeField(localized("开始时间，回车或点到别处提交"), editorPage_);
    startField_->setObjectName(QStringLiteral("cueStartField"));
    endField_ = timeField(localized("结束时间，回车或点到别处提交"), editorPage_);
    endField_->setObjectName(QStringLiteral("cueEndField"));
    auto *arrow = new QLabel(QStringLiteral("→"), editorPage_);
    QFont arrowFont = arrow->font();
    arrowFont.setPointSizeF(11);
    arrow->setFont(arrowFont);
    arrow->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(palette.textQuaternary)));
    times->addWidget(startField_);
    times->addWidget(arrow);
    times->addWidget(endField_);
    times->addStretch(1);
    column->addLayout(times);
    // The first width is set by hand: the fields are empty and not yet connected, and with no cue
    // selected no text change would follow to set it. Times loaded later are fitted through
    // textChanged.
    fitTimeField(startField_);
    fitTimeField(endField_);
    timeRefusal_ = new QLabel(editorPage_);
    timeRefusal_->setObjectName(QStringLiteral("cueTimeRefusal"));
    timeRefusal_->setTextFormat(Qt::PlainText);
    timeRefusal_->setWordWrap(true);
    QFont refusalFont = timeRefusal_->font();
    refusalFont.setPointSizeF(11);
    timeRefusal_->setFont(refusalFont);
    timeRefusal_->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(palette.danger)));
    // Room for three lines whether or not one shows, so that a refusal
    // appearing moves neither text box under the pointer.
    SheetParts::reserveLines(timeRefusal_, 3);
    column->addWidget(timeRefusal_);

    auto *originalBlock = new QVBoxLayout;
    originalBlock->setSpacing(4);
    originalBlock->addWidget(blockLabel(localized("原文"), editorPage_));
    originalEditor_ = textEditor(palette.textPrimary, editorPage_);
    originalEditor_->setObjectName(QStringLiteral("cueOriginalEditor"));
    originalBlock->addWidget(originalEditor_);
    column->addLayout(originalBlock);

    // The label and the editor share one container, so a cue without a translation hides both with
    // a single call.
    translationBlock_ = new QWidget(editorPage_);
    auto *translation = new QVBoxLayout(translationBlock_);
    translation->setContentsMargins(0, 0, 0, 0);
    translation->setSpacing(4);
    translation->addWidget(blockLabel(localized("译文"), translationBlock_));
    translationEditor_ = textEditor(palette.accent, translationBlock_);
    translationEditor_->setObjectName(QStringLiteral("cueTranslationEditor"));
    translation->addWidget(translationEditor_);
    column->addWidget(translationBlock_);
    column->addStretch(1);
    pages_->addWidget(editorPage_);

    // Return commits its own field only; leaving the panel commits both.
    connect(startField_, &QLineEdit::returnPressed, this, [this] {
        if (draftCueID_)
            commitStart(*draftCueID_);
    });
    connect(endField_, &QLineEdit::returnPressed, this, [this] {
        if (draftCueID_)
            commitEnd(*draftCueID_);
    });
    // A refusal shows while its field holds the text it was about; the field
    // grows with its text, so no part of a time is ever scrolled out of it.
    for (QLineEdit *field : {startField_, endField_}) {
        connect(field, &QLineEdit::textChanged, this, [this, field] {
            fitTimeField(field);
            showRefusals();
        });
    }
    connect(originalEditor_, &QPlainTextEdit::textChanged, this, &SubtitleCueEditorPanel::writeOriginal);
    connect(translationEditor_, &QPlainTextEdit::textChanged, this, &SubtitleCueEditorPanel::writeTranslation);
    // Watched for the whole application, because what matters is whether the focus is anywhere
    // inside the panel. A focus-out from one field would also fire on the way from the start to
    // the end.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });

    connect(&list, &CueListViewState::selectedCueIDsChanged, this, &SubtitleCueEditorPanel::selectionMayHaveChanged);
    connect(&state, &SubtitleState::cuesChanged, this, &SubtitleCueEditorPanel::selectionMayHaveChanged);
    // Changes to other cues are ignored. The index is checked against the list's current size
    // before the cue is read.
    connect(&state, &SubtitleState::cueChanged, this, [this](qsizetype index) {
        if (state_ && draftCueID_ && index >= 0 && index < state_->cues().size()
            && state_->cues().at(index).id == *draftCueID_)
            followDocument();
    });
    loadDrafts();
}

SubtitleCueEditorPanel::~SubtitleCueEditorPanel()
{
    // The flag belongs to the editor: a document outliving it is not left
    // believing someone is typing.
    if (focused_ && state_)
        state_->setEditingText(false);
}

bool SubtitleCueEditorPanel::showsEditor() const { return pages_->currentWidget() == editorPage_; }

// isHidden looks at the block's own flag, whereas isVisible would also be false while the panel
// itself is not on screen.
bool SubtitleCueEditorPanel::showsTranslation() const { return showsEditor() && !translationBlock_->isHidden(); }

// The result points into the document's list, so a change to that list can invalidate it. It
// should not be held across a write.
const SubtitleCue *SubtitleCueEditorPanel::selectedCue() const
{
    if (!state_ || !list_ || list_->selectedCueIDs().size() != 1)
        return nullptr;
    // A selected identifier whose cue no longer exists gives a negative index, and the panel then
    // behaves as if no single cue were selected.
    const qsizetype index = state_->indexOfCue(*list_->selectedCueIDs().cbegin());
    return index >= 0 ? &state_->cues().at(index) : nullptr;
}

// Going from cue A to three selected rows changes the identifier to none, so the drafts are
// reloaded empty. Going from three rows to four leaves it at none, and only the count in the
// message needs refreshing. The same cue still selected keeps its drafts and follows the document.
void SubtitleCueEditorPanel::selectionMayHaveChanged()
{
    const SubtitleCue *cue = selectedCue();
    const std::optional<QUuid> id = cue ? std::optional<QUuid>(cue->id) : std::nullopt;
    if (id != draftCueID_)
        loadDrafts();
    else if (cue)
        followDocument();
    else
        showMessage();
}

void SubtitleCueEditorPanel::loadDrafts()
{
    // Set before anything else: clearing the focus reaches setFocused, which would otherwise
    // commit the typed times, and filling the editors fires textChanged, which would otherwise
    // write the new texts back.
    loading_ = true;
    // No field keeps the focus; a time typed and not committed is dropped.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Does nothing if clearing the focus has already come through focusMoved.
    setFocused(false);
    // setFocused returns early when focused_ is already false, so the document's flag is cleared
    // here in either case.
    if (state_)
        state_->setEditingText(false);

    // Looked up only after the calls above, since they reach into the document.
    const SubtitleCue *cue = selectedCue();
    // Changed before the fields are filled, because each change of a time field runs showRefusals,
    // which compares the selected cue with this identifier.
    draftCueID_ = cue ? std::optional<QUuid>(cue->id) : std::nullopt;
    showDraft(originalEditor_, cue ? cue->text : QString());
    showDraft(translationEditor_, cue ? cue->translatedText.value_or(QString()) : QString());
    showDraft(startField_, cue ? formatSRTTimestamp(cue->start) : QString());
    showDraft(endField_, cue ? formatSRTTimestamp(cue->end) : QString());
    // The braces give an absent reason, not an empty one, so a refusal left from the previous cue
    // is dropped.
    showRefusal(startField_, startRefusal_, {});
    showRefusal(endField_, endRefusal_, {});
    // showDraft skips a field whose text already matches, as when two cues start at the same time,
    // and that field would keep the undo history of the previous cue. Settling both fields starts
    // their histories afresh.
    for (QLineEdit *field : {startField_, endField_})
        settleField(field, field->text());
    // Presence decides, not content: an empty translation still shows its editor, and only an
    // absent one hides it.
    translationBlock_->setHidden(!cue || !cue->translatedText);
    // The baseline for followDocument, which compares the document with these values to find what
    // has changed since.
    seen_ = cue ? *cue : SubtitleCue{};
    if (cue)
        pages_->setCurrentWidget(editorPage_);
    else
        showMessage();
    loading_ = false;
}

// Brings the drafts up to date with the same cue without touching the focus. It does nothing if
// the selection has already moved to another cue, whose drafts loadDrafts has to put in place.
void SubtitleCueEditorPanel::followDocument()
{
    const SubtitleCue *cue = selectedCue();
    if (!cue || cue->id != draftCueID_)
        return;
    // Each draft follows its own value only when that value changed, so a
    // committed start leaves a typed end alone.
    loading_ = true;
    if (cue->text != seen_.text)
        showDraft(originalEditor_, cue->text);
    if (cue->translatedText != seen_.translatedText) {
        showDraft(translationEditor_, cue->translatedText.value_or(QString()));
        translationBlock_->setHidden(!cue->translatedText);
    }
    if (cue->start != seen_.start) {
        // The document's new time replaces whatever the field held, so a refusal about the old
        // text no longer applies.
        showRefusal(startField_, startRefusal_, {});
        settleField(startField_, formatSRTTimestamp(cue->start));
    }
    if (cue->end != seen_.end) {
        showRefusal(endField_, endRefusal_, {});
        settleField(endField_, formatSRTTimestamp(cue->end));
    }
    // Taken only after all the comparisons; any earlier and no value would look changed.
    seen_ = *cue;
    loading_ = false;
    // A start moved past the video's end (an undo, a time shift) says so.
    showRefusals();
}

void SubtitleCueEditorPanel::showMessage()
{
    if (!list_)
        return;
    // Counted as the selection chip counts: the selected rows that show.
    const qsizetype selected = list_->selectedRows().size();
    message_->setText(selected > 0 ? localizedFormat("已选中 %1$@ 条\n单击其中一行可在此编辑", {QString::number(selected)})
                                   : localized("在右侧点选一行字幕开始编辑"));
    pages_->setCurrentWidget(messagePage_);
}

// now is null when no widget of the application has the focus, as after switching to another
// program. That counts as leaving the panel, so typed times are committed then too. The panel is
// not its own ancestor, so only the widgets inside it count.
void SubtitleCueEditorPanel::focusMoved(QWidget *now)
{
    setFocused(now && isAncestorOf(now));
}

void SubtitleCueEditorPanel::setFocused(bool focused)
{
    // Moving between two fields passes true while focused_ is already true and stops here, so the
    // commits below run once for each time the focus leaves.
    if (focused_ == focused)
        return;
    focused_ = focused;
    if (!state_)
        return;
    state_->setEditingText(focused);
    if (!focused && !loading_) {
        if (const SubtitleCue *cue = selectedCue()) {
            // Copied because commitStart may change the document and leave cue dangling. Should
            // that also switch the draft to another cue, commitEnd sees a different identifier and
            // writes nothing.
            const QUuid id = cue->id;
            commitStart(id);
            commitEnd(id);
        }
    }
}

void SubtitleCueEditorPanel::commitStart(const QUuid &cueID)
{
    commitTime(cueID, startField_, startRefusal_, &SubtitleCue::start, &SubtitleState::updateCueStart);
}

void SubtitleCueEditorPanel::commitEnd(const QUuid &cueID)
{
    commitTime(cueID, endField_, endRefusal_, &SubtitleCue::end, &SubtitleState::updateCueEnd);
}

// One routine serves both edges: edge names the member to read, update the document method that
// writes it, and refusal the matching stored refusal. It leaves an unchanged time alone, reads a
// changed one, offers it to the document and then shows either the reason or the time as stored. A
// cue that is gone, or that the drafts do not belong to, is left alone.
void SubtitleCueEditorPanel::commitTime(const QUuid &cueID, QLineEdit *field, std::optional<TimeRefusal> &refusal,
                                        double SubtitleCue::*edge,
                                        std::optional<CueTimeEntryError> (SubtitleState::*update)(const QUuid &,
                                                                                                  double))
{
    if (!state_ || draftCueID_ != cueID)
        return;
    qsizetype index = state_->indexOfCue(cueID);
    if (index < 0)
        return;
    // The time as shown, untouched: nothing to write, no undo step, and a
    // time finer than a millisecond keeps its precision.
    if (field->text() == formatSRTTimestamp(state_->cues().at(index).*edge)) {
        // Typing the cue's present time back in also withdraws an earlier refusal.
        showRefusal(field, refusal, {});
        settleField(field, field->text());
        return;
    }
    const std::variant<double, CueTimeEntryError> entry = readCueTimeEntry(field->text());
    // A text that does not read and a time the document turns down end up in the same variable, so
    // both are reported alike. It stays empty when the time was taken.
    std::optional<CueTimeEntryError> refused;
    if (const CueTimeEntryError *unread = std::get_if<CueTimeEntryError>(&entry))
        refused = *unread;
    else
        refused = (state_->*update)(cueID, std::get<double>(entry));
    if (refused) {
        // The typed text stays for the user to mend, with the reason beside it.
        settleField(field, field->text());
        // Stores the field's text along with the reason, so this must come after the field has its
        // final text.
        showRefusal(field, refusal, refused->localizedDescription());
        return;
    }
    showRefusal(field, refusal, {});
    // The write may have moved or removed the cue, so its index is looked up again before the time
    // is read back.
    index = state_->indexOfCue(cueID);
    // Shows the time the document now holds in the standard form, whatever form it was typed in.
    if (index >= 0)
        settleField(field, formatSRTTimestamp(state_->cues().at(index).*edge));
}

// Replaces the field's refusal, or just clears it when there is no reason, and redraws the line in
// both cases.
void SubtitleCueEditorPanel::showRefusal(QLineEdit *field, std::optional<TimeRefusal> &refusal,
                                         const std::optional<QString> &reason)
{
    refusal.reset();
    if (reason)
        refusal = TimeRefusal{*reason, field->text()};
    showRefusals();
}

// Works everything out afresh from the stored refusals and the current texts, so it can be called
// at any moment. A refusal whose text no longer matches is hidden but kept: typing the refused
// text again brings its reason back.
void SubtitleCueEditorPanel::showRefusals()
{
    QStringList lines;
    for (const auto &[field, refusal] : {std::pair{startField_, &startRefusal_}, std::pair{endField_, &endRefusal_}}) {
        const bool shown = *refusal && (*refusal)->text == field->text();
        // Two fields refused for the same reason share one line.
        if (shown && !lines.contains((*refusal)->reason))
            lines << (*refusal)->reason;
        // This runs at each keystroke, so the field is restyled only when its state flips.
        if (field->property("refused").toBool() != shown) {
            field->setProperty("refused", shown);
            // Qt does not reapply property selectors when a dynamic property changes; unpolishing
            // and polishing makes the border follow.
            field->style()->unpolish(field);
            field->style()->polish(field);
        }
    }
    // With nothing refused, the line says what a taken time means for the
    // viewer: a cue that starts after the video has ended is never seen.
    const ThemePalette &palette = ThemePalette::current();
    bool warning = false;
    if (lines.isEmpty() && mediaDuration_) {
        // Judged by the start in the document, not by the text being typed. With a video of 60
        // seconds, a cue starting at 60 is reported and one starting at 59.9 is not.
        if (const SubtitleCue *cue = selectedCue(); cue && cue->id == draftCueID_ && cue->start >= *mediaDuration_) {
            lines << localizedFormat("从 %1$@ 开始，已在视频结束（%2$@）之后，播放时看不到",
                                     {formatSRTTimestamp(cue->start), formatSRTTimestamp(*mediaDuration_)});
            warning = true;
        }
    }
    timeRefusal_->setStyleSheet(
        QStringLiteral("color: %1;").arg(rgba(warning ? palette.warning : palette.danger)));
    timeRefusal_->setText(lines.join(u'\n'));
}

void SubtitleCueEditorPanel::setMediaDuration(std::optional<double> seconds)
{
    // A length of zero or less counts as unknown; otherwise a cue starting at 0 would already be
    // reported as past the end.
    mediaDuration_ = seconds && *seconds > 0 ? seconds : std::nullopt;
    showRefusals();
}

// Runs at each change of the editor's text, and the comparison stops a write that would alter
// nothing. When the document reports the write back, followDocument finds the editor already
// holding that text and leaves the cursor alone.
void SubtitleCueEditorPanel::writeOriginal()
{
    if (loading_ || !state_)
        return;
    const SubtitleCue *cue = selectedCue();
    const QString draft = originalEditor_->toPlainText();
    if (cue && cue->id == draftCueID_ && cue->text != draft)
        state_->updateCueText(cue->id, draft);
}

void SubtitleCueEditorPanel::writeTranslation()
{
    if (loading_ || !state_)
        return;
    // The translation is tested for presence, so an empty one can still be filled in, and clearing
    // the editor passes on an empty text.
    const SubtitleCue *cue = selectedCue();
    const QString draft = translationEditor_->toPlainText();
    // A cue without a translation never gets one from here.
    if (cue && cue->id == draftCueID_ && cue->translatedText && *cue->translatedText != draft)
        state_->updateCueTranslation(cue->id, draft);
}

void SubtitleCueEditorPanel::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-unit inset keeps the whole border inside
    // the widget and its straight sides sharp.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.separator, 1));
    painter.setBrush(palette.panel);
    painter.drawRoundedRect(bounds, 10, 10);
}
