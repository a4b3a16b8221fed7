/*
 * Builds a strip of checkable buttons in an exclusive group, where each button's group id is its
 * index in the titles. A click passes through the group to current_ and then to
 * currentIndexChanged, while setCurrentIndex updates the button and current_ silently.
 */
#include "ui/subtitles/SegmentedChoice.h"

#include "app/ThemePalette.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedChoice::SegmentedChoice(const QStringList &titles, int width, QWidget *parent)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    const ThemePalette &theme = ThemePalette::current();
    setFixedWidth(width);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new QPushButton(titles[i]);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        // Ignoring the width hint lets the segments share the fixed width evenly, whatever the
        // length of their titles.
        segment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const bool first = i == 0;
        const bool last = i + 1 == titles.size();
        // Only the outer corners are rounded: of three segments the first gets 5px on its left,
        // the last 5px on its right, the middle none. Segments after the first drop their left
        // border, so a shared edge is drawn once.
        segment->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 3px 0px;"
                           " border-top-left-radius: %4px; border-bottom-left-radius: %4px;"
                           " border-top-right-radius: %5px; border-bottom-right-radius: %5px; %6 }"
                           "QPushButton:checked { color: white; background: %7; }"
                           "QPushButton:disabled { color: %8; }")
                .arg(theme.textPrimary.name(), theme.control.name(QColor::HexArgb), theme.border.name(QColor::HexArgb))
                .arg(first ? 5 : 0)
                .arg(last ? 5 : 0)
                .arg(first ? QString() : QStringLiteral("border-left: none;"))
                .arg(theme.accent.name(), theme.textTertiary.name()));
        group_->addButton(segment, i);
        row->addWidget(segment);
    }
    setCurrentIndex(0);
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        // Clicking the checked segment of an exclusive group still reports a click, so an
        // unchanged index is dropped here.
        if (index == current_)
            return;
        current_ = index;
        Q_EMIT currentIndexChanged(index);
    });
}

void SegmentedChoice::setCurrentIndex(int index)
{
    // An index without a button leaves the choice as it is.
    if (QAbstractButton *button = group_->button(index)) {
        button->setChecked(true);
        current_ = index;
    }
}

QPushButton *SegmentedChoice::segment(int index) const
{
    return qobject_cast<QPushButton *>(group_->button(index));
}
