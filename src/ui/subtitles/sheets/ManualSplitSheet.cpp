/*
 * Builds a sheet around text editors whose line breaks are the cut points, and reports the
 * resulting lines through a callback. An edit runs refresh(), which reads the lines back, asks
 * ManualSplitRule for a verdict and for the piece durations, and updates the count, preview,
 * warning and button from them. Confirming asks the rule again before the lines go out. The
 * editors hold the only copy of the edited text; after construction cue_ supplies just the times.
 */
#include "ui/subtitles/sheets/ManualSplitSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/text/ManualSplitRule.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/text/TextUnits.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SheetParts.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This width goes to fitHeight() whenever the sheet is refitted; the two editor limits below are
// the clamp bounds in editor().
constexpr int sheetWidth = 480;
constexpr int editorMinimumHeight = 90;
constexpr int editorMaximumHeight = 160;
// Longer preview lines are cut here and end in "…".
constexpr qsizetype previewCharacters = 50;

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    viewstyle::setBackground(line, ThemePalette::current().separator);
    return line;
}

// Cuts by the characters that TextUnits reports rather than by QChar, so one that takes several
// code units stays whole. A line of 50 characters comes back unchanged; one of 60 becomes its
// first 50 plus the ellipsis.
QString previewText(const QString &line)
{
    const QList<QStringView> characters = TextUnits::characters(line);
    if (characters.size() <= previewCharacters)
        return line;
    const QStringView first = characters.first();
    const QStringView last = characters[previewCharacters - 1];
    // The views have to point into the same string: the cut text is the span from the start of the
    // first to the end of the 50th, however many code units lie between.
    return QStringView(first.data(), last.data() + last.size() - first.data()).toString() + QStringLiteral("…");
}

} // namespace

// An empty translation counts as none: no second editor is made and translated_ stays null.
ManualSplitSheet::ManualSplitSheet(const SubtitleCue &cue, OnSplit onSplit, std::function<void()> dismiss,
                                   QWidget *parent)
    : DismissibleSheet(std::move(dismiss), parent), cue_(cue), onSplit_(std::move(onSplit)),
      hasTranslation_(cue.translatedText && !cue.translatedText->isEmpty())
{
    const ThemePalette &theme = ThemePalette::current();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("拆分字幕"));
    viewstyle::setBackground(this, theme.panel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 12);
    header->addWidget(SheetParts::sheetTitle(localized("拆分字幕")));
    header->addStretch();
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(localized("关闭"));
    close->setFlat(true);
    // A push button in a QDialog is auto-default unless told otherwise, which would let Return
    // press this one.
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), theme.textTertiary, 16));
    close->setIconSize(QSize(16, 16));
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; }"));
    connect(close, &QPushButton::clicked, this, [this] { this->dismiss(); });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(divider());

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 16);
    body->setSpacing(12);
    body->addWidget(SheetParts::wrappedText(
        localized("在要拆开的位置按 Enter 换行，每行成为一条字幕。有译文时，译文也要换成相同行数。"), 11.5,
        theme.textSecondary, QStringLiteral("instruction")));

    auto *info = new QHBoxLayout;
    info->setSpacing(4);
    info->addWidget(ModelViewParts::symbol(QStringLiteral("clock"), theme.textTertiary, 11));
    // "%1$.2f" takes the seconds with two decimals; the lookup fills only
    // whole numbers, so the number goes in here.
    QLabel *durationText = ModelViewParts::text(
        localized("原时长 %1$.2f 秒").replace(QStringLiteral("%1$.2f"), QString::number(duration(), 'f', 2)), 11,
        theme.textTertiary);
    durationText->setObjectName(QStringLiteral("durationText"));
    info->addWidget(durationText);
    info->addStretch();
    splitCount_ = ModelViewParts::text({}, 11, theme.textTertiary);
    splitCount_->setObjectName(QStringLiteral("splitCount"));
    info->addWidget(splitCount_);
    body->addLayout(info);

    body->addWidget(ModelViewParts::text(localized("原文"), 10.5, theme.textQuaternary));
    original_ = editor(cue.text, QStringLiteral("originalEditor"));
    body->addWidget(original_);
    if (hasTranslation_) {
        body->addWidget(ModelViewParts::text(localized("译文"), 10.5, theme.textQuaternary));
        translated_ = editor(*cue.translatedText, QStringLiteral("translatedEditor"));
        body->addWidget(translated_);
    }

    preview_ = new RoundedBox(7, theme.field);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->column()->setContentsMargins(8, 8, 8, 8);
    preview_->column()->setSpacing(3);
    preview_->column()->addWidget(ModelViewParts::text(localized("拆分预览"), 10, theme.textQuaternary));
    body->addWidget(preview_);

    warning_ = new QWidget;
    warning_->setObjectName(QStringLiteral("warning"));
    auto *warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    warningRow->addWidget(ModelViewParts::symbol(QStringLiteral("exclamationmark.triangle.fill"), theme.warning, 11));
    warningText_ = ModelViewParts::text({}, 11, theme.warning);
    warningText_->setObjectName(QStringLiteral("warningText"));
    warningText_->setWordWrap(true);
    warningRow->addWidget(warningText_, 1);
    body->addWidget(warning_);
    column->addLayout(body);
    column->addWidget(divider());

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->addStretch();
    QPushButton *cancel = SheetParts::pushButton(localized("取消"), QStringLiteral("cancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 12pt; border: none; padding: 7px 10px; }")
            .arg(theme.textSecondary.name()));
    connect(cancel, &QPushButton::clicked, this, [this] { this->dismiss(); });
    footer->addWidget(cancel);
    splitButton_ = SheetParts::pushButton(localized("拆分"), QStringLiteral("split"));
    splitButton_->setFlat(true);
    splitButton_->setCursor(Qt::PointingHandCursor);
    splitButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-size: 12pt; font-weight: 600; border: none; border-radius: 7px;"
                       " padding: 7px 16px; background: %1; }"
                       "QPushButton:disabled { background: %2; }")
            .arg(theme.accent.name(), theme.control.name(QColor::HexArgb)));
    connect(splitButton_, &QPushButton::clicked, this, [this] { split(); });
    footer->addWidget(splitButton_);
    column->addLayout(footer);

    // Must come last, because refresh() uses the widgets made above without null checks. This
    // first pass also decides whether the split button starts enabled.
    refresh();
}

