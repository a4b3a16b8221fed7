/*
 * Checks the wording that a media info bar derives from file metadata, and the widget that shows
 * it. The text tests pass a metadata value, sometimes with an output estimate and a target height,
 * straight to functions in the MediaInfoBar namespace and compare whole strings. Most start from
 * one shared 1080p sample and alter single fields, so a change to that sample shifts many expected
 * texts. The view tests feed the same sample through the widget's setters and read back its child
 * widgets, which needs a QApplication to exist before they run.
 */
#include "media/MediaInfoBar.h"
#include "ui/convert/panel/MediaInfoBarView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using MediaInfoBar::DisplayState;
using MediaInfoBar::OutputEstimate;

namespace {

// The values are picked to give short texts: 65 seconds prints as 01:05 and 10,000,000 bytes as 10
// MB, since sizes count in decimal units. The container string lists mov first, so the expected
// MP4 can only come from the file extension.
MediaMetadata hd(qint64 fileSize = 10'000'000)
{
    MediaMetadata m;
    m.width = 1920;
    m.height = 1080;
    m.duration = 65;
    m.fileSize = fileSize;
    m.videoCodec = QStringLiteral("H.264");
    m.audioCodec = QStringLiteral("AAC");
    m.containerFormat = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    m.sourceFileExtension = QStringLiteral("mp4");
    m.frameRate = 30;
    m.videoBitrateKbps = 8000;
    return m;
}

// Both arguments are optional so that a case can tell an absent value from an empty string. All
// other metadata stays unset.
MediaMetadata container(std::optional<QString> format, std::optional<QString> extension)
{
    MediaMetadata m;
    m.containerFormat = std::move(format);
    m.sourceFileExtension = std::move(extension);
    return m;
}

} // namespace

