#include "app/InterfaceFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// The application font restored after each case.
class InterfaceFont : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::setFont(before); }
    QFont before = QGuiApplication::font();
};

// English text quotes with curly quotes; drawn by a CJK family they take a
// full ideograph's width and stand apart from the words they enclose.
TEST_F(InterfaceFont, EnglishQuotesAreAsNarrowAsLatinPunctuation)
{
    applyInterfaceFont(QStringLiteral("en"));
    const QFontMetricsF metrics(QGuiApplication::font());
    const qreal ideograph = metrics.horizontalAdvance(QChar(0x6587));
    for (const QChar quote : {QChar(0x201C), QChar(0x201D), QChar(0x2019)})
        EXPECT_LT(metrics.horizontalAdvance(quote), ideograph * 0.6)
            << "U+" << QString::number(quote.unicode(), 16).toStdString() << " in "
            << QGuiApplication::font().families().join(QStringLiteral(", ")).toStdString();
    // Chinese text still has its characters.
    EXPECT_TRUE(metrics.inFont(QChar(0x6587)));
}

} // namespace