// Binds the sheet to a live document. The callback carries the cue's id and a guarded pointer
// rather than references, since the user may confirm long after this call has returned.
ManualSplitSheet *ManualSplitSheet::present(SubtitleState &state, const SubtitleCue &cue, QWidget *parent,
                                            std::function<void()> onClosed)
{
    QPointer<SubtitleState> document(&state);
    const QUuid id = cue.id;
    auto *sheet = new ManualSplitSheet(
        cue,
        [document, id](const QStringList &lines, const std::optional<QStringList> &translated) {
            // The pointer turns null when the document is destroyed, so a late confirmation does
            // nothing.
            if (document)
                document->splitCue(id, lines, translated);
        },
        {}, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet is the context object, so this connection also ends when the sheet is deleted
    // first.
    connect(&state, &QObject::destroyed, sheet, [sheet] { sheet->reject(); });
    // QDialog emits finished on rejection as well as acceptance, so onClosed runs after a cancel
    // too.
    if (onClosed)
        connect(sheet, &QDialog::finished, sheet, [onClosed = std::move(onClosed)] { onClosed(); });
    sheet->open();
    return sheet;
}

// Makes one text box with its height tied to its content and its edits tied to refresh(). Original
// and translation both come from here, so they behave alike.
QPlainTextEdit *ManualSplitSheet::editor(const QString &text, const QString &objectName)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(objectName);
    edit->setFont(viewstyle::systemFont(12.5));
    // Tab moves on to the next control instead of typing a tab into the subtitle.
    edit->setTabChangesFocus(true);
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3;"
                                       " border-radius: 7px; padding: 6px; }")
                            .arg(theme.textPrimary.name(), theme.field.name(QColor::HexArgb),
                                 theme.border.name(QColor::HexArgb)));
    // The text goes in before textChanged is connected below. In the other order this would run
    // refresh() while the pointers to the preview, the warning and the button are still null.
    edit->setPlainText(text);
    edit->setFixedHeight(editorMinimumHeight);
    // Grows with its text up to the ceiling, then scrolls.
    auto fit = [edit] {
        // The layout of a QPlainTextEdit gives its height in lines, not pixels, hence the
        // multiplication by the line spacing. With a spacing of 16 and a margin of 4, 6 lines need
        // 96 + 8 + 14 = 118 pixels. 3 lines need 70 and are raised to 90; 10 lines need 182 and
        // are held at 160.
        const qreal lines = edit->document()->documentLayout()->documentSize().height();
        const int content = int(lines * edit->fontMetrics().lineSpacing()) + 2 * int(edit->document()->documentMargin());
        // The style sheet's padding and outline on both sides.
        constexpr int frame = 2 * (6 + 1);
        edit->setFixedHeight(std::clamp(content + frame, editorMinimumHeight, editorMaximumHeight));
    };
    // A taller editor needs a taller sheet, so the box is resized first and the sheet is refitted
    // around it.
    connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit,
            [this, fit] {
                fit();
                SheetParts::fitHeight(this, sheetWidth);
            });
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    return edit;
}

