/*
 * Makes the labels, buttons and ending symbols of the sheets by styling what ModelViewParts
 * supplies. The widgets are made without a parent being passed, so the caller places them in its
 * own layout.
 */
#include "ui/subtitles/SheetParts.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ModelViewParts.h"

#include <QLabel>
#include <QPushButton>

namespace SheetParts {

QLabel *wrappedText(const QString &text, qreal pointSize, const QColor &color, const QString &objectName,
                    QFont::Weight weight)
{
    QLabel *label = ModelViewParts::text(text, pointSize, color, weight);
    label->setWordWrap(true);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QPushButton *actionButton(const QString &title, bool primary, const QString &objectName, std::function<void()> action)
{
    QPushButton *button = ModelViewParts::button(title, ThemePalette::current(), primary);
    button->setObjectName(objectName);
    // The button is also the connection's context, so the stored action lives as long as the
    // button. An empty action leaves a button that does nothing when clicked.
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

QLabel *endingSymbol(Ending ending)
{
    const ThemePalette &theme = ThemePalette::current();
    switch (ending) {
    case Ending::succeeded:
        return ModelViewParts::symbol(QStringLiteral("checkmark.circle.fill"), theme.success, 16);
    case Ending::failed:
        return ModelViewParts::symbol(QStringLiteral("exclamationmark.triangle.fill"), theme.danger, 16);
    // Cancelled leaves the switch for the neutral symbol below, which also gives the function a
    // result on every path.
    case Ending::cancelled:
        break;
    }
    return ModelViewParts::symbol(QStringLiteral("xmark.circle"), theme.textTertiary, 16);
}

} // namespace SheetParts
