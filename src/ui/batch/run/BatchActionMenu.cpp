/*
 * Builds two tool buttons and the popover that one of them opens. The first holds a menu of three
 * actions handed on to BatchRunActions; their titles and enabled states come from BatchRunRules
 * and are recomputed on list, selection, readiness and busy signals, and again as the menu opens.
 * The second raises a flag in the tab state, builds a fresh popover per click, places it so that
 * its arrow meets the button, and lets the popover's destruction lower the flag.
 */
#include "ui/batch/run/BatchActionMenu.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "services/Localization.h"
#include "ui/batch/run/BatchRunActions.h"
#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/SymbolIcon.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace BatchActionMenu {

namespace {

constexpr int arrowSize = 8;

// A popup frame drawing an arrow on its right edge toward the button.
class HelpPopover final : public QFrame {
public:
    // A popup window closes on a click outside it, and WA_DeleteOnClose then destroys the widget.
    // helpButton relies on that destruction to reset its flag.
    explicit HelpPopover(QWidget *parent) : QFrame(parent, Qt::Popup)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    // Height of the arrow's tip in the popover's own coordinates. helpButton overwrites it before
    // the popover is shown.
    int arrowY = 20;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel insets centre the 1 pixel border on the pixel grid, so it stays sharp and
        // inside the widget. With a width of 399 the body ends at 390.5 and the arrow's tip at
        // 398.5.
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -arrowSize - 0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(body, 10, 10);
        QPainterPath arrow;
        // The arrow starts 1 pixel inside the body so the two shapes overlap and united() yields
        // one outline with no border line between them. For arrowY 20 it spans 12 to 28.
        arrow.moveTo(body.right() - 1, arrowY - arrowSize);
        arrow.lineTo(body.right() + arrowSize, arrowY);
        arrow.lineTo(body.right() - 1, arrowY + arrowSize);
        arrow.closeSubpath();
        path = path.united(arrow);
        const ThemePalette &colors = batchstyle::palette();
        painter.fillPath(path, colors.panel);
        painter.setPen(QPen(colors.border, 1));
        painter.drawPath(path);
    }
};

QWidget *entry(const QString &title, const QString &body, const QString &note, QWidget *parent)
{
    const ThemePalette &colors = batchstyle::palette();
    auto *made = new QWidget(parent);
    auto *layout = new QVBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    QLabel *heading = batchstyle::explanation(title, 12, colors.textSecondary, made);
    heading->setFont(viewstyle::systemFont(12, QFont::DemiBold));
    layout->addWidget(heading);
    layout->addWidget(batchstyle::explanation(body, 11.5, colors.textTertiary, made));
    if (!note.isEmpty())
        layout->addWidget(batchstyle::explanation(note, 11, colors.textQuaternary, made));
    return made;
}

} // namespace

QToolButton *moreActionsButton(BatchTabContext context, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("batchMoreActions"));
    button->setText(localized("更多操作"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *menu = new QMenu(button);
    QAction *reburn = menu->addAction(QString());
    QAction *force = menu->addAction(QString());
    menu->addSeparator();
    QAction *recognize = menu->addAction(QString());
    reburn->setObjectName(QStringLiteral("batchReburn"));
    force->setObjectName(QStringLiteral("batchForceReprocess"));
    recognize->setObjectName(QStringLiteral("batchRecognizeOnly"));
    button->setMenu(menu);
    QObject::connect(reburn, &QAction::triggered, button, [context] { BatchRunActions::reburnPressed(context); });
    QObject::connect(force, &QAction::triggered, button,
                     [context] { BatchRunActions::forceReprocessPressed(context); });
    QObject::connect(recognize, &QAction::triggered, button,
                     [context] { BatchRunActions::recognizeOnlyPressed(context); });
    // The order must match the list from BatchRunRules::moreActions, because refresh pairs the two
    // by index. A shorter list there would make at() go out of range.
    const QList<QAction *> actions = {reburn, force, recognize};
    const auto refresh = [actions, context] {
        // The rules judge the selection from three inputs: readiness, whether the batch is busy,
        // and the burn switch. The burn switch has no connection of its own here; a change to it
        // is picked up when the menu opens.
        const QList<BatchRunRules::MoreActionItem> items = BatchRunRules::moreActions(
            BatchRunRules::Selection::of(context.readiness, context.busy.isBusy(), context.state.includeBurn()));
        for (int index = 0; index < actions.size(); ++index) {
            actions.at(index)->setText(items.at(index).title);
            actions.at(index)->setEnabled(items.at(index).enabled);
        }
    };
    // Brought up to date when opened as well: the counts follow the selection.
    QObject::connect(menu, &QMenu::aboutToShow, button, refresh);
    (new FrameRefresh(button, refresh))
        ->follow(context.manager, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged})
        .follow(context.readiness, {&BatchReadiness::whisperCapabilityChanged});
    QObject::connect(&context.busy, &BatchBusyWatch::busyChanged, button, refresh);
    refresh();
    return button;
}

