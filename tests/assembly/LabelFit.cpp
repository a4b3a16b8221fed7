#include "LabelFit.h"
#include "PaintedText.h"

#include "ui/widgets/ElidedLabel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QByteArray>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace {

// Rounding of text advances and of fractional layouts.
constexpr int slack = 1;

QString plain(QString text)
{
    // Mnemonic markers take no room.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString describe(const QWidget &widget)
{
    QString kind = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        kind += QLatin1Char('#') + widget.objectName();
    return kind;
}

QString fault(const QWidget &widget, const QString &text, QSize need, QSize room)
{
    return QStringLiteral("%1: «%2» needs %3×%4 in %5×%6")
        .arg(describe(widget), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// The room a text needs: its advance, and for one line the height of its
// ink (a font's line height has room above and below that a tight widget
// may leave out without cutting a glyph); more lines take their line height.
QSize textSize(const QFontMetrics &metrics, const QString &text)
{
    const QSize lines = metrics.size(Qt::TextShowMnemonic, text);
    if (text.contains(QLatin1Char('\n')))
        return lines;
    return {lines.width(), metrics.tightBoundingRect(text).height()};
}

std::optional<QString> labelFault(const QLabel &label)
{
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return std::nullopt;
    // A text wider than its padding still shows whole: it is drawn past the
    // padding, up to the label's edge.
    const QRect room = label.rect();
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (label.wordWrap()) {
        // A wrapped text may take every line it needs, but no more than the
        // label's height.
        const int height = label.heightForWidth(label.width());
        if (height > label.height() + slack)
            return fault(label, label.text(), QSize(label.width(), height), label.size());
        return std::nullopt;
    }
    QSize need;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        need = {int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height()))};
    } else {
        need = textSize(label.fontMetrics(), label.text());
    }
    if (need.width() > room.width() + slack || need.height() > room.height() + slack)
        return fault(label, label.text(), need, room.size());
    return std::nullopt;
}

// The room a button's style leaves its text, beside its icon.
std::optional<QString> buttonFault(const QAbstractButton &button)
{
    const QString text = plain(button.text());
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QRect room;
    int iconRoom = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    if (qobject_cast<const QCheckBox *>(&button)) {
        room = button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    } else if (qobject_cast<const QRadioButton *>(&button)) {
        room = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    } else if (const auto *tool = qobject_cast<const QToolButton *>(&button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button.icon().isNull())
            return std::nullopt;
        room = button.rect();
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            iconRoom = 0;
    } else if (const auto *push = qobject_cast<const QPushButton *>(&button)) {
        // The style's contents rectangle: inside the frame, or inside the
        // padding a style sheet gives.
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        if (push->menu())
            iconRoom += button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
    } else {
        room = button.rect();
    }
    const QSize textNeed = textSize(button.fontMetrics(), text);
    const QSize need(textNeed.width() + iconRoom, textNeed.height());
    if (need.width() > room.width() + slack || need.height() > room.height() + slack)
        return fault(button, text, need, room.size());
    return std::nullopt;
}

