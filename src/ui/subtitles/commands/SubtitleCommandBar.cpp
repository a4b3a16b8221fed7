/*
 * Lays out a row of category tabs with pinned commands beside it, and below a separator the
 * commands of the current category. The settings object holds the category and the collapsed
 * state: a tab click only tells it, and its changed signal brings refresh(), which updates the
 * tabs and rebuilds the group. The settings are used during construction, so they must not be
 * null. Pinned commands are built once and stay through each refresh.
 */
#include "ui/subtitles/commands/SubtitleCommandBar.h"

#include "app/ThemePalette.h"
#include "ui/subtitles/commands/SubtitleCommandTab.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Null entries are skipped, so a builder may return one for a command it does not offer.
FlowLayout *itemFlow(QWidget *owner, const SubtitleLayoutMetrics &metrics, const QList<QWidget *> &items)
{
    auto *flow = new FlowLayout(owner, static_cast<int>(metrics.groupItemSpacing),
                                static_cast<int>(metrics.groupLineSpacing));
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        if (item)
            flow->addWidget(item);
    return flow;
}

} // namespace

SubtitleCommandBar::SubtitleCommandBar(const SubtitleLayoutMetrics &metrics, Builders builders,
                                       std::shared_ptr<SubtitleCommandStripSettings> settings, QWidget *parent)
    : QWidget(parent), metrics_(metrics), builders_(std::move(builders)), settings_(std::move(settings)),
      pinned_(new QWidget(this)), separator_(new QWidget(this))
{
    setObjectName(QStringLiteral("subtitleCommandBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    for (std::size_t index = 0; index < tabs_.size(); ++index) {
        const Category category = subtitlecommandcategory::allCategories[index];
        auto *tab = new SubtitleCommandTab(category, metrics_, this);
        // The tab does not change the bar itself. Going through the settings keeps other listeners
        // of the same object in step.
        connect(tab, &QAbstractButton::clicked, this, [this, category] { settings_->tap(category); });
        tabs_[index] = tab;
        tabRow->addWidget(tab, 0, Qt::AlignTop);
    }
    tabRow->addSpacing(8);
    tabRow->addStretch(1);
    // The cast cuts off fractions: a panel padding of 12.5 gives an inset of 10.
    const int inset = static_cast<int>(metrics_.panelPadding - 2);
    const int vertical = static_cast<int>(metrics_.groupVerticalPadding);
    pinned_->setObjectName(QStringLiteral("subtitleCommandPinned"));
    FlowLayout *pinnedFlow = itemFlow(pinned_, metrics_, builders_.pinned ? builders_.pinned() : QList<QWidget *>{});
    pinnedFlow->setContentsMargins(0, vertical, inset, vertical);
    QSizePolicy pinnedPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The pinned commands wrap, so their height depends on the width the tab row leaves them.
    pinnedPolicy.setHeightForWidth(true);
    pinned_->setSizePolicy(pinnedPolicy);
    tabRow->addWidget(pinned_, 0, Qt::AlignTop);
    column->addLayout(tabRow);

    separator_->setObjectName(QStringLiteral("subtitleCommandSeparator"));
    separator_->setFixedHeight(1);
    viewstyle::setBackground(separator_, ThemePalette::current().separator);
    column->addWidget(separator_);

    connect(settings_.get(), &SubtitleCommandStripSettings::changed, this, &SubtitleCommandBar::refresh);
    refresh();
}

SubtitleCommandTab *SubtitleCommandBar::tab(Category category) const
{
    // Tabs are stored in the order of allCategories, so this lookup needs that order to match the
    // enum's numeric values.
    return tabs_[static_cast<std::size_t>(category)];
}

// Updates the text of an existing note label and hides it when the note is gone. It does not
// create a label: a category that had no note when its group was built shows one only after
// refresh().
void SubtitleCommandBar::refreshNote()
{
    if (!note_)
        return;
    const std::optional<QString> note = noteOf(settings_->category());
    note_->setText(note.value_or(QString()));
    note_->setVisible(note.has_value());
}

std::optional<QString> SubtitleCommandBar::noteOf(Category category) const
{
    // A note builder replaces the standard notes entirely; when it returns nothing, there is no
    // fallback to them.
    return builders_.note ? builders_.note(category) : subtitlecommandcategory::note(category);
}

// Returns a reference to the stored function, which may be empty, so the caller tests it before
// calling.
const SubtitleCommandBar::Items &SubtitleCommandBar::builder(Category category) const
{
    switch (category) {
    case Category::timeline:
        return builders_.timeline;
    case Category::translation:
        return builders_.translation;
    case Category::appearance:
        return builders_.appearance;
    case Category::edit:
        break;
    }
    return builders_.edit;
}

void SubtitleCommandBar::refresh()
{
    const Category current = settings_->category();
    const bool collapsed = settings_->isCollapsed();
    // While collapsed no tab is marked active, although the settings still hold a category.
    for (SubtitleCommandTab *tab : tabs_)
        tab->setActive(!collapsed && tab->category() == current);

    // Commands out of sight are not kept: the group is built anew each time
    // it shows, from the builder of the category it shows.
    delete group_;
    group_ = nullptr;
    // The label was a child of the deleted group. Clearing the pointer makes refreshNote() return
    // early until a new label exists.
    note_ = nullptr;
    separator_->setVisible(!collapsed);
    if (!collapsed) {
        const ThemePalette &palette = ThemePalette::current();
        group_ = new QWidget(this);
        group_->setObjectName(QStringLiteral("subtitleCommandGroup.") + subtitlecommandcategory::rawValue(current));
        auto *stack = new QVBoxLayout(group_);
        const int inset = static_cast<int>(metrics_.panelPadding - 2);
        const int vertical = static_cast<int>(metrics_.groupVerticalPadding);
        stack->setContentsMargins(inset, vertical, inset, vertical);
        stack->setSpacing(5);
        auto *items = new QWidget(group_);
        items->setObjectName(QStringLiteral("subtitleCommandItems"));
        const Items &build = builder(current);
        // The builder has to return new widgets on each call, since the earlier ones were deleted
        // with their group. An empty builder gives an empty row.
        itemFlow(items, metrics_, build ? build() : QList<QWidget *>{});
        stack->addWidget(items);
        // A category without a note gets no line for one.
        if (noteOf(current)) {
            note_ = new QLabel(group_);
            note_->setObjectName(QStringLiteral("subtitleCommandNote"));
            note_->setWordWrap(true);
            note_->setFont(viewstyle::systemFont(metrics_.hintFont));
            viewstyle::setTextColor(note_, palette.textQuaternary);
            stack->addWidget(note_);
            // The label was made without text, so this fills it by the same path later updates
            // use.
            refreshNote();
        }
        static_cast<QVBoxLayout *>(layout())->addWidget(group_);
    }
}
