#include "ui/widgets/SheetParts.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/RoundedBox.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace SheetParts {

QLabel *sheetTitle(const QString &text)
{
    QLabel *title = ModelViewParts::text(text, 15, ThemePalette::current().textPrimary, QFont::DemiBold);
    title->setObjectName(QStringLiteral("sheetTitle"));
    return title;
}

RoundedBox *card(const QString &caption)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *box = new RoundedBox(8, theme.field, theme.border);
    box->column()->setContentsMargins(12, 12, 12, 12);
    box->column()->setSpacing(10);
    QLabel *title = ModelViewParts::text(caption, 11.5, theme.textSecondary, QFont::Medium);
    title->setObjectName(QStringLiteral("cardCaption"));
    box->column()->addWidget(title);
    return box;
}

QPushButton *pushButton(const QString &title, const QString &objectName)
{
    auto *button = new QPushButton(title);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

QFont monospaced(qreal pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    return font;
}

QLineEdit *roundedField(const QString &placeholder, const QString &objectName)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFont(monospaced(12));
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                                        " padding: 5px 8px; }"
                                        "QLineEdit:disabled { color: %4; }")
                             .arg(theme.textPrimary.name(), theme.panel.name(QColor::HexArgb),
                                  theme.border.name(QColor::HexArgb), theme.textTertiary.name()));
    return field;
}

void alignColumn(const QList<QLabel *> &labels, int width)
{
    int widest = width;
    for (const QLabel *label : labels)
        widest = std::max(widest, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setFixedWidth(widest);
}

void fitHeight(QWidget *sheet, int width)
{
    sheet->setFixedWidth(width);
    QLayout *layout = sheet->layout();
    if (!layout)
        return;
    layout->activate();
    // Wrapped texts need the fixed width to know their height.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    sheet->setFixedHeight(height);
}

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
    case Ending::cancelled:
        break;
    }
    return ModelViewParts::symbol(QStringLiteral("xmark.circle"), theme.textTertiary, 16);
}

} // namespace SheetParts
