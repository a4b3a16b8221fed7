/*
 * Builds the two fixed palettes and turns a palette into what Qt can apply: a QPalette and a style
 * sheet. dark() and softGray() each build their record once and hand out references to it, while
 * current() holds a separate copy that can be replaced. toQPalette and styleSheet read only the
 * palette passed to them, so both must be produced again from the new palette after a theme
 * change. The sheet is made of general rules followed by those of choiceControlsSheet, and that
 * order decides which combo box rules win.
 */
#include "app/ThemePalette.h"

namespace {

// Splits 0xRRGGBB into its channels: 0x0A84FF gives red 0x0A = 10, green 0x84 = 132 and blue 0xFF
// = 255. Bits above the lowest 24 are masked off, so an alpha value cannot be passed this way; the
// colour is opaque.
QColor rgb(unsigned hex)
{
    return QColor::fromRgb((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff);
}

// Every role has to be assigned here and in makeSoftGray. A default QColor is invalid, and its
// name() is still "#000000", so a forgotten role would show up as black in the style sheet instead
// of failing.
ThemePalette makeDark()
{
    ThemePalette p;
    p.windowBackground = rgb(0x1C1C1E);
    p.stageBackground = rgb(0x141416);
    p.chrome = rgb(0x232325);
    p.sidebar = rgb(0x1E1E20);
    p.sidebarCollapsed = rgb(0x1A1A1C);
    p.panel = rgb(0x27272B);
    p.control = rgb(0x2E2E31);
    p.controlActive = rgb(0x4A4A4D);
    p.field = rgb(0x232326);
    p.well = rgb(0x18181B);
    p.border = rgb(0x45454A);
    p.separator = rgb(0x333336);
    // The hairline is the darkest colour in both palettes; here that means pure black.
    p.hairline = QColor(Qt::black);
    p.accent = rgb(0x0A84FF);
    p.accentBright = rgb(0x4AA3FF);
    p.success = rgb(0x32D74B);
    p.warning = rgb(0xFEBC2E);
    p.danger = rgb(0xFF453A);
    p.textPrimary = rgb(0xF5F5F7);
    p.textSecondary = rgb(0xC7C7CC);
    p.textTertiary = rgb(0x98989D);
    p.textQuaternary = rgb(0x6E6E73);
    return p;
}

ThemePalette makeSoftGray()
{
    ThemePalette p;
    p.windowBackground = rgb(0x3A3A3C);
    p.stageBackground = rgb(0x2E2E30);
    p.chrome = rgb(0x424244);
    p.sidebar = rgb(0x3E3E40);
    p.sidebarCollapsed = rgb(0x38383A);
    p.panel = rgb(0x4A4A4C);
    p.control = rgb(0x545456);
    p.controlActive = rgb(0x6E6E70);
    p.field = rgb(0x444446);
    p.well = rgb(0x333335);
    p.border = rgb(0x5E5E62);
    p.separator = rgb(0x505054);
    p.hairline = rgb(0x2A2A2C);
    // The accent and status colours, from here to danger, equal those of the dark palette; a
    // change to one has to be made in both functions to keep them alike.
    p.accent = rgb(0x0A84FF);
    p.accentBright = rgb(0x4AA3FF);
    p.success = rgb(0x32D74B);
    p.warning = rgb(0xFEBC2E);
    p.danger = rgb(0xFF453A);
    p.textPrimary = rgb(0xF2F2F4);
    // The three dimmer text tones are lighter than their dark counterparts (0xD4D4D8 against
    // 0xC7C7CC here), which keeps them apart from the lighter surfaces.
    p.textSecondary = rgb(0xD4D4D8);
    p.textTertiary = rgb(0xAEAEB2);
    p.textQuaternary = rgb(0x8A8A8E);
    return p;
}

// Gives "#rrggbb", for example "#0a84ff", and drops any alpha. The result holds no percent sign,
// so a later arg() call cannot take part of it for a place marker.
QString css(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// Check boxes, combo boxes and the combo's popup list: Qt's own look draws
// them from the light system palette (a popup is a window of its own and
// does not inherit the window's palette), so they take the roles here.
QString choiceControlsSheet(const ThemePalette &t)
{
    // The markers are filled by position: %1 is the first colour in the arg() list and %9 the
    // last. A colour inserted in the middle renumbers all those after it.
    return QStringLiteral(
               "QCheckBox { color: %1; spacing: 8px; }\n"
               "QCheckBox:disabled { color: %3; }\n"
               "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %3; border-radius: 4px;"
               " background-color: %7; }\n"
               "QCheckBox::indicator:hover { border-color: %5; }\n"
               "QCheckBox::indicator:checked { border-color: %5; background-color: %5;"
               " image: url(:/theme/checkmark.svg); }\n"
               "QCheckBox::indicator:disabled { border-color: %8; }\n"
               "QComboBox { background-color: %2; color: %1; border: 1px solid %8; border-radius: 5px;"
               " padding: 2px 24px 2px 8px; }\n"
               "QComboBox:hover { border-color: %3; }\n"
               "QComboBox:on { border-color: %4; }\n"
               "QComboBox:disabled { color: %6; }\n"
               "QComboBox::drop-down { border: none; width: 20px; subcontrol-origin: padding;"
               " subcontrol-position: center right; }\n"
               "QComboBox::down-arrow { image: url(:/theme/chevron-down.svg); width: 10px; height: 10px; }\n"
               "QComboBox QAbstractItemView { background-color: %9; color: %1; border: 1px solid %8;"
               " selection-background-color: %5; selection-color: #ffffff; outline: 0px; padding: 2px; }\n")
        .arg(css(t.textPrimary), css(t.control), css(t.textTertiary), css(t.textSecondary), css(t.accent),
             css(t.textQuaternary), css(t.field), css(t.border), css(t.panel));
}

} // namespace

// Built on the first call and never changed, so the reference stays valid while the program runs.
const ThemePalette &ThemePalette::dark()
{
    static const ThemePalette palette = makeDark();
    return palette;
}

const ThemePalette &ThemePalette::softGray()
{
    static const ThemePalette palette = makeSoftGray();
    return palette;
}

const ThemePalette &ThemePalette::of(ThemeKind kind)
{
    return kind == ThemeKind::dark ? dark() : softGray();
}

// Starts as a copy of softGray(), so assigning to the result replaces the palette in force and
// leaves the fixed record untouched.
ThemePalette &ThemePalette::current()
{
    static ThemePalette palette = softGray();
    return palette;
}

namespace themepalette {

QPalette toQPalette(const ThemePalette &t)
{
    QPalette p;
    // Without a colour group, setColor sets the active, inactive and disabled groups together.
    p.setColor(QPalette::Window, t.windowBackground);
    p.setColor(QPalette::WindowText, t.textPrimary);
    p.setColor(QPalette::Base, t.field);
    p.setColor(QPalette::AlternateBase, t.panel);
    p.setColor(QPalette::ToolTipBase, t.panel);
    p.setColor(QPalette::ToolTipText, t.textPrimary);
    p.setColor(QPalette::PlaceholderText, t.textTertiary);
    p.setColor(QPalette::Text, t.textPrimary);
    p.setColor(QPalette::Button, t.control);
    p.setColor(QPalette::ButtonText, t.textPrimary);
    p.setColor(QPalette::BrightText, t.danger);
    // From Light to Shadow the five roles go from lightest to darkest in both palettes, the order
    // Qt styles rely on when they shade bevels and frames.
    p.setColor(QPalette::Light, t.controlActive);
    p.setColor(QPalette::Midlight, t.border);
    p.setColor(QPalette::Mid, t.separator);
    p.setColor(QPalette::Dark, t.well);
    p.setColor(QPalette::Shadow, t.hairline);
    p.setColor(QPalette::Highlight, t.accent);
    p.setColor(QPalette::HighlightedText, t.textPrimary);
    p.setColor(QPalette::Link, t.accentBright);
    p.setColor(QPalette::LinkVisited, t.accent);
    // The disabled colours must come after the general ones above, which would otherwise overwrite
    // them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, t.textQuaternary);
    p.setColor(QPalette::Disabled, QPalette::Highlight, t.controlActive);
    return p;
}

QString styleSheet(const ThemePalette &t)
{
    // The first arg() call passes nine colours for %1 to %9 and leaves %10, which Qt reads as
    // marker ten and not as %1 followed by a zero; the second call fills it. choiceControlsSheet
    // comes last because its QComboBox rule is as specific as the shared one here, and the later
    // rule wins: combo boxes get the control background, not the field one.
    return QStringLiteral(
               "QToolTip { color: %1; background-color: %2; border: 1px solid %3; }\n"
               "QMenuBar, QToolBar { background-color: %10; color: %1; border: none; }\n"
               "QMenuBar::item:selected { background-color: %9; }\n"
               "QMenu { background-color: %2; color: %1; border: 1px solid %3; }\n"
               "QMenu::item:selected { background-color: %4; }\n"
               "QMenu::separator { height: 1px; background: %5; margin: 4px 8px; }\n"
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {"
               " background-color: %6; color: %1; border: 1px solid %3;"
               " selection-background-color: %4; }\n"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 1px solid %4; }\n"
               "QSplitter::handle { background-color: %7; }\n"
               "QScrollBar:vertical, QScrollBar:horizontal { background: %8; border: none; }\n"
               "QScrollBar::handle { background: %9; border-radius: 3px; }\n"
               // A styled handle has no length of its own: without these it
               // shrinks with the page (to nothing in a long list). The arrow
               // buttons are not drawn, so they must take no room either, or
               // they lie unseen over the ends of the handle and take the
               // press that should drag it.
               "QScrollBar::handle:vertical { min-height: 24px; }\n"
               "QScrollBar::handle:horizontal { min-width: 24px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { border: none; background: none; width: 0px; height: 0px; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(css(t.textPrimary), css(t.panel), css(t.border), css(t.accent), css(t.separator),
                    css(t.field), css(t.hairline), css(t.well), css(t.controlActive))
               .arg(css(t.windowBackground))
        + choiceControlsSheet(t);
}

} // namespace themepalette