// Builds the content at its fixed width first, measures how high the wrapped texts become, and
// sizes the scroll area and the popover from that. The caller gets a hidden, already sized widget
// that it still has to place and show.
QFrame *helpPopover(QWidget *parent)
{
    const ThemePalette &colors = batchstyle::palette();
    auto *popover = new HelpPopover(parent);
    popover->setObjectName(QStringLiteral("batchActionHelp"));
    auto *outer = new QVBoxLayout(popover);
    // The right margin is 9: the arrow's 8 pixels plus the 1 pixel for the border that the other
    // sides leave too.
    outer->setContentsMargins(1, 1, arrowSize + 1, 1);
    auto *scroll = new QScrollArea(popover);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    content->setFixedWidth(380);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(batchstyle::label(localized("这一列怎么用"), 13, colors.textPrimary, content, QFont::DemiBold));
    column->addWidget(entry(localized("字幕内容"),
                            localized("决定**翻不翻译**、以及**烧进画面的是什么**：「仅原文」不翻译、不花额度；「仅译文」「双语」会翻译。"),
                            localized("原文本来就是目标语言的视频会自动跳过翻译，行内标「原文已是 …，未翻译」。"), content));
    column->addWidget(entry(localized("压制进视频"),
                            localized("勾上：生成字幕后按当前样式压进画面。不勾：**只产出字幕文件**，之后可以再回来压制。"),
                            localized("压制是整条链里唯一按视频时长走的重活，只想要字幕文件时不勾能省几十倍时间。"), content));
    column->addWidget(entry(localized("开始处理"),
                            localized("缺字幕的先识别语音，再按上面两项一路跑完。跑的时候上方有分阶段进度。"), QString(),
                            content));
    column->addWidget(viewstyle::divider(colors.separator, content));
    QLabel *footnote = batchstyle::label(localized("「更多操作」里的三项，勾选项里没有对应条目时是灰的"), 10.5,
                                         colors.textQuaternary, content);
    footnote->setWordWrap(true);
    column->addWidget(footnote);
    column->addWidget(entry(localized("重新压制"),
                            localized("改了**字号 / 底部距离**之后用它。只把已完成的视频重烧一遍，**字幕文件不重做**。"),
                            localized("不调翻译，**不花翻译额度**。"), content));
    column->addWidget(entry(localized("强制重新处理"),
                            localized("改了**目标语言 / 翻译引擎**之后用它。推翻「已完成」判定，按当前设置**把字幕一起重做**，原本已压制的再压一遍。"),
                            localized("**会再花一次翻译额度。** 原文 SRT 还在，不会重新识别语音。"), content));
    column->addWidget(entry(localized("只识别缺字幕的"),
                            localized("只把缺字幕的视频识别成同名 SRT **写回源视频旁边**，不整理、不翻译、不压制。"),
                            localized("「开始处理」已经包含这一步。"), content));
    column->addWidget(viewstyle::divider(colors.separator, content));
    column->addWidget(batchstyle::explanation(
        localized("为什么改了设置却显示「已完成」？ 判定「已完成」看的是磁盘上有没有对应成品，而**字号、底部距离、目标语言、翻译引擎这四样刻意不编进成品文件名**——编进去会让之前跑出来的成品全部作废、重跑重花钱。代价就是改了它们 App 发现不了，只能用「更多操作」里的前两项手动推翻。"),
        10.5, colors.textQuaternary, content));
    // Wrapped texts decide the height at the fixed width.
    const int contentHeight = column->totalHeightForWidth(380);
    // The scroll area does not resize its widget by default, so the measured size is set here by
    // hand.
    content->resize(380, contentHeight);
    scroll->setWidget(content);
    // The popover's own fill shows through (setWidget turns the fill on).
    content->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The vertical bar takes its width from the viewport, so that width is added when the content
    // scrolls, to keep 380 for the text. A content height of 700 gives a 520 high area plus the
    // bar; 400 gives 400 and no extra width.
    const bool scrolls = contentHeight > 520;
    scroll->setFixedSize(380 + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0),
                         std::min(520, contentHeight));
    outer->addWidget(scroll);
    popover->adjustSize();
    return popover;
}

QToolButton *helpButton(BatchTabContext context, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("batchActionHelpButton"));
    button->setAutoRaise(true);
    button->setIcon(SymbolIcon::icon(QStringLiteral("info.circle"), batchstyle::palette().accent, 14));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(localized("这几个按钮分别做什么、怎么选"));
    QObject::connect(button, &QToolButton::clicked, button, [button, context] {
        context.state.setIsShowingActionHelp(true);
        QFrame *popover = helpPopover(button);
        // Its arrow on the right edge points at the button's middle.
        const QPoint anchor = button->mapToGlobal(QPoint(0, button->height() / 2));
        // The tip sits 24 pixels down, or higher on a short popover so that it keeps 16 pixels
        // from the bottom edge: a height of 36 gives 20.
        const int arrowY = std::min(popover->height() - 16, 24);
        // The cast holds because helpPopover always creates a HelpPopover, though it returns it as
        // a QFrame.
        static_cast<HelpPopover *>(popover)->arrowY = arrowY;
        popover->move(anchor.x() - popover->width(), anchor.y() - arrowY);
        // Closing destroys the popover, which resets the flag set above. With the state as
        // receiver, the connection ends if the state is destroyed first.
        QObject::connect(popover, &QObject::destroyed, &context.state,
                         [state = &context.state] { state->setIsShowingActionHelp(false); });
        popover->show();
    });
    return button;
}

} // namespace BatchActionMenu
