/*
 * Checks the sheet shown before a batch run at two levels. Its static rules, which word a burn
 * duration and decide whether the run may start, are tested with tables of boundary values. The
 * widget itself is driven through its setters and read back by object name, so those names are
 * part of what these tests rely on. Clicks are observed through callbacks that write to the
 * fixture's counters. Setter order matters, because samples, estimate and rendering state persist
 * in the sheet until replaced, and later expectations build on earlier ones.
 */
#include "services/SystemInformation.h"
#include "ui/batch/prerun/BatchPreRunCheckSheet.h"
#include "ui/widgets/ElidedLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Sample = BatchPreRunCheckSheet::Sample;

namespace {

TEST(BatchPreRunCheckSheet, BurnDurationTextRoundsHalvesUpAndDropsSecondsPastAnHour)
{
    // The rows sit on either side of each change of unit. 0.999 would round to 1 but must still
    // read as under a second, while 59.5 rounds to 60 and carries into 1 minute 0 seconds. 7325 is
    // 2 h 2 min 5 s, and the 5 seconds are dropped. Negative and NaN input share the
    // under-a-second text.
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0.999, "不到 1 秒"},       {1, "约 1 秒"},
        {59.4, "约 59 秒"},         {59.5, "约 1 分 0 秒"},
        {3599.4, "约 59 分 59 秒"}, {3599.5, "约 1 小时 0 分"},
        {7325, "约 2 小时 2 分"},   {-3, "不到 1 秒"},
        {std::nan(""), "不到 1 秒"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(BatchPreRunCheckSheet::burnDurationText(row.seconds), QString::fromUtf8(row.text)) << row.seconds;
    // An estimate past every sensible length still reads in whole hours.
    for (double huge : {std::numeric_limits<double>::infinity(), 1e300}) {
        const QString text = BatchPreRunCheckSheet::burnDurationText(huge);
        // The exact hour count is left open; only the hour wording is required. A minus sign would
        // reveal a value that overflowed on its way to an integer.
        EXPECT_TRUE(text.startsWith(QStringLiteral("约 ")) && text.contains(QStringLiteral(" 小时 "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('-'))) << text.toStdString();
    }
}

// An empty free value means the free space is unknown, which differs from zero bytes free. Fields
// not set here keep their defaults, so tests add only the figures they care about.
BatchRunEstimate estimate(qint64 output, std::optional<qint64> free, bool writable = true)
{
    BatchRunEstimate made;
    made.outputBytes = output;
    made.freeBytes = free;
    made.outputWritable = writable;
    return made;
}

TEST(BatchPreRunCheckSheet, StartRuleBlocksOnRenderingTooLittleRoomOrNoPlace)
{
    // For 10,000,000,000 bytes of output the limit is 1.2 times that, 12,000,000,000. Exactly that
    // much free still blocks, and 12,000,000,001 is the first amount that passes.
    const qint64 tenGB = 10'000'000'000;
    const struct {
        const char *name;
        bool rendering;
        std::optional<BatchRunEstimate> estimate;
        bool allowed;
        bool lacksSpace;
    } cases[] = {
        {"no estimate yet", false, std::nullopt, true, false},
        {"rendering, estimate fine", true, estimate(tenGB, 50'000'000'000), false, false},
        {"free exactly 1.2 times blocks", false, estimate(tenGB, 12'000'000'000), false, true},
        {"one byte more does not", false, estimate(tenGB, 12'000'000'001), true, false},
        {"no free figure never blocks", false, estimate(tenGB, std::nullopt), true, false},
        {"unwritable with room", false, estimate(tenGB, 50'000'000'000, false), false, false},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(BatchPreRunCheckSheet::startAllowed(row.rendering, row.estimate), row.allowed) << row.name;
        // lacksSpace needs an actual estimate, so the row without one checks startAllowed alone.
        if (row.estimate)
            EXPECT_EQ(BatchPreRunCheckSheet::lacksSpace(*row.estimate), row.lacksSpace) << row.name;
    }
}

class PreviewSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the sheet is built so that expected texts such as "12,345" don't depend on
        // the machine's locale. TearDown puts the system locale back for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        BatchPreRunCheckSheet::Actions actions;
        actions.start = [this] { ++starts; };
        actions.cancel = [this] { ++cancels; };
        actions.chooseOutputFolder = [this] { ++chosen; };
        actions.setSkipNextTime = [this](bool skip) { skipped = skip; };
        sheet = std::make_unique<BatchPreRunCheckSheet>(actions);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // isVisibleTo tells whether the widget would appear if the sheet were shown, so this works
    // before any show(). Null covers both a hidden widget and one that doesn't exist.
    template <typename T> T *shown(const char *name) const
    {
        T *found = sheet->findChild<T *>(QString::fromLatin1(name));
        return found && found->isVisibleTo(sheet.get()) ? found : nullptr;
    }
    QPushButton *start() const { return sheet->findChild<QPushButton *>(QStringLiteral("batchPreRunStart")); }

    bool screenshot(const QString &name)
    {
        sheet->show();
        // Laid out as the event loop would before the window system paints it.
        for (int pass = 0; pass < 3; ++pass) {
            // Handling one layout request can post another, hence several passes before the grab.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents();
        // The directory macro must expand to a string literal, since it is joined to its neighbour
        // at compile time.
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        return sheet->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name + QStringLiteral(".png"));
    }

    static Sample sample(VideoOrientation orientation, bool withImage, bool textIsSample)
    {
        Sample made;
        made.orientation = orientation;
        made.sourceName = orientation == VideoOrientation::landscape ? QStringLiteral("旅行/海边-1080p.mp4")
                                                                     : QStringLiteral("竖屏/街拍.mp4");
        made.textIsSample = textIsSample;
        if (withImage) {
            const QSize size = orientation == VideoOrientation::landscape ? QSize(854, 480) : QSize(270, 480);
            made.image = QImage(size, QImage::Format_RGB32);
            made.image.fill(QColor(60, 110, 150));
        } else {
            // A sample without a picture keeps a null image and carries a failure reason instead.
            made.failureReason = verbatimMessage(QStringLiteral("解码失败：文件已损坏"));
        }
        return made;
    }

    int starts = 0;
    int cancels = 0;
    int chosen = 0;
    std::optional<bool> skipped;
    // Declared last so it is destroyed first: the callbacks held by the sheet point into this
    // fixture and write to the members above.
    std::unique_ptr<BatchPreRunCheckSheet> sheet;
};

TEST_F(PreviewSheet, FollowsItsInputsFromRenderingToTheEstimateAndTheCards)
{
    sheet->setBurnHeadline(QStringLiteral("将烧入画面：双语（原文在上）"));
    sheet->setSettingsSummary({{QStringLiteral("字幕内容"), QStringLiteral("双语")},
                               {QStringLiteral("翻译服务"), QStringLiteral("DeepL")},
                               {QStringLiteral("目标语言"), QStringLiteral("英语")}});
    sheet->setIsRendering(true);
    EXPECT_EQ(sheet->width(), 720);
    EXPECT_NE(shown<QWidget>("batchPreRunRendering"), nullptr);
    EXPECT_EQ(shown<QWidget>("batchPreRunEstimate"), nullptr) << "no estimate yet: no block";
    EXPECT_FALSE(start()->isEnabled());
    EXPECT_TRUE(screenshot(QStringLiteral("batch-prerun-rendering")));

    // 80 GB free is far above the 3 GB limit for 2.5 GB of output, so rendering is the only thing
    // that keeps the start button disabled below.
    BatchRunEstimate figures = estimate(2'500'000'000, 80'000'000'000);
    figures.translationCharacters = 12345;
    figures.translatedItemCount = 3;
    figures.burnSeconds = 7325;
    figures.pendingRecognitionCount = 2;
    sheet->setEstimate(figures);
    ASSERT_NE(shown<QLabel>("batchPreRunCharacters"), nullptr);
    EXPECT_EQ(shown<QLabel>("batchPreRunCharacters")->text(), QStringLiteral("12,345（3 个视频）"));
    EXPECT_EQ(shown<QLabel>("batchPreRunBurnTime")->text(), QStringLiteral("约 2 小时 2 分"));
    EXPECT_EQ(shown<QLabel>("batchPreRunOutputSize")->text(),
              SystemInformation::byteCountText(2'500'000'000, SystemInformation::ByteCountStyle::file));
    EXPECT_NE(shown<QLabel>("batchPreRunFreeSpace"), nullptr);
    EXPECT_NE(shown<QLabel>("batchPreRunPendingRecognition"), nullptr);
    EXPECT_EQ(shown<QLabel>("batchPreRunLanguageSkipped"), nullptr);
    EXPECT_FALSE(start()->isEnabled()) << "still rendering";

    sheet->setSamples({sample(VideoOrientation::landscape, true, true), sample(VideoOrientation::portrait, false, false)});
    sheet->setIsRendering(false);
    EXPECT_EQ(shown<QWidget>("batchPreRunRendering"), nullptr);
    // The sample that failed to render still gets a card, hence two.
    EXPECT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("batchSampleCard")).size(), 2);
    // The badge on the sample-text card only, and the footer note with it.
    EXPECT_EQ(sheet->findChildren<QLabel *>(QStringLiteral("batchSampleTextBadge")).size(), 1);
    EXPECT_NE(shown<QLabel>("batchPreRunSampleNote"), nullptr);
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_TRUE(screenshot(QStringLiteral("batch-prerun-ready")));
    // Tall enough for its wrapped notes at its own width: each card's name
    // stays below its picture.
    EXPECT_GE(sheet->height(), sheet->layout()->totalHeightForWidth(720));
    for (QWidget *card : sheet->findChildren<QWidget *>(QStringLiteral("batchSampleCard"))) {
        QWidget *picture = card->findChild<QWidget *>(QStringLiteral("batchSamplePicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->height(), 220);
        // QRect::bottom() is top + height - 1, so the + 1 gives the true lower edge. With the
        // picture at the top of the card, 220 + 6 plus the name's height is the least the card may
        // measure.
        EXPECT_GE(card->height(), picture->geometry().bottom() + 1 + 6 + card->findChild<ElidedLabel *>()->height());
    }

    // click() does nothing on a disabled button, so the count of one also proves that the start
    // was enabled.
    start()->click();
    sheet->findChild<QPushButton *>(QStringLiteral("batchPreRunCancel"))->click();
    sheet->findChild<QCheckBox *>(QStringLiteral("batchPreRunSkip"))->click();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cancels, 1);
    // The optional stays empty until the callback runs, so this fails both when it is never called
    // and when it reports false.
    EXPECT_EQ(skipped, true);
}

// The characters to translate show only for a run that translates: with
// videos to translate, or ones it skips or must first recognise.
TEST_F(PreviewSheet, TheCharactersShowOnlyForARunThatTranslates)
{
    const struct {
        const char *name;
        int translated, skipped, pending;
        bool shows;
    } cases[] = {
        {"translates", 1, 0, 0, true},
        {"all already in the target language", 0, 2, 0, true},
        {"all waiting for recognition", 0, 0, 3, true},
        {"burn only", 0, 0, 0, false},
    };
    for (const auto &c : cases) {
        BatchRunEstimate figures = estimate(1'000'000, 50'000'000'000);
        figures.translatedItemCount = c.translated;
        // Zero in the rows that translate nothing, so there the line's visibility has to come from
        // the skipped and pending counts.
        figures.translationCharacters = 120 * c.translated;
        figures.languageSkippedItemCount = c.skipped;
        figures.pendingRecognitionCount = c.pending;
        // One sheet serves all rows, so the last one also proves that a line already on display is
        // hidden again.
        sheet->setEstimate(figures);
        EXPECT_EQ(shown<QLabel>("batchPreRunCharacters") != nullptr, c.shows) << c.name;
    }
    EXPECT_TRUE(screenshot(QStringLiteral("batch-prerun-burn-only")));
}

TEST_F(PreviewSheet, NoPlaceAndLowSpaceBlockAndSayWhyAndANewEstimateLiftsIt)
{
    sheet->setSamples({sample(VideoOrientation::portrait, true, false)});
    EXPECT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("batchSampleCard")).size(), 1);
    EXPECT_EQ(shown<QLabel>("batchPreRunSampleNote"), nullptr) << "no sample text, no note";
    EXPECT_EQ(shown<QWidget>("batchPreRunSettings"), nullptr) << "no rows, no grid";
    EXPECT_TRUE(start()->isEnabled()) << "no estimate and no rendering";

    // 12 GB free is exactly 1.2 times the output, so this estimate triggers both blocks at once
    // and both messages must appear together.
    BatchRunEstimate unwritable = estimate(10'000'000'000, 12'000'000'000, false);
    unwritable.languageSkippedItemCount = 2;
    unwritable.languageSkippedCharacters = 800;
    sheet->setEstimate(unwritable);
    ASSERT_NE(shown<QWidget>("batchPreRunUnwritable"), nullptr);
    EXPECT_NE(shown<QLabel>("batchPreRunLowSpace"), nullptr);
    EXPECT_NE(shown<QLabel>("batchPreRunLanguageSkipped"), nullptr);
    EXPECT_FALSE(start()->isEnabled());
    EXPECT_TRUE(screenshot(QStringLiteral("batch-prerun-blocked")));
    shown<QPushButton>("batchPreRunChooseFolder")->click();
    EXPECT_EQ(chosen, 1);

    // The new estimate replaces the old one whole: it is writable by default and its free space is
    // unknown, which removes both blocks and the free space line.
    sheet->setEstimate(estimate(10'000'000'000, std::nullopt));
    EXPECT_EQ(shown<QWidget>("batchPreRunUnwritable"), nullptr);
    EXPECT_EQ(shown<QLabel>("batchPreRunLowSpace"), nullptr);
    EXPECT_EQ(shown<QLabel>("batchPreRunFreeSpace"), nullptr);
    EXPECT_TRUE(start()->isEnabled());

    // The last estimate still applies here, so the start stays enabled on its terms with an empty
    // sample list.
    sheet->setSamples({});
    EXPECT_NE(shown<QWidget>("batchPreRunNoSamples"), nullptr) << "nothing to render still allows the start";
    EXPECT_TRUE(start()->isEnabled());
}

} // namespace
