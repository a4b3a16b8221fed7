#pragma once

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/SubtitleFrameRatePreset.h"
#include "ui/widgets/DismissibleSheet.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The window-modal sheet that rescales a document's whole timeline from the
// frame rate its subtitles were timed for to the video's: two rate rows
// (a preset or a typed rate each), a preview of the factor and of where the
// last cue would end, and "确定", which converts as one undoable step. The
// rates, the factor and the conversion are the document's; the sheet only
// reads them. Return confirms, Escape cancels.
class SubtitleFPSConvertSheet : public DismissibleSheet {
    Q_OBJECT
public:
    using Preset = SubtitleFrameRatePreset;

    // Without `dismiss` the sheet closes itself.
    SubtitleFPSConvertSheet(SubtitleState &state, const CueListViewState &list, std::function<void()> dismiss = {},
                            QWidget *parent = nullptr);

    // Makes the sheet over `parent`'s window, opens it and deletes it once it
    // is closed; `onClosed` hears of the closing.
    static SubtitleFPSConvertSheet *present(SubtitleState &state, CueListViewState &list, QWidget *parent,
                                            std::function<void()> onClosed = {});

    // What "确定" does. It checks again for itself: a rate that is missing or
    // out of range, or a conversion that changes nothing, leaves the sheet
    // open with a message instead of the hint.
    void apply();

private:
    struct RateRow {
        QComboBox *preset = nullptr;
        QLineEdit *custom = nullptr;
    };

    QWidget *rateRow(const QString &label, Preset initial, RateRow &row, const char *name, QList<QLabel *> &labels);
    std::optional<double> rate(const RateRow &row) const;
    std::optional<double> currentFactor() const;
    void refresh();

    QPointer<SubtitleState> state_;
    std::optional<QString> errorMessage_;
    RateRow source_;
    RateRow target_;
    QLabel *previewPlaceholder_ = nullptr;
    QWidget *previewRows_ = nullptr;
    QLabel *factorValue_ = nullptr;
    QLabel *lastEndValue_ = nullptr;
    QLabel *countValue_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *error_ = nullptr;
    QPushButton *confirm_ = nullptr;
};
