#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

#include <optional>
#include <utility>

// Lines its children up left to right and wraps to a new row when the next
// one would not fit, like words in a paragraph. Children keep their size
// hints; rows stack from the top, left-aligned, each child centred
// vertically in its row. Hidden children take no place.
//
// Size hints are measured once per change of the children (Qt invalidates
// the layout then); the rows of the last four widths asked for are kept, so
// repeated sizing and placing at one width does no work.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    struct Row {
        QList<int> items; // indices into the measured children
        int width = 0;    // their widths plus `spacing` between each two
        int height = 0;   // the tallest of them
        bool operator==(const Row &) const = default;
    };

    static constexpr int rememberedWidths = 4;

    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8, int lineSpacing = 8);
    ~FlowLayout() override;

    // The horizontal gap between neighbours in a row.
    int spacing() const override { return spacing_; }
    void setSpacing(int spacing) override;
    // The vertical gap between rows.
    int lineSpacing() const { return lineSpacing_; }

    // The size the children need: with no width every child shares one
    // row; with a width, rows break there, and the reported width is never
    // more than the width given (a child wider than that still gets its own
    // row at full width). Margins are not included.
    QSize sizeThatFits(std::optional<int> width) const;
    // The rows for a content width (nothing: no limit).
    QList<Row> rows(std::optional<int> width) const;
    // How many widths are remembered at the moment, and whether one is.
    int rememberedWidthCount() const { return static_cast<int>(arranged_.size()); }
    bool remembersWidth(std::optional<int> width) const;

    // QLayout
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

    // Breaks ideal sizes into rows for a maximum width (nothing: no limit).
    static QList<Row> breakIntoRows(const QList<QSize> &sizes, int spacing, std::optional<int> maxWidth);

private:
    void ensureMeasured() const;

    QList<QLayoutItem *> items_;
    int spacing_;
    int lineSpacing_;

    // The cache: the visible children (their indices in items_) with their
    // size hints, and rows already worked out per width.
    mutable bool measured_ = false;
    mutable QList<int> visible_;
    mutable QList<QSize> sizes_;
    mutable QList<std::pair<std::optional<int>, QList<Row>>> arranged_;
};
