#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunControl.h"
#include "translation/TranslationError.h"

#include <gtest/gtest.h>

#include <QTextDocument>

TEST(BatchTranslationQuota, OnlyQuotaAndRateLimitErrorsPause)
{
    struct Case {
        TranslationError error;
        bool quotaLike;
    };
    const Case cases[] = {
        {TranslationError::rateLimited(), true},
        {TranslationError::server(402, verbatimMessage(QStringLiteral("pay"))), true},
        {TranslationError::server(429, verbatimMessage(QStringLiteral("slow"))), true},
        {TranslationError::server(456, verbatimMessage(QStringLiteral("quota"))), true},
        {TranslationError::server(529, verbatimMessage(QStringLiteral("busy"))), true},
        {TranslationError::server(500, verbatimMessage(QStringLiteral("oops"))), false},
        {TranslationError::missingCredentials(), false},
        {TranslationError::invalidResponse(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.error.isQuotaOrRateLimit(), c.quotaLike) << c.error.errorDescription().toStdString();
}

TEST(BatchTranslationQuota, PauseShowsOutsideTextsAsText)
{
    BatchSubtitleManager manager;
    const QString name = QStringLiteral("[x](https://e).mp4");
    const QString reason = QStringLiteral("**额度** <b>用完</b>");
    manager.run().pauseForTranslationQuota(name, verbatimMessage(reason));
    EXPECT_TRUE(manager.run().pauseGate().isPaused);
    ASSERT_TRUE(manager.runRecord().quotaNote().has_value());
    EXPECT_EQ(manager.runRecord().quotaNote()->badge.text(), QStringLiteral("翻译额度/限流，已自动暂停"));

    QTextDocument rendered;
    rendered.setMarkdown(manager.runRecord().quotaNote()->detail.text());
    const QString shown = rendered.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("「[x](https://e).mp4」翻译时撞上：**额度** <b>用完</b>。")))
        << shown.toStdString();
    EXPECT_TRUE(rendered.toHtml().contains(QStringLiteral("font-weight"))); // the note's own emphasis stays
    EXPECT_FALSE(rendered.toHtml().contains(QStringLiteral("href")));
}
