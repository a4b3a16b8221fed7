/*
 * Builds the boxes and cards that the tab's arrangements share, each around one or more widgets
 * made by the slots. Most parts follow the same pattern: create the widget, define a refresh
 * lambda that reads the context, connect it to the matching change signal, then call it once for
 * the starting state. The lambdas hold references to the context's manager, state, record or
 * outputs, so those objects must outlive the widgets. Open and closed cards are recorded in the
 * tab state, which leaves the cards themselves without a copy.
 */
#include "ui/batch/tab/BatchPanelParts.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunRecord.h"
#include "services/Localization.h"
#include "ui/batch/tab/BatchCollapsibleCard.h"
#include "ui/batch/list/BatchRulesSection.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/BatchTabTexts.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace batchpanel {

namespace {

// A frame whose own style sheet draws a rounded fill and, optionally, a border.
QFrame *roundedFrame(const char *name, const QColor &fill, const QColor &border, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    // The #name selector keeps the rule to this frame; a bare QFrame rule would also reach the
    // labels inside, because QLabel derives from QFrame. The name therefore serves as both object
    // name and selector. An invalid border colour gives "border: none", and the HexArgb form keeps
    // a colour's transparency.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3; border-radius: 8px; }")
                             .arg(QString::fromLatin1(name), fill.name(QColor::HexArgb),
                                  border.isValid() ? QStringLiteral("1px solid ") + border.name(QColor::HexArgb)
                                                   : QStringLiteral("none")));
    return frame;
}

} // namespace

