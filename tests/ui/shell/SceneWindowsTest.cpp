/*
 * Checks where the secondary windows appear, how Escape ends them and whether they hold their
 * place when a theme change rebuilds them. The window tests share a fixture with a live model, a
 * shown main window and a settings view whose height depends on the palette. They open a window by
 * id, wait for the platform to apply moves, and compare frame rectangles with the screen's
 * available area. Closed windows are deleted later, so a test waits for that before it opens the
 * same id again. The last test needs no windows: it feeds the placement function fixed rectangles
 * and compares exact results.
 */
#include "PlaceholderViews.h"
#include "ShellHarness.h"
#include "ShellTestSupport.h"

#include "app/ThemePalette.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/shell/WindowScenes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using shelltest::waitUntil;

// Two opposite corners are enough for upright rectangles. QRect's bottomRight is the last pixel
// inside, so a frame that ends exactly on the area's edge still counts as inside.
bool isInside(const QRect &frame, const QRect &available)
{
    return available.contains(frame.topLeft()) && available.contains(frame.bottomRight());
}

std::string describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// Settings whose content is a text field, taller in the dark theme than in
// the light one, as a longer language makes it.
ShellViews viewsWithGrowingSettings()
{
    ShellViews views = testsupport::placeholderViews();
    // Runs again for each rebuild and reads the palette at that moment, so the palette must
    // already be switched when the views are made anew. Comparing the window background is how it
    // tells dark from light.
    views.preferences = [](AppState &) -> QWidget * {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("growingSettings"));
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLineEdit(content));
        content->setFixedSize(560, ThemePalette::current().windowBackground == ThemePalette::dark().windowBackground
                                       ? 700
                                       : 620);
        return content;
    };
    return views;
}

class SceneWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The palette is shared by the whole process, so an earlier test could have left it dark.
        // It is reset before the model and the first window are built.
        ThemePalette::current() = ThemePalette::softGray();
        app = harness.make();
        app->setTheme(ThemeKind::softGray);
        windows = std::make_unique<WindowScenes>(*app, viewsWithGrowingSettings());
        main = static_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        available = main->screen()->availableGeometry();
    }
    void TearDown() override
    {
        // The scenes hold a reference to the model, so they go first.
        windows.reset();
        app.reset();
    }

    bool gone(const QString &id)
    {
        return waitUntil([&] {
            // Processing events by hand, outside a running event loop, does not carry out
            // deleteLater. Without this line a closed window would stay alive until the timeout.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return windows->window(id) == nullptr;
        });
    }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    MainWindow *main = nullptr;
    QRect available;
};

} // namespace

// The shortcut sheet lists "Esc 关闭弹窗": every window but the main one
// closes on Esc, wherever the focus is inside it, and opens afresh next time.
TEST_F(SceneWindows, EscapeClosesTheWindowsToReadAndLeave)
{
    const struct {
        const char *id;
        bool closes;
    } cases[] = {
        {"about", true}, {"keyboardShortcuts", true}, {"settings", true}, {"floatingPreview", true}, {"batchQueue", true},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.id);
        const QString id = QString::fromLatin1(sample.id);
        // Turns null when the widget is destroyed, which tells a deleted window from one that is
        // merely hidden.
        QPointer<QWidget> window = windows->open(id);
        ASSERT_TRUE(window);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            GTEST_SKIP() << "this platform does not activate windows";
        // With the focus in a text field, Escape has to get past the field to reach the window.
        // The typed text also serves below: a reopened window that still shows it would not be
        // new.
        if (auto *field = window->findChild<QLineEdit *>()) {
            field->setFocus();
            field->setText(QStringLiteral("typed"));
        }
        // A window without a focused child gets the key itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
        QTest::keyClick(target, Qt::Key_Escape);
        if (!sample.closes) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(window && window->isVisible());
            windows->close(id);
            ASSERT_TRUE(gone(id));
            continue;
        }
        ASSERT_TRUE(gone(id)) << "closed, not kept hidden";
        EXPECT_TRUE(window.isNull());
        QPointer<QWidget> again = windows->open(id);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isVisible());
        if (auto *field = again->findChild<QLineEdit *>())
            EXPECT_TRUE(field->text().isEmpty()) << "made anew";
        windows->close(id);
        ASSERT_TRUE(gone(id));
    }
}

