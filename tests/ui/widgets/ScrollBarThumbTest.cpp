// The scroll bars of the window's style sheet, in each theme: however long
// the content, the thumb stays long enough to see and to grab, and dragging
// it scrolls.
#include "app/ThemeKind.h"
#include "app/ThemePalette.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Lets the test ask the style where the thumb is drawn.
class ProbedScrollBar : public QScrollBar {
public:
    explicit ProbedScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

    QRect thumb() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }
};

void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(ScrollBarThumb, StaysAtLeast24PixelsAndDragsInEveryTheme)
{
    for (ThemeKind kind : themekind::allCases()) {
        SCOPED_TRACE(themekind::rawValue(kind).toStdString());
        QWidget window;
        window.setStyleSheet(themepalette::styleSheet(ThemePalette::of(kind)));
        window.setPalette(themepalette::toQPalette(ThemePalette::of(kind)));
        auto *column = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        auto *vertical = new ProbedScrollBar(Qt::Vertical);
        auto *horizontal = new ProbedScrollBar(Qt::Horizontal);
        area->setVerticalScrollBar(vertical);
        area->setHorizontalScrollBar(horizontal);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // As long as 100,000 rows of a list: a page is a sliver of it.
        auto *content = new QWidget;
        content->setFixedSize(3'000'000, 3'000'000);
        area->setWidget(content);
        column->addWidget(area);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        for (ProbedScrollBar *bar : {vertical, horizontal}) {
            const bool down = bar->orientation() == Qt::Vertical;
            SCOPED_TRACE(down ? "vertical" : "horizontal");
            ASSERT_GT(bar->maximum(), 0);
            const QRect thumb = bar->thumb();
            EXPECT_GE(down ? thumb.height() : thumb.width(), 24) << thumb.width() << "x" << thumb.height();

            // Grabbed in its middle and pulled 40 pixels along, it scrolls.
            bar->setValue(0);
            const QPoint grab = thumb.center();
            const QPoint to = grab + (down ? QPoint(0, 40) : QPoint(40, 0));
            mouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton);
            EXPECT_TRUE(bar->isSliderDown()) << "the press did not take the thumb";
            mouse(bar, QEvent::MouseMove, to, Qt::LeftButton);
            mouse(bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
            EXPECT_GT(bar->value(), 0);
        }
    }
}

} // namespace
