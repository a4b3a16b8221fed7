/*
 * Draws a two-button switch for the page arrangement and keeps it in step with the stored choice.
 * A click only writes the layout into BatchTabState; the state's panelLayoutChanged signal then
 * runs refresh(), which reads the choice back and restyles both buttons. The widget keeps no copy
 * of the choice, so a change made elsewhere shows up here in the same way. It holds the state by
 * reference, so the state must outlive it.
 */
#include "ui/batch/run/BatchPanelLayoutPicker.h"

#include "services/Localization.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

BatchPanelLayoutPicker::BatchPanelLayoutPicker(BatchTabState &state, QWidget *parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("batchPanelLayoutPicker"));
    // A capsule: a row taller than the two pills would stretch it into an
    // ellipse, so it keeps its own size and sits centred in the row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    const auto pill = [this, row](const QString &title, const char *name, PanelLayout::Value layout) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(title);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFont(viewstyle::systemFont(13, QFont::DemiBold));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, layout] { state_.setPanelLayout(layout); });
        row->addWidget(button);
        return button;
    };
    classic_ = pill(localized("经典"), "batchLayoutClassic", PanelLayout::classic);
    guided_ = pill(localized("分步"), "batchLayoutGuided", PanelLayout::guided);
    setToolTip(helpText());
    connect(&state_, &BatchTabState::panelLayoutChanged, this, &BatchPanelLayoutPicker::refresh);
    // The first call is made by hand: until refresh() has run, the pills have neither icon nor
    // colours.
    refresh();
}

QString BatchPanelLayoutPicker::helpText()
{
    return localized("经典：列表右侧一列动作，设置在列表下面，整页一起滚。分步：左边按「选视频 → 生成什么 → 翻译 → 排版 → 输出」从上往下排，"
                     "右边固定放「开始处理」。两种排法用的是同一份设置，随时切换不丢任何东西。");
}

void BatchPanelLayoutPicker::refresh()
{
    const ThemePalette &colors = batchstyle::palette();
    const PanelLayout::Value chosen = state_.panelLayout();
    // The icon is made anew in the text colour on each call, because the style sheet's color does
    // not tint an icon. HexArgb keeps the alpha of a palette colour, which a plain name() would
    // drop.
    const auto paint = [&colors](QToolButton *button, const QString &symbol, bool selected) {
        const QColor text = selected ? QColor(Qt::white) : colors.textSecondary;
        button->setIcon(SymbolIcon::icon(symbol, text, 13));
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none;"
                                             " border-radius: 13px; padding: 6px 14px; }")
                                  .arg(text.name(QColor::HexArgb),
                                       selected ? colors.accent.name(QColor::HexArgb) : QStringLiteral("transparent")));
        button->setChecked(selected);
    };
    paint(classic_, QStringLiteral("rectangle.split.2x1"), chosen == PanelLayout::classic);
    paint(guided_, QStringLiteral("list.number"), chosen == PanelLayout::guided);
}

void BatchPanelLayoutPicker::paintEvent(QPaintEvent *)
{
    const ThemePalette &colors = batchstyle::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the outline, so the half-pixel inset puts the border on
    // whole pixels inside the widget. A widget 32 high gives a capsule 31 high with radius 15.5,
    // which makes both ends half circles.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.field);
    painter.drawRoundedRect(capsule, radius, radius);
}
