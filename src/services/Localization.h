#pragma once

#include <QString>
#include <QStringList>

// Every user-visible text is written in Simplified Chinese and looked up with
// that text as key and fallback, so an untranslated text shows unchanged.
// The table in use is chosen by AppLanguage::apply (AppLanguage.h); inline
// Markdown for explanations is markdownText (MarkdownText.h).
QString localized(const char *text);
QString localized(const QString &text);

// Looks `pattern` up, then fills its positional placeholders: "%1$@",
// "%2$@", ... take args by position, a bare "%@" takes the next argument in
// order, and "%%" is one percent sign. Numbers are passed as decimal text.
QString localizedFormat(const char *pattern, const QStringList &args);
QString localizedFormat(const QString &pattern, const QStringList &args);

// Fills placeholders without a lookup (for texts a caller already looked up).
QString fillPlaceholders(const QString &pattern, const QStringList &args);