QStringList ManualSplitSheet::originalLines() const
{
    return ManualSplitRule::lines(original_->toPlainText());
}

// No value means the cue has no translation; translated_ is null in that case and must not be
// read.
std::optional<QStringList> ManualSplitSheet::translatedLines() const
{
    if (!hasTranslation_)
        return std::nullopt;
    return ManualSplitRule::lines(translated_->toPlainText());
}

// A cue from 12.0 to 15.5 seconds lasts 3.5; one whose end lies before its start counts as 0.
double ManualSplitSheet::duration() const
{
    return std::max(0.0, cue_.end - cue_.start);
}

void ManualSplitSheet::refresh()
{
    const ThemePalette &theme = ThemePalette::current();
    const QStringList lines = originalLines();
    // The rule gets the raw difference of the times, not the value clamped by duration(), so a
    // negative length reaches it as such.
    const ManualSplitRule::Check check =
        ManualSplitRule::check(lines, translatedLines(), cue_.end - cue_.start);

    // A single line means no cut yet: the count turns into a prompt and the preview is hidden.
    const bool several = lines.size() >= 2;
    splitCount_->setText(several ? localizedFormat("将拆成 %1$@ 条字幕", {QString::number(lines.size())})
                                 : localized("请添加换行来设置拆分点"));
    viewstyle::setTextColor(splitCount_, several ? theme.accent : theme.textTertiary);

    preview_->setVisible(several);
    // The loop further down indexes this list by line, so it must hold a duration for each line.
    const QList<double> durations = ManualSplitRule::pieceDurations(lines, duration());
    // Rows are added but not removed. Going from 4 lines to 2 leaves rows 3 and 4 in the list,
    // hidden; a return to 3 lines shows the third again with new text.
    while (previewRows_.size() < lines.size()) {
        PreviewRow row;
        row.row = new QWidget;
        row.row->setObjectName(QStringLiteral("previewRow"));
        auto *line = new QHBoxLayout(row.row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        row.number = ModelViewParts::text({}, 10.5, theme.textQuaternary);
        row.number->setObjectName(QStringLiteral("pieceNumber"));
        row.number->setFont(SheetParts::monospaced(10.5));
        row.number->setFixedWidth(16);
        row.number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(row.number);
        row.duration = ModelViewParts::text({}, 10.5, theme.textSecondary);
        row.duration->setObjectName(QStringLiteral("pieceDuration"));
        row.duration->setFont(SheetParts::monospaced(10.5));
        row.duration->setFixedWidth(44);
        line->addWidget(row.duration);
        row.text = ModelViewParts::text({}, 10.5, theme.textPrimary);
        row.text->setObjectName(QStringLiteral("pieceText"));
        // Ignoring the size hint keeps a long line from widening the sheet; the label takes
        // whatever width is left.
        row.text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(row.text, 1);
        preview_->column()->addWidget(row.row);
        previewRows_.append(row);
    }
    for (qsizetype i = 0; i < previewRows_.size(); ++i) {
        const PreviewRow &row = previewRows_[i];
        row.row->setVisible(i < lines.size());
        if (i >= lines.size())
            continue;
        row.number->setText(QString::number(i + 1));
        row.duration->setText(QString::asprintf("%.2fs", durations[i]));
        // The colour is set in both cases, because a reused row may still be red from a piece that
        // was too short.
        viewstyle::setTextColor(row.duration, durations[i] < ManualSplitRule::shortestPieceSeconds ? theme.danger
                                                                                                    : theme.textSecondary);
        row.text->setText(previewText(lines[i]));
    }

    // Message and permission are separate results, so a text can show while the button stays
    // enabled.
    warning_->setVisible(check.message.has_value());
    warningText_->setText(check.message.value_or(QString()));
    splitButton_->setEnabled(check.allowed);
    SheetParts::outline(this);
    // Fitted last, once the visible rows and the warning are settled, since they decide the
    // height.
    SheetParts::fitHeight(this, sheetWidth);
}

void ManualSplitSheet::split()
{
    // Asks about the text as it is now rather than relying on the verdict of the last refresh().
    const ManualSplitRule::Check check =
        ManualSplitRule::check(originalLines(), translatedLines(), cue_.end - cue_.start);
    // The button is disabled then; a click that slips through does nothing.
    if (!check.allowed)
        return;
    // The lines go out before the sheet closes. Without a callback the sheet simply closes.
    if (onSplit_)
        onSplit_(originalLines(), translatedLines());
    dismiss();
}
