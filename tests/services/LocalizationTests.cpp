/*
 * Checks how a language choice is parsed, stored, resolved and applied, and how texts are then
 * looked up, filled with arguments and turned into HTML. The applied language is state of the
 * whole process: `apply` sets it, and a lookup or a kept `LocalizedMessage` reads it at the moment
 * its text is asked for. Tests that call `apply` therefore use the `AppliedLanguageTest` fixture,
 * while the plain tests pass in what they need, such as a store or a list of preferred languages.
 * Many tests are tables of input and expected text, with the input printed when a row fails.
 */
#include "ServicesTestSandbox.h"

#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "services/LocalizedMessage.h"
#include "services/MarkdownText.h"
#include "services/SettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QLocale>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Leaves the process in the source language whatever a test applied.
class AppliedLanguageTest : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed assertion, so one broken test cannot hand its
    // language to the next.
    void TearDown() override { AppLanguage::apply(AppLanguage::zhHans); }
};

} // namespace

TEST(AppLanguage, RawValuesAndOrder)
{
    QStringList raw;
    for (AppLanguage language : AppLanguage::allCases())
        raw.append(language.rawValue());
    // The list comparison fixes the order as well as the values. The extra parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(raw, (QStringList{"system", "zh-Hans", "zh-Hant", "en"}));

    EXPECT_EQ(AppLanguage::fromRawValue(QStringLiteral("zh-Hant")), AppLanguage(AppLanguage::zhHant));
    // Matching is exact: other letter case, an underscore for the hyphen or a leading space gives
    // no value. There is no fallback at this level; `current` supplies `system`.
    for (const char *unknown : {"fr", "EN", "zh-hans", "", "zh_Hans", " en"})
        EXPECT_EQ(AppLanguage::fromRawValue(QString::fromUtf8(unknown)), std::nullopt) << unknown;
}

TEST(AppLanguage, CurrentReadsTheStoredChoice)
{
    QTemporaryDir scratch;
    // The file does not exist yet, so the first read shows what an absent key gives.
    SettingsStore defaults(scratch.filePath(QStringLiteral("settings.json")));
    EXPECT_EQ(AppLanguage::current(defaults), AppLanguage(AppLanguage::system));

    struct Case {
        const char *stored;
        AppLanguage expected;
    };
    const QList<Case> cases{
        {"fr", AppLanguage::system},      {"EN", AppLanguage::system},    {"zh-hans", AppLanguage::system},
        {"zh-Hant", AppLanguage::zhHant}, {"en", AppLanguage::en},        {"zh-Hans", AppLanguage::zhHans},
        {"system", AppLanguage::system},
    };
    for (const Case &c : cases) {
        defaults.setString(QStringLiteral("appearance.uiLanguage"), QString::fromUtf8(c.stored));
        EXPECT_EQ(AppLanguage::current(defaults), c.expected) << c.stored;
    }
    // Another type under the key reads as no choice.
    defaults.setBool(QStringLiteral("appearance.uiLanguage"), true);
    EXPECT_EQ(AppLanguage::current(defaults), AppLanguage(AppLanguage::system));

    AppLanguage::setCurrent(AppLanguage::zhHant, defaults);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance.uiLanguage")), QStringLiteral("zh-Hant"));
    // A second store on the same path must find the choice, so `setCurrent` may not leave it in
    // the memory of `defaults` alone.
    EXPECT_EQ(AppLanguage::current(SettingsStore(defaults.filePath())), AppLanguage(AppLanguage::zhHant));
    EXPECT_EQ(AppLanguage(AppLanguage::zhHant).resolvedCode(), QStringLiteral("zh-Hant"));
}

