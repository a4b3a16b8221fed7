/*
 * Works out where the parts of one cue row lie, paints them and tells which button is under a
 * point. Painting and hit-testing both start from layout(), so a button answers where it is drawn,
 * provided both get the same row rectangle. paint() fills the background and hands the geometry to
 * paintContent(), while isVisible() decides for drawing, clicks and help text alike which buttons
 * count. The object keeps references only, so the inputs, metrics and widths must outlive it. The
 * static functions measure heights and column widths without a row.
 */
#include "ui/subtitles/cuetable/SubtitleCueRow.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/subtitles/cuetable/CueTablePainting.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double cellGap = 10;
// Gap, one unit of line, gap: 2 * 10 + 1 = 21. Changing one side alone stops the build instead of
// moving the header titles off their cells.
static_assert(2 * cellGap + 1 == SubtitleColumnWidths::cellSeparation, "the header spaces its titles alike");
constexpr double minimumNumberScale = 0.7;
// Times in the system's monospaced face run wider than the default time
// column; they shrink this far before they are cut.
constexpr double minimumTimesScale = 0.6;
constexpr double buttonSymbolSize = 13;

} // namespace

// Stores references, not copies. A temporary passed here lives only to the end of the full
// expression, so a row that is kept longer needs named arguments.
SubtitleCueRow::SubtitleCueRow(const SubtitleCueRowInputs &inputs, const SubtitleLayoutMetrics &metrics,
                               const SubtitleColumnWidths &widths)
    : inputs_(inputs), metrics_(metrics), widths_(widths)
{
}

// The tallest of three things sets the height: the text lines, the lowered meta line and the
// buttons. With a body line of 18, no translation, a meta line of 14 lowered by 2 and a vertical
// padding of 6, the buttons win with 22 and the row is 22 + 12 = 34 high.
int SubtitleCueRow::height(const SubtitleLayoutMetrics &metrics, bool hasTranslation)
{
    const cuetablepainting::Fonts &fonts = cuetablepainting::fonts(metrics);
    double text = fonts.bodyLine;
    if (hasTranslation)
        text += metrics.rowTextSpacing + fonts.translatedLine;
    const double content = std::max({text, metrics.rowMetaTopPadding + fonts.metaLine, buttonSide});
    // Rounds up, because cutting off a fraction would leave the content less than it needs.
    return int(std::ceil(content + 2 * metrics.rowVerticalPadding));
}

