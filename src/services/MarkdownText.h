#pragma once

#include <QString>

// Inline Markdown for explanatory paragraphs: returns rich text (HTML) for a
// label set to Qt::RichText. Everything in `text` is escaped first; then
// **bold** / __bold__, *italic* / _italic_, `code` and [links](https://...)
// become markup, and all white space and line breaks stay as they are.
// Pass a text that has already been through localized().
QString markdownText(const QString &text);

// `text` with every character that Markdown reads as markup escaped, so that
// outside text put into such a paragraph (a file name, a server's reply)
// shows as it is.
QString escapedMarkdown(const QString &text);
