/*
 * Shows the list's display filter in a dropdown and, while a filter narrows the list, how many
 * rows remain out of the document's total. A menu choice only sets the filter on the list; the
 * list's own signal then leads to refresh, so a filter set elsewhere shows up in the same way.
 * Edits to the document reach refresh through a coalesced call.
 */
#include "ui/subtitles/cuetable/SubtitleCueFilterControl.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/Dropdown.h"
#include "ui/widgets/CoalescedCall.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <algorithm>

SubtitleCueFilterControl::SubtitleCueFilterControl(const SubtitleState &document, CueListViewState &list,
                                                   const SubtitleLayoutMetrics &metrics, QWidget *parent)
    : QWidget(parent), document_(&document), list_(&list)
{
    setObjectName(QStringLiteral("subtitleCueFilter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    dropdown_ = new Dropdown(QString(), metrics, localized("只影响列表显示，不影响导出和烧录"),
                                     [this](QMenu &menu) { fillMenu(menu); }, this);
    dropdown_->setObjectName(QStringLiteral("subtitleCueFilterDropdown"));

    const ThemePalette &palette = ThemePalette::current();
    // Each call appends its label to the row, so the order of the calls is the order on screen.
    auto note = [&](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setFont(viewstyle::systemFont(metrics.hintFont));
        viewstyle::setTextColor(label, palette.textQuaternary);
        row->addWidget(label, 0, Qt::AlignVCenter);
        return label;
    };
    count_ = note("subtitleCueFilterCount");
    reminder_ = note("subtitleCueFilterReminder");
    reminder_->setText(localized("导出和烧录仍然用全部行"));
    // Last in the row, which ends at the strip's right edge, and as wide as
    // its longest title: choosing a filter, which brings the notes in on its
    // left, leaves the dropdown under the pointer.
    row->addWidget(dropdown_, 0, Qt::AlignVCenter);
    // Each title is put in the dropdown in turn, so its own frame and padding are measured too.
    // Hints of 96, 120 and 104 fix the width at 120.
    int widest = 0;
    for (CueListViewState::CueFilter filter : CueListViewState::allCueFilters) {
        dropdown_->setText(localizedFormat("筛选：%1$@", {CueListViewState::title(filter)}));
        widest = std::max(widest, dropdown_->sizeHint().width());
    }
    dropdown_->setFixedWidth(widest);

    // A burst of edits (a paste, an undo) counts the rows once.
    refreshCall_ = std::make_unique<CoalescedCall>(this, [this] { refresh(); });
    auto later = [this] { refreshCall_->schedule(); };
    connect(&list, &CueListViewState::cueFilterChanged, this, [this] { refresh(); });
    connect(&document, &SubtitleState::cuesChanged, this, later);
    connect(&document, &SubtitleState::cueChanged, this, later);
    // Replaces the last title left by the measuring above and hides the notes if no filter is on.
    refresh();
}

// Defined here, where CoalescedCall is a complete type, as the unique_ptr to it requires.
SubtitleCueFilterControl::~SubtitleCueFilterControl() = default;

void SubtitleCueFilterControl::fillMenu(QMenu &menu)
{
    if (!list_)
        return;
    const CueListViewState::CueFilter current = list_->cueFilter();
    for (CueListViewState::CueFilter filter : CueListViewState::allCueFilters)
        DropdownItem::add(menu, CueListViewState::title(filter), filter == current,
                                  [list = list_, filter] {
                                      // The captured copy is a QPointer as well, so an entry
                                      // chosen after the list is gone does nothing.
                                      if (list)
                                          list->setCueFilter(filter);
                                  });
}

void SubtitleCueFilterControl::refresh()
{
    if (!document_ || !list_)
        return;
    const CueListViewState::CueFilter filter = list_->cueFilter();
    dropdown_->setText(localizedFormat("筛选：%1$@", {CueListViewState::title(filter)}));
    dropdown_->updateGeometry();
    // The count is left stale while no filter is on, because it is hidden then; it is rewritten
    // before it shows again. With 12 of 340 cues passing the filter it reads 12 / 340.
    const bool narrowed = filter != CueListViewState::CueFilter::all;
    if (narrowed)
        count_->setText(localizedFormat("显示 %1$@ / %2$@ 行",
                                        {QString::number(list_->visibleCueIndices().size()),
                                         QString::number(document_->cues().size())}));
    count_->setVisible(narrowed);
    reminder_->setVisible(narrowed);
}