// Moves x from left to right, adding each cell's width and each divider's space, so the order of
// the statements is the order of the cells.
SubtitleCueRow::Geometry SubtitleCueRow::layout(const QRectF &row) const
{
    const cuetablepainting::Fonts &fonts = cuetablepainting::fonts(metrics_);
    Geometry g;
    g.contentTop = row.top() + metrics_.rowVerticalPadding;
    g.contentBottom = row.bottom() - metrics_.rowVerticalPadding;
    const double metaTop = g.contentTop + metrics_.rowMetaTopPadding;
    // If the content is 800 wide, the required width 500 and 100 of that is the text minimum, the
    // fixed cells take 400 and the text gets 400. In a row too narrow for the fixed cells the text
    // width stops at 0 rather than turning negative.
    const double contentWidth = row.width() - 2 * metrics_.rowHorizontalPadding;
    // What the fixed cells take; the text column gets the rest.
    const double textWidth = std::max(0.0, contentWidth - (widths_.requiredWidth() - cuetablepainting::minimumTextWidth));

    double x = row.left() + metrics_.rowHorizontalPadding;
    // A divider between cells, with a gap on either side.
    auto divide = [&] {
        x += cellGap;
        // Records the middle of the one-unit line. From x = 100 the line covers 110 to 111, its
        // middle is 110.5 and the next cell starts at 121.
        g.dividers.append(x + 0.5);
        x += 1 + cellGap;
    };
    g.number = QRectF(x, metaTop, widths_.number, fonts.metaLine);
    x += widths_.number;
    divide();
    g.times = QRectF(x, metaTop, widths_.time, fonts.metaLine);
    x += widths_.time;
    divide();
    g.text = QRectF(x, g.contentTop, textWidth, fonts.bodyLine);
    if (inputs_.cue->translatedText)
        g.translation = QRectF(x, g.contentTop + fonts.bodyLine + metrics_.rowTextSpacing, textWidth,
                               fonts.translatedLine);
    x += textWidth;
    // Without the statistics cells their rectangles stay empty and their two dividers are left
    // out, so the row has three dividers instead of five.
    if (widths_.showsMetaColumns) {
        divide();
        g.charCount = QRectF(x, metaTop, widths_.charCount, fonts.metaLine);
        x += widths_.charCount;
        divide();
        g.charsPerSecond = QRectF(x, metaTop, widths_.charsPerSecond, fonts.metaLine);
        x += widths_.charsPerSecond;
    }
    divide();
    const double buttonsWidth = widths_.action - 10;
    // Spreads what the buttons leave over the four spaces between them. An action width of 140
    // gives 130 for buttons that take 5 * 22 = 110, so each gap is 5. When there is too little
    // room the gap is 0 and the buttons run past the cell instead of overlapping.
    const double gap = std::max((buttonsWidth - buttonSide * buttons.size()) / (buttons.size() - 1), 0.0);
    const double buttonTop = (g.contentTop + g.contentBottom - buttonSide) / 2;
    for (size_t i = 0; i < buttons.size(); ++i)
        g.buttons[i] = QRectF(x + i * (buttonSide + gap), buttonTop, buttonSide, buttonSide);
    return g;
}

// An action not named here counts as visible, so a new one that depends on the cue needs its own
// case.
bool SubtitleCueRow::isVisible(Action action) const
{
    switch (action) {
    case Action::resplit:
        return inputs_.needsResplit;
    case Action::mergeNext:
        return !inputs_.isLast;
    default:
        return true;
    }
}

QString SubtitleCueRow::symbolName(Action action) const
{
    switch (action) {
    case Action::mark:
        return inputs_.cue->isMarked ? QStringLiteral("flag.fill") : QStringLiteral("flag");
    case Action::resplit:
        return QStringLiteral("arrow.triangle.branch");
    case Action::manualSplit:
        return QStringLiteral("scissors");
    case Action::mergeNext:
        return QStringLiteral("arrow.down.to.line.compact");
    case Action::remove:
        return QStringLiteral("trash");
    case Action::toggleSelect:
        return inputs_.isSelected ? QStringLiteral("minus.circle") : QStringLiteral("checkmark.circle");
    }
    return {};
}

QString SubtitleCueRow::helpText(Action action) const
{
    if (!isVisible(action))
        return {};
    switch (action) {
    case Action::mark:
        return localized("标记这一行，方便之后复查。导出时它的序号会加两个 0（如 5 → 500）");
    case Action::resplit:
        return localized("这句偏长，点击自动切成两句");
    case Action::manualSplit:
        return localized("拆分这一条");
    case Action::mergeNext:
        return localized("与下一条合并");
    // Named instead of left to a default, so that a compiler that checks enum switches can point
    // out a newly added action.
    case Action::remove:
    case Action::toggleSelect:
        break;
    }
    return {};
}

// Needs the same rectangle that paint() was given. QRectF::contains() includes the edges, so at a
// gap of 0 a point on a shared edge goes to the left button, or to the right one if the left is
// hidden.
std::optional<SubtitleCueRow::Action> SubtitleCueRow::buttonAt(const QRectF &row, const QPointF &point) const
{
    const Geometry g = layout(row);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (g.buttons[i].contains(point) && isVisible(buttons[i]))
            return buttons[i];
    }
    return std::nullopt;
}

