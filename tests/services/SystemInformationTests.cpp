/*
 * These tests check the byte-count wording, the one-line resource snapshot and the multi-line
 * system report. The byte table compares fixed texts. The other tests read the live process and
 * machine, so they compare shapes, ranges and differences where exact values would vary between
 * runs.
 */
#include "services/SystemInformation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using SystemInformation::ByteCountStyle;

TEST(SystemInformation, ByteCountTexts)
{
    // The memory style divides by 1024 and the file style by 1000, so 1000 bytes are already "1
    // KB" for a file. Kilobytes show no decimals (1536 / 1024 = 1.5 becomes "2 KB"), 12 MB plus
    // 300 KB is 12.29 and shows as "12.3 MB", and trailing zeros are dropped.
    struct Case {
        qint64 bytes;
        ByteCountStyle style;
        const char *expected;
    } const cases[] = {
        {0, ByteCountStyle::memory, "0 字节"},
        {1023, ByteCountStyle::memory, "1023 字节"},
        {1024, ByteCountStyle::memory, "1 KB"},
        {1000, ByteCountStyle::file, "1 KB"},
        {1536, ByteCountStyle::memory, "2 KB"},
        {12 * 1024 * 1024 + 300 * 1024, ByteCountStyle::memory, "12.3 MB"},
        {8LL * 1024 * 1024 * 1024, ByteCountStyle::memory, "8 GB"},
        {7'750'000'000LL, ByteCountStyle::file, "7.75 GB"},
        {2'000'000'000'000LL, ByteCountStyle::file, "2 TB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SystemInformation::byteCountText(c.bytes, c.style), QString::fromUtf8(c.expected)) << c.bytes;
}

TEST(SystemInformation, ResourceSnapshotReadsThisProcess)
{
    const QString snapshot = SystemInformation::resourceSnapshot();
    // Group 1 holds the thread count and group 2 the descriptor count. The temperature state must
    // be a literal question mark.
    const QRegularExpression shape(QStringLiteral(
        "^线程 (\\d+) 个，打开的文件/管道 (\\d+) 个，内存占用 \\d+(\\.\\d+)? (字节|KB|MB|GB)，温度状态 \\?$"));
    const auto match = shape.match(snapshot);
    ASSERT_TRUE(match.hasMatch()) << snapshot.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 1);

    // One more open descriptor shows up in the count.
    const int before = SystemInformation::countOpenDescriptors().value_or(-1);
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // If counting fails, both calls give -1, and -1 does not equal before + 1, so a missing count
    // cannot pass.
    EXPECT_EQ(SystemInformation::countOpenDescriptors().value_or(-1), before + 1);
    ::close(fd);
}

TEST(SystemInformation, LinesEndWithLogFolderAndResources)
{
    const QStringList lines = SystemInformation::systemInfoLines(QStringLiteral("/some/logs")).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 15);
    ASSERT_LE(lines.size(), 16);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Linux：")));
    // The last two lines are addressed from the end because the total may be 15 or 16.
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("日志目录：/some/logs"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("进程资源：线程 ")));
    // The build type CMake compiled with; no made-up release channel.
    EXPECT_FALSE(SystemInformation::buildType().isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("构建配置：") + QStringLiteral(KLEMVO_TEST_BUILD_TYPE)));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("发行渠道")));
}

} // namespace
