/*
 * Builds a plain-text diagnostic report and saves it where the user chooses. exportReport asks for
 * the path and turns the application's facts into text on the calling thread, then a pool thread
 * flushes the log and assembles the report, and the result goes back to the application's thread
 * for saving and for the user interface. buildReport joins the sections in a fixed order, taking
 * settings, log files and framework errors from the Sources given to the constructor. Setting
 * values whose key looks secret are replaced by their length.
 */
#include "services/DiagnosticReportExporter.h"

#include "services/DiagnosticLog.h"
#include "services/DiagnosticReportUi.h"
#include "services/FrameworkErrorLog.h"
#include "services/Localization.h"
#include "services/SystemInformation.h"
#include "services/SettingsStore.h"
#include "services/TesselWhisperApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

const QString sectionRule = QStringLiteral("====================");

QString heading(const QString &title)
{
    return sectionRule + QLatin1Char(' ') + title + QLatin1Char(' ') + sectionRule + QLatin1Char('\n');
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The C locale keeps the digits and layout the same on every system. The offset can be fixed text
// because the time is converted to UTC first.
QString utcTimeText(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral(" +0000");
}

// The first line spells out what heading() would produce, so a change to sectionRule must be
// repeated here. As the last section it has no line feed of its own; buildReport adds it.
QString guideText()
{
    return QStringLiteral(
        "==================== 六、说明 ====================\n"
        "· 崩溃时，第四节里会有一行 \"FATAL 收到致命信号\"，后面跟着崩溃线程的调用栈；\n"
        "  下一次启动会再记一行\"上一次运行没有正常退出\"。\n"
        "· 界面卡住超过 5 秒会记\"主线程已 N 秒无响应\"，并附当时的线程数 / 打开文件数 / 内存。\n"
        "· 系统自己的崩溃报告 App 读不到，需要的话在终端里运行 coredumpctl info klemvo ，\n"
        "  把输出（没有 coredumpctl 的系统上是 /var/crash 里名字含 klemvo 的文件）一起发过来。");
}

std::optional<qsizetype> binaryLength(const nlohmann::json &value)
{
    // The settings store keeps binary data as {"$data": base64}.
    if (!value.is_object() || value.size() != 1 || !value.contains("$data")
        || !value["$data"].is_string())
        return std::nullopt;
    // Reports the decoded size, not that of the text: "AAEC" has four characters but stands for 3
    // bytes.
    const std::string &encoded = value["$data"].get_ref<const std::string &>();
    return QByteArray::fromBase64(QByteArray::fromStdString(encoded)).size();
}

// Strings appear without JSON quotes; other values become JSON on a single line. The replace
// handler substitutes invalid UTF-8, where the default handler would throw and lose the whole
// report.
QString valueText(const nlohmann::json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

// Binds the exporter to the application-wide instances. The constructor accepts other Sources, so
// a report can also be built over a separate log or settings store.
DiagnosticReportExporter::Sources DiagnosticReportExporter::standardSources()
{
    Sources sources;
    sources.log = &DiagnosticLog::shared();
    sources.settings = &SettingsStore::standard();
    sources.frameworkErrors = &FrameworkErrorLog::shared();
    sources.systemInfoLines = [] { return SystemInformation::systemInfoLines(); };
    sources.exportLog = [](KlemvoLogger::Level level, const QString &message) {
        KlemvoLogger::exportLog().log(level, message);
    };
    return sources;
}

DiagnosticReportExporter::DiagnosticReportExporter(Sources sources) : sources_(std::move(sources))
{
}

QString DiagnosticReportExporter::fileNameStamp(const QDateTime &now)
{
    return QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
}

// For 2024-03-05 14:07:09 local time this gives "Klemvo-日志-20240305-140709.txt"; the stamp has no
// colons or spaces, and names sort by time.
QString DiagnosticReportExporter::suggestedFileName(const QDateTime &now)
{
    return QStringLiteral("Klemvo-日志-") + fileNameStamp(now) + QStringLiteral(".txt");
}

// Call on the main thread, since both the dialog and facts() run directly in this call. finished
// is optional: it gets false at once when no path is chosen, and otherwise is called later from
// the event loop with the result.
void DiagnosticReportExporter::exportReport(const std::function<DiagnosticAppFacts()> &facts,
                                            std::shared_ptr<DiagnosticReportUi> ui,
                                            std::function<void(bool)> finished) const
{
    const std::optional<QString> chosen = ui->chooseSaveLocation(
        suggestedFileName(), localized("导出的日志只保存在你选的位置，不会自动发给任何人。"));
    if (!chosen || chosen->isEmpty()) {
        if (finished)
            finished(false);
        return;
    }
    const QString path = *chosen;
    // Logged before the flush in the pool task, so the report contains the start of its own
    // export.
    sources_.exportLog(KlemvoLogger::Level::note, QStringLiteral("开始导出日志 → ") + path);

    // The models behind the facts live on the main thread: read them here.
    const QString stateText = appStateText(facts());

    // The pool task works on a copy and does not capture this, so the exporter may be destroyed
    // while the export runs. What the pointers inside refer to must still outlive the task.
    const Sources sources = sources_;
    QCoreApplication *app = QCoreApplication::instance();
    QThreadPool::globalInstance()->start(
        [sources, stateText, path, ui, finished, app] {
            // Every line logged so far, the one above included, is on disk
            // before the day files are read.
            sources.log->flush();
            // The slow part, reading the settings and the day files, happens here, away from the
            // main thread.
            const QByteArray bytes = DiagnosticReportExporter(sources).buildReport(stateText).toUtf8();

            // Posted to the application object, so this part runs on its thread, where the file
            // manager and the warning can be shown. The captured ui pointer keeps the interface
            // object alive until then.
            QMetaObject::invokeMethod(app, [sources, bytes, path, ui, finished] {
                // QSaveFile writes to a temporary file and replaces the target only on commit, so
                // a failed export leaves an existing file at this path as it was.
                QSaveFile file(path);
                // The checks stop at the first failure, so a short write is not committed.
                const bool written = file.open(QIODevice::WriteOnly)
                    && file.write(bytes) == bytes.size() && file.commit();
                if (written) {
                    sources.exportLog(KlemvoLogger::Level::note,
                                      QStringLiteral("日志已导出：") + path + QStringLiteral("，")
                                          + QString::number(bytes.size()) + QStringLiteral(" 字节"));
                    ui->revealInFileManager(path);
                } else {
                    // Taken before cancelWriting so that the message describes the original
                    // failure.
                    const QString reason = file.errorString();
                    file.cancelWriting();
                    sources.exportLog(KlemvoLogger::Level::error,
                                      QStringLiteral("日志导出失败：") + path + QStringLiteral("：")
                                          + reason);
                    ui->showWarning(localized("日志导出失败"), reason);
                }
                if (finished)
                    finished(written);
            }, Qt::QueuedConnection);
        },
        QThread::HighPriority);
}

// Formats the facts without reading any live model; the only outside value is the backend setting,
// read from the settings store.
QString DiagnosticReportExporter::appStateText(const DiagnosticAppFacts &facts) const
{
    // One placeholder is for values that do not exist, the other for folders that have not been
    // chosen.
    const QString none = QStringLiteral("无");
    const QString unchosen = QStringLiteral("未选");
    QStringList lines;

    lines << QStringLiteral("当前 Tab：") + facts.mode;
    // An empty entry becomes a blank line between blocks when the list is joined at the end.
    lines << QString();

    lines << QStringLiteral("【更新】更新源=") + facts.updateFeed.value_or(none)
            + QStringLiteral(" 配置问题=") + facts.updateConfigurationProblem.value_or(none);
    // Without a settings store, or with the key not set, the report shows false.
    const bool useSibling = sources_.settings
        ? sources_.settings->boolValue(TesselWhisperApp::backendSettingKey).value_or(false)
        : false;
    lines << QStringLiteral("【转写后端】使用 TesselWhisper=") + boolText(useSibling);
    lines << QString();

    lines << QStringLiteral("【已导入的文件】共 ") + QString::number(facts.items.size())
            + QStringLiteral(" 个");
    for (qsizetype i = 0; i < facts.items.size(); ++i) {
        const auto &item = facts.items[i];
        lines << QStringLiteral("  ") + QString::number(i + 1) + QStringLiteral(". ") + item.path;
        lines << QStringLiteral("     媒体信息：")
                + (item.metadataText ? *item.metadataText
                                     : QStringLiteral("未读到（还在读，或读取失败——失败原因见下面日志里的 ffprobe 记录）"));
    }
    lines << QString();

    lines << QStringLiteral("【转换队列】共 ") + QString::number(facts.queueJobs.size())
            + QStringLiteral(" 条");
    for (qsizetype i = 0; i < facts.queueJobs.size(); ++i) {
        const auto &job = facts.queueJobs[i];
        lines << QStringLiteral("  ") + QString::number(i + 1) + QStringLiteral(". ") + job.statusText
                + QStringLiteral(" 重试 ") + QString::number(job.retryCount) + QStringLiteral(" 次");
        lines << QStringLiteral("     操作：") + job.operationText;
        lines << QStringLiteral("     源：") + job.sourcePath;
        lines << QStringLiteral("     目标：") + job.destinationPath;
    }
    lines << QString();

    const auto &batch = facts.batch;
    lines << QStringLiteral("【批量字幕】文件夹=") + batch.folderPath.value_or(unchosen)
            + QStringLiteral(" 输出=") + batch.outputFolderPath.value_or(unchosen)
            + QStringLiteral(" 扫描状态=") + batch.scanStateText + QStringLiteral(" 运行中=")
            + boolText(batch.running) + QStringLiteral(" 暂停=") + boolText(batch.paused);
    lines << QStringLiteral("  设置：") + batch.styleText;
    lines << QStringLiteral("  条目共 ") + QString::number(batch.items.size()) + QStringLiteral(" 个");
    for (qsizetype i = 0; i < batch.items.size(); ++i) {
        lines << QStringLiteral("  ") + QString::number(i + 1) + QStringLiteral(". [")
                + batch.items[i].stageText + QStringLiteral("] ") + batch.items[i].path;
    }
    lines << QString();

    const auto &watch = facts.watchFolder;
    lines << QStringLiteral("【自动处理】已配置=") + boolText(watch.configured)
            + QStringLiteral(" 启用=") + boolText(watch.enabled) + QStringLiteral(" 运行中=")
            + boolText(watch.active);
    lines << QStringLiteral("  工作区：") + watch.workspacePath.value_or(unchosen);
    lines << QStringLiteral("  预设：") + watch.presetSummary + QStringLiteral("  转换后移走原文件=")
            + boolText(watch.moveSourceAfterConversion);
    lines << QStringLiteral("  状态：") + watch.statusText + QStringLiteral("  等待写完=")
            + QString::number(watch.waitingCount) + QStringLiteral(" 已交给队列=")
            + QString::number(watch.handedToQueueCount) + QStringLiteral(" 失败跳过=")
            + QString::number(watch.failedCount);
    // Entries keep the order in which the facts list them, and their times are in UTC, like the
    // export time at the top of the report.
    for (const auto &activity : watch.recentActivity) {
        lines << QStringLiteral("  ") + (activity.failed ? QStringLiteral("失败") : QStringLiteral("成功"))
                + QLatin1Char(' ') + utcTimeText(activity.time) + QLatin1Char(' ') + activity.fileName
                + QStringLiteral("：") + activity.message;
    }
    return lines.join(QLatin1Char('\n'));
}

QString DiagnosticReportExporter::buildReport(const QString &appStateText, const QDateTime &now) const
{
    // 1,209,600 / 86,400 = 14, so the heading follows the retention constant.
    const qint64 retentionDays = DiagnosticLog::retentionSeconds / 86'400;
    QStringList sections;
    // The time is given twice: in UTC, to compare with other UTC times in the report, and in local
    // time, to match the stamps in the day files.
    sections << QStringLiteral("Klemvo 诊断日志\n导出时间：") + utcTimeText(now)
                    + QStringLiteral("（本地时间 ")
                    + QLocale::system().toString(now.toLocalTime(), QLocale::LongFormat)
                    + QStringLiteral("）");
    // A source without this callback leaves the heading with nothing under it, so the numbering of
    // the sections does not shift.
    sections << heading(QStringLiteral("一、运行环境"))
                    + (sources_.systemInfoLines ? sources_.systemInfoLines() : QString());
    sections << heading(QStringLiteral("二、此刻 App 里的状态")) + appStateText;
    sections << heading(QStringLiteral("三、设置项（密钥类只显示长度）")) + settingsText();
    sections << heading(QStringLiteral("四、诊断日志（保留最近 ") + QString::number(retentionDays)
                        + QStringLiteral(" 天，从旧到新）"))
                    + logFilesText();
    sections << heading(QStringLiteral("五、本次运行期间系统框架报的错误")) + systemLogText();
    sections << guideText();
    // heading() already ends its line; the separator adds one blank line between sections.
    return sections.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

std::optional<QRegularExpression> DiagnosticReportExporter::secretKeyPattern()
{
    // Matches anywhere in the key and in either case, so "apiToken" is hidden, and so is a
    // harmless "keyboardLayout" because it contains "key". Keys for new secrets need one of these
    // words in their name.
    QRegularExpression pattern(QStringLiteral("key|token|secret|password|passwd|credential|auth"),
                               QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return std::nullopt;
    return pattern;
}

QString DiagnosticReportExporter::settingLine(const QString &key, const nlohmann::json &values,
                                             const std::optional<QRegularExpression> &secretPattern)
{
    const std::string name = key.toStdString();
    const nlohmann::json *value = nullptr;
    if (values.is_object()) {
        // A missing key and a stored JSON null both leave the pointer null, and are shown alike as
        // nil, or as length 0 for a secret key.
        const auto found = values.find(name);
        if (found != values.end() && !found->is_null())
            value = &*found;
    }

    // Comes before the other forms so that no part of a secret value is printed, whatever its
    // type.
    if (secretPattern && secretPattern->match(key).hasMatch()) {
        // Counts the UTF-16 units of the text form: the string "abcd" gives 4, while binary data
        // counts its JSON wrapper too, so {"$data":"AAEC"} gives 16.
        const qsizetype length = value ? valueText(*value).size() : 0;
        return key + QStringLiteral(" = <已隐藏，长度 ") + QString::number(length) + QLatin1Char('>');
    }
    if (value) {
        if (const auto bytes = binaryLength(*value))
            return key + QStringLiteral(" = <") + QString::number(*bytes)
                + QStringLiteral(" 字节的二进制数据>");
        return key + QStringLiteral(" = ") + valueText(*value);
    }
    return key + QStringLiteral(" = nil");
}

QString DiagnosticReportExporter::settingsText() const
{
    const QString empty = QStringLiteral("（没有任何设置项）");
    if (!sources_.settings)
        return empty;
    // Keys and values come from this one snapshot, so a setting changed meanwhile cannot make them
    // disagree.
    const nlohmann::json values = sources_.settings->snapshot();
    if (!values.is_object() || values.empty())
        return empty;

    const auto pattern = secretKeyPattern();
    QStringList keys;
    for (auto it = values.begin(); it != values.end(); ++it)
        keys << QString::fromStdString(it.key());
    // Sorted by code unit, so upper-case keys come before lower-case ones and two reports can be
    // compared line by line.
    std::sort(keys.begin(), keys.end());

    QStringList lines;
    for (const QString &key : keys)
        lines << settingLine(key, values, pattern);
    return lines.join(QLatin1Char('\n'));
}

// Reads what is on disk now; lines still queued in the log are missing unless the caller flushed
// first, as exportReport does.
QString DiagnosticReportExporter::logFilesText() const
{
    const QString directory = sources_.log ? sources_.log->directory() : QString();
    const QStringList files = sources_.log ? sources_.log->logFiles() : QStringList();
    if (files.isEmpty())
        return QStringLiteral("（日志目录里没有文件：") + directory + QStringLiteral("）");

    QStringList blocks;
    for (const QString &entry : files) {
        // filePath returns an absolute entry unchanged and places a bare name under the folder.
        const QString path = QDir(directory).filePath(entry);
        QFile file(path);
        QString text;
        // A file that cannot be opened, for example one pruned since the listing, gets a
        // placeholder, and the remaining files are still included.
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll()); // invalid bytes become U+FFFD
        else
            text = QStringLiteral("（读取失败）");
        blocks << QStringLiteral("----- ") + QFileInfo(path).fileName() + QStringLiteral(" -----\n") + text;
    }
    return blocks.join(QLatin1Char('\n'));
}

QString DiagnosticReportExporter::systemLogText() const
{
    // A null source is allowed, as with the settings and the log; the section then holds only a
    // placeholder.
    if (!sources_.frameworkErrors)
        return QStringLiteral("（没有）");
    return sources_.frameworkErrors->reportText();
}
