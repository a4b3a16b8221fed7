#pragma once

#include "app/SubtitleColumnWidths.h"
#include "app/SubtitleLayoutMetrics.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QMenu;
class QPainter;
class QWidget;

// Paints one cue as a row of the cue table and answers where its parts are:
// number, times, original text and translation, the two statistics cells and
// the five action buttons, left to right. The row holds no state; the table
// hands it the inputs of the moment, the density's metrics and the fitted
// column widths, and performs the actions it names.
class SubtitleCueRow {
public:
    // The five buttons in their order, then the context menu's own entry.
    enum class Action { mark, resplit, manualSplit, mergeNext, remove, toggleSelect };
    static constexpr std::array<Action, 5> buttons{Action::mark, Action::resplit, Action::manualSplit,
                                                   Action::mergeNext, Action::remove};
    static constexpr double buttonSide = 22;

    SubtitleCueRow(const SubtitleCueRowInputs &inputs, const SubtitleLayoutMetrics &metrics,
                   const SubtitleColumnWidths &widths);

    // A row with the original line only, or with a translation line too.
    static int height(const SubtitleLayoutMetrics &metrics, bool hasTranslation);

    // Where the cells lie in a row drawn in `row`.
    struct Geometry {
        QRectF number;
        QRectF times;
        QRectF text;
        QRectF translation; // empty without a translation
        QRectF charCount;   // empty while the statistics columns are hidden
        QRectF charsPerSecond;
        std::array<QRectF, 5> buttons;
        QList<double> dividers; // x of each divider line
        double contentTop = 0;
        double contentBottom = 0;
    };
    Geometry layout(const QRectF &row) const;

    // Hidden buttons keep their place but take no clicks and show no help.
    bool isVisible(Action action) const;
    QString symbolName(Action action) const;
    // Empty for the hidden ones and for delete.
    QString helpText(Action action) const;
    // The visible button under `point`.
    std::optional<Action> buttonAt(const QRectF &row, const QPointF &point) const;

    struct Highlight {
        std::optional<Action> hovered;
        bool pressed = false;
    };
    // Background (selection, mark, stripe for odd `displayIndex`), the bottom
    // line and the content.
    void paint(QPainter &painter, const QRectF &row, int displayIndex, const Highlight &highlight) const;

    // The row's context menu, built when asked for; its entries call
    // `perform`.
    QMenu *contextMenu(const std::function<void(Action)> &perform, QWidget *parent) const;

    // The number in the monospaced meta font, shrunk down to 0.7 of its size
    // to fit its box before it is cut.
    static double numberFontScale(const SubtitleLayoutMetrics &metrics, const QString &number, double boxWidth);
    // The room, at the smallest size they may shrink to, of the widest
    // number of a table of `rowCount` rows and of the times of a cue that
    // ends at `latestSeconds` (SubtitleColumnWidths::withRoomFor).
    static double numberWidth(const SubtitleLayoutMetrics &metrics, qsizetype rowCount);
    static double timesWidth(const SubtitleLayoutMetrics &metrics, double latestSeconds);

private:
    void paintContent(QPainter &painter, const Geometry &geometry, const Highlight &highlight) const;

    const SubtitleCueRowInputs &inputs_;
    const SubtitleLayoutMetrics &metrics_;
    const SubtitleColumnWidths &widths_;
};
