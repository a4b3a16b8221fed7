/*
 * Checks how a flow layout breaks its children into rows, measures itself and places the children.
 * The boxes have known size hints, so each expected number can be worked out by hand from widths,
 * gaps and margins. Apart from the last test, which shows a real window, the layout sits on a host
 * that is never shown and is asked directly. Two tests also watch the widths it remembers, which
 * must be dropped when there are too many or when a child is added.
 */
#include "ui/widgets/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A child of a fixed ideal size.
class Box : public QWidget {
public:
    Box(int w, int h) : size_(w, h) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

struct Fixture {
    explicit Fixture(std::initializer_list<QSize> sizes, int spacing = 8, int lineSpacing = 6)
    {
        layout = new FlowLayout(&host, spacing, lineSpacing);
        for (const QSize &size : sizes) {
            auto *box = new Box(size.width(), size.height());
            layout->addWidget(box);
            boxes.push_back(box);
        }
    }
    // Owns the layout and, through addWidget, the boxes. The raw pointers below are valid as long
    // as the fixture lives.
    QWidget host;
    FlowLayout *layout;
    std::vector<Box *> boxes;
};

// Reduces rows to their child indexes, so they compare with plain nested lists.
QList<QList<int>> itemsOf(const QList<FlowLayout::Row> &rows)
{
    QList<QList<int>> result;
    for (const FlowLayout::Row &row : rows)
        result.append(row.items);
    return result;
}

} // namespace

TEST(FlowLayout, NoChildrenIsEmpty)
{
    Fixture f({});
    // No width means no limit; it must give the same empty size as a width of 0 or 300.
    for (std::optional<int> width : {std::optional<int>(), std::optional<int>(0), std::optional<int>(300)})
        EXPECT_EQ(f.layout->sizeThatFits(width), QSize(0, 0));
    EXPECT_TRUE(f.layout->rows(100).isEmpty());
}

TEST(FlowLayout, BreaksStrictlyWiderRowsOnly)
{
    // With gaps of 8, the first two take 50 + 8 + 60 = 118 and all three 118 + 8 + 70 = 196. At
    // 117 the second box no longer fits beside the first, and 60 + 8 + 70 = 138 parts the other
    // two as well.
    Fixture f({{50, 10}, {60, 10}, {70, 10}}, 8);
    struct Case {
        int width;
        QList<QList<int>> rows;
        QList<int> widths;
    };
    const Case cases[] = {
        {130, {{0, 1}, {2}}, {118, 70}},
        {118, {{0, 1}, {2}}, {118, 70}}, // exactly as wide keeps the child
        {117, {{0}, {1}, {2}}, {50, 60, 70}},
        {1000, {{0, 1, 2}}, {196}},
    };
    for (const Case &c : cases) {
        const QList<FlowLayout::Row> rows = f.layout->rows(c.width);
        EXPECT_EQ(itemsOf(rows), c.rows) << "width " << c.width;
        QList<int> widths;
        for (const auto &row : rows)
            widths.append(row.width);
        EXPECT_EQ(widths, c.widths) << "width " << c.width;
    }
}

TEST(FlowLayout, NoWidthPutsEveryChildInOneRow)
{
    Fixture f({{50, 10}, {60, 20}, {70, 10}}, 8);
    EXPECT_EQ(f.layout->rows(std::nullopt).size(), 1);
    EXPECT_EQ(f.layout->sizeThatFits(std::nullopt), QSize(196, 20));
    EXPECT_EQ(f.layout->sizeHint(), QSize(196, 20));
}

TEST(FlowLayout, WideChildKeepsItsWidthButNotTheReportedOne)
{
    Fixture f({{200, 30}});
    // The reported width is capped at the 150 offered, while the box below is still laid out at
    // its full 200.
    EXPECT_EQ(f.layout->sizeThatFits(150), QSize(150, 30));
    f.host.resize(150, 100);
    f.layout->setGeometry(QRect(0, 0, 150, 100));
    EXPECT_EQ(f.boxes[0]->geometry(), QRect(0, 0, 200, 30));
}