QWidget *itemListBox(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
{
    const ThemePalette &colors = batchstyle::palette();
    QFrame *box = roundedFrame("batchItemListBox", colors.well, colors.border, parent);
    box->setMinimumHeight(120);
    box->setMaximumHeight(320);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(box);
    // One pixel on each side keeps the rows from covering the frame's border.
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(sections.itemList(context, box));
    // Scrolls the page to the list when a reveal is asked for. The search starts at the box's
    // parent, so it finds the scroll area around the box and not one inside it, and stops at the
    // nearest. Without one, nothing happens. Using the box as the connection's context ends the
    // connection when the box is destroyed.
    QObject::connect(&context.state, &BatchTabState::listRevealRequested, box, [box] {
        for (QWidget *above = box->parentWidget(); above; above = above->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
                // The rows as well as what sits above them: the filter that
                // narrowed them and, in the guided steps, the step's title.
                scroll->ensureWidgetVisible(box, 0, 100);
                return;
            }
    });
    return box;
}

QWidget *runSummaryBox(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
{
    QFrame *box = roundedFrame("batchRunSummaryBox", batchstyle::palette().field, QColor(), parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    column->addWidget(sections.runSummary(context, box));
    // The whole box is hidden when there is no last run, so its fill and margins don't remain as
    // an empty strip.
    const auto refresh = [box, &record = context.record] { box->setVisible(record.lastRunSummary().has_value()); };
    (new FrameRefresh(box, refresh))->follow(context.record, {&BatchRunRecord::lastRunSummaryChanged});
    refresh();
    return box;
}

QWidget *actionColumn(BatchTabContext context, const BatchTabSlots &sections, bool guided, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setObjectName(QStringLiteral("batchActionColumn"));
    // These widths are repeated in the panels: the classic toolbar leaves 260 free, and the guided
    // start column is sized from 280.
    column->setFixedWidth(guided ? 280 : 260);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(sections.runControls(context, guided, column));
    layout->addStretch(1);
    return column;
}

QLabel *statsExportMessage(BatchTabContext context, QWidget *parent)
{
    QLabel *message = batchstyle::label({}, 10.5, batchstyle::palette().danger, parent);
    message->setObjectName(QStringLiteral("batchStatsExportMessage"));
    message->setWordWrap(true);
    const auto refresh = [message, &state = context.state] {
        message->setVisible(state.statsExportMessage().has_value());
        // With no message the label is hidden and gets the text of an empty LocalizedMessage, so
        // an old error doesn't linger in it.
        message->setText(state.statsExportMessage().value_or(LocalizedMessage()).text());
    };
    QObject::connect(&context.state, &BatchTabState::statsExportMessageChanged, message, refresh);
    refresh();
    return message;
}

QWidget *failedItemsBannerHost(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
{
    auto *host = new QWidget(parent);
    host->setObjectName(QStringLiteral("batchFailedItemsBanner"));
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sections.failedItemsBanner(context, host));
    // The host is hidden rather than the banner inside it, so the visibility rule stays here and
    // the slot's widget needn't know it.
    const auto refresh = [host, &manager = context.manager] { host->setVisible(manager.failedCount() > 0); };
    (new FrameRefresh(host, refresh))->follow(context.manager, {&BatchSubtitleManager::itemsChanged});
    refresh();
    return host;
}

BatchCollapsibleCard *layoutCard(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
{
    // Has no parent yet; the card's layout adopts it when the card is built.
    auto *content = new QWidget;
    content->setMaximumWidth(1040);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(sections.layoutSection(context, content), 0, Qt::AlignTop | Qt::AlignLeft);
    row->addStretch(1);
    BatchTabState &state = context.state;
    // The two functions tie the card to the tab state. A click writes the new value through the
    // second, and the isLayoutExpandedChanged connection below brings changes made elsewhere back
    // through syncExpanded. That function only reads the state, so running it twice after a click
    // does no harm and can't loop.
    auto *card = new BatchCollapsibleCard(
        localized("排版参数"), [&state] { return state.isLayoutExpanded(); },
        [&state](bool open) { state.setIsLayoutExpanded(open); }, content, parent);
    card->setObjectName(QStringLiteral("batchLayoutCard"));
    const auto refresh = [card, &manager = context.manager] {
        card->setSummary(BatchTabTexts::layoutCardSummary(manager.style()));
        card->setWarning(BatchTabTexts::layoutCardWarning(manager.style()));
    };
    (new FrameRefresh(card, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    QObject::connect(&state, &BatchTabState::isLayoutExpandedChanged, card, &BatchCollapsibleCard::syncExpanded);
    refresh();
    return card;
}

BatchCollapsibleCard *rulesCard(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
{
    BatchTabState &state = context.state;
    // Unlike the layout and output cards, this one creates its content directly and hands the
    // slots on to it. It sets no warning, so its warning line stays hidden.
    auto *card = new BatchCollapsibleCard(
        localized("处理规则"), [&state] { return state.isRulesExpanded(); },
        [&state](bool open) { state.setIsRulesExpanded(open); }, new BatchRulesSection(context, sections), parent);
    card->setObjectName(QStringLiteral("batchRulesCard"));
    const auto refresh = [card, &manager = context.manager] {
        card->setSummary(BatchTabTexts::rulesCardSummary(manager.style()));
    };
    (new FrameRefresh(card, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    QObject::connect(&state, &BatchTabState::isRulesExpandedChanged, card, &BatchCollapsibleCard::syncExpanded);
    refresh();
    return card;
}

BatchCollapsibleCard *outputCard(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sections.outputSection(context, content));
    BatchTabState &state = context.state;
    auto *card = new BatchCollapsibleCard(
        localized("输出设置"), [&state] { return state.isOutputExpanded(); },
        [&state](bool open) { state.setIsOutputExpanded(open); }, content, parent);
    card->setObjectName(QStringLiteral("batchOutputCard"));
    // The summary function is copied into the lambda because the refresh runs long after this
    // call, when the caller's slots may be gone. If that slot is empty, the card shows an empty
    // summary.
    const auto refresh = [card, &manager = context.manager, &outputs = context.outputs, summary = sections.outputSummary] {
        card->setSummary(summary ? summary(manager, outputs) : QString());
    };
    // The summary names the output place, which follows the list's folders.
    (new FrameRefresh(card, refresh))
        ->follow(context.manager, {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::folderURLChanged})
        .follow(context.outputs,
                {&BatchOutputs::outputFolderURLChanged, &BatchOutputs::customOutputFolderURLChanged});
    // Needed because the open state can change without a click on this card; the arrow and content
    // would otherwise keep their old look.
    QObject::connect(&state, &BatchTabState::isOutputExpandedChanged, card, &BatchCollapsibleCard::syncExpanded);
    refresh();
    return card;
}

} // namespace batchpanel
