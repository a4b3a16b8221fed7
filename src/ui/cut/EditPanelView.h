#pragma once

#include "media/MediaItem.h"
#include "transcode/export/EditExportPlan.h"
#include "workspace/CutTimeMap.h"
#include "workspace/FilmStripLayout.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CutFilmStrip;
class EditState;
class PlaybackController;
class Prompts;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSlider;
class QThreadPool;
class QTimer;
class QToolButton;
class QueueManager;
class SettingsStore;

// The cut editor under the player for one file: a toolbar (split, delete,
// the ripple switch), a time ruler, the film strip of the file's segments,
// the audio row and the action bar (container, export, restore all, the
// summary). While it shows, the shared player plays the cut (the kept
// ranges end to end, at the cut's volume) and follows the strip.
//
// Two time bases meet here. The strip lays the segments end to end, so a
// pointer x is read through FilmStripLayout; the player, while it plays the
// cut, counts seconds of the output, converted through CutTimeMap. The cut
// itself (and the playhead written to it) is always in source seconds.
//
// Every edit goes through EditState; the panel holds only its view state.
class EditPanelView : public QWidget {
    Q_OBJECT
public:
    // Checks off the main thread that the cut can be laid out over the
    // source; throws an exception that describes why not.
    using CompositionCheck = std::function<void(const QUrl &source, const QList<EditExportPlan::Range> &keptRanges,
                                                bool isMuted, double volume)>;

    struct Services {
        PlaybackController *playback = nullptr; // the shared player; required
        QueueManager *queue = nullptr;          // required
        std::function<void()> switchToQueue;
        std::shared_ptr<Prompts> prompts;       // required for the export
        SettingsStore *defaults = nullptr;       // the standard store when null
        // The composition builder over the source's tracks when empty.
        CompositionCheck checkComposition;
    };

    EditPanelView(MediaItem item, EditState &editState, Services services, QWidget *parent = nullptr);
    ~EditPanelView() override;

    static QStringList containers() { return {QStringLiteral("mp4"), QStringLiteral("mov")}; }

    const MediaItem &item() const { return item_; }
    EditState &editState() const { return editState_; }

    // --- view state -------------------------------------------------------------
    double playheadSeconds() const { return playheadSeconds_; }
    const std::optional<double> &hoverSeconds() const { return hoverSeconds_; }
    const std::optional<int> &draggingBoundaryIndex() const { return draggingBoundaryIndex_; }
    const std::optional<QString> &enqueuedMessage() const { return enqueuedMessage_; }
    const std::optional<QString> &buildErrorMessage() const { return buildErrorMessage_; }
    const QString &container() const { return container_; }
    void setContainer(const QString &container);

    // The strip at a width (its measured width when none is given).
    FilmStripLayout stripLayout(std::optional<double> width = std::nullopt) const;
    // Source ↔ player time: through the kept ranges the player plays, the
    // identity while it plays the file itself.
    CutTimeMap playerTimeMap() const;
    // What the preview is built from: the kept ranges, volume and mute.
    QString previewKey() const;

    // --- operations (the controls and the strip call these) -------------------
    void splitAtPointer();
    void scrub(double x, double width);
    void selectSegment(double x, double width);
    void updateHover(std::optional<double> x, double width);
    void dragBoundary(int boundary, double translation, double width);
    void endBoundaryDrag();
    void installTimeObserver();
    void removeTimeObserver();
    // One player tick: the playhead follows the player.
    void observePlayerTime();
    void installDeleteKeyMonitor();
    void removeDeleteKeyMonitor();
    // True when the key was taken (a segment deleted).
    bool handleDeleteKey(const QKeyEvent &event);
    void performUndoCommand(bool redo);
    void exportCut();

    // --- parts, for the host and for tests -------------------------------------
    CutFilmStrip *filmStrip() const { return strip_; }
    QPushButton *deleteButton() const { return deleteButton_; }
    QPushButton *exportButton() const { return exportButton_; }
    QAction *undoAction() const { return undoAction_; }
    QAction *redoAction() const { return redoAction_; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeToolbar();
    QWidget *makeRuler();
    QWidget *makeAudioRow();
    QWidget *makeActionBar();
    void refreshSegments();
    void refreshSelection();
    void refreshRipple();
    void refreshSound();
    void refreshMessages();
    void setPlayheadSeconds(double seconds);
    void seekPlayer(double sourceSeconds);
    void appear();
    void disappear();
    void schedulePreview();
    void buildPreview();
    bool textInputHasFocus() const;

    MediaItem item_;
    EditState &editState_;
    Services services_;

    double playheadSeconds_ = 0;
    std::optional<double> hoverSeconds_;
    std::optional<int> draggingBoundaryIndex_;
    std::optional<double> boundaryDragAnchorTime_;
    std::optional<QString> enqueuedMessage_;
    std::optional<QString> buildErrorMessage_;
    QString container_ = QStringLiteral("mp4");

    bool isOnScreen_ = false;
    QTimer *timeObserver_ = nullptr;
    bool deleteKeyMonitorInstalled_ = false;
    // Only the newest build reaches the player; older ones are dropped.
    quint64 previewGeneration_ = 0;
    QString previewBuiltKey_;
    bool previewScheduled_ = false;
    std::unique_ptr<QThreadPool> previewPool_;

    CutFilmStrip *strip_ = nullptr;
    QPushButton *splitButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QList<QLabel *> deleteButtonLabels_;
    QCheckBox *rippleSwitch_ = nullptr;
    QLabel *hintSecondLine_ = nullptr;
    QList<QLabel *> rulerLabels_;
    QToolButton *muteButton_ = nullptr;
    QSlider *volumeSlider_ = nullptr;
    QLabel *volumeValue_ = nullptr;
    QComboBox *containerPicker_ = nullptr;
    QPushButton *exportButton_ = nullptr;
    QLabel *summary_ = nullptr;
    QWidget *confirmation_ = nullptr;
    QLabel *confirmationText_ = nullptr;
    QLabel *previewError_ = nullptr;
    QAction *undoAction_ = nullptr;
    QAction *redoAction_ = nullptr;
};
