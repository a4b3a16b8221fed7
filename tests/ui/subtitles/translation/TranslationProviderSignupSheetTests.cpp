/*
 * Shows the signup sheet over a visible host window and checks it in one pass: size and modality,
 * row texts against the provider table, scrolling to the end, and clicks. The two callbacks given
 * to the sheet record into locals, so opened addresses and dismissals can be compared after the
 * clicks.
 */
#include "SheetTestKit.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/subtitles/translation/TranslationProviderSignupSheet.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using sheettest::named;

TEST(TranslationProviderSignupSheet, ListsEveryProviderInTableOrderWithBadgesOnSignupOnlyRows)
{
    QList<QUrl> opened;
    int dismissed = 0;
    QWidget host;
    host.resize(640, 480);
    host.show();
    TranslationProviderSignupSheet sheet([&] { ++dismissed; }, [&](const QUrl &address) { opened << address; }, &host);
    sheet.show();
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.size(), QSize(460, 420));

    const QList<TranslationProviderInfo> &table = TranslationProviderInfo::all();
    const QList<QAbstractButton *> rows = sheet.findChildren<QAbstractButton *>(QStringLiteral("signupRow"));
    // Stops on a wrong count, because the loop and the fixed indexes 3 and 8 below read rows and
    // table by position.
    ASSERT_EQ(rows.size(), 9);
    const QStringList badged{QStringLiteral("阿里云机器翻译"), QStringLiteral("腾讯云机器翻译"), QStringLiteral("有道智云")};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString name = sheettest::labelText(*rows[i], "providerName");
        EXPECT_EQ(name, table[i].displayName) << i;
        EXPECT_EQ(sheettest::labelText(*rows[i], "providerNote"), table[i].note) << i;
        const bool hasBadge = named<QLabel>(*rows[i], "signupOnlyBadge") != nullptr;
        // Compares both ways, so a missing badge fails just as an extra one does.
        EXPECT_EQ(hasBadge, badged.contains(name)) << name.toStdString();
        if (hasBadge) {
            EXPECT_EQ(sheettest::labelText(*rows[i], "signupOnlyBadge"), QStringLiteral("仅申请入口"));
        }
    }

    // Rows lower down are reached by scrolling; the header stays put.
    auto *scroll = named<QScrollArea>(sheet, "providerScroll");
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    // With a maximum of 0 the whole list would fit, and the scrolling checks below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    QLabel *title = named<QLabel>(sheet, "sheetTitle");
    const QPoint titleAt = title->mapTo(&sheet, QPoint());
    bar->setValue(bar->maximum());
    EXPECT_EQ(title->mapTo(&sheet, QPoint()), titleAt);
    QAbstractButton *last = rows.last();
    // The list ends with its last row and that row's divider, no gap below.
    EXPECT_LE(scroll->widget()->height() - last->geometry().bottom(), 2);
    const QRect visible = scroll->viewport()->rect();
    EXPECT_TRUE(visible.contains(last->mapTo(scroll->viewport(), last->rect().center())));
    EXPECT_TRUE(sheettest::screenshot(sheet, QStringLiteral("signup-sheet-scrolled-to-end")));

    // A row opens its own address and leaves the sheet open, lowest row too.
    QTest::mouseClick(last, Qt::LeftButton);
    QTest::mouseClick(rows[3], Qt::LeftButton, {}, QPoint(20, 10));
    // Addresses are kept in click order: the last of nine rows is index 8, then index 3.
    EXPECT_EQ(opened, (QList<QUrl>{table[8].signupURL, table[3].signupURL}));
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(sheet.isVisible());

    QTest::mouseClick(named<QPushButton>(sheet, "done"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}
