#pragma once

#include <QString>

// The logger every component writes through. A value naming one category;
// each message goes to stderr (our stand-in for the platform log) and to the
// daily diagnostic file written by DiagnosticLog.
class KlemvoLogger {
public:
    enum class Level { debug, info, note, warn, error, fault };

    explicit KlemvoLogger(QString category);

    const QString &category() const { return category_; }

    // Callable from any thread; never blocks on disk and never fails.
    void log(Level level, const QString &message) const;

    // The five-character tag a file line shows ("INFO ", "WARN ", ...).
    static QString tag(Level level);
    static bool isWarningOrAbove(Level level);

    // The application's categories, each made once on first use.
    static const KlemvoLogger &app();
    static const KlemvoLogger &externalEntry();
    static const KlemvoLogger &process();
    static const KlemvoLogger &exportLog();
    static const KlemvoLogger &watchdog();
    static const KlemvoLogger &queue();
    static const KlemvoLogger &previewProxy();
    static const KlemvoLogger &localAI();
    static const KlemvoLogger &translation();
    static const KlemvoLogger &deepLDocumentTranslation();
    static const KlemvoLogger &hymt2();
    static const KlemvoLogger &batchSubtitle();
    static const KlemvoLogger &watchFolder();

private:
    QString category_;
};
