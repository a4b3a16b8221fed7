#pragma once

#include "subtitles/document/CueTimeEntry.h"
#include "subtitles/text/SubtitleCue.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;
class CueListViewState;
class SubtitleState;

// The editor of the one cue selected in the cue list: its start and end times, its
// original text and, when it has one, its translation. Texts are written to
// the document as they are typed; a time is written when Return is pressed
// in its field or when the focus leaves the editor. Its fields
// keep drafts of the cue named by `draftCueID`; a selection change reloads
// them and loses a time not yet written. While one of its fields has the
// focus the document's `isEditingText` is on, so the panel's keys leave the
// typing alone. A time that does not read, or that the document refuses,
// stays in its field with the reason under the times; each time taken is
// one undo step of the document. A time field shows the cue's time, or the
// text being typed, or a refused text with its reason: its own undo goes
// back no further than the last time written or refused.
class SubtitleCueEditorPanel : public QWidget {
    Q_OBJECT
public:
    // `list` is the document's cue list, whose selection names the cue.
    SubtitleCueEditorPanel(SubtitleState &state, const CueListViewState &list, QWidget *parent = nullptr);
    ~SubtitleCueEditorPanel() override;

    // One flag for all four fields: moving between them keeps it.
    bool isFocused() const { return focused_; }
    const std::optional<QUuid> &draftCueID() const { return draftCueID_; }

    QLineEdit *startField() const { return startField_; }
    QLineEdit *endField() const { return endField_; }
    QPlainTextEdit *originalEditor() const { return originalEditor_; }
    QPlainTextEdit *translationEditor() const { return translationEditor_; }
    // The video's length: a cue starting at or after it is said to be
    // unseen. Unknown (the default): nothing is said.
    void setMediaDuration(std::optional<double> seconds);
    // Why the last time typed was not taken, or, with both taken, that the
    // cue starts after the video's end; empty otherwise, its room kept.
    QLabel *timeRefusalLabel() const { return timeRefusal_; }
    // The text shown while no single cue is selected.
    QLabel *messageLabel() const { return message_; }
    bool showsEditor() const;
    bool showsTranslation() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The cue when exactly one identifier is selected and a cue has it.
    const SubtitleCue *selectedCue() const;
    void selectionMayHaveChanged();
    void loadDrafts();
    void followDocument();
    void focusMoved(QWidget *now);
    void setFocused(bool focused);
    void commitStart(const QUuid &cueID);
    void commitEnd(const QUuid &cueID);
    // Why a time was not taken, and the text it was about: the reason shows
    // while its field holds that text.
    struct TimeRefusal {
        QString reason;
        QString text;
    };
    void commitTime(const QUuid &cueID, QLineEdit *field, std::optional<TimeRefusal> &refusal,
                    double SubtitleCue::*edge,
                    std::optional<CueTimeEntryError> (SubtitleState::*update)(const QUuid &, double));
    void showRefusal(QLineEdit *field, std::optional<TimeRefusal> &refusal, const std::optional<QString> &reason);
    void showRefusals();
    void writeOriginal();
    void writeTranslation();
    void showMessage();

    QPointer<SubtitleState> state_;
    QPointer<const CueListViewState> list_;
    bool focused_ = false;
    // Drafts are being put in place: nothing is written back meanwhile.
    bool loading_ = false;
    std::optional<QUuid> draftCueID_;
    // The cue as the drafts last followed it.
    SubtitleCue seen_;
    QStackedLayout *pages_ = nullptr;
    QWidget *messagePage_ = nullptr;
    QWidget *editorPage_ = nullptr;
    QLabel *message_ = nullptr;
    QLineEdit *startField_ = nullptr;
    QLineEdit *endField_ = nullptr;
    QLabel *timeRefusal_ = nullptr;
    std::optional<double> mediaDuration_;
    std::optional<TimeRefusal> startRefusal_;
    std::optional<TimeRefusal> endRefusal_;
    QPlainTextEdit *originalEditor_ = nullptr;
    QWidget *translationBlock_ = nullptr;
    QPlainTextEdit *translationEditor_ = nullptr;
};
