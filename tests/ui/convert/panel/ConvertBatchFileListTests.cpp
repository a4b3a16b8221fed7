/*
 * Builds remux plans for three made-up media items, turns them into rows and checks how the batch
 * list highlights, skips and badges them and reports a click. The items carry metadata written by
 * hand, so no media file has to exist. A second list of twenty rows checks the height limit and
 * the scrolling.
 */
#include "ui/convert/panel/ConvertBatchFileList.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using convertui::ConvertBatchFileList;

// Without a codec the item is returned before any metadata is set, which is how a file still being
// read looks to the plan. With one it gets an H.264 picture and a single sound track of that
// codec.
MediaItem file(const QString &name, std::optional<QString> audioCodec)
{
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/videos/") + name));
    if (!audioCodec)
        return item;
    MediaMetadata metadata;
    metadata.width = 1920;
    metadata.height = 1080;
    metadata.duration = 95;
    metadata.fileSize = 80'000'000;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.videoStreamIndex = 0;
    metadata.sourceFileExtension = QFileInfo(name).suffix().toLower();
    AudioTrackInfo track;
    track.id = 1;
    track.codec = *audioCodec;
    metadata.audioTracks = {track};
    item.metadata = metadata;
    return item;
}

TEST(ConvertBatchFileList, RowsFocusTheirFileAndShowTheirBadges)
{
    FFmpegTranscodeEngine engine{FFmpegTranscodeEngine::Tools{}};
    const QList<MediaItem> items{file(QStringLiteral("还在读取.mkv"), std::nullopt),
                                 file(QStringLiteral("<b>compatible.mov"), QStringLiteral("AAC")),
                                 file(QStringLiteral("risky-flac.mkv"), QStringLiteral("FLAC"))};
    QList<ConvertBatchRow> rows;
    for (const MediaItem &item : items) {
        const ConvertRemuxPlan plan =
            ConvertRemuxPlan::make(item, QStringLiteral("mp4"), ConvertRemuxAudioSelection::all(), engine);
        rows.append({item, !plan.capability.isCompatible(), plan.badges()});
    }
    QList<QUuid> selected;
    // The callback collects the ids, so comparing the whole list after the click also catches a
    // second or a wrong call.
    ConvertBatchFileList list(rows, items.at(1).id, [&](const QUuid &id) { selected << id; });
    list.resize(420, 260);
    list.show();
    ASSERT_EQ(list.rowButtons().size(), 3);
    EXPECT_TRUE(list.rowButtons().at(1)->isHighlighted());
    EXPECT_TRUE(list.rowButtons().at(0)->row().isSkipped);
    EXPECT_EQ(list.rowButtons().at(0)->badgeLabels().first()->badge().text, QStringLiteral("读取中"));
    EXPECT_TRUE(list.rowButtons().at(1)->badgeLabels().isEmpty());
    ASSERT_FALSE(list.rowButtons().at(2)->badgeLabels().isEmpty());
    EXPECT_EQ(list.rowButtons().at(2)->badgeLabels().first()->toolTip(),
              list.rowButtons().at(2)->row().badges.first().help);

    QTest::mouseClick(list.rowButtons().at(2), Qt::LeftButton);
    EXPECT_EQ(selected, QList<QUuid>{items.at(2).id});

    EXPECT_EQ(list.scrollArea()->verticalScrollBar()->maximum(), 0);
    const QImage shot = list.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-batch-list.png")));

    // Many rows: the list stops growing and scrolls.
    QList<ConvertBatchRow> many;
    // The three rows repeat, so ids occur more than once: index 19 takes rows.at(1).
    for (int index = 0; index < 20; ++index)
        many.append(rows.at(index % 3));
    ConvertBatchFileList tall(many, std::nullopt, {});
    tall.resize(420, 600);
    tall.show();
    // The parent of the scroll area may be at most 2 pixels taller than the limit, although the
    // widget has 600 to fill.
    EXPECT_LE(tall.scrollArea()->parentWidget()->height(), ConvertBatchFileList::maximumListHeight + 2);
    EXPECT_GT(tall.scrollArea()->verticalScrollBar()->maximum(), 0);
}

} // namespace
