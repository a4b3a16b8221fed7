#pragma once

#include "app/ThemePalette.h"
#include "services/MarkdownText.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QString>

// The texts of the batch tab: the system font at the sizes its sections
// name, coloured with a role of the theme in force.
namespace batchstyle {

inline const ThemePalette &palette()
{
    return ThemePalette::current();
}

// Plain text (outside text such as a file name is never read as markup).
inline QLabel *label(const QString &text, qreal points, const QColor &color, QWidget *parent,
                     QFont::Weight weight = QFont::Normal)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(viewstyle::systemFont(points, weight));
    viewstyle::setTextColor(made, color);
    return made;
}

// An explanation: an already looked-up text whose **bold** passages are
// shown bold, wrapped over as many lines as it needs.
inline QLabel *explanation(const QString &lookedUp, qreal points, const QColor &color, QWidget *parent)
{
    auto *made = new QLabel(markdownText(lookedUp), parent);
    made->setTextFormat(Qt::RichText);
    made->setWordWrap(true);
    made->setFont(viewstyle::systemFont(points));
    viewstyle::setTextColor(made, color);
    return made;
}

} // namespace batchstyle
