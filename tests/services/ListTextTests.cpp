// Names listed in a message take the list mark of the language the message
// is read in: never a Chinese "、" between names in English, and a list kept
// for later follows a language switch made after it was put together.
#include "services/AppLanguage.h"
#include "services/ListText.h"
#include "services/Localization.h"

#include <gtest/gtest.h>

namespace {

class ListText : public ::testing::Test {
protected:
    void TearDown() override { AppLanguage::apply(AppLanguage::zhHans); }
};

} // namespace

TEST_F(ListText, NamesAreJoinedWithTheMarkOfTheLanguageTheyAreShownIn)
{
    const QStringList names{QStringLiteral("讲座.mp4"), QStringLiteral("b.mkv"), QStringLiteral("c")};
    struct Case {
        AppLanguage::Case language;
        QString expected;
    };
    const Case cases[] = {
        {AppLanguage::zhHans, QStringLiteral("讲座.mp4、b.mkv、c")},
        {AppLanguage::zhHant, QStringLiteral("讲座.mp4、b.mkv、c")},
        {AppLanguage::en, QStringLiteral("讲座.mp4, b.mkv, c")},
    };
    // Made once, in Simplified Chinese, like a notice kept on a list.
    AppLanguage::apply(AppLanguage::zhHans);
    const LocalizedMessage kept = listMessage(names);
    const LocalizedMessage inSentence =
        localizedMessageFormat("有 %1$@ 个文件不存在，没有加入：%2$@", {verbatimMessage(QStringLiteral("3")), kept});
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.language));
        AppLanguage::apply(c.language);
        EXPECT_EQ(listText(names), c.expected);
        EXPECT_EQ(kept.text(), c.expected);
        EXPECT_TRUE(inSentence.text().endsWith(c.expected)) << inSentence.text().toStdString();
        if (c.language == AppLanguage::en)
            EXPECT_FALSE(inSentence.text().contains(QChar(0x3001))) << inSentence.text().toStdString();
    }
}

TEST_F(ListText, ShortListsAndMessagesOfTheirOwn)
{
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(listText({}), QString());
    EXPECT_EQ(listText({QStringLiteral("a")}), QStringLiteral("a"));
    EXPECT_TRUE(listMessage(QStringList{}).text().isEmpty());
    // Items that are messages themselves are each written in the language too.
    AppLanguage::apply(AppLanguage::zhHans);
    const LocalizedMessage reasons = listMessage({localizedMessage("磁盘空间不足"), verbatimMessage(QStringLiteral("x.srt"))});
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(reasons.text(), localized("磁盘空间不足") + QStringLiteral(", x.srt"));
    EXPECT_NE(localized("磁盘空间不足"), QStringLiteral("磁盘空间不足"));
}

TEST_F(ListText, LinesSkipEmptyMessages)
{
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(linesMessage({}).text(), QString());
    EXPECT_EQ(linesMessage({LocalizedMessage(), verbatimMessage(QStringLiteral("a")), LocalizedMessage(),
                            verbatimMessage(QStringLiteral("b"))})
                  .text(),
              QStringLiteral("a\nb"));
}
