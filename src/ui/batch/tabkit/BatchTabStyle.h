#pragma once

#include "app/ThemePalette.h"
#include "services/MarkdownText.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>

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

// The label that opens a setting row of the tab's cards, in its frame 88
// wide so the rows' controls line up; a longer title (English ones) takes
// a second line instead of being cut.
inline QLabel *rowLabel(const QString &text, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    QLabel *made = label(text, 11.5, palette().textSecondary, parent, weight);
    made->setFixedWidth(88);
    made->setWordWrap(true);
    return made;
}

// A setting row added to `column`: its label, then whatever the caller
// adds to the row returned. `alignment` places the label beside the
// controls (top for rows whose controls have notes below them).
inline QHBoxLayout *settingRow(QVBoxLayout *column, const QString &title, Qt::Alignment alignment,
                               int spacing = 8, QFont::Weight weight = QFont::Normal)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    column->addLayout(row);
    row->addWidget(rowLabel(title, column->parentWidget(), weight), 0, alignment);
    return row;
}

// A button drawn as a link in the accent colour.
inline QPushButton *linkButton(const QString &text, qreal points, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(viewstyle::systemFont(points));
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; text-align: left; padding: 0; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(palette().accent.name(), palette().textQuaternary.name()));
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

// Changes the text of a one-line label that changes while a run goes (a
// count, a percentage) without laying the window out again: the label is
// held at its own size, so a new text of the same size only repaints it,
// and only a text of another size reaches the layout. Given `widest`, the
// label keeps at least that text's size, so a count that gains a digit
// keeps its place too.
inline void setSteadyText(QLabel *label, const QString &text, const QString &widest = QString())
{
    static const char *const reservedFor = "steadyWidest";
    static const char *const reservedSize = "steadyReserved";
    static const char *const reservedAdvance = "steadyWidestAdvance";
    const bool newReserve = label->property(reservedFor).toString() != widest;
    if (label->text() == text && !newReserve)
        return;
    if (label->minimumSize() != label->maximumSize())
        label->setFixedSize(label->sizeHint());
    if (newReserve) {
        QSize reserved;
        if (!widest.isEmpty()) {
            label->setText(widest);
            reserved = label->sizeHint();
        }
        label->setProperty(reservedFor, widest);
        label->setProperty(reservedSize, reserved);
        label->setProperty(reservedAdvance, label->fontMetrics().horizontalAdvance(widest));
    }
    const QSize reserved = label->property(reservedSize).toSize();
    // A text no wider than the reserved one fits the room held for it: no
    // need to measure the label again, which a run's counters would do at
    // every frame.
    if (reserved.isValid() && label->minimumSize() == reserved
        && label->fontMetrics().horizontalAdvance(text) <= label->property(reservedAdvance).toInt()) {
        label->setText(text);
        return;
    }
    label->setText(text);
    const QSize wanted = label->sizeHint().expandedTo(reserved);
    if (wanted != label->minimumSize())
        label->setFixedSize(wanted);
}

// Changes the text of a wrapped label in a column of fixed width (a count
// in a sentence, changing while a run goes) without laying the window out
// again while the text keeps its number of lines: the label is held at its
// size, and let go for the layout only when the new text needs another
// height. A label not laid out yet is simply given the text.
inline void setSteadyWrappedText(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    const QSize laidOut = label->size();
    const bool held = label->isVisible() && laidOut.width() > 0;
    if (held && label->minimumSize() != label->maximumSize())
        label->setFixedSize(laidOut);
    label->setText(text);
    if (!held || label->heightForWidth(laidOut.width()) != laidOut.height()) {
        label->setMinimumSize(0, 0);
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The widest a counter's text reads while its numbers stay within
// `bound`: every number in `text` written with as many digits as `bound`.
inline QString widestCount(const QString &text, qint64 bound)
{
    const qsizetype digits = QString::number(bound < 0 ? -bound : bound).size();
    QString widest;
    widest.reserve(text.size() + digits);
    for (qsizetype at = 0; at < text.size();) {
        if (!text.at(at).isDigit()) {
            widest.append(text.at(at++));
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && text.at(at).isDigit())
            ++at;
        widest.append(QString(std::max(at - start, digits), QLatin1Char('8')));
    }
    return widest;
}

} // namespace batchstyle
