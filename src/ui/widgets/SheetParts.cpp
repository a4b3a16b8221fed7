/*
 * Builds the pieces sheets are put together from, and keeps a sheet's size and outline right while
 * it is in use. The builders read the palette in force when they run and write its colours into
 * the widget, so a piece keeps those colours until it is themed again; the outline reads the
 * palette at each paint. Sizing goes through fitHeight(), which keepFitted() calls once itself and
 * then again through an event filter. Both event filters are children of their sheet and are
 * deleted with it.
 */
#include "ui/widgets/SheetParts.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/RoundedBox.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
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
    // Added first, so content the caller puts into column() later lands below the caption.
    box->column()->addWidget(title);
    return box;
}

namespace {

// name() alone gives "#rrggbb" and drops the alpha; the panel and border colours are written as
// "#aarrggbb" so that a translucent one stays translucent. The numbers follow the order of the
// arg() list: %4 is the disabled text, %5 the accent, used for both the selection and the focus
// border.
QString fieldStyle(const ThemePalette &theme)
{
    return QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                          " padding: 5px 8px; selection-background-color: %5; }"
                          "QLineEdit:focus { border: 1px solid %5; }"
                          "QLineEdit:disabled { color: %4; }")
        .arg(theme.textPrimary.name(), theme.panel.name(QColor::HexArgb), theme.border.name(QColor::HexArgb),
             theme.textTertiary.name(), theme.accent.name());
}

// Paints the outline once the sheet's background is filled; the sheet's
// children, inset by its margins, are drawn over it afterwards.
class Outline final : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter runs before the sheet's own paintEvent(), so whatever that paints lands over the
    // line. The painter lives inside the block and has ended by the time the sheet opens its own;
    // two painters cannot be active on one widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *sheet = static_cast<QWidget *>(watched);
            QPainter painter(sheet);
            painter.setPen(QPen(ThemePalette::current().border, 1));
            painter.setBrush(Qt::NoBrush);
            // A one-wide pen is centred on its path, so half a pixel of inset puts it on whole
            // pixels: in a 400-wide sheet the sides run at 0.5 and 399.5 and fill the first and
            // last columns.
            painter.drawRect(QRectF(sheet->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        // False passes the event on, so the sheet still does its own painting.
        return false;
    }
};

} // namespace

// Fits its sheet again each time the sheet's layout is asked to redo itself.
class Fitter final : public QObject {
public:
    Fitter(QWidget *sheet, int width) : QObject(sheet), width_(width) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Fitting changes the sheet's size and activates its layout, which can send events back to
        // this filter. The flag ignores a request that arrives during the fit, which would
        // otherwise call fitHeight() from within itself.
        if (event->type() == QEvent::LayoutRequest && !fitting_) {
            fitting_ = true;
            fitHeight(static_cast<QWidget *>(watched), width_);
            fitting_ = false;
        }
        return false;
    }

private:
    // The width asked for, not the one reached. fitHeight() widens its own copy, so a sheet asked
    // for 400 and stretched to 430 by a long line returns to 400 once that line is gone.
    int width_;
    bool fitting_ = false;
};

// Call it once for a sheet: each call installs a further Fitter with its own width. The first fit
// is done directly, so the size is right before any layout request arrives.
void keepFitted(QWidget *sheet, int width)
{
    fitHeight(sheet, width);
    sheet->installEventFilter(new Fitter(sheet, width));
}

void outline(QWidget *sheet)
{
    const QString name = QStringLiteral("sheetOutline");
    // The named child marks a sheet that already has its outline, so a repeated call adds no
    // second filter. The search stops at direct children because a nested sheet's outline does not
    // count for this one.
    if (sheet->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *outline = new Outline(sheet);
    outline->setObjectName(name);
    sheet->installEventFilter(outline);
}

// Between style rules of equal weight the later one wins, so their order matters: a default button
// keeps its accent under the pointer because :default follows :hover. The disabled default button
// has a rule of its own, more specific than either :default or :disabled.
void themeButton(QPushButton *button)
{
    const ThemePalette &theme = ThemePalette::current();
    QColor dimmedAccent = theme.accent;
    // An alpha of 0.4 is written as "#66rrggbb", which is why this colour needs the HexArgb form
    // below.
    dimmedAccent.setAlphaF(0.4f);
    button->setFont(viewstyle::systemFont(12.5));
    button->setMinimumHeight(30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 7px;"
                       " padding: 5px 10px; }"
                       "QPushButton:hover, QPushButton:pressed { background: %4; }"
                       "QPushButton:focus { border: 1px solid %5; }"
                       "QPushButton:default { color: white; background: %5; border: 1px solid %5; }"
                       "QPushButton:disabled { color: %6; background: %2; border: 1px solid %3; }"
                       "QPushButton:default:disabled { color: rgba(255, 255, 255, 150); background: %7;"
                       " border: 1px solid transparent; }")
            .arg(theme.textPrimary.name(), theme.control.name(QColor::HexArgb), theme.border.name(QColor::HexArgb),
                 theme.controlActive.name(QColor::HexArgb), theme.accent.name(), theme.textQuaternary.name(),
                 dimmedAccent.name(QColor::HexArgb)));
}