TEST(MediaInfoBarText, ContainerName)
{
    const QString mp4Family = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    // The extension picks among several comma-separated names, which are trimmed before matching.
    // It is ignored when the format holds a single name, and used alone when the format is empty.
    // A format with nothing but separators comes back unchanged.
    struct Case {
        std::optional<QString> format;
        std::optional<QString> extension;
        QString expected;
    } cases[] = {
        {mp4Family, QStringLiteral("mp4"), QStringLiteral("MP4")},
        {mp4Family, QStringLiteral("mov"), QStringLiteral("MOV")},
        {mp4Family, QStringLiteral("m4v"), QStringLiteral("M4V")}, // through the alias table
        {QStringLiteral("matroska,webm"), QStringLiteral("mkv"), QStringLiteral("MKV")},
        {QStringLiteral("avi"), QStringLiteral("avi"), QStringLiteral("AVI")},
        {QStringLiteral("mpegts"), QStringLiteral("MTS"), QStringLiteral("MPEGTS")}, // one name decides
        {mp4Family, QStringLiteral("bin"), QStringLiteral("MOV")}, // no match: the first name
        {mp4Family, std::nullopt, QStringLiteral("MOV")},
        {std::nullopt, std::nullopt, QStringLiteral("未知容器")},
        {QString(), QStringLiteral("flv"), QStringLiteral("FLV")},
        {QStringLiteral(" , ,"), std::nullopt, QStringLiteral(" , ,")},
        {QStringLiteral(" mov , mp4 "), QStringLiteral("mp4"), QStringLiteral("MP4")},
    };
    // All cases share one assertion, so the input format is added to the failure message to show
    // which row broke.
    for (const Case &c : cases)
        EXPECT_EQ(MediaInfoBar::containerName(container(c.format, c.extension)), c.expected)
            << c.format.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(MediaInfoBarText, TargetResolutionAndScaledWidth)
{
    MediaMetadata m = hd();
    EXPECT_EQ(MediaInfoBar::scaledWidth(m, 720), 1280);
    // 1918 × 720 / 1080 is 1278.67, and the expected result is the even 1278, not the nearest
    // integer 1279.
    m.width = 1918;
    EXPECT_EQ(MediaInfoBar::scaledWidth(m, 720), 1278);
    m.width = 1920;
    EXPECT_EQ(MediaInfoBar::targetResolutionText(m, std::nullopt), QStringLiteral("1920×1080"));
    EXPECT_EQ(MediaInfoBar::targetResolutionText(m, 1080), QStringLiteral("1920×1080"));
    EXPECT_EQ(MediaInfoBar::targetResolutionText(m, 720), QStringLiteral("1280×720"));
    // A zero height would be the divisor of the scaling, so the width must come out as 0 instead.
    m.height = 0;
    EXPECT_EQ(MediaInfoBar::scaledWidth(m, 720), 0);
    MediaMetadata audio;
    EXPECT_EQ(MediaInfoBar::targetResolutionText(audio, std::nullopt), QStringLiteral("—"));
}

TEST(MediaInfoBarText, SummaryWithoutAndWithEstimate)
{
    MediaMetadata m = hd();
    EXPECT_EQ(MediaInfoBar::compactText(m, std::nullopt, std::nullopt),
              QStringLiteral("MP4 · H.264 + AAC · 1920×1080 · 01:05 · 10 MB"));
    // Default-constructed tracks are enough, because the summary only counts them. With empty
    // lists, as in the check above, the track parts are left out.
    m.audioTracks = {AudioTrackInfo{}, AudioTrackInfo{}};
    m.subtitleTracks = {SubtitleTrackInfo{}};
    m.videoCodec.reset();
    m.audioCodec.reset();
    // With both codecs missing, a single placeholder replaces the whole "video + audio" part.
    EXPECT_EQ(MediaInfoBar::plainSummary(m),
              QStringLiteral("MP4 · 未知编码 · 1920×1080 · 01:05 · 10 MB · 2 条音轨 · 1 条字幕轨"));

    // 10 MB re-encoded to 720 lines, estimated at 4 MB: 60 % saved.
    const OutputEstimate estimate{2000, 4'000'000, std::nullopt};
    // With an estimate, the source side drops the audio codec and the duration to make room for
    // the output side. The saving is (10 − 4) / 10 = 60 %.
    EXPECT_EQ(MediaInfoBar::compactText(hd(), estimate, 720),
              QStringLiteral("MP4 · H.264 · 1920×1080 · 10 MB → 1280×720 H.264 · ≈4 MB ↓60% · 预计节省 6 MB"));
    // A bigger output has no saving part.
    const OutputEstimate bigger{9000, 12'000'000, std::nullopt};
    EXPECT_EQ(MediaInfoBar::compactText(hd(), bigger, std::nullopt),
              QStringLiteral("MP4 · H.264 · 1920×1080 · 10 MB → 1920×1080 H.264 · ≈12 MB"));
    // Unlike the compact text, which omits the saving, this line is still produced when the output
    // grows: a dash for the size and the percentage held at 0 instead of −20 %.
    EXPECT_EQ(MediaInfoBar::savingsLine(hd(), bigger), QStringLiteral("预计节省 —（0%）"));
    EXPECT_EQ(MediaInfoBar::savingsLine(hd(), estimate), QStringLiteral("预计节省 6 MB（60%）"));
    // A source size of 0 must give 0 and not divide by zero.
    EXPECT_EQ(MediaInfoBar::savedPercent(0, 10), 0);
    EXPECT_EQ(MediaInfoBar::savedPercent(200, 199), 1); // 0.5 rounds away from zero
}

TEST(MediaInfoBarText, DetailColumns)
{
    MediaMetadata m = hd();
    EXPECT_EQ(MediaInfoBar::sourceLines(m),
              (QStringList{QStringLiteral("MP4"), QStringLiteral("H.264"), QStringLiteral("1920×1080"),
                           QStringLiteral("30.00 fps"), QStringLiteral("8.0 Mbps"), QStringLiteral("AAC"),
                           QStringLiteral("01:05"), QStringLiteral("10 MB")}));
    m.frameRate.reset();
    m.videoBitrateKbps.reset();
    m.audioCodec.reset();
    // Missing values are replaced by placeholders, not skipped, so every line keeps its index and
    // can be checked by position.
    const QStringList lines = MediaInfoBar::sourceLines(m);
    EXPECT_EQ(lines.at(3), QStringLiteral("未知帧率"));
    EXPECT_EQ(lines.at(4), QStringLiteral("未知码率"));
    EXPECT_EQ(lines.at(5), QStringLiteral("未知音频编码"));
    // An estimated size of 0 bytes prints as a dash, while the bitrate is still shown.
    EXPECT_EQ(MediaInfoBar::outputLines(hd(), 720, OutputEstimate{1850, 0, std::nullopt}),
              (QStringList{QStringLiteral("H.264"), QStringLiteral("1280×720"), QStringLiteral("≈1850 kbps"),
                           QStringLiteral("AAC 128 kbps"), QStringLiteral("≈—")}));
}

// The summary and the output column name the codec the encode will write.
TEST(MediaInfoBarText, TheOutputNamesTheChosenCodec)
{
    struct Case {
        QString codec;
        QString compact;
    };
    for (const Case &c : {Case{QStringLiteral("H.264"),
                               QStringLiteral("MP4 · H.264 · 1920×1080 · 10 MB → 1280×720 H.264 · ≈4 MB ↓60% · 预计节省 6 MB")},
                          Case{QStringLiteral("HEVC"),
                               QStringLiteral("MP4 · H.264 · 1920×1080 · 10 MB → 1280×720 HEVC · ≈4 MB ↓60% · 预计节省 6 MB")}}) {
        // The fourth field is the output codec. Estimates that omit it are expected to show H.264.
        // In the HEVC case only the text after the arrow changes; the source codec before it stays
        // H.264.
        const OutputEstimate estimate{2000, 4'000'000, std::nullopt, c.codec};
        EXPECT_EQ(MediaInfoBar::compactText(hd(), estimate, 720), c.compact);
        EXPECT_EQ(MediaInfoBar::outputLines(hd(), 720, estimate).first(), c.codec);
    }
}

TEST(MediaInfoBarText, Notes)
{
    const OutputEstimate risky{200, 1'000'000, QStringLiteral("画质风险高")};
    // The estimate's own warning takes precedence: this call also lowers 1080p to 720p, yet only
    // the warning is returned.
    EXPECT_EQ(MediaInfoBar::changeNote(hd(), risky, 720), QStringLiteral("画质风险高"));
    const OutputEstimate plain{2000, 4'000'000, std::nullopt};
    EXPECT_EQ(MediaInfoBar::changeNote(hd(), plain, 720), QStringLiteral("分辨率将降低（1080p → 720p）"));
    EXPECT_EQ(MediaInfoBar::changeNote(hd(), plain, std::nullopt), std::nullopt);
    EXPECT_EQ(MediaInfoBar::changeNote(hd(), std::nullopt, 720), std::nullopt);

    // 1080p at 30 fps and 8000 kbps: nothing to explain.
    EXPECT_EQ(MediaInfoBar::largeFileNote(hd(), std::nullopt), std::nullopt);
    MediaMetadata fast = hd();
    fast.frameRate = 60;
    // 60 fps is enough to trigger the note, which then also lists the resolution and the bitrate,
    // though neither triggered it in the check above.
    EXPECT_EQ(MediaInfoBar::largeFileNote(fast, std::nullopt),
              QStringLiteral("文件较大的主要原因：1080p · 60 fps · 8.0 Mbps"));
    MediaMetadata uhd = hd();
    uhd.width = 3840;
    uhd.height = 2160;
    uhd.videoBitrateKbps.reset();
    // The unknown bitrate is left out, and so is the ordinary 30 fps, leaving 4K as the only
    // reason.
    EXPECT_EQ(MediaInfoBar::largeFileNote(uhd, std::nullopt), QStringLiteral("文件较大的主要原因：4K"));
    // Once an estimate exists, the note gives way, even for the 4K source.
    EXPECT_EQ(MediaInfoBar::largeFileNote(uhd, plain), std::nullopt);
}

TEST(MediaInfoBarText, ToggleCycle)
{
    EXPECT_EQ(MediaInfoBar::nextState(DisplayState::simple), DisplayState::detailed);
    EXPECT_EQ(MediaInfoBar::nextState(DisplayState::detailed), DisplayState::hidden);
    EXPECT_EQ(MediaInfoBar::nextState(DisplayState::hidden), DisplayState::simple);
    EXPECT_EQ(MediaInfoBar::toggleSymbolName(DisplayState::detailed), QStringLiteral("info.circle.fill"));
    // The help text describes what the next click does, so it has to stay in step with nextState.
    EXPECT_EQ(MediaInfoBar::toggleHelpText(DisplayState::simple), QStringLiteral("显示详细媒体信息"));
    EXPECT_EQ(MediaInfoBar::toggleHelpText(DisplayState::detailed), QStringLiteral("隐藏媒体信息栏"));
    EXPECT_EQ(MediaInfoBar::toggleHelpText(DisplayState::hidden), QStringLiteral("显示媒体信息"));
}

TEST(MediaInfoBarView, ButtonCyclesStatesAndOnlyItRemainsWithoutAFile)
{
    MediaInfoBarView bar;
    // isVisible() is false for a child whose window is not shown, so the bar must be shown before
    // the button checks.
    bar.show();
    QSignalSpy changes(&bar, &MediaInfoBarView::stateChanged);
    for (DisplayState state : MediaInfoBar::allDisplayStates()) {
        bar.setState(state);
        EXPECT_EQ(bar.content(), nullptr);
        EXPECT_TRUE(bar.toggleButton()->isVisible());
    }

    bar.setState(DisplayState::simple);
    bar.setMetadata(hd());
    // Stops the test here if there is no content, because the next line dereferences the pointer.
    ASSERT_NE(bar.content(), nullptr);
    EXPECT_EQ(bar.content()->objectName(), QStringLiteral("mediaInfoSummary"));
    EXPECT_EQ(bar.toggleButton()->property("symbolName").toString(), QStringLiteral("info.circle"));

    QTest::mouseClick(bar.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(bar.state(), DisplayState::detailed);
    ASSERT_NE(bar.content(), nullptr);
    EXPECT_EQ(bar.content()->objectName(), QStringLiteral("mediaInfoDetails"));
    EXPECT_EQ(bar.toggleButton()->property("symbolName").toString(), QStringLiteral("info.circle.fill"));
    EXPECT_FALSE(bar.toggleButton()->icon().isNull());

    QTest::mouseClick(bar.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(bar.state(), DisplayState::hidden);
    EXPECT_EQ(bar.content(), nullptr);
    QTest::mouseClick(bar.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(bar.state(), DisplayState::simple);
    // The spy has been listening since before the setState calls above, so a count of 3 also shows
    // that only the clicks emit the signal.
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).value<DisplayState>(), DisplayState::detailed);
}

TEST(MediaInfoBarView, FileTextsStayPlainText)
{
    MediaInfoBarView bar;
    MediaMetadata m = hd();
    // Markup in a codec name stands in for text taken from a file. A QLabel's default AutoText
    // format would render it as bold.
    m.videoCodec = QStringLiteral("<b>x</b>");
    bar.setMetadata(m);
    bar.setEstimate(CompressionEstimator::Estimate{2000, 4'000'000, false, std::nullopt});
    bar.setTargetHeight(720);
    bar.setState(DisplayState::detailed);
    // Collected after the last setter, so that the list holds the labels of the detailed layout
    // with the estimate applied.
    const QList<QLabel *> labels = bar.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    bool sawCodec = false;
    for (QLabel *label : labels) {
        if (label->pixmap().isNull()) {
            // The format itself is checked because text() returns the raw string even when the
            // label renders it as rich text. Labels that carry a pixmap are skipped.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
        sawCodec = sawCodec || label->text() == QStringLiteral("<b>x</b>");
    }
    // Guards against a hollow pass: the format checks mean little unless a label really shows the
    // marked-up name.
    EXPECT_TRUE(sawCodec);
    // The estimate's column and the savings line are there.
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("预计输出")));
    EXPECT_TRUE(texts.contains(QStringLiteral("预计节省 6 MB（60%）")));
    EXPECT_TRUE(texts.contains(QStringLiteral("分辨率将降低（1080p → 720p）")));
}
