#pragma once

#include "convert/ColorRole.h"
#include "ui/widgets/RoundedBox.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class QLabel;
class QProgressBar;
class QHBoxLayout;

class ElidedLabel;

namespace convertui {
class RowContent;
} // namespace convertui

// One job of the queue: its thumbnail, name and status badge, what it does,
// its progress while it runs, its failure or its result, and the buttons its
// status allows. Holds nothing of its own: it shows the job as it is and
// hands clicks to the queue, the application model and the file manager.
class QueueRow : public RoundedBox {
    Q_OBJECT
public:
    using RevealFunction = std::function<void(const QList<QUrl> &)>;

    struct StatusBadge {
        QString text;
        ColorRole color;
        bool operator==(const StatusBadge &) const = default;
    };

    enum class ActionKind { pause, resume, cancel, reveal, retry, remove };
    struct Action {
        ActionKind kind;
        QString symbol;  // system symbol name
        QString toolTip; // looked up
        bool operator==(const Action &) const = default;
    };

    QueueRow(std::shared_ptr<TranscodeJob> job, QueueManager &queue, AppState &app, RevealFunction reveal,
             QWidget *parent = nullptr);

    const std::shared_ptr<TranscodeJob> &job() const { return job_; }

    // Shown selected in the file manager, whatever the status.
    void revealDestination();
    // A succeeded job's output, taken into the library if needed, selected
    // and shown in the player.
    void openInPlayer();

    // What the row shows, derived from the job at every change.
    static StatusBadge statusBadge(const TranscodeJobStatus &status);
    // `sourceDuration`, when known, tells a burn that keeps the whole source
    // from a cut.
    static QString operationSummary(const TranscodeOperation &operation,
                                    std::optional<double> sourceDuration = std::nullopt);
    static std::optional<QString> compressionResultLine(const TranscodeJob &job);
    // What the job told of its result, whatever its kind; nothing when it
    // told nothing.
    static std::optional<QString> noticeLine(const TranscodeJob &job);
    // The source's streams the output will not carry; nothing when none.
    static std::optional<QString> leftOutLine(const TranscodeJob &job);
    // Left to right.
    static QList<Action> actions(const TranscodeJob &job);
    // "42%": the integer part of progress × 100.
    static QString percentText(double progress);
    // "· 1.25x".
    static QString speedText(double speedFactor);

private:
    void refresh();
    void rebuildActions();
    void runAction(ActionKind kind);
    void showContextMenu(const QPoint &position);

    std::shared_ptr<TranscodeJob> job_;
    QueueManager &queue_;
    AppState &app_;
    RevealFunction reveal_;

    convertui::RowContent *content_ = nullptr;
    ElidedLabel *title_ = nullptr;
    QLabel *badge_ = nullptr;
    QLabel *summary_ = nullptr;
    QWidget *progressLine_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *percent_ = nullptr;
    QLabel *speed_ = nullptr;
    QLabel *leftOut_ = nullptr;
    QLabel *failure_ = nullptr;
    QLabel *result_ = nullptr;
    QLabel *notice_ = nullptr;
    QHBoxLayout *actionsLayout_ = nullptr;
    QList<Action> shownActions_;
};
