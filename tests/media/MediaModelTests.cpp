/*
 * Checks the text shown for media items, metadata and tracks, and how these values compare and
 * hash. The values are built by hand, so the file paths are only names and nothing is read from
 * disk. Many fields are optional, and several tests turn on the difference between a missing value
 * and an empty one.
 */
#include "media/MediaDisplayText.h"
#include "media/MediaItem.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

MediaMetadata sampleMetadata()
{
    MediaMetadata m;
    m.width = 1920;
    m.height = 1080;
    m.duration = 83.4;
    m.fileSize = 12'345'678;
    m.videoCodec = QStringLiteral("H.264");
    m.audioCodec = QStringLiteral("AAC");
    m.isPlayable = true;
    m.containerFormat = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    m.sourceFileExtension = QStringLiteral("mp4");
    m.videoStreamIndex = 0;
    m.audioTracks = {AudioTrackInfo{1, QStringLiteral("eng"), QStringLiteral("AAC"), QStringLiteral("stereo"), 128000, true}};
    m.frameRate = 25;
    m.videoBitrateKbps = 900;
    return m;
}

TEST(MediaItemText, SummaryBeforeAndAfterProbing)
{
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/videos/film.mkv")));
    EXPECT_FALSE(item.id.isNull());
    // Before probing only the suffix is known, shown in capitals; a name without one gives an
    // empty text.
    EXPECT_EQ(item.summaryText(), QStringLiteral("MKV"));

    EXPECT_EQ(MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/videos/README"))).summaryText(), QString());

    item.metadata = sampleMetadata();
    // The label still comes from the item's own path: the metadata says mp4, yet MKV is shown. The
    // height of 1080 gives 1080p.
    EXPECT_EQ(item.summaryText(), QStringLiteral("01:23 · MKV · 1080p"));
}

TEST(MediaMetadataText, SummaryJoinsResolutionDurationAndDetails)
{
    MediaMetadata m = sampleMetadata();
    EXPECT_EQ(m.resolutionText(), QStringLiteral("1920×1080"));
    EXPECT_EQ(m.summaryText(), QStringLiteral("1920×1080 · 01:23 · 12.3 MB · H.264 + AAC"));

    // A single audio track was not counted in the summary above, but two are. One subtitle track
    // is already enough for its count to appear.
    m.audioTracks.append(AudioTrackInfo{2, std::nullopt, QStringLiteral("AC-3"), std::nullopt, std::nullopt, false});
    m.subtitleTracks = {SubtitleTrackInfo{3, QStringLiteral("chi"), QStringLiteral("SRT"), QStringLiteral("subrip"), false, false}};
    EXPECT_EQ(m.detailParts(), (QStringList{QStringLiteral("12.3 MB"), QStringLiteral("H.264 + AAC"),
                                            QStringLiteral("2 条音轨"), QStringLiteral("1 条字幕轨")}));
}

TEST(MediaMetadataText, MissingPictureSizeAndCodecs)
{
    MediaMetadata m;
    EXPECT_EQ(m.resolutionText(), QStringLiteral("—"));
    // Only the start is checked, which leaves the text for an unset duration open.
    EXPECT_TRUE(m.summaryText().startsWith(QStringLiteral("— · ")));
    // Neither codec: the size alone.
    EXPECT_EQ(m.detailParts(), QStringList{QStringLiteral("—")});

    m.audioCodec = QString(); // an empty label still counts as present
    EXPECT_EQ(m.detailParts(), (QStringList{QStringLiteral("—"), QString()}));
    m.audioCodec.reset();
    m.videoCodec = QStringLiteral("VP9");
    // One codec stands alone without a plus sign. If the list were too short, value would return
    // an empty string and the check would fail without a crash.
    EXPECT_EQ(m.detailParts().value(1), QStringLiteral("VP9"));
}

TEST(AudioTrackText, TitleAndDetail)
{
    struct Case {
        std::optional<QString> language;
        QString title;
    };
    // Only the exact lower-case und is treated as no language; UND is shown as it stands. An empty
    // language and a missing one both leave the bare number.
    const Case cases[] = {
        {QStringLiteral("eng"), QStringLiteral("音轨 3 · eng")},
        {QStringLiteral("und"), QStringLiteral("音轨 3")},
        {QStringLiteral("UND"), QStringLiteral("音轨 3 · UND")},
        {QString(), QStringLiteral("音轨 3")},
        {std::nullopt, QStringLiteral("音轨 3")},
    };
    for (const Case &c : cases) {
        AudioTrackInfo track{3, c.language, QStringLiteral("AAC"), std::nullopt, std::nullopt, false};
        EXPECT_EQ(track.title(), c.title) << c.language.value_or(QStringLiteral("<none>")).toStdString();
    }

    AudioTrackInfo track{1, std::nullopt, QStringLiteral("AC-3"), QStringLiteral("5.1"), 447999, false};
    // The bitrate is in bits per second and is cut, not rounded: 447999 gives 447.
    EXPECT_EQ(track.detailText(), QStringLiteral("AC-3 · 5.1 · 447 kbps"));
    // An empty layout and a missing bitrate are both left out together with their separators.
    track.channelLayout = QString();
    track.bitrate.reset();
    EXPECT_EQ(track.detailText(), QStringLiteral("AC-3"));
}

TEST(DisplayText, BitrateAndFileSize)
{
    // The argument is already in kbps, and the unit changes at exactly 1000.
    EXPECT_EQ(bitrateText(999), QStringLiteral("999 kbps"));
    EXPECT_EQ(bitrateText(1000), QStringLiteral("1.0 Mbps"));
    EXPECT_EQ(bitrateText(15500), QStringLiteral("15.5 Mbps"));

    // Zero and negative sizes count as unknown. The other sizes step by 1000, not 1024, and a
    // whole number of megabytes shows no decimals.
    EXPECT_EQ(fileSizeText(0), QStringLiteral("—"));
    EXPECT_EQ(fileSizeText(-5), QStringLiteral("—"));
    EXPECT_EQ(fileSizeText(999), QStringLiteral("1 KB")); // never bytes
    EXPECT_EQ(fileSizeText(1), QStringLiteral("1 KB"));
    EXPECT_EQ(fileSizeText(532'000), QStringLiteral("532 KB"));
    EXPECT_EQ(fileSizeText(1'000'000), QStringLiteral("1 MB"));
    EXPECT_EQ(fileSizeText(12'345'678), QStringLiteral("12.3 MB"));
    EXPECT_EQ(fileSizeText(1'234'567'890), QStringLiteral("1.23 GB"));
    EXPECT_EQ(fileSizeText(5'000'000'000'000), QStringLiteral("5000 GB")); // nothing above GB
}

TEST(MediaValues, EqualityAndHashingCoverEveryField)
{
    const MediaMetadata base = sampleMetadata();
    EXPECT_EQ(base, sampleMetadata());
    // Equal values must hash alike, or a QSet would keep both.
    EXPECT_EQ(qHash(base), qHash(sampleMetadata()));

    MediaMetadata changed = base;
    changed.audioTracks[0].isDefault = false; // tracks compare memberwise, not by id
    EXPECT_NE(changed, base);
    changed = base;
    changed.frameRate.reset();
    EXPECT_NE(changed, base);
    changed = base;
    changed.duration = std::nan("");
    EXPECT_NE(changed, changed); // NaN never equals itself

    SubtitleTrackInfo a{2, std::nullopt, QStringLiteral("SRT"), QStringLiteral("subrip"), false, false};
    SubtitleTrackInfo b = a;
    b.isForced = true;
    EXPECT_NE(a, b);
    // The repeated a collapses into one entry, while b stays because its forced mark differs.
    EXPECT_EQ(QSet<SubtitleTrackInfo>({a, a, b}).size(), 2);
}

TEST(MediaValues, ThumbnailComparesByImageIdentity)
{
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/v/a.mp4")));
    item.thumbnail = Thumbnail(pixels);
    // Copying the item keeps the identity of its thumbnail, so the copy is equal.
    const MediaItem before = item;
    EXPECT_EQ(item, before);

    item.thumbnail = Thumbnail(pixels); // same pixels, new image
    EXPECT_NE(item, before);
    EXPECT_NE(qHash(item), qHash(before));

    // Putting the earlier thumbnail back restores equality, which shows that nothing else had
    // changed.
    item.thumbnail = before.thumbnail;
    EXPECT_EQ(item, before);
}

TEST(SubtitleTrack, TextCodecNames)
{
    // Adding or removing a text codec has to be matched here.
    EXPECT_EQ(SubtitleTrackInfo::textCodecNames().size(), 7);
    SubtitleTrackInfo track;
    // Codec names match whatever their case, and a track without a codec name does not count as
    // text.
    track.rawCodec = QStringLiteral("MOV_TEXT");
    EXPECT_TRUE(track.isTextBased());
    track.rawCodec = QStringLiteral("hdmv_pgs_subtitle");
    EXPECT_FALSE(track.isTextBased());
    track.rawCodec.reset();
    EXPECT_FALSE(track.isTextBased());
}

} // namespace
