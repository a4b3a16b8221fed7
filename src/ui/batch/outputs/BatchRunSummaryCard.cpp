/*
 * Shows the last run's summary and keeps it current. The constructor builds a fixed frame of
 * headline, buttons and note, with an empty layout for the figures. Changes of the items, the
 * summary or the output folder lead to refresh(), which updates the headline and the folder button
 * each time but remakes the figures only for a different summary. The close button only clears the
 * record's summary.
 */
#include "ui/batch/outputs/BatchRunSummaryCard.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunRecord.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/ElidedLabel.h"
#include "services/ListText.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

BatchRunSummaryCard::BatchRunSummaryCard(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchRunSummary"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(10);
    // Made empty; refresh() sets the text and replaces this colour with the one that suits the
    // summary.
    headline_ = batchstyle::label({}, 12.5, colors.success, this, QFont::DemiBold);
    headline_->setObjectName(QStringLiteral("batchRunSummaryHeadline"));
    headlineRow->addWidget(headline_);
    headlineRow->addStretch(1);
    openFolder_ = new QPushButton(localized("打开输出文件夹"), this);
    openFolder_->setObjectName(QStringLiteral("batchRunSummaryOpenFolder"));
    connect(openFolder_, &QPushButton::clicked, this, [this] { context_.outputs.revealOutputFolder(); });
    auto *close = new QPushButton(localized("关闭"), this);
    close->setObjectName(QStringLiteral("batchRunSummaryClose"));
    // Clears the shared record rather than hiding the card, so whoever follows the record learns
    // of it too. refresh() then finds no summary and leaves the contents as they are.
    connect(close, &QPushButton::clicked, this, [this] { context_.record.setLastRunSummary(std::nullopt); });
    headlineRow->addWidget(openFolder_);
    headlineRow->addWidget(close);
    column->addLayout(headlineRow);

    // Holds a single child, figuresBox_. The layout keeps its place between headline and note
    // while refresh() swaps the box inside it.
    figures_ = new QHBoxLayout;
    figures_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(figures_);

    note_ = batchstyle::explanation({}, 10.5, colors.textQuaternary, this);
    note_->setObjectName(QStringLiteral("batchRunSummaryNote"));
    column->addWidget(note_);

    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(context_.manager, {&BatchSubtitleManager::itemsChanged})
        .follow(context_.record, {&BatchRunRecord::lastRunSummaryChanged})
        .follow(context_.outputs, {&BatchOutputs::outputFolderURLChanged});
    // Fills the card at once instead of waiting for one of the followed signals.
    refresh();
}

void BatchRunSummaryCard::refresh()
{
    const std::optional<BatchRunSummary> &summary = context_.record.lastRunSummary();
    if (!summary)
        return;
    const ThemePalette &colors = batchstyle::palette();
    headline_->setText(summary->headline());
    viewstyle::setTextColor(headline_, BatchListRules::summaryHeadlineColor(*summary));
    // An unknown folder hides the button; a known folder that does not exist yet leaves it visible
    // but disabled.
    openFolder_->setVisible(!context_.outputs.outputFolderURL().isEmpty());
    openFolder_->setEnabled(context_.outputs.outputFolderExists());

    // The folder's state changes under the card; the figures and the note
    // only with a new summary, and the row is small enough to remake then.
    if (shown_ == summary)
        return;
    // Remembered as a copy, since the record's own summary can be replaced or cleared before the
    // next refresh.
    shown_ = summary;
    // Deleting the old box also deletes its labels and rows and takes it out of figures_. On the
    // first pass the pointer is null, and deleting null does nothing.
    delete figuresBox_;
    figuresBox_ = new QWidget(this);
    figuresBox_->setObjectName(QStringLiteral("batchRunSummaryFigures"));
    auto *rows = new QVBoxLayout(figuresBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    rows->addLayout(row);
    for (const auto &[label, value] : BatchListRules::summaryFigures(*summary)) {
        auto *figure = new QHBoxLayout;
        figure->setSpacing(5);
        figure->addWidget(batchstyle::label(label, 10.5, colors.textQuaternary, figuresBox_));
        figure->addWidget(batchstyle::label(value, 12, colors.textPrimary, figuresBox_, QFont::Medium));
        row->addLayout(figure);
    }
    // Takes the spare width, so the figures stay together on the left.
    row->addStretch(1);
    // Where the outputs went, on a line of its own: a folder path can be
    // long, and is shortened in the middle rather than widening the tab.
    if (!summary->outputPlaces.isEmpty()) {
        auto *placeRow = new QHBoxLayout;
        placeRow->setSpacing(5);
        placeRow->addWidget(batchstyle::label(localized("位置"), 10.5, colors.textQuaternary, figuresBox_));
        // The place names are turned into text here, then joined into one string that serves both
        // the shortened label and its full tooltip.
        QStringList written;
        for (const LocalizedMessage &placeName : summary->outputPlaces)
            written << placeName.text();
        const QString places = listText(written);
        auto *place = new ElidedLabel(places, figuresBox_, Qt::ElideMiddle);
        place->setObjectName(QStringLiteral("batchRunSummaryPlaces"));
        place->setFont(viewstyle::systemFont(12, QFont::Medium));
        place->setTextColor(colors.textPrimary);
        place->setToolTip(places);
        placeRow->addWidget(place, 1);
        rows->addLayout(placeRow);
    }
    figures_->addWidget(figuresBox_);
    const QString note = BatchListRules::summaryNote(*summary);
    note_->setVisible(!note.isEmpty());
    note_->setText(markdownText(note));
}