// Every window opens over the main window and inside the screen's
// available area, title bar included, wherever the main window is.
TEST_F(SceneWindows, OpenInsideTheScreenOverTheMainWindow)
{
    EXPECT_TRUE(isInside(main->frameGeometry(), available)) << describe(main->frameGeometry());
    const QString ids[] = {QStringLiteral("about"), QStringLiteral("keyboardShortcuts"), QStringLiteral("settings"),
                           QStringLiteral("floatingPreview"), QStringLiteral("batchQueue")};
    // The main window pushed to the bottom right corner, then to the top left.
    for (const QPoint corner : {QPoint(available.right() - main->frameGeometry().width() + 1,
                                       available.bottom() - main->frameGeometry().height() + 1),
                                available.topLeft()}) {
        // QRect's right and bottom are the last pixels inside, hence the + 1 in the corner: with a
        // right edge of 1599 and a frame 1282 wide, x is 318, and the last column is 318 + 1281 =
        // 1599.
        main->move(corner);
        // A window system may apply a move later, and a window opened before that would be centred
        // over the old place.
        ASSERT_TRUE(waitUntil([&] { return main->frameGeometry().topLeft() == corner; }));
        for (const QString &id : ids) {
            SCOPED_TRACE(id.toStdString());
            QWidget *window = windows->open(id);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(isInside(frame, available)) << describe(frame) << " in " << describe(available);
            // Centred over the main window; where that would cross an edge
            // of the screen, pushed back just against that edge.
            const QPoint centre = main->frameGeometry().center();
            // Halving whole numbers can differ by a pixel from QRect's own centre, so the checks
            // below allow 1. A frame 702 wide centred on 640 starts at 289 and ends at 990, and
            // its centre() is 639.
            const QRect centred(QPoint(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2), frame.size());
            if (centred.left() < available.left())
                EXPECT_EQ(frame.left(), available.left());
            else if (centred.right() > available.right())
                EXPECT_EQ(frame.right(), available.right());
            else
                EXPECT_LE(std::abs(frame.center().x() - centre.x()), 1) << describe(frame);
            // The two axes are judged apart: a window may be centred across and pushed back only
            // vertically.
            if (centred.top() < available.top())
                EXPECT_EQ(frame.top(), available.top());
            else if (centred.bottom() > available.bottom())
                EXPECT_EQ(frame.bottom(), available.bottom());
            else
                EXPECT_LE(std::abs(frame.center().y() - centre.y()), 1) << describe(frame);
            // Opening an id whose window still exists just brings that window forward, so each one
            // must be gone before the second corner is tried.
            windows->close(id);
            ASSERT_TRUE(gone(id));
        }
    }
    // The sizes each scene asks for, where they fit.
    EXPECT_EQ(windows->open(QStringLiteral("keyboardShortcuts"))->size(), QSize(700, 520));
    EXPECT_EQ(windows->open(QStringLiteral("floatingPreview"))->size(), QSize(480, 854));
}

