/*
 * Scans a document once on construction and lays the outcome out as a summary, one row per issue
 * kind and two buttons. The scan gives a map keyed by cue, and the per-kind counts come from that
 * map, so both describe the same moment. Nothing is recomputed later: the labels and the filter
 * button's enabled state keep the values from opening. The one effect outside the sheet is the
 * filter that showOnlyIssues sets on the cue list before closing.
 */
#include "ui/subtitles/sheets/SubtitleQualityCheckSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 440;

} // namespace

SubtitleQualityCheckSheet::SubtitleQualityCheckSheet(SubtitleState &state, CueListViewState &list,
                                                     std::function<void()> dismiss, QWidget *parent)
    : DismissibleSheet(std::move(dismiss), parent), state_(&state), list_(&list)
{
    const ThemePalette &theme = ThemePalette::current();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("字幕质检"));
    viewstyle::setBackground(this, theme.panel);
    // A document that goes away takes its sheet with it.
    connect(&state, &QObject::destroyed, this, [this] { this->dismiss(); });

    // The map is asked below for its size and for single cue ids, so a cue counts once in the
    // summary however many rules it breaks. The counts per kind therefore need not add up to that
    // number.
    issues_ = state.scanCueIssues();
    counts_ = ::countIssues(issues_);
    const QString cueCount = QString::number(state.cues().size());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(SheetParts::sheetTitle(localized("字幕质检")));

    auto *summary = new QHBoxLayout;
    summary->setSpacing(8);
    const bool clean = issues_.isEmpty();
    QLabel *icon = ModelViewParts::symbol(
        clean ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"),
        clean ? theme.success : theme.warning, 13);
    icon->setObjectName(QStringLiteral("summaryIcon"));
    summary->addWidget(icon);
    // With 3 entries in the map and 120 cues this reads "3 条有问题，共 120 条"; with an empty map only
    // the cue total is shown.
    QLabel *summaryText = ModelViewParts::text(
        clean ? localizedFormat("%1$@ 条字幕全部通过", {cueCount})
              : localizedFormat("%1$@ 条有问题，共 %2$@ 条", {QString::number(issues_.size()), cueCount}),
        12.5, theme.textPrimary, QFont::Medium);
    summaryText->setObjectName(QStringLiteral("summaryText"));
    summary->addWidget(summaryText, 1);
    column->addLayout(summary);

    // The check covers the whole document (its filter shows every row with
    // a problem); with rows selected it also says how those rows fare.
    if (list.toolOpening() != CueToolOpening::allCues) {
        // A set holds each id once, so each selected row is tested once against the map. With 5
        // rows selected and 2 of them in it, the line reads "选中的 5 行里有 2 行有问题".
        const QSet<QUuid> selected = list.selectedRows();
        qsizetype withIssues = 0;
        for (const QUuid &id : selected)
            withIssues += issues_.contains(id) ? 1 : 0;
        const QString rows = QString::number(selected.size());
        QLabel *selection = SheetParts::wrappedText(
            withIssues > 0 ? localizedFormat("选中的 %1$@ 行里有 %2$@ 行有问题", {rows, QString::number(withIssues)})
                           : localizedFormat("选中的 %1$@ 行都没有问题", {rows}),
            11.5, theme.textSecondary, QStringLiteral("selectionSummary"));
        column->addWidget(selection);
    }

    auto *box = new RoundedBox(8, theme.field, theme.border);
    box->setObjectName(QStringLiteral("issueBox"));
    box->column()->setContentsMargins(12, 12, 12, 12);
    box->column()->setSpacing(7);
    QList<QLabel *> titles;
    for (CueIssue issue : allCueIssues) {
        // A kind missing from the hash reads as 0, so it still gets its row, in the faint colour
        // and with "无" for a count.
        const int count = counts_.value(issue, 0);
        auto *row = new QWidget;
        // The raw value gives the row a name of its own, while the labels inside share their names
        // across rows. Finding one label means finding its row first.
        row->setObjectName(QStringLiteral("issueRow_") + ::rawValue(issue));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // The leading :: is needed: the local pointer is already in scope within its own
        // initialiser and would hide the function. The same holds for the detail label.
        QLabel *title =
            ModelViewParts::text(::title(issue), 12, count > 0 ? theme.textPrimary : theme.textQuaternary);
        title->setObjectName(QStringLiteral("issueTitle"));
        titles.append(title);
        line->addWidget(title, 0, Qt::AlignTop);
        QLabel *detail = ModelViewParts::text(::detail(issue), 10.5, theme.textQuaternary);
        detail->setObjectName(QStringLiteral("issueDetail"));
        detail->setWordWrap(true);
        line->addWidget(detail, 1, Qt::AlignTop);
        QLabel *countText = ModelViewParts::text(
            count > 0 ? localizedFormat("%1$@ 条", {QString::number(count)}) : localized("无"), 11.5,
            count > 0 ? theme.warning : theme.textQuaternary);
        countText->setFont(SheetParts::monospaced(11.5));
        countText->setObjectName(QStringLiteral("issueCount"));
        line->addWidget(countText, 0, Qt::AlignTop);
        box->column()->addWidget(row);
    }
    // Runs after the loop because it needs the titles of all the rows at once.
    SheetParts::alignColumn(titles, 104);
    column->addWidget(box);

    column->addWidget(SheetParts::wrappedText(localized("只报告问题，不修改字幕。重叠可以在「时间轴」里修复。"), 11,
                                              theme.textQuaternary, QStringLiteral("note")));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    QPushButton *close = SheetParts::pushButton(localized("关闭"), QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, [this] { this->dismiss(); });
    buttons->addWidget(close);
    QPushButton *filter = SheetParts::pushButton(localized("在列表里只看这些行"), QStringLiteral("showIssues"));
    filter->setDefault(true);
    // Without issues the filter would leave no rows to show, so the button is disabled.
    filter->setEnabled(!clean);
    connect(filter, &QPushButton::clicked, this, [this] { showOnlyIssues(); });
    buttons->addWidget(filter);
    column->addLayout(buttons);

    SheetParts::outline(this);
    // Comes last, once the whole column is filled, since wrapped texts make the height depend on
    // the width given here.
    SheetParts::fitHeight(this, sheetWidth);
}

// The returned pointer is valid only until the sheet closes, because the sheet then deletes
// itself. The empty dismiss argument leaves the closing to the sheet.
SubtitleQualityCheckSheet *SubtitleQualityCheckSheet::present(SubtitleState &state, CueListViewState &list,
                                                              QWidget *parent,
                                                              std::function<void()> onClosed)
{
    auto *sheet = new SubtitleQualityCheckSheet(state, list, {}, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Calling an empty std::function throws, so the signal is connected only when there is
    // something to call.
    if (onClosed)
        connect(sheet, &QDialog::finished, sheet, [onClosed = std::move(onClosed)] { onClosed(); });
    sheet->open();
    return sheet;
}

// Hands the list a kind of filter, not the ids scanned here. The filter is set first and outlives
// the sheet; a list that is already gone is skipped.
void SubtitleQualityCheckSheet::showOnlyIssues()
{
    if (list_)
        list_->setCueFilter(CueListViewState::CueFilter::withIssues);
    dismiss();
}
