/*
 * Gathers facts about the machine, the process and the application and lays them out as labelled
 * text lines. The low-level readers return an empty optional when a file or field is missing, and
 * the helpers above them mostly turn that into "?". systemInfoLines() calls the helpers in display
 * order and ends with resourceSnapshot(), which can also be called alone. Readings are not cached,
 * so two calls may give different figures.
 */
#include "services/SystemInformation.h"

#include "services/Localization.h"

#include "services/DiagnosticLog.h"
#include "services/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>
#include <QTimeZone>

#include <cmath>

#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace SystemInformation {
namespace {

const QString unknownValue = QStringLiteral("?");

// Small text files of /proc and /sys: read whole, never follow the read
// past a sane size.
std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files in /proc report a size of zero, so the read is bounded by a fixed 1 MiB and not by the
    // file's size.
    return file.read(1 << 20);
}

std::optional<QString> readTrimmedLine(const QString &path)
{
    const auto bytes = readSmallFile(path);
    if (!bytes)
        return std::nullopt;
    // Only the first line counts. A blank one is treated like a missing file, so the caller's
    // fallback applies to both.
    const QString text = QString::fromUtf8(*bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// "Name:   value" lines of /proc/self/status and /proc/cpuinfo.
std::optional<QString> fieldOf(const QByteArray &text, QLatin1StringView name)
{
    // The first matching line wins. In /proc/cpuinfo, which repeats its fields for each processor,
    // that is the first processor's entry.
    for (const QByteArray &line : text.split('\n')) {
        // Skips lines without a colon (-1) and lines with nothing before it (0).
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // The name is trimmed because cpuinfo puts tabs between it and the colon. The value starts
        // after the first colon, so later colons stay part of it.
        if (QLatin1StringView(line.constData(), colon).trimmed() == name)
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return std::nullopt;
}

// A "1234 kB" field of /proc/self/status, in bytes.
std::optional<qint64> statusKilobytes(const QByteArray &status, QLatin1StringView name)
{
    const auto field = fieldOf(status, name);
    if (!field)
        return std::nullopt;
    bool ok = false;
    // Takes the number before the space and drops the unit: "1234 kB" gives 1234, returned as 1234
    // * 1024 = 1263616 bytes.
    const qint64 kilobytes = field->section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return kilobytes * 1024;
}

double monotonicSeconds()
{
    // CLOCK_MONOTONIC stops while the machine sleeps, so this is time spent
    // awake since boot.
    timespec now{};
    // Since now starts zeroed, a failed call reads as 0 seconds.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString operatingSystemText()
{
    return QSysInfo::prettyProductName() + QStringLiteral("（内核 ") + QSysInfo::kernelVersion()
        + QStringLiteral("）");
}

QString machineModel()
{
    return readTrimmedLine(QStringLiteral("/sys/class/dmi/id/product_name")).value_or(unknownValue);
}

QString processorBrand()
{
    const auto cpuinfo = readSmallFile(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo)
        return unknownValue;
    const auto brand = fieldOf(*cpuinfo, QLatin1StringView("model name"));
    return brand && !brand->isEmpty() ? *brand : unknownValue;
}

// The closest thing Linux has to a system-wide low-power switch is the
// firmware's platform profile.
bool lowPowerModeEnabled()
{
    // An empty optional compares unequal to a string, so a machine without this file reports the
    // mode as off.
    return readTrimmedLine(QStringLiteral("/sys/firmware/acpi/platform_profile"))
        == QStringLiteral("low-power");
}

qint64 physicalMemoryBytes()
{
    // sysconf returns -1 when it cannot tell. The result is then 0, not a product of error values.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize);
}

std::optional<QString> diskLine()
{
    struct statvfs fs {};
    // Measures the filesystem that holds the home directory. The path is converted to the local
    // file name encoding because statvfs takes bytes.
    if (statvfs(QFile::encodeName(QDir::homePath()).constData(), &fs) != 0)
        return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, without those reserved for root. Both
    // block counts are in units of f_frsize, not f_bsize.
    const qint64 available = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    const qint64 total = qint64(fs.f_blocks) * qint64(fs.f_frsize);
    return QStringLiteral("系统盘可用空间：") + byteCountText(available, ByteCountStyle::file)
        + QStringLiteral("（总 ")
        + (total > 0 ? byteCountText(total, ByteCountStyle::file) : unknownValue)
        + QStringLiteral("）");
}

QString toolLine(const QString &label, const std::optional<QString> &path)
{
    return label + (path ? *path : QStringLiteral("找不到！"));
}

QString applicationIdentifier()
{
    // QGuiApplication publishes its desktop-file name as a property; reading
    // it that way keeps this library free of the GUI module.
    const QCoreApplication *app = QCoreApplication::instance();
    // With no application object yet, or no such property, the name is empty and "?" is returned.
    const QString name = app ? app->property("desktopFileName").toString() : QString();
    return name.isEmpty() ? unknownValue : name;
}

} // namespace

QString byteCountText(qint64 bytes, ByteCountStyle style)
{
    // The style changes only the divisor; the unit names are the same for both. In file style
    // 12300000 bytes become 12300 KB, then 12.3 MB, and print as "12.3 MB".
    const double base = style == ByteCountStyle::memory ? 1024.0 : 1000.0;
    if (bytes < qint64(base))
        return localizedFormat("%1$@ 字节", {QString::number(bytes)});
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / base;
    int unit = 0;
    // Stops at PB, the last entry of units, so the index stays in range and larger values simply
    // show more digits.
    while (value >= base && unit < 4) {
        value /= base;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    QString number = QString::number(value, 'f', decimals);
    // Zeros are dropped only after a decimal point; without this test "100" would shrink to "1".
    // "2.50" becomes "2.5", and "2.00" becomes "2." and then "2".
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

std::optional<int> countOpenDescriptors()
{
    QDir dir(QStringLiteral("/dev/fd"));
    if (!dir.exists())
        return std::nullopt;
    // Pipes and sockets show up here as links whose target is no real path. QDir leaves such
    // broken links out unless System is set.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    if (names.isEmpty())
        return std::nullopt;
    return int(names.size());
}

QString resourceSnapshot()
{
    // Read once, so the thread count and the memory figures come from the same text.
    const auto status = readSmallFile(QStringLiteral("/proc/self/status"));

    QString threads = unknownValue;
    QString memory = unknownValue;
    if (status) {
        if (const auto count = fieldOf(*status, QLatin1StringView("Threads")))
            threads = *count;
        // Anonymous and shared-memory pages are what the process itself
        // holds; file-backed pages the kernel can drop at will are left out.
        const auto anonymous = statusKilobytes(*status, QLatin1StringView("RssAnon"));
        // A missing RssShmem adds 0, while a missing RssAnon switches to VmRSS, which also
        // includes file-backed pages. For example 2048 kB and 1024 kB make 3145728 bytes, shown as
        // "3 MB".
        const auto shared = statusKilobytes(*status, QLatin1StringView("RssShmem"));
        if (anonymous)
            memory = byteCountText(*anonymous + shared.value_or(0), ByteCountStyle::memory);
        else if (const auto resident = statusKilobytes(*status, QLatin1StringView("VmRSS")))
            memory = byteCountText(*resident, ByteCountStyle::memory);
    }
    const auto descriptors = countOpenDescriptors();

    // Linux has no per-process thermal state to report.
    const QString thermal = unknownValue;

    return QStringLiteral("线程 ") + threads + QStringLiteral(" 个，打开的文件/管道 ")
        + (descriptors ? QString::number(*descriptors) : unknownValue)
        + QStringLiteral(" 个，内存占用 ") + memory + QStringLiteral("，温度状态 ") + thermal;
}

// The value is fixed at compile time by a macro. An undefined macro and an empty one both give
// "?".
QString buildType()
{
#ifdef KLEMVO_BUILD_TYPE
    const QString type = QStringLiteral(KLEMVO_BUILD_TYPE);
    return type.isEmpty() ? unknownValue : type;
#else
    return unknownValue;
#endif
}

QString systemInfoLines(const QString &logDirectory)
{
    QStringList lines;
    lines << QStringLiteral("Linux：") + operatingSystemText();
    lines << QStringLiteral("机型：") + machineModel();
    // The first count is of configured processors, the second of those online. Both describe the
    // machine, not the CPUs this process is allowed to use.
    lines << QStringLiteral("CPU：") + processorBrand() + QStringLiteral("，")
            + QString::number(sysconf(_SC_NPROCESSORS_CONF)) + QStringLiteral(" 核（活动 ")
            + QString::number(sysconf(_SC_NPROCESSORS_ONLN)) + QStringLiteral("）");
    // There is no translation layer to report on Linux, so no suffix.
    lines << QStringLiteral("本进程架构：") + QSysInfo::buildCpuArchitecture();
    lines << QStringLiteral("物理内存：")
            + byteCountText(physicalMemoryBytes(), ByteCountStyle::memory);
    lines << QStringLiteral("低电量模式：")
            + (lowPowerModeEnabled() ? QStringLiteral("开") : QStringLiteral("关"));
    // The cast cuts to whole hours: 7199 seconds show as 1. Time spent suspended is not counted.
    lines << QStringLiteral("开机时长：") + QString::number(qint64(monotonicSeconds() / 3600.0))
            + QStringLiteral(" 小时");
    // When the filesystem cannot be queried the whole line is left out, so the number of lines is
    // not fixed.
    if (const auto disk = diskLine())
        lines << *disk;
    const QLocale locale = QLocale::system();
    lines << QStringLiteral("地区：") + locale.name() + QStringLiteral("，系统语言偏好：")
            + locale.uiLanguages().join(QStringLiteral(", ")) + QStringLiteral("，时区：")
            + QString::fromUtf8(QTimeZone::systemTimeZoneId());
    lines << QStringLiteral("App 路径：") + QCoreApplication::applicationFilePath();
    lines << QStringLiteral("应用 ID：") + applicationIdentifier();
    lines << QStringLiteral("构建配置：") + buildType();
    // The app folder's bin/ first, else the system's on the PATH.
    lines << toolLine(QStringLiteral("ffmpeg："), ProcessRunner::ffmpegPath());
    lines << toolLine(QStringLiteral("ffprobe："), ProcessRunner::ffprobePath());
    lines << QStringLiteral("日志目录：") + logDirectory;
    lines << QStringLiteral("进程资源：") + resourceSnapshot();
    return lines.join(QLatin1Char('\n'));
}

QString systemInfoLines()
{
    return systemInfoLines(DiagnosticLog::shared().directory());
}

} // namespace SystemInformation