// A theme or language change builds the settings and the preview anew:
// they stay where the user put them, and a settings window that grows is
// moved up only as far as the screen needs.
TEST_F(SceneWindows, KeepTheirPlaceAcrossARebuild)
{
    QWidget *settings = windows->open(QStringLiteral("settings"));
    QWidget *preview = windows->open(QStringLiteral("floatingPreview"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    // Leaves 21 free rows below the frame, fewer than the 80 by which the content grows in the
    // dark theme. The window therefore has to move up, by 80 - 21 = 59 rows.
    const QPoint settingsPlace(available.left() + 40, available.bottom() - settings->frameGeometry().height() - 20);
    // Away from the edges and of unchanged size, the preview has no reason to move during the
    // rebuild.
    const QPoint previewPlace(available.right() - preview->frameGeometry().width() - 30, available.top() + 60);
    settings->move(settingsPlace);
    preview->move(previewPlace);
    ASSERT_TRUE(waitUntil([&] {
        return settings->frameGeometry().topLeft() == settingsPlace && preview->frameGeometry().topLeft() == previewPlace;
    }));
    const int lightHeight = settings->height();

    // Only the content is replaced. The two window pointers stay in use after the change, so the
    // windows themselves must survive it.
    app->setTheme(ThemeKind::dark);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { return settings->height() > lightHeight; })) << "the test's content grows in the dark";
    // Lets a move that follows the resize arrive before the position is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(isInside(settings->frameGeometry(), available)) << describe(settings->frameGeometry());
    EXPECT_EQ(settings->frameGeometry().x(), settingsPlace.x());
    EXPECT_EQ(settings->frameGeometry().bottom(), available.bottom()) << "moved up only as far as needed";
    EXPECT_EQ(preview->frameGeometry().topLeft(), previewPlace);

    // Shrinking back must not undo the move: the window keeps this place, not the one the user
    // first gave it.
    const QPoint darkPlace = settings->frameGeometry().topLeft();
    app->setTheme(ThemeKind::softGray);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { return settings->height() == lightHeight; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(settings->frameGeometry().topLeft(), darkPlace) << "a smaller window stays where it was";
    EXPECT_EQ(preview->frameGeometry().topLeft(), previewPlace);
}

TEST(WindowPlacement, InsideTheAvailableAreaTitleBarIncluded)
{
    // Left, top, right, bottom: the frame adds 2 to the width and 31 to the height of the content.
    const QMargins frame(1, 30, 1, 1);
    // Traced for the settings case: the main window's centre is (840, 725) and the frame is
    // 562×651, so it would start at (559, 400) and end at row 1050. The last row is 999, so the
    // top becomes 349 and the content starts at (560, 379).
    const QRect laptop(0, 0, 1600, 1000);
    // The panel takes the top 32 rows; the bottom row is still 999. The preview's frame of 885
    // rows, centred at 123, would end at 1007, so it moves up to 115, which is still below the
    // panel.
    const QRect laptopWithPanel(0, 32, 1600, 968);
    // Leaves 768 - 31 = 737 rows for content. The resizable preview shrinks to that, while the
    // fixed window keeps its 900 rows and runs over the bottom.
    const QRect small(0, 0, 1366, 768);
    // Starts at x 1600, so a placement that assumed an origin of zero would land on the other
    // screen.
    const QRect secondScreen(1600, 0, 1280, 720);
    const struct {
        const char *name;
        QSize size;
        bool resizable;
        QRect available;
        // Without a window to open over, the available area itself is the thing to centre on.
        std::optional<QRect> over;
        QRect expected; // the content area
    } cases[] = {
        // Over the main window low on the screen: pushed up, not cut.
        {"settings over a low main window", {560, 620}, false, laptop, QRect(200, 300, 1282, 851),
         QRect(560, 379, 560, 620)},
        {"preview with a panel", {480, 854}, true, laptopWithPanel, QRect(300, 140, 1282, 851),
         QRect(700, 145, 480, 854)},
        {"preview shrinks on a small screen", {480, 854}, true, small, std::nullopt,
         QRect(442, 30, 480, 737)},
        {"about centred when nothing is open", {420, 440}, false, laptop, std::nullopt, QRect(589, 294, 420, 440)},
        {"shortcuts over a main window on the second screen", {700, 520}, true, secondScreen,
         QRect(1700, 50, 1282, 851), QRect(1990, 199, 700, 520)},
        {"too large to fit and fixed: title bar and left edge stay", {560, 900}, false, small, std::nullopt,
         QRect(402, 30, 560, 900)},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.name);
        windowplacement::Request request;
        request.size = sample.size;
        request.minimum = QSize(200, 200);
        request.resizable = sample.resizable;
        request.frame = frame;
        request.available = sample.available;
        request.over = sample.over;
        const QRect placed = windowplacement::place(request);
        EXPECT_EQ(placed, sample.expected) << describe(placed);
        // The result is the content alone, so the frame's 31 rows are added before comparing. Only
        // the fixed window fails this condition (931 against 768); the shrunken preview meets it
        // exactly.
        if (placed.height() + 31 <= sample.available.height())
            EXPECT_TRUE(isInside(placed.marginsAdded(frame), sample.available));
    }
}
