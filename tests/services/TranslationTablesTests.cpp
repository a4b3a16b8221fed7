#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "services/LocalizedMessage.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct Message {
    QString source;
    QString translation;
    bool finished = true;
};

// Reads the messages of the one context of a .ts file as the script wrote them.
QList<Message> readTable(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name") && xml.readElementText() != QLatin1String("Klemvo")) {
            *error = QStringLiteral("a context other than Klemvo");
            return {};
        }
        if (xml.name() == QLatin1String("source")) {
            current = Message{xml.readElementText(), {}, true};
        } else if (xml.name() == QLatin1String("translation")) {
            current.finished = xml.attributes().value(QLatin1String("type")) != QLatin1String("unfinished");
            current.translation = xml.readElementText();
            messages.append(current);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Leaves the process in the source language whatever a test applied.
class TranslationLookupTest : public ::testing::Test {
protected:
    void TearDown() override { AppLanguage::apply(AppLanguage::zhHans); }
};

class TranslationTablesTest : public TranslationLookupTest, public ::testing::WithParamInterface<const char *> {};

} // namespace

// Every entry of the table on disk must come back from the compiled table in
// the resources under its exact Simplified Chinese key: a text that lrelease
// or the XML escaping changes (line breaks, quotes, "&", "<", leading or
// trailing spaces) would silently show the Chinese source instead.
TEST_P(TranslationTablesTest, CompiledTableAnswersEveryTextOfItsSource)
{
    const QString code = QString::fromLatin1(GetParam());
    QString error;
    const QList<Message> messages = readTable(
        QStringLiteral(KLEMVO_TRANSLATIONS_DIR "/klemvo_") + code + QStringLiteral(".ts"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(messages.isEmpty());

    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/klemvo_") + code + QStringLiteral(".qm")));

    int finished = 0;
    for (const Message &message : messages) {
        const QByteArray key = message.source.toUtf8();
        const QString answer = translator.translate("Klemvo", key.constData());
        if (message.finished) {
            ++finished;
            EXPECT_EQ(answer, message.translation) << key.constData();
        } else {
            // No answer, so the lookup falls back to the Chinese source.
            EXPECT_TRUE(answer.isEmpty()) << key.constData();
        }
    }
    EXPECT_GT(finished, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, TranslationTablesTest, ::testing::Values("en", "zh_Hant"));

// Through the lookup the program uses: a looked-up pattern keeps its
// placeholders and line breaks, so the arguments land in the translation.
TEST_F(TranslationLookupTest, FormattedTextsFillTheirTranslatedPatterns)
{
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(localizedFormat("「%1$@」%2$@。", {QStringLiteral("a.xyz"), QStringLiteral("not here")}),
              QStringLiteral("“a.xyz”: not here."));
    EXPECT_EQ(localizedFormat("选中的 %1$@ 个文件都无法处理：\n", {QStringLiteral("3")}),
              QStringLiteral("Klemvo can't handle any of the 3 selected files:\n"));
    EXPECT_EQ(localizedFormat("预计节省 %1$@（%2$@%%）", {QStringLiteral("1 MB"), QStringLiteral("40")}),
              QStringLiteral("Estimated savings: 1 MB (40%)"));

    AppLanguage::apply(AppLanguage::zhHant);
    EXPECT_EQ(localizedFormat("「%1$@」%2$@里没有找到可导入的音视频文件。", {QStringLiteral("片"), QStringLiteral("")}),
              QStringLiteral("「片」裡沒有找到可匯入的影音檔案。"));
}

// English counts read right for one and for more, the number chosen by the
// placeholder that holds it; Chinese has one form whatever the count.
TEST_F(TranslationLookupTest, CountedTextsTakeTheFormOfTheirCount)
{
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(localizedFormat("%1$@ 个视频", {QStringLiteral("1")}), QStringLiteral("1 video"));
    EXPECT_EQ(localizedFormat("%1$@ 个视频", {QStringLiteral("2")}), QStringLiteral("2 videos"));
    EXPECT_EQ(localizedFormat("%1$@ 个视频", {QStringLiteral("0")}), QStringLiteral("0 videos"));
    EXPECT_EQ(localizedFormat("%1$@ / %2$@ 步", {QStringLiteral("1"), QStringLiteral("1")}),
              QStringLiteral("1 / 1 step"));
    EXPECT_EQ(localizedFormat("%1$@ / %2$@ 步", {QStringLiteral("1"), QStringLiteral("4")}),
              QStringLiteral("1 / 4 steps"));
    EXPECT_EQ(localizedMessageFormat(QStringLiteral("%1$@ 个视频失败"), {verbatimMessage(QStringLiteral("1"))}).text(),
              QStringLiteral("1 video failed"));

    AppLanguage::apply(AppLanguage::zhHant);
    EXPECT_EQ(localizedFormat("%1$@ 个视频", {QStringLiteral("1")}), QStringLiteral("1 個影片"));
    AppLanguage::apply(AppLanguage::zhHans);
    EXPECT_EQ(localizedFormat("%1$@ 个视频", {QStringLiteral("1")}), QStringLiteral("1 个视频"));
}