TEST(FlowLayout, CentresChildrenVerticallyAndStacksRows)
{
    Fixture f({{40, 20}, {40, 40}, {200, 20}}, 8, 6);
    // The first row starts at y 5 and is 40 high, so the box of height 20 sits at 5 + (40 - 20) /
    // 2 = 15. The second box starts at 10 + 40 + 8 = 58.
    f.layout->setGeometry(QRect(10, 5, 100, 300));
    EXPECT_EQ(f.boxes[0]->geometry(), QRect(10, 15, 40, 20)); // 10 below the row's top
    EXPECT_EQ(f.boxes[1]->geometry(), QRect(58, 5, 40, 40));
    EXPECT_EQ(f.boxes[2]->geometry(), QRect(10, 5 + 40 + 6, 200, 20));
}

TEST(FlowLayout, HeightSumsRowsAndGaps)
{
    Fixture f({{100, 20}, {100, 30}, {100, 20}}, 8, 6);
    // Two boxes would need 208, so each has its own row: 20 + 30 + 20 plus two gaps of 6 is 82.
    EXPECT_EQ(f.layout->sizeThatFits(100).height(), 82);
    EXPECT_EQ(f.layout->heightForWidth(100), 82);
    EXPECT_TRUE(f.layout->hasHeightForWidth());
}

TEST(FlowLayout, RemembersFourWidthsAtMost)
{
    Fixture f({{50, 10}, {60, 10}});
    for (int width : {100, 110, 120, 130})
        f.layout->rows(width);
    EXPECT_EQ(f.layout->rememberedWidthCount(), 4);
    EXPECT_TRUE(f.layout->remembersWidth(100));
    // A fifth width empties the whole memory before it is stored, so the count falls to 1 instead
    // of staying at 4.
    f.layout->rows(140);
    EXPECT_EQ(f.layout->rememberedWidthCount(), 1);
    EXPECT_TRUE(f.layout->remembersWidth(140));
    EXPECT_FALSE(f.layout->remembersWidth(100));
    f.layout->rows(100);
    EXPECT_TRUE(f.layout->remembersWidth(100));
    EXPECT_EQ(f.layout->rememberedWidthCount(), 2);
}

TEST(FlowLayout, ChangedChildrenAreMeasuredAgainAndHiddenOnesTakeNoPlace)
{
    Fixture f({{50, 10}, {60, 10}});
    EXPECT_EQ(f.layout->sizeThatFits(std::nullopt).width(), 118);
    f.layout->addWidget(new Box(30, 10));
    EXPECT_EQ(f.layout->rememberedWidthCount(), 0);
    // 118 + 8 + 30 = 156; a stale measurement would still say 118.
    EXPECT_EQ(f.layout->sizeThatFits(std::nullopt).width(), 156);
    f.boxes[1]->hide();
    f.layout->invalidate();
    // 50 + 8 + 30 = 88: the hidden box loses its gap along with its width.
    EXPECT_EQ(f.layout->sizeThatFits(std::nullopt).width(), 88);
}

TEST(FlowLayout, WrapsInsideARealWindow)
{
    QWidget window;
    auto *layout = new FlowLayout(&window, 10, 6);
    layout->setContentsMargins(4, 4, 4, 4);
    std::vector<Box *> boxes;
    for (int i = 0; i < 5; ++i) {
        boxes.push_back(new Box(60, 20));
        layout->addWidget(boxes.back());
    }
    // The window is 158 wide, which leaves 150 inside the margins. Two boxes need 130 and three
    // need 200, so five boxes wrap as 2, 2 and 1.
    window.resize(4 + 60 + 10 + 60 + 4 + 20, 200);
    window.show();
    // Lays out at once instead of waiting for the event loop to deliver the request.
    layout->activate();
    EXPECT_EQ(boxes[0]->pos(), QPoint(4, 4));
    EXPECT_EQ(boxes[1]->pos(), QPoint(74, 4));
    EXPECT_EQ(boxes[2]->pos(), QPoint(4, 30));
    EXPECT_EQ(layout->heightForWidth(window.width()), 4 + 20 * 3 + 6 * 2 + 4);
}
