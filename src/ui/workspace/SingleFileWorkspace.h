#pragma once

#include "app/SubtitleLayoutDensity.h"
#include "media/MediaItem.h"
#include "ui/playback/SubtitleOverlayFactory.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/widgets/CoalescedCall.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class WorkspaceSessionKeeper;
class AppState;
class DesktopServices;
class EditPanelView;
class PlaybackTransportBar;
class Prompts;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SettingsStore;
class SubtitleCommandButton;
class SubtitleCueEditorPanel;
class SubtitleHintPopoverButton;
class SubtitlePanelView;
class PrimaryButton;
class SubtitleState;
class PreviewViewState;

// The shell of the edit and subtitle modes, which work on one file at a
// time. From the selection it shows a notice for several selected files, the
// empty workspace for none (the subtitle mode's empty editor), or the file's workspace: its
// preview (the edit stage, or the subtitle preview box with the transport
// bar and the cue editor under it), a summary line with the mode's commands,
// and the mode's panel (the cut panel, or the subtitle side panel). Files it
// cannot reach get a notice instead of the panel.
//
// The view state (box size, rotation, speed) lives as long as the
// workspace: another file keeps it, a new visit to the mode starts afresh.
class SingleFileWorkspace : public QWidget {
    Q_OBJECT
public:
    enum class Kind { edit, subtitles };

    // The picture frames of the workspace, each made for one file. The
    // box reads and writes the preview size and rotation in `state`.
    struct PreviewFrames {
        std::function<QWidget *(AppState &, const MediaItem &)> editStage;
        std::function<QWidget *(AppState &, const MediaItem &, PreviewViewState &state)> subtitleBox;
    };

    struct Services {
        PreviewFrames frames; // the edit stage and the preview box when empty
        // The live subtitle over the pictures and the full-screen window.
        SubtitleOverlayFactory overlay;
        // Opens and closes a window scene by its identifier ("floatingPreview").
        std::function<void(const QString &)> openWindow;
        std::function<void(const QString &)> closeWindow;
        std::shared_ptr<Prompts> prompts; // dialogs over this window when null
        // Where the export sheet shows a finished file; the session's desktop when null.
        std::shared_ptr<DesktopServices> desktop;
        SettingsStore *defaults = nullptr; // the application's settings when null
        SubtitleImportGenerateBar::Services importBar;
        // Keeps each file's subtitle panel state (export options, drafts)
        // across a rebuild of the views for a theme or language change; the
        // panel keeps its own while null.
        std::shared_ptr<WorkspaceSessionKeeper> panelStates;
    };

    // What the mode area shows now.
    enum class Area { multipleSelection, empty, loading, formatNotice, workspace };

    SingleFileWorkspace(AppState &app, Kind kind, Services services, QWidget *parent = nullptr);
    ~SingleFileWorkspace() override;

    Kind kind() const { return kind_; }
    Area area() const { return area_; }
    PreviewViewState &viewState() const { return *viewState_; }

    // --- actions ------------------------------------------------------------------
    void toggleFloatingPreview();
    void toggleFocus();
    void switchLayoutDensity(SubtitleLayoutDensity density);
    void presentSubtitleExport();
    void openQueue();
    void goToConvert();

    // --- what shows (none when the area shows something else) -------------------------
    QWidget *content() const;
    QWidget *fileInfoLine() const;
    QLabel *summaryLabel() const;
    SubtitleHintPopoverButton *detailsButton() const;
    SubtitleCommandButton *floatingPreviewButton() const;
    SubtitleCommandButton *focusButton() const;
    SubtitleCommandButton *layoutButton() const;
    PrimaryButton *exportVideoButton() const;
    QWidget *editStage() const;
    QWidget *subtitlePreviewBox() const;
    PlaybackTransportBar *transportBar() const;
    QWidget *leftColumn() const;
    SubtitleCueEditorPanel *cueEditor() const;
    SubtitleImportGenerateBar *importBar() const;
    SubtitlePanelView *subtitlePanel() const;
    EditPanelView *editPanel() const;

private:
    void refresh();
    QString areaKey(Area &area) const;
    QWidget *multiSelectionNotice(int count);
    QWidget *formatNotice(const QString &message);
    QWidget *loadingText();
    QWidget *container(QWidget *content);
    QWidget *itemWorkspace(const MediaItem &item);
    QWidget *makeFileInfoLine(const MediaItem &item, SubtitleState *document);
    void editLayout(QVBoxLayout *column, const MediaItem &item);
    void subtitleLayout(QVBoxLayout *column, const MediaItem &item, SubtitleState *document);
    // The frames come and go with the floating window.
    void placeFrames();
    // The density-following commands, made anew for the current density and flags.
    void rebuildCommands();
    void refreshExportButton();
    bool showsExportButton() const;

    AppState &app_;
    Kind kind_;
    Services services_;
    PreviewViewState *viewState_ = nullptr;
    QVBoxLayout *layout_ = nullptr;
    Area area_ = Area::empty;
    QString shownKey_;
    QPointer<QWidget> content_;
    std::optional<MediaItem> item_;
    QPointer<SubtitleState> document_;

    QPointer<QWidget> infoLine_;
    QPointer<QLabel> summary_;
    QPointer<QHBoxLayout> summaryRow_;
    QPointer<QHBoxLayout> barRow_;
    QPointer<QWidget> rightGroup_;
    QPointer<SubtitleHintPopoverButton> details_;
    QPointer<SubtitleCommandButton> floatingButton_;
    QPointer<SubtitleCommandButton> focusButton_;
    QPointer<SubtitleCommandButton> layoutButton_;
    QPointer<PrimaryButton> exportButton_;
    QPointer<SubtitleImportGenerateBar> importBar_;

    QPointer<QVBoxLayout> frameSlot_;
    QPointer<QWidget> editStage_;
    QPointer<QWidget> previewBox_;
    QPointer<PlaybackTransportBar> transport_;
    QPointer<QWidget> leftColumn_;
    QPointer<SubtitleCueEditorPanel> cueEditor_;
    QPointer<SubtitlePanelView> subtitlePanel_;
    QPointer<EditPanelView> editPanel_;

    // Selection changes may arrive inside a click on a view being replaced.
    CoalescedCall refreshSoon_{this, [this] { refresh(); }};
    CoalescedCall rebuildCommandsSoon_{this, [this] { rebuildCommands(); }};
};
