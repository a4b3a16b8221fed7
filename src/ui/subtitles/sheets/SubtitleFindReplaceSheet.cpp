/*
 * Searches a document's subtitles as the user types and replaces matches one at a time or all at
 * once. A change to the query or an option runs search(), which refills matches_, returns to the
 * first match, updates the controls through refresh() and reveals that match to the owner.
 * findNext() only moves currentIndex_ through the list, while replace() changes one match and
 * searches again. replacedMessage_ keeps the result of replaceAll() until the next search.
 * currentIndex_ is read only while matches_ has entries.
 */
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/SheetParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 420;

} // namespace

SubtitleFindReplaceSheet::SubtitleFindReplaceSheet(CueFindReplace &findReplace, const CueListViewState &list,
                                                   std::function<void(const Match &)> onReveal,
                                                   std::function<void()> dismiss, QWidget *parent)
    : DismissibleSheet(std::move(dismiss), parent), findReplace_(&findReplace), onReveal_(std::move(onReveal))
{
    const ThemePalette &theme = ThemePalette::current();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("查找替换"));
    // The window's own background, as the theme sets it for every window,
    // also where the application palette is not installed.
    setPalette(themepalette::toQPalette(theme));
    setAutoFillBackground(true);
    SheetParts::outline(this);
    // The part goes with its document.
    connect(&findReplace, &QObject::destroyed, this, [this] { this->dismiss(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(SheetParts::sheetTitle(localized("查找替换")));

    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    query_ = SheetParts::textField(localized("查找内容"), QStringLiteral("query"));
    fields->addWidget(query_);
    replacement_ = SheetParts::textField(localized("替换为"), QStringLiteral("replacement"));
    fields->addWidget(replacement_);
    column->addLayout(fields);

    auto *scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(10);
    scopeRow->addWidget(ModelViewParts::text(localized("范围"), 11.5, theme.textSecondary));
    QStringList scopeTitles;
    // The segments follow the order of allFindReplaceScopes, and scope() turns an index back into
    // a value through the same array.
    for (Scope scope : allFindReplaceScopes)
        scopeTitles << ::title(scope);
    scope_ = new SegmentedControl(scopeTitles, 180);
    scope_->setObjectName(QStringLiteral("scope"));
    // The enum value serves as the index here, so Scope::both has to stand in the array at the
    // position equal to its value.
    scope_->setCurrentIndex(int(Scope::both));
    scopeRow->addWidget(scope_);
    scopeRow->addStretch();
    column->addLayout(scopeRow);

    auto *options = new QHBoxLayout;
    options->setSpacing(16);
    caseSensitive_ = new QCheckBox(localized("区分大小写"));
    caseSensitive_->setObjectName(QStringLiteral("caseSensitive"));
    wholeWord_ = new QCheckBox(localized("整词匹配"));
    wholeWord_->setObjectName(QStringLiteral("wholeWord"));
    for (QCheckBox *option : {caseSensitive_, wholeWord_}) {
        option->setFont(viewstyle::systemFont(11.5));
        viewstyle::setTextColor(option, theme.textPrimary);
        options->addWidget(option);
    }
    options->addStretch();
    column->addLayout(options);

    // The rows selected now; several of them are what the search starts on.
    selectionAtOpening_ = list.selectedRows();
    // The label and searchedRows() both use the selection taken at opening, so a later change of
    // selection in the list alters neither.
    withinSelection_ = new QCheckBox(
        selectionAtOpening_.isEmpty()
            ? localized("只在选中的行里查找")
            : localizedFormat("只在选中的 %1$@ 行里查找", {QString::number(selectionAtOpening_.size())}));
    withinSelection_->setObjectName(QStringLiteral("withinSelection"));
    withinSelection_->setFont(viewstyle::systemFont(11.5));
    viewstyle::setTextColor(withinSelection_, theme.textPrimary);
    // With nothing selected there are no rows to limit the search to, so the user can't tick the
    // box.
    withinSelection_->setEnabled(!selectionAtOpening_.isEmpty());
    withinSelection_->setChecked(list.toolOpening() == CueToolOpening::selectedRows);
    column->addWidget(withinSelection_);

    status_ = SheetParts::wrappedText({}, 11.5, theme.textSecondary, QStringLiteral("status"));
    // The buttons under it stay where the pointer found them as the count
    // appears, changes or goes.
    SheetParts::reserveLines(status_, 2);
    column->addWidget(status_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    findNext_ = SheetParts::pushButton(localized("查找下一个"), QStringLiteral("findNext"));
    replace_ = SheetParts::pushButton(localized("替换"), QStringLiteral("replace"));
    replaceAll_ = SheetParts::pushButton(localized("全部替换"), QStringLiteral("replaceAll"));
    QPushButton *close = SheetParts::pushButton(localized("关闭"), QStringLiteral("close"));
    buttons->addWidget(findNext_);
    buttons->addWidget(replace_);
    buttons->addWidget(replaceAll_);
    buttons->addStretch();
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Connected after the scope and the boxes have their initial values, so setting those does not
    // run search() on a half-built sheet.
    connect(query_, &QLineEdit::textChanged, this, [this] { search(); });
    // A new replacement text starts no search and keeps the result line.
    connect(replacement_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(scope_, &SegmentedControl::currentIndexChanged, this, [this] { search(); });
    connect(caseSensitive_, &QCheckBox::toggled, this, [this] { search(); });
    connect(wholeWord_, &QCheckBox::toggled, this, [this] { search(); });
    connect(withinSelection_, &QCheckBox::toggled, this, [this] { search(); });
    connect(findNext_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(replace_, &QPushButton::clicked, this, [this] { replace(); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(close, &QPushButton::clicked, this, [this] { this->dismiss(); });

    // Runs refresh() for the first time, which gives the buttons and the status line their
    // starting state.
    search();
}

// The sheet is deleted once it closes, so the returned pointer must not be used after that.
SubtitleFindReplaceSheet *SubtitleFindReplaceSheet::present(CueFindReplace &findReplace, CueListViewState &list,
                                                            QWidget *parent,
                                                            std::function<void(const Match &)> onReveal,
                                                            std::function<void()> onClosed)
{
    auto *sheet = new SubtitleFindReplaceSheet(findReplace, list, std::move(onReveal), {}, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (onClosed)
        connect(sheet, &QDialog::finished, sheet, [onClosed = std::move(onClosed)] { onClosed(); });
    sheet->open();
    return sheet;
}

// No value means the search isn't limited to certain rows, which an empty set could not tell apart
// from a limit to none.
std::optional<QSet<QUuid>> SubtitleFindReplaceSheet::searchedRows() const
{
    if (withinSelection_->isChecked())
        return selectionAtOpening_;
    return std::nullopt;
}

// The control has one segment for each entry of the array, so the index of a selected segment is a
// valid position in it.
SubtitleFindReplaceSheet::Scope SubtitleFindReplaceSheet::scope() const
{
    return allFindReplaceScopes[size_t(scope_->currentIndex())];
}

void SubtitleFindReplaceSheet::search()
{
    // A result left by replaceAll() would win over the match count in refresh(), so it is dropped
    // first.
    replacedMessage_.reset();
    matches_ = findReplace_ ? findReplace_->findMatches(query_->text(), scope(), caseSensitive_->isChecked(),
                                                        wholeWord_->isChecked(), searchedRows())
                            : QList<Match>{};
    // Reset before refresh() reads it. Had the user been on the fifth match, index 4, and the new
    // list held 2, the old index would lie past the end.
    currentIndex_ = 0;
    refresh();
    if (!matches_.isEmpty())
        reveal(matches_.first());
}

void SubtitleFindReplaceSheet::findNext()
{
    if (matches_.isEmpty())
        return;
    // Wraps round: with 3 matches, index 2 goes to (2 + 1) % 3 = 0. The check above keeps the
    // divisor from being 0.
    currentIndex_ = (currentIndex_ + 1) % int(matches_.size());
    refresh();
    reveal(matches_[currentIndex_]);
}

void SubtitleFindReplaceSheet::replace()
{
    if (matches_.isEmpty() || !findReplace_)
        return;
    // Afterwards matches_ still describes the text from before the replacement, which is why
    // search() has to follow directly.
    findReplace_->replaceMatch(matches_[currentIndex_], query_->text(), replacement_->text(),
                               caseSensitive_->isChecked(), wholeWord_->isChecked());
    // Carries on from the first match left, not from the one after.
    search();
}

void SubtitleFindReplaceSheet::replaceAll()
{
    if (!findReplace_)
        return;
    // Works from the query and the options, not from matches_, so it doesn't depend on which match
    // is current.
    const FindReplaceTally replaced =
        findReplace_->replaceAllCounted(query_->text(), replacement_->text(), scope(), caseSensitive_->isChecked(),
                                        wholeWord_->isChecked(), searchedRows());
    // Occurrences are 处, subtitles are 条: a field holding the query twice
    // is two of the first and one of the second.
    replacedMessage_ = localizedFormat("已替换 %1$@ 处，在 %2$@ 条字幕里",
                                       {QString::number(replaced.occurrences), QString::number(replaced.cues)});
    // The stored matches belong to the old text. Calling search() here would drop the message just
    // set, so the list is emptied and only refresh() runs.
    matches_.clear();
    refresh();
}

void SubtitleFindReplaceSheet::refresh()
{
    const ThemePalette &theme = ThemePalette::current();
    const bool hasMatches = !matches_.isEmpty();
    findNext_->setEnabled(hasMatches);
    replace_->setEnabled(hasMatches);
    // Needs just a query, since replaceAll() doesn't read matches_; the button therefore stays
    // enabled after a replacement has emptied the list.
    replaceAll_->setEnabled(!query_->text().isEmpty());

    QString status;
    QColor color = theme.textSecondary;
    // The order of the cases matters. replaceAll() leaves no matches behind, so if its message
    // were tested last, the not-found text would show instead.
    if (replacedMessage_) {
        status = *replacedMessage_;
        color = theme.success;
    } else if (query_->text().isEmpty()) {
        status.clear();
    } else if (hasMatches && findReplace_) {
        // Both counts come from the tally and not from the length of matches_.
        const FindReplaceTally tally = findReplace_->tallyMatches(matches_, query_->text(),
                                                                  caseSensitive_->isChecked(), wholeWord_->isChecked());
        // The current match's subtitle by the number the list's # column
        // gives it, so the user finds it there.
        const Match &current = matches_[currentIndex_];
        const std::optional<qsizetype> number = findReplace_->cueNumber(current.cueID);
        // The order is that of the placeholders: 5 occurrences in 3 subtitles with the current one
        // at 12 gives 5, 3, 12. A cue without a number shows a question mark.
        const QStringList numbers{QString::number(tally.occurrences), QString::number(tally.cues),
                                  number ? QString::number(*number) : QStringLiteral("?")};
        status = current.inTranslated ? localizedFormat("共 %1$@ 处，在 %2$@ 条字幕里；当前第 %3$@ 条的译文", numbers)
                                      : localizedFormat("共 %1$@ 处，在 %2$@ 条字幕里；当前第 %3$@ 条的原文", numbers);
    } else {
        status = localized("未找到匹配项");
    }
    status_->setText(status);
    viewstyle::setTextColor(status_, color);
    // The status text can wrap, so the height is fitted after it is set.
    SheetParts::fitHeight(this, sheetWidth);
}

// Called after a search and on a step to the next match, but not from refresh(), so typing a
// replacement text doesn't make the owner jump to a match.
void SubtitleFindReplaceSheet::reveal(const Match &match)
{
    if (onReveal_)
        onReveal_(match);
}
