#pragma once

#include "app/SubtitleCommandStripSettings.h"
#include "app/SubtitleLayoutMetrics.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class FlowLayout;
class QLabel;
class SubtitleCommandTab;

// The subtitle panel's command strip: four category tabs with the pinned
// commands at the end of their row, and below them the current category's
// commands, wrapped into rows, with the category's note. Tapping the current
// tab folds the strip; tapping another switches to it, unfolded.
//
// The bar owns no commands: the caller's builders make them. Only the
// current category's builder runs, none while folded, and a group that goes
// out of sight is deleted; the pinned builder runs once, as the bar is made.
// Category and fold are application-wide settings, shared by every bar.
class SubtitleCommandBar : public QWidget {
    Q_OBJECT
public:
    using Category = SubtitleCommandCategory;
    using Items = std::function<QList<QWidget *>()>;

    // A category's note in place of its fixed one; nothing for no note.
    using Note = std::function<std::optional<QString>(Category)>;

    struct Builders {
        Items edit;
        Items timeline;
        Items translation;
        Items appearance;
        Items pinned;
        // The fixed notes when empty.
        Note note;
    };

    SubtitleCommandBar(const SubtitleLayoutMetrics &metrics, Builders builders,
                       std::shared_ptr<SubtitleCommandStripSettings> settings, QWidget *parent = nullptr);

    Category category() const { return settings_->category(); }
    bool isCollapsed() const { return settings_->isCollapsed(); }
    SubtitleCommandTab *tab(Category category) const;
    // The items shown now, null while folded.
    QWidget *group() const { return group_; }
    QWidget *pinnedArea() const { return pinned_; }
    // Writes the shown category's note again, in place.
    void refreshNote();

private:
    void refresh();
    const Items &builder(Category category) const;
    std::optional<QString> noteOf(Category category) const;

    SubtitleLayoutMetrics metrics_;
    Builders builders_;
    std::shared_ptr<SubtitleCommandStripSettings> settings_;
    std::array<SubtitleCommandTab *, 4> tabs_{};
    QWidget *pinned_;
    QWidget *separator_;
    QWidget *group_ = nullptr;
    QLabel *note_ = nullptr;
};