QPushButton *pushButton(const QString &title, const QString &objectName)
{
    auto *button = new QPushButton(title);
    button->setObjectName(objectName);
    // Set explicitly because a push button left alone becomes auto-default once it sits in a
    // QDialog.
    button->setAutoDefault(false);
    themeButton(button);
    return button;
}

// Call it after the alert has its texts and buttons: the informative label exists only once such a
// text is set, and the loop reaches just the buttons added so far. A label that is not found is
// skipped.
void themeAlert(QMessageBox &alert)
{
    const ThemePalette &theme = ThemePalette::current();
    alert.setPalette(themepalette::toQPalette(theme));
    alert.setAutoFillBackground(true);
    // Room for a sentence on a line, not a word on each.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto *label = alert.findChild<QLabel *>(QLatin1String(name)))
            label->setMinimumWidth(300);
    for (QAbstractButton *button : alert.buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            themeButton(push);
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
    // The style names no font, so the one set above stays in force; that font is the one
    // difference from textField().
    field->setStyleSheet(fieldStyle(theme));
    return field;
}

QLineEdit *textField(const QString &placeholder, const QString &objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFont(viewstyle::systemFont(12.5));
    field->setStyleSheet(fieldStyle(ThemePalette::current()));
    return field;
}

// Measures the whole column before setting any width. With a `width` of 80 and labels needing 64
// and 97, both become 97; with 64 and 70, both become 80.
void alignColumn(const QList<QLabel *> &labels, int width)
{
    int widest = width;
    for (const QLabel *label : labels)
        widest = std::max(widest, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setFixedWidth(widest);
}

// The order matters: the width is settled first, since the height of wrapped text depends on it. A
// sheet without a layout gets its width and keeps its height as it was.
void fitHeight(QWidget *sheet, int width)
{
    QLayout *layout = sheet->layout();
    if (!layout) {
        sheet->setFixedWidth(width);
        return;
    }
    // A line that cannot wrap (a button, a time) and is longer in another
    // language widens the sheet rather than being cut.
    width = std::max(width, layout->totalMinimumSize().width());
    sheet->setFixedWidth(width);
    // Changes to the content may only have marked the layout as out of date; this brings it up to
    // date now, before the height is read.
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
    // An empty name leaves the label with the name it was made with.
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

// Set the label's font and put it in its parent first: the height is measured with the current
// font, and show() on a label without a parent opens it as a window.
void reserveLines(QLabel *label, int lines)
{
    // Measured on Chinese and Latin text as the label lays it out: the
    // fallback font that draws Chinese has taller lines than the label's own.
    const QString kept = label->text();
    QStringList sample;
    for (int line = 0; line < lines; ++line)
        sample << QStringLiteral("汉字 Ag");
    label->setText(sample.join(u'\n'));
    // The sample is in the label only for this measurement and is replaced before control returns
    // to the event loop, so it is not painted.
    const int height = label->sizeHint().height();
    label->setText(kept);
    // Takes the larger of the two measures: for two lines, a sample 38 high against a line spacing
    // of 16 reserves 38, not 32.
    label->setMinimumHeight(std::max(height, lines * label->fontMetrics().lineSpacing()));
    // At the top, a message of one line stands on the first reserved line instead of floating in
    // the middle of the room.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A layout gives a hidden widget no room, so the minimum height counts only while the label is
    // shown.
    label->show();
}

QPushButton *actionButton(const QString &title, bool primary, const QString &objectName, std::function<void()> action)
{
    QPushButton *button = ModelViewParts::button(title, ThemePalette::current(), primary);
    button->setObjectName(objectName);
    // The button owns the moved-in action, so whatever the action refers to must live as long as
    // the button can be clicked. An empty std::function throws when called, hence the test.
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
    // Leaves the switch for the return below it, which also gives a value outside the enumeration
    // a symbol.
    case Ending::cancelled:
        break;
    }
    return ModelViewParts::symbol(QStringLiteral("xmark.circle"), theme.textTertiary, 16);
}

} // namespace SheetParts
