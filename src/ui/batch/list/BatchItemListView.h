#pragma once

#include "ui/batch/list/BatchItemDelegate.h"
#include "ui/batch/tabkit/BatchRowListView.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <memory>

class BatchItemListModel;
class DesktopServices;

// The rows of the batch list: a click focuses the live preview on a video
// (a second click ends it), the checkbox ticks it, a failed row retries or
// leaves the list, and the context menu reveals the file or removes it.
class BatchItemListView final : public BatchRowListView {
    Q_OBJECT
public:
    BatchItemListView(BatchTabContext context, std::shared_ptr<DesktopServices> desktop, QWidget *parent = nullptr);

    BatchItemListModel &listModel() const { return *model_; }
    // Where the row of an item lies in the viewport; empty when not shown.
    QRect rowRect(const QString &relativePath) const;
    BatchItemDelegate::Geometry rowGeometry(const QString &relativePath) const;

    // The row actions (what the clicks and the menu call).
    void focusPreview(const QString &relativePath);
    void retryItem(const QString &relativePath);
    // The row's offer to replace the user's file at an output name: asked,
    // then the item tried again.
    void replaceTakenName(const QString &relativePath);
    void removeFromList(const QString &relativePath);
    void revealInFileManager(const QString &relativePath);

    // As high as its rows; the list box bounds it.
    QSize sizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void activate(const QString &relativePath, BatchItemDelegate::Hit hit);

    BatchTabContext context_;
    std::shared_ptr<DesktopServices> desktop_;
    BatchItemListModel *model_;
    BatchItemDelegate *delegate_;
    int contentHeight_ = -1;
};