double SubtitleCueRow::numberFontScale(const SubtitleLayoutMetrics &metrics, const QString &number, double boxWidth)
{
    return cuetablepainting::fittingScale(cuetablepainting::fonts(metrics).meta, number, boxWidth, minimumNumberScale);
}

namespace {

// What `text` takes in `font` drawn at `scale` of its size.
double shrunkWidth(const QFont &font, const QString &text, double scale)
{
    // Scales a copy, so the shared font stays as it is. The font must be sized in points, since
    // pointSizeF() returns -1 for one sized in pixels.
    QFont scaled = font;
    scaled.setPointSizeF(font.pointSizeF() * scale);
    return QFontMetricsF(scaled).horizontalAdvance(text) + 1;
}

} // namespace

// Only the digit count matters: 1234 rows are measured as "8888", and an empty table still gets
// room for one digit.
double SubtitleCueRow::numberWidth(const SubtitleLayoutMetrics &metrics, qsizetype rowCount)
{
    // Every digit is as wide as any other in the monospaced face.
    const QString widest(QString::number(std::max<qsizetype>(rowCount, 1)).size(), QLatin1Char('8'));
    return shrunkWidth(cuetablepainting::fonts(metrics).meta, widest, minimumNumberScale);
}

// Measures the latest time on both sides of the arrow, as a start is taken to need no more room
// than the latest end. The separator has to match the one in
// SubtitleCueTableModel::timeRangeText(), or the measured width no longer fits the painted text.
double SubtitleCueRow::timesWidth(const SubtitleLayoutMetrics &metrics, double latestSeconds)
{
    const QString latest = formatClockMilliseconds(std::max(latestSeconds, 0.0));
    return shrunkWidth(cuetablepainting::fonts(metrics).meta, latest + QStringLiteral(" → ") + latest,
                       minimumTimesScale);
}