TEST(AppLanguage, SystemFollowsThePreferredLanguages)
{
    struct Case {
        QStringList preferred;
        const char *expected;
    };
    // The first preference that is Chinese or English decides and others are passed over: in
    // {fr-FR, zh-HK, en} French is skipped and zh-HK comes before en, giving zh-Hant. TW and HK
    // mean Traditional, CN or a bare zh Simplified. With no match, or an empty list, the result is
    // zh-Hans.
    const QList<Case> cases{
        {{"en-US", "zh-Hans-CN"}, "en"},
        {{"zh-Hant-TW", "en"}, "zh-Hant"},
        {{"zh-TW"}, "zh-Hant"},
        {{"zh-HK"}, "zh-Hant"},
        {{"zh-CN", "en"}, "zh-Hans"},
        {{"zh"}, "zh-Hans"},
        {{"fr-FR", "zh-HK", "en"}, "zh-Hant"},
        {{"fr-FR", "de"}, "zh-Hans"},
        {{"C"}, "zh-Hans"},
        {{}, "zh-Hans"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLanguage(AppLanguage::system).resolvedCode(c.preferred), QString::fromUtf8(c.expected))
            << c.preferred.join(',').toStdString();
    // The explicit choices ignore the preferences.
    EXPECT_EQ(AppLanguage(AppLanguage::en).resolvedCode({"zh-TW"}), QStringLiteral("en"));
    EXPECT_EQ(AppLanguage(AppLanguage::zhHans).resolvedCode({"en"}), QStringLiteral("zh-Hans"));
}

TEST_F(AppliedLanguageTest, ApplySwitchesEveryLookupAtOnce)
{
    struct Case {
        AppLanguage language;
        const char *followSystem;
        const char *simplified;
    };
    const QList<Case> cases{
        {AppLanguage::zhHant, "跟隨系統", "簡體中文"},
        {AppLanguage::en, "Follow System", "Simplified Chinese"},
        {AppLanguage::zhHans, "跟随系统", "简体中文"},
    };
    for (const Case &c : cases) {
        AppLanguage::apply(c.language);
        EXPECT_EQ(AppLanguage::appliedCode(), c.language.resolvedCode());
        EXPECT_EQ(localized("跟随系统"), QString::fromUtf8(c.followSystem));
        // This name is itself a looked-up text, so it changes with the applied language, while
        // "English" below reads the same in all three.
        EXPECT_EQ(AppLanguage(AppLanguage::system).displayName(), QString::fromUtf8(c.followSystem));
        EXPECT_EQ(AppLanguage(AppLanguage::zhHans).displayName(), QString::fromUtf8(c.simplified));
        EXPECT_EQ(AppLanguage(AppLanguage::en).displayName(), QStringLiteral("English"));
        // Qt's own texts (standard buttons, file dialogs) follow too.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // Both Chinese forms write this word alike, so two outcomes are enough here; the folder
        // text further down needs three.
        const QString cancelText = c.language == AppLanguage::en ? QStringLiteral("Cancel") : QStringLiteral("取消");
        EXPECT_EQ(cancel, cancelText) << c.followSystem;
        // The file dialog's type column, which Debian's Chinese catalogues
        // lack, and the dates and numbers it shows.
        const QString folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
        const char *folderText = c.language == AppLanguage::en ? "Folder"
            : c.language == AppLanguage::zhHant                ? "資料夾"
                                                               : "文件夹";
        EXPECT_EQ(folder, QString::fromUtf8(folderText)) << c.followSystem;
        // Only the language is compared, not the script, so Simplified and Traditional both count
        // as Chinese.
        EXPECT_EQ(QLocale().language(), c.language == AppLanguage::en ? QLocale::English : QLocale::Chinese);
        // The default English locale would group the digits as 12,345.5, so this holds only if
        // group separators are switched off.
        EXPECT_EQ(QLocale().toString(12345.5, 'f', 1), QStringLiteral("12345.5"));
        // A text no table holds comes back unchanged in every language.
        EXPECT_EQ(localized("没有翻译的文字"), QStringLiteral("没有翻译的文字"));
        // The literal and the `QString` overload must both fall back to the key.
        EXPECT_EQ(localized(QStringLiteral("没有翻译的文字")), QStringLiteral("没有翻译的文字"));
    }
}

TEST_F(AppliedLanguageTest, LookupsOnOtherThreadsSeeOneWholeTable)
{
    // The same key in each of the three languages. Anything else the reader gets, such as a
    // half-replaced text, counts as invalid.
    const QStringList valid{QStringLiteral("跟随系统"), QStringLiteral("跟隨系統"), QStringLiteral("Follow System")};
    std::atomic<bool> stop{false};
    std::atomic<int> invalid{0};
    std::atomic<int> lookups{0};
    // The thread only counts, and the main thread judges after the join. It holds references to
    // the locals above, so it has to be joined before they go out of scope.
    std::thread reader([&] {
        while (!stop) {
            if (!valid.contains(localized("跟随系统")))
                ++invalid;
            ++lookups;
        }
    });
    // Without this wait all the switches could be over before the reader's first lookup, and the
    // two would never overlap.
    while (lookups == 0)
        std::this_thread::yield();
    // Steps of i % 3 give en, zh-Hant, zh-Hans, so each round changes the language again. The last
    // one, i = 199, leaves zh-Hant, which the fixture resets.
    for (int i = 0; i < 200; ++i)
        AppLanguage::apply(i % 3 == 0 ? AppLanguage::en : i % 3 == 1 ? AppLanguage::zhHant : AppLanguage::zhHans);
    // Has to come before the join, since the reader loops until it sees this flag.
    stop = true;
    reader.join();
    EXPECT_EQ(invalid, 0);
    EXPECT_GT(lookups, 0);
}

TEST(Localization, FillPlaceholders)
{
    struct Case {
        const char *pattern;
        QStringList args;
        const char *expected;
    };
    // Numbered placeholders count from 1, unnumbered ones take the arguments in turn, and %% gives
    // one percent sign. A placeholder without an argument or of an unknown kind stays as written.
    // In the two-form pattern the leading placeholder names the count: with {1, 3} and %2$@ the
    // count is 3, so the result is "1 / 3 steps". A count that has no argument takes the second
    // form.
    const QList<Case> cases{
        {"%1$@ 和 %2$@", {"甲", "乙"}, "甲 和 乙"},
        {"%2$@ 在 %1$@ 之前", {"甲", "乙"}, "乙 在 甲 之前"},
        {"%1$@ / %1$@", {"x"}, "x / x"},
        {"%@ · %@", {"a", "b"}, "a · b"},
        {"已完成 %1$@%%", {"50"}, "已完成 50%"},
        {"100%%", {}, "100%"},
        {"共 %d 个，%lld 秒", {"3", "12"}, "共 3 个，12 秒"},
        {"第 %1$lld 行", {"7"}, "第 7 行"},
        {"缺少 %3$@", {"a"}, "缺少 %3$@"},
        {"结尾 %", {}, "结尾 %"},
        {"%.0f%%", {"1"}, "%.0f%"},
        {"没有占位符", {"a"}, "没有占位符"},
        // Two forms, chosen by the count they name.
        {"{%1$@|%1$@ file|%1$@ files}", {"1"}, "1 file"},
        {"{%1$@|%1$@ file|%1$@ files}", {"0"}, "0 files"},
        {"{%1$@|%1$@ file|%1$@ files}", {"11"}, "11 files"},
        {"{%2$@|%1$@ / %2$@ step|%1$@ / %2$@ steps}", {"1", "3"}, "1 / 3 steps"},
        {"{%2$@|%1$@ / %2$@ step|%1$@ / %2$@ steps}", {"3", "1"}, "3 / 1 step"},
        {"{%2$@|one|other}", {"1"}, "other"},
        // Only a whole pattern of that shape chooses.
        {"{%1$@|a|b|c}", {"1"}, "{1|a|b|c}"},
        {"共 {%1$@|a|b}", {"1"}, "共 {1|a|b}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST_F(AppliedLanguageTest, LocalizedFormatLooksUpBeforeFilling)
{
    AppLanguage::apply(AppLanguage::en);
    // The English table turns the full-width colon into ": ", which shows that the pattern was
    // looked up before it was filled.
    EXPECT_EQ(localizedFormat("%1$@：%2$@", {QStringLiteral("跟随系统"), QStringLiteral("是")}),
              QStringLiteral("跟随系统: 是"));
    // The arguments are not looked up, only the pattern.
    EXPECT_EQ(localizedFormat(QStringLiteral("跟随系统"), {}), QStringLiteral("Follow System"));
}

TEST_F(AppliedLanguageTest, AMessageIsWrittenInTheLanguageOfTheMomentItIsShown)
{
    // Made under one language, shown under another: every looked-up part
    // follows the language in force, outside text stays as it came.
    AppLanguage::apply(AppLanguage::zhHant);
    const LocalizedMessage message = localizedMessageFormat(
        "%1$@：%2$@", {localizedMessage("跟随系统"), verbatimMessage(QStringLiteral("跟随系统 127.0.0.1"))});
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(message.text(), QStringLiteral("Follow System: 跟随系统 127.0.0.1"));
    AppLanguage::apply(AppLanguage::zhHans);
    EXPECT_EQ(message.text(), QStringLiteral("跟随系统：跟随系统 127.0.0.1"));

    EXPECT_TRUE(LocalizedMessage().isEmpty());
    // Equality goes by what a message is made of: this one is built under zh-Hans, the first under
    // zh-Hant, and they are still equal.
    EXPECT_EQ(message, localizedMessageFormat(
        "%1$@：%2$@", {localizedMessage("跟随系统"), verbatimMessage(QStringLiteral("跟随系统 127.0.0.1"))}));
    // Both would show the same text in the language applied now, yet they differ, because only one
    // of them follows a later switch.
    EXPECT_NE(localizedMessage("跟随系统"), verbatimMessage(QStringLiteral("跟随系统")));
}

TEST(MarkdownText, InlineMarkupOverEscapedText)
{
    // Each result sits in this span, even for empty input. `pre-wrap` keeps runs of spaces, such
    // as the indent in the third row, which HTML would otherwise collapse.
    const QString open = QStringLiteral("<span style=\"white-space: pre-wrap;\">");
    const QString close = QStringLiteral("</span>");
    struct Case {
        const char *text;
        const char *html;
    };
    // Markers without a partner, stars with spaces around them and underscores inside a word stay
    // literal. Tags in the input come out escaped, and so does the & in a link address. A
    // javascript address loses its link and keeps only the label. Of the three stars closing the
    // nested row, one ends the italics and two the bold.
    const QList<Case> cases{
        {"先选择 **输出文件夹**，再开始", "先选择 <b>输出文件夹</b>，再开始"},
        {"__粗__ 与 *斜* 与 _斜_", "<b>粗</b> 与 <i>斜</i> 与 <i>斜</i>"},
        {"第一行\n第二行\n\n  缩进", "第一行<br/>第二行<br/><br/>  缩进"},
        {"运行 `ffmpeg -i <a>`", "运行 <code>ffmpeg -i &lt;a&gt;</code>"},
        {"见 [说明](https://example.com/a?b=1&c=2)", "见 <a href=\"https://example.com/a?b=1&amp;c=2\">说明</a>"},
        {"[点我](javascript:alert(1))", "点我"},
        {"<https://example.com>", "<a href=\"https://example.com\">https://example.com</a>"},
        {"<b>不是标签</b> & \"引号\"", "&lt;b&gt;不是标签&lt;/b&gt; &amp; &quot;引号&quot;"},
        {"**未闭合的粗体", "**未闭合的粗体"},
        {"a * b * c", "a * b * c"},
        {"snake_case_name", "snake_case_name"},
        {"\\*字面星号\\*", "*字面星号*"},
        {"**粗体里有 *斜体***", "<b>粗体里有 <i>斜体</i></b>"},
        {"[没有地址]", "[没有地址]"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(markdownText(QString::fromUtf8(c.text)), QString(open + QString::fromUtf8(c.html) + close)) << c.text;
}
