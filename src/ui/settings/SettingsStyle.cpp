/*
 * Makes the labels, buttons, dividers and pickers that the settings groups are put together from.
 * Most text goes through label(), so font, wrapping and colour are set in one way. Widgets come
 * back without a parent and belong to the layout or widget they are added to.
 */
#include "ui/settings/SettingsStyle.h"

#include "app/ThemePalette.h"
#include "services/MarkdownText.h"
#include "ui/widgets/ViewStyle.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace settingsstyle {

QFont font(double pointSize, QFont::Weight weight)
{
    return viewstyle::systemFont(pointSize, weight);
}

QLabel *label(const QString &text, double pointSize, const QColor &color, bool wraps, QFont::Weight weight, bool rich)
{
    auto *result = new QLabel;
    // Set before the text, so that plain text with angle brackets is never taken for markup.
    result->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    result->setText(text);
    result->setFont(font(pointSize, weight));
    result->setWordWrap(wraps);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    result->setPalette(palette);
    // HexArgb writes the alpha as well, so a half-transparent white becomes #80ffffff and not
    // opaque white.
    result->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return result;
}

QLabel *heading(const QString &text)
{
    return label(text, 13, ThemePalette::current().textPrimary, false, QFont::DemiBold);
}

QLabel *note(const QString &text, bool markdown)
{
    return label(markdown ? markdownText(text) : text, 11, ThemePalette::current().textQuaternary, true, QFont::Normal,
                 markdown);
}

QWidget *divider()
{
    return viewstyle::divider(ThemePalette::current().separator);
}

QPushButton *smallButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFont(font(11));
    return button;
}

QWidget *segmented(const QStringList &titles, int current, std::function<void(int)> chosen)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ThemePalette &palette = ThemePalette::current();
    row->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 12px; }"
                                      "QPushButton:checked { background: %1; color: %2; border-color: %1; }")
                           .arg(palette.accent.name(QColor::HexArgb), palette.textPrimary.name(QColor::HexArgb)));
    auto *group = new QButtonGroup(row);
    group->setExclusive(true);
    for (int index = 0; index < titles.size(); ++index) {
        auto *button = new QPushButton(titles.at(index));
        button->setCheckable(true);
        // A `current` that matches no index, such as -1, leaves all segments unchecked.
        button->setChecked(index == current);
        button->setObjectName(QStringLiteral("segment%1").arg(index));
        group->addButton(button, index);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // Connected after the loop, so the initial check does not run `chosen`. Moving from segment 0
    // to 2 sends two signals, 0 unchecked and 2 checked; only the second passes, giving one
    // chosen(2).
    QObject::connect(group, &QButtonGroup::idToggled, row, [chosen = std::move(chosen)](int id, bool checked) {
        if (checked && chosen)
            chosen(id);
    });
    return row;
}

} // namespace settingsstyle
