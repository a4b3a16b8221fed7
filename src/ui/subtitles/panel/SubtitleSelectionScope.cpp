#include "ui/subtitles/panel/SubtitleSelectionScope.h"

#include "subtitles/document/CueListViewState.h"
#include "ui/widgets/CoalescedCall.h"

#include <QVBoxLayout>

SubtitleSelectionScope::SubtitleSelectionScope(const CueListViewState *list, Content content, QWidget *parent)
    : QWidget(parent), list_(list), content_(std::move(content))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The count may change inside a click on the very content a rebuild
    // replaces: rebuild once control is back in the event loop.
    rebuildCall_ = std::make_unique<CoalescedCall>(this, [this] { rebuild(); });
    connect(list, &CueListViewState::selectionCountChanged, this, [this] { rebuildCall_->schedule(); });
    rebuild();
}

SubtitleSelectionScope::~SubtitleSelectionScope() = default;

void SubtitleSelectionScope::rebuild()
{
    if (!list_)
        return;
    if (current_) {
        current_->hide();
        current_->deleteLater();
    }
    current_ = content_(list_->selectionCount());
    if (current_)
        layout()->addWidget(current_);
}
