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
// A translation that counts something may come in two forms,
// "{%N$@|one form|other form}" (written by scripts/update-translations from
// the English table): the form is chosen by argument N, the first form when
// that argument is "1", the second otherwise, and then filled.
QString fillPlaceholders(const QString &pattern, const QStringList &args);
