/*
 * Turns one log call into a line on standard error and an entry handed to DiagnosticLog. log reads
 * the clock and the thread label once and passes the same values both ways, so the two records can
 * be matched. A macro generates the category accessors, each of which builds its logger on first
 * use and returns that same object afterwards. A logger holds only its category name and log is
 * const, so threads can share one.
 */
#include "services/KlemvoLogger.h"

#include "services/DiagnosticLog.h"

#include <QDateTime>

#include <errno.h>
#include <unistd.h>

namespace {

// stderr stands in for the platform log: the same line as the day file, in
// one write so lines from several threads do not interleave.
void writeToStandardError(const QByteArray &line)
{
    // write may take only part of the buffer, so the loop carries on from the first unsent byte.
    const char *data = line.constData();
    qsizetype remaining = line.size();
    while (remaining > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, static_cast<size_t>(remaining));
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error, or no progress, drops the rest of the line; retrying could loop for
        // ever.
        if (n <= 0)
            return;
        data += n;
        remaining -= n;
    }
}

} // namespace

KlemvoLogger::KlemvoLogger(QString category) : category_(std::move(category)) {}

void KlemvoLogger::log(Level level, const QString &message) const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString thread = DiagnosticLog::currentThreadLabel();
    writeToStandardError(DiagnosticLog::formatLine(now, thread, level, category_, message));
    DiagnosticLog::shared().appendAt(QDateTime::fromMSecsSinceEpoch(now), thread, level, category_, message, false);
}

QString KlemvoLogger::tag(Level level)
{
    switch (level) {
    case Level::debug:
        return QStringLiteral("DEBUG");
    case Level::info:
        return QStringLiteral("INFO ");
    case Level::note:
        return QStringLiteral("NOTE ");
    case Level::warn:
        return QStringLiteral("WARN ");
    case Level::error:
        return QStringLiteral("ERROR");
    case Level::fault:
        return QStringLiteral("FAULT");
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new level has no tag.
    return QStringLiteral("INFO ");
}

bool KlemvoLogger::isWarningOrAbove(Level level)
{
    return level == Level::warn || level == Level::error || level == Level::fault;
}

#define KLEMVO_LOGGER_CATEGORY(function, name)                                                                     \
    const KlemvoLogger &KlemvoLogger::function()                                                                   \
    {                                                                                                              \
        /* never destroyed: threads may still log while the process exits */                                    \
        static const KlemvoLogger *const logger = new KlemvoLogger(QStringLiteral(name));                          \
        return *logger;                                                                                            \
    }

// The accessor and category names may differ: exportLog logs as "export", a C++ keyword that
// cannot name a function.
KLEMVO_LOGGER_CATEGORY(app, "app")
KLEMVO_LOGGER_CATEGORY(externalEntry, "external-entry")
KLEMVO_LOGGER_CATEGORY(process, "process")
KLEMVO_LOGGER_CATEGORY(exportLog, "export")
KLEMVO_LOGGER_CATEGORY(watchdog, "watchdog")
KLEMVO_LOGGER_CATEGORY(queue, "queue")
KLEMVO_LOGGER_CATEGORY(previewProxy, "preview-proxy")
KLEMVO_LOGGER_CATEGORY(localAI, "localai")
KLEMVO_LOGGER_CATEGORY(translation, "translation")
KLEMVO_LOGGER_CATEGORY(deepLDocumentTranslation, "deepl-document-translation")
KLEMVO_LOGGER_CATEGORY(hymt2, "hymt2")
KLEMVO_LOGGER_CATEGORY(batchSubtitle, "batch-subtitle")
KLEMVO_LOGGER_CATEGORY(watchFolder, "watch-folder")

#undef KLEMVO_LOGGER_CATEGORY
