#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CoalescedCall;
class CueListViewState;

// Hands the cue list's selection count to a piece of content: the content is
// built from the count and built again only when the count changes, so a
// selection change rebuilds this content and nothing around it.
class SubtitleSelectionScope : public QWidget {
    Q_OBJECT
public:
    using Content = std::function<QWidget *(int selectionCount)>;

    SubtitleSelectionScope(const CueListViewState *list, Content content, QWidget *parent = nullptr);
    ~SubtitleSelectionScope() override;

    // The content built for the current count.
    QWidget *content() const { return current_; }

private:
    void rebuild();

    QPointer<const CueListViewState> list_;
    Content content_;
    QPointer<QWidget> current_;
    std::unique_ptr<CoalescedCall> rebuildCall_;
};
