#pragma once

#include "subtitles/text/SubtitleCue.h"
#include "ui/widgets/DismissibleSheet.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class RoundedBox;
class SubtitleState;

// The window-modal sheet that cuts one cue into several where the user
// breaks its text into lines (and its translation into as many). It shows
// how the cue's time would be shared, says why a cut is refused, and hands
// the lines to `onSplit`; the document does the cut. It works on a copy of
// the cue and never touches a document itself. No key is bound: Return
// breaks a line in the editors, Escape cancels.
class ManualSplitSheet : public DismissibleSheet {
    Q_OBJECT
public:
    // The original lines, and the translated lines when the cue has a
    // translation.
    using OnSplit = std::function<void(const QStringList &, const std::optional<QStringList> &)>;

    // Without `dismiss` the sheet closes itself.
    ManualSplitSheet(const SubtitleCue &cue, OnSplit onSplit, std::function<void()> dismiss = {},
                     QWidget *parent = nullptr);

    // Makes the sheet for `cue` over `parent`'s window, splits the cue in
    // `state` when the user confirms (one undoable step), and deletes the
    // sheet once it is closed; `onClosed` hears of the closing.
    static ManualSplitSheet *present(SubtitleState &state, const SubtitleCue &cue, QWidget *parent,
                                     std::function<void()> onClosed = {});

    bool hasTranslation() const { return hasTranslation_; }

private:
    struct PreviewRow {
        QWidget *row = nullptr;
        QLabel *number = nullptr;
        QLabel *duration = nullptr;
        QLabel *text = nullptr;
    };

    QPlainTextEdit *editor(const QString &text, const QString &objectName);
    QStringList originalLines() const;
    std::optional<QStringList> translatedLines() const;
    double duration() const;
    void refresh();
    void split();

    SubtitleCue cue_;
    OnSplit onSplit_;
    bool hasTranslation_ = false;
    QPlainTextEdit *original_ = nullptr;
    QPlainTextEdit *translated_ = nullptr;
    QLabel *splitCount_ = nullptr;
    RoundedBox *preview_ = nullptr;
    // Kept and reused as the number of lines changes.
    QList<PreviewRow> previewRows_;
    QWidget *warning_ = nullptr;
    QLabel *warningText_ = nullptr;
    QPushButton *splitButton_ = nullptr;
};
