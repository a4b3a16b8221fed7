#pragma once

#include "app/SubtitleLayoutMetrics.h"
#include "media/MediaItem.h"
#include "ui/subtitles/panel/SubtitleCueCommandsSection.h"
#include "ui/subtitles/panel/SubtitleExportSection.h"
#include "ui/subtitles/translation/SubtitleTranslationEnvironment.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AppState;
class CoalescedCall;
class MediaPlayer;
class QAction;
class QLabel;
class QVBoxLayout;
class RoundedBox;
class SubtitleBurnStyle;
class SubtitleCommandBar;
class SubtitleCueListView;
struct SubtitleDocumentParts;
class SubtitlePanelState;
class SubtitleSelectionKeys;
class SubtitleSheetPresenter;
class SubtitleSplit;
class SubtitleState;
class SubtitleTranslationSection;

// The subtitle mode's side panel over one file's subtitle document: a frame
// of sections, each built on the part of the document it shows —
//   - cue commands (SubtitleCueCommandsSection: the document's editing side,
//     its cue list, split, find-and-replace and time shift),
//   - selection keys (SubtitleSelectionKeys: the cue list),
//   - translation (SubtitleTranslationSection: the translation run),
//   - appearance (SubtitleAppearanceControls: the burn style),
//   - export (SubtitleExportSection: the document and its burn style).
// The frame lays out the command strip above the cue table with a hint line
// (or, while the document has no cues, a prompt to import one), hands the
// strip each section's group, and presents what the panel state asks for
// through the sections. It turns the document into its parts once, here.
//
// The panel keeps no copy of the document. What its sections share while it
// lives (drafts, which sheet is asked for, the action waiting for a
// confirmation) is the panel state; setting a sheet's flag there presents
// the sheet.
class SubtitlePanelView : public QWidget {
    Q_OBJECT
public:
    using Shortcut = SubtitleCueCommandsSection::Shortcut;
    static constexpr int shortcutCount = SubtitleCueCommandsSection::shortcutCount;
    using ExportServices = SubtitleExportSection::Services;

    // `player` is seeked by the cue table and the jump keys; none leaves
    // them without effect. A `state` kept by the caller outlives the panel,
    // so a panel made again over it shows the same choices; none gives the
    // panel a state of its own.
    SubtitlePanelView(AppState &app, MediaItem item, SubtitleState &document, MediaPlayer *player,
                      std::shared_ptr<SubtitlePanelState> state = nullptr, QWidget *parent = nullptr);
    ~SubtitlePanelView() override;

    void setExportServices(ExportServices services);
    void setTranslationEnvironment(SubtitleTranslationEnvironment environment);

    const MediaItem &item() const { return item_; }
    SubtitlePanelState &panelState() const { return *state_; }
    SubtitleLayoutMetrics metrics() const;

    // --- the sections -------------------------------------------------------
    SubtitleCueCommandsSection &cueCommands() const { return *cueCommands_; }
    SubtitleSelectionKeys &selectionKeys() const { return *selectionKeys_; }
    SubtitleTranslationSection &translation() const { return *translation_; }
    SubtitleExportSection &exporting() const { return *export_; }

    // --- what shows ---------------------------------------------------------
    SubtitleCueListView *cueList() const { return cueList_; }
    SubtitleCommandBar *commandBar() const { return commandBar_; }
    QWidget *commandStripBox() const;
    // The separator, the error line and the last run's closing line under
    // the bar.
    QWidget *translationErrorBlock() const;
    QLabel *hintLabel() const { return hint_; }
    // What the last paste could not read of the clipboard; hidden when it
    // read everything, and again once the cues change.
    QLabel *pasteNotice() const { return pasteNotice_; }
    QLabel *importPrompt() const { return importPrompt_; }
    QAction *shortcut(Shortcut which) const { return cueCommands_->shortcut(which); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildCueArea(const SubtitleDocumentParts &parts);
    void buildCommandStrip();
    void refreshContent();
    void refreshPasteNotice();
    void applyDensity();
    bool isRoomy() const;
    // Presents what the panel state asks for and is not on screen yet, and
    // closes what it no longer asks for.
    void presentPending();
    // The file's length as probed; nothing until it is known.
    std::optional<double> mediaDuration() const;

    AppState &app_;
    MediaItem item_;
    QPointer<SubtitleState> document_;
    QPointer<SubtitleSplit> split_;
    QPointer<SubtitleBurnStyle> burnStyle_;
    std::shared_ptr<SubtitlePanelState> keptState_;
    SubtitlePanelState *state_;
    SubtitleSheetPresenter *sheets_ = nullptr;
    SubtitleTranslationSection *translation_ = nullptr;
    SubtitleCueCommandsSection *cueCommands_ = nullptr;
    SubtitleSelectionKeys *selectionKeys_ = nullptr;
    SubtitleExportSection *export_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QWidget *cueArea_ = nullptr;
    RoundedBox *stripBox_ = nullptr;
    SubtitleCommandBar *commandBar_ = nullptr;
    SubtitleCueListView *cueList_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *pasteNotice_ = nullptr;
    QWidget *importArea_ = nullptr;
    QLabel *importPrompt_ = nullptr;
    std::unique_ptr<CoalescedCall> presentCall_;
    std::unique_ptr<CoalescedCall> rebuildStripCall_;
    std::unique_ptr<CoalescedCall> refreshNoteCall_;
};