std::optional<QString> groupFault(const QGroupBox &group)
{
    if (group.title().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    if (group.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    const QSize need = textSize(group.fontMetrics(), plain(group.title()));
    const QRect room = label.intersected(group.rect());
    if (need.width() > room.width() + slack)
        return fault(group, group.title(), need, room.size());
    return std::nullopt;
}

std::optional<QString> comboFault(const QComboBox &combo)
{
    const QString text = combo.currentText();
    if (text.isEmpty() || combo.isEditable())
        return std::nullopt;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.currentText = text;
    option.currentIcon = combo.itemIcon(combo.currentIndex());
    option.iconSize = combo.iconSize();
    option.frame = combo.hasFrame();
    const QRect room = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const int iconRoom = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    const QSize textNeed = textSize(combo.fontMetrics(), text);
    const QSize need(textNeed.width() + iconRoom, textNeed.height());
    if (need.width() > room.width() + slack || need.height() > room.height() + slack)
        return fault(combo, text, need, room.size());
    return std::nullopt;
}

// The layout that holds `widget` directly, searched from `layout` down.
const QLayout *holdingLayout(const QLayout *layout, const QWidget &widget)
{
    if (!layout)
        return nullptr;
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (item->widget() == &widget)
            return layout;
        if (const QLayout *found = holdingLayout(item->layout(), widget))
            return found;
    }
    return nullptr;
}

// The width that stretches beside `widget` in its own row take: room the
// row has but does not give the widget.
int spareRoomBeside(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    const auto *row = qobject_cast<const QBoxLayout *>(holdingLayout(parent ? parent->layout() : nullptr, widget));
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return 0;
    int spare = 0;
    for (int index = 0; index < row->count(); ++index)
        if (QSpacerItem *spacer = row->itemAt(index)->spacerItem();
            spacer && (spacer->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
            spare += spacer->geometry().width() - spacer->sizeHint().width();
    return spare;
}

std::optional<QString> elidedFault(const ElidedLabel &label)
{
    const QString shown = label.displayedText();
    if (shown == label.text())
        return std::nullopt;
    // A sentence around a name keeps its words whole.
    if (const qsizetype at = label.shortenable().isEmpty() ? -1 : label.text().lastIndexOf(label.shortenable());
        at >= 0) {
        const QString before = label.text().left(at);
        const QString after = label.text().mid(at + label.shortenable().size());
        if (!shown.startsWith(before) || !shown.endsWith(after))
            return QStringLiteral("%1: «%2» is shortened to «%3», not only in «%4»")
                .arg(describe(label), label.text(), shown, label.shortenable());
    }
    // A text is shortened only when its row has no room left to give it.
    if (const int spare = spareRoomBeside(label); spare > slack)
        return QStringLiteral("%1: «%2» is shortened to «%3» while its row leaves %4 px empty")
            .arg(describe(label), label.text(), shown)
            .arg(spare);
    if (label.toolTip() == label.text())
        return std::nullopt;
    return QStringLiteral("%1: «%2» is shortened to «%3» without a tooltip telling it")
        .arg(describe(label), label.text(), label.displayedText());
}

// A widget whose room its parents cut: a part of it lies outside an
// ancestor. A scroll area cuts only across a direction it does not scroll.
std::optional<QString> clippedFault(const QWidget &widget, const QString &text)
{
    QWidget *window = widget.window();
    QRect visible(widget.mapTo(window, QPoint(0, 0)), widget.size());
    const QRect full = visible;
    bool scrolls = false;
    for (const QWidget *ancestor = widget.parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        const QRect bounds(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
        const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
        if (area && area->viewport() == ancestor) {
            // What lies beyond the viewport's sides is cut when there is no
            // scroll bar to bring it in; above and below it scrolls.
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                || !area->horizontalScrollBar()->isVisible())
                visible &= QRect(bounds.left(), visible.top(), bounds.width(), visible.height());
            scrolls = true;
            break;
        }
        visible &= bounds;
    }
    if (!scrolls)
        visible &= window->rect();
    if (visible == full)
        return std::nullopt;
    return QStringLiteral("%1: «%2» shows %3×%4 of its %5×%6 (cut by its parents)")
        .arg(describe(widget), text)
        .arg(visible.width())
        .arg(visible.height())
        .arg(full.width())
        .arg(full.height());
}

// Our own widgets draw their texts themselves (cards, tables, strips), and
// so do the viewports of our own scroll areas, which scroll rows in and out
// above and below: whether it scrolls so, or nothing for a widget whose
// texts Qt's own classes draw (checked above) or that shortens on purpose.
std::optional<bool> paintsOwnTexts(const QWidget &widget)
{
    auto ours = [](const QObject &object) {
        return !QByteArray(object.metaObject()->className()).startsWith('Q') && !qobject_cast<const ElidedLabel *>(&object)
            && !object.inherits("QOpenGLWidget");
    };
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
        area && area->viewport() == &widget)
        return ours(*area) ? std::optional<bool>(true) : std::nullopt;
    return ours(widget) ? std::optional<bool>(false) : std::nullopt;
}

} // namespace

QStringList cutTexts(QWidget &window)
{
    QStringList faults;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window) || widget->window() != &window)
            continue;
        std::optional<QString> found;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            found = labelFault(*label);
            text = label->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            found = buttonFault(*button);
            text = plain(button->text());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            found = groupFault(*group);
            text = group->title();
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            found = comboFault(*combo);
            text = combo->currentText();
        } else if (const auto *elided = qobject_cast<const ElidedLabel *>(widget)) {
            found = elidedFault(*elided);
        }
        if (!found && !text.isEmpty())
            found = clippedFault(*widget, text);
        if (found)
            faults << *found;
        if (const std::optional<bool> scrolls = paintsOwnTexts(*widget))
            faults << paintedTextFaults(*widget, *scrolls);
    }
    return faults;
}