void SubtitleCueRow::paint(QPainter &painter, const QRectF &row, int displayIndex, const Highlight &highlight) const
{
    const ThemePalette &theme = ThemePalette::current();
    // First match wins: selected, marked, every second row.
    if (inputs_.isSelected) {
        painter.fillRect(row, viewstyle::withAlpha(theme.accentBright, 0.55));
        painter.setPen(QPen(viewstyle::withAlpha(theme.accentBright, metrics_.selectedRowBorderOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path, so moving the path in by 0.5 keeps the whole
        // border inside the row: on a row from 0 to 40 the strokes cover 0 to 1 and 39 to 40.
        painter.drawRect(row.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (inputs_.cue->isMarked) {
        // A row both selected and marked gets the selection background only; its filled flag in
        // the warning colour still shows the mark.
        painter.fillRect(row, viewstyle::withAlpha(theme.warning, 0.1));
    } else if (displayIndex % 2 == 1) {
        // Goes by the index passed in and not by the cue's number, which can skip when rows are
        // filtered or sorted.
        painter.fillRect(row, viewstyle::withAlpha(theme.textPrimary, metrics_.alternateRowOpacity));
    }
    if (metrics_.usesRowSeparatorLine)
        painter.fillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1), theme.separator);
    paintContent(painter, layout(row), highlight);
}

void SubtitleCueRow::paintContent(QPainter &painter, const Geometry &g, const Highlight &highlight) const
{
    const ThemePalette &theme = ThemePalette::current();
    const cuetablepainting::Fonts &fonts = cuetablepainting::fonts(metrics_);
    // The cue pointer is followed without a check, so the inputs must hold a cue that is still in
    // the document.
    const SubtitleCue &cue = *inputs_.cue;

    // The number shrinks before it is cut.
    cuetablepainting::drawLine(painter, g.number, fonts.meta, theme.textTertiary, QString::number(inputs_.number),
                               Qt::AlignRight, minimumNumberScale);
    cuetablepainting::drawLine(painter, g.times, fonts.meta, theme.textQuaternary,
                               SubtitleCueTableModel::timeRangeText(cue), Qt::AlignLeft, minimumTimesScale);
    cuetablepainting::drawLine(painter, g.text, fonts.body, theme.textPrimary, cue.text, Qt::AlignLeft);
    if (cue.translatedText)
        cuetablepainting::drawLine(painter, g.translation, fonts.translated, theme.accent, *cue.translatedText,
                                   Qt::AlignLeft);
    // Has to test the same flag as layout(), which leaves these two rectangles empty when it is
    // off.
    if (widths_.showsMetaColumns) {
        cuetablepainting::drawLine(painter, g.charCount, fonts.metaProportional, theme.textTertiary,
                                   QString::number(inputs_.charCount), Qt::AlignLeft);
        cuetablepainting::drawLine(painter, g.charsPerSecond, fonts.metaProportional, theme.textTertiary,
                                   SubtitleCueTableModel::charsPerSecondText(inputs_.charsPerSecond),
                                   Qt::AlignLeft);
    }
    // Takes back the half unit that layout() added, to get the line's left edge.
    for (double x : g.dividers)
        painter.fillRect(QRectF(x - 0.5, g.contentTop, 1, g.contentBottom - g.contentTop), theme.separator);

    for (size_t i = 0; i < buttons.size(); ++i) {
        const Action action = buttons[i];
        if (!isVisible(action))
            continue;
        const QRectF box = g.buttons[i];
        // An empty hovered value equals no action, so pressed has an effect only together with a
        // hovered button.
        if (highlight.hovered == action) {
            viewstyle::fillRounded(painter, box, 5,
                                          viewstyle::withAlpha(theme.textPrimary,
                                                                        highlight.pressed ? 0.16 : 0.08));
        }
        QColor color = theme.accent;
        if (action == Action::mark)
            color = cue.isMarked ? theme.warning : theme.textTertiary;
        else if (action == Action::remove)
            color = theme.textTertiary;
        cuetablepainting::drawSymbol(painter, box, symbolName(action), color, buttonSymbolSize);
    }
}

// Titles and icons are fixed when the menu is built. Each entry holds its own copy of perform, but
// whatever that function refers to must live as long as the menu. A parent, if given, owns the
// menu; without one the caller has to delete it.
QMenu *SubtitleCueRow::contextMenu(const std::function<void(Action)> &perform, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    const ThemePalette &theme = ThemePalette::current();
    // The menu's own palette, not the table's: menus may be drawn light.
    const QColor symbolColor = menu->palette().color(QPalette::WindowText);
    auto add = [&](const QString &title, Action action, const QColor &color) {
        // The mark entry shows what choosing it will do, a struck-out flag on a marked cue,
        // whereas the row's button shows the present state. That is why symbolName() isn't used
        // for it.
        const QString symbol = action == Action::manualSplit ? QStringLiteral("scissors")
            : action == Action::mark ? (inputs_.cue->isMarked ? QStringLiteral("flag.slash") : QStringLiteral("flag"))
                                     : symbolName(action);
        menu->addAction(cuetablepainting::symbolIcon(symbol, color), title, menu, [perform, action] { perform(action); });
    };
    add(localized("拆分字幕…"), Action::manualSplit, symbolColor);
    add(inputs_.cue->isMarked ? localized("取消标记") : localized("标记此行"), Action::mark, symbolColor);
    add(inputs_.isSelected ? localized("取消选中此行") : localized("选中此行"), Action::toggleSelect, symbolColor);
    // The same condition as isVisible() has for mergeNext; the two must change together.
    if (!inputs_.isLast) {
        menu->addSeparator();
        add(localized("与下一条合并"), Action::mergeNext, symbolColor);
    }
    menu->addSeparator();
    // Qt menus have no destructive role; the symbol carries the warning colour.
    add(localized("删除此行"), Action::remove, theme.danger);
    return menu;
}
