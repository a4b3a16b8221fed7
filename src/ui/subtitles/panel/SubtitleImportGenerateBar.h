#pragma once

#include "media/MediaItem.h"
#include "sibling/contract/TesselWhisperContract.h"
#include "subtitles/document/SubtitleFileExport.h"
#include "subtitles/text/SubtitleFileText.h"
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"
#include "ui/subtitles/panel/SubtitleStylePopover.h"
#include "ui/subtitles/recognition/TesselWhisperSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class OpenPanelPresenting;
class Prompts;
class QHBoxLayout;
class QLabel;
class SubtitleCommandButton;
class SubtitleCommandMenu;
class SubtitleBurnStyle;
class SubtitleSplit;
class SubtitleState;
class SubtitleTranslationRun;
class TesselWhisperClient;
class SettingsStore;

// The row through which one file's subtitle workspace takes subtitles in
// and gives them out: more videos, an SRT file, subtitles generated from the
// file's speech (on this computer, or through the sibling application),
// clearing, the font and outline style, and the export menu. The last failed
// import and the last failed export are shown at its end. Every change goes
// through the document; the bar keeps only its messages and the sibling
// run it started.
class SubtitleImportGenerateBar : public QWidget {
    Q_OBJECT
public:
    using Segments = QList<TesselWhisperContract::Segment>;

    struct Services {
        OpenPanelPresenting *openPanel = nullptr; // the application's open dialog when null
        std::shared_ptr<Prompts> prompts;         // dialogs over this view's window when null
        SettingsStore *defaults = nullptr;         // the application's settings when null
        // A new sibling client for each "生成字幕"; the real one when empty.
        std::function<TesselWhisperClient *()> makeSiblingClient;
        std::optional<TesselWhisperSheet::Environment> siblingSheet; // the standard one when unset
        // What the local recognition sheet runs on; the standard services when empty.
        std::function<LocalTranscribeSheet::Dependencies()> localSheet;
    };

    // The document's parts the bar reads besides the document's own cues:
    // the split (material being cut into cues), the burn style (its help
    // line and popover) and the translation run (the statistics export).
    struct Parts {
        SubtitleSplit &split;
        SubtitleBurnStyle &burnStyle;
        SubtitleTranslationRun &translation;
    };

    SubtitleImportGenerateBar(AppState &app, MediaItem item, SubtitleState &state, Parts parts, Services services,
                              QWidget *parent = nullptr);
    // With the application's own dialogs, settings and sibling client.
    SubtitleImportGenerateBar(AppState &app, MediaItem item, SubtitleState &state, Parts parts,
                              QWidget *parent = nullptr);
    ~SubtitleImportGenerateBar() override;

    std::optional<QString> importErrorMessage() const { return written(importErrorMessage_); }
    std::optional<QString> exportErrorMessage() const { return written(exportErrorMessage_); }
    // How the last imported file was read, when the user should know it.
    std::optional<QString> importNotice() const { return written(importNotice_); }

    // The commands, as their buttons run them.
    void importVideo();
    void importSRT();
    void generate();
    void clear();
    void showStyle();
    void exportEntry(const SubtitleFileExport::Entry &entry);

    // What the sheets show; none while closed.
    LocalTranscribeSheet *localSheet() const { return localSheet_; }
    TesselWhisperSheet *siblingSheet() const { return siblingSheet_; }
    TesselWhisperClient *siblingClient() const { return siblingClient_; }
    SubtitleStylePopover *stylePopover() const { return stylePopover_; }
    SubtitleCommandMenu *exportMenu() const { return exportMenu_; }
    // Hands recognised segments to the document, as both recognition paths do.
    void applySegments(const Segments &segments);

private:
    void rebuild();
    void refreshVisibility();
    void refreshStyleHelp();
    void showMessages();
    // The notice of an imported file names cues by their numbers, so it
    // waits for cues still being made.
    void noticeImported(const SubtitleFileText &file, qsizetype skippedBlocks, qsizetype endsBeforeStart);
    bool usesSibling() const;
    // Replacing or clearing a document that holds anything the user
    // imported, generated or edited loses it for good (loading clears the
    // undo history): asked first, 取消 the default.
    bool mayReplace(const QString &title, const QString &confirmTitle);
    QString fileName() const;
    // The folder of the video, where its subtitle files are looked for and written.
    std::optional<QUrl> videoFolder() const;
    Prompts &prompts();

    void openSiblingSheet(TesselWhisperSheet::Content content);
    void setSiblingContent(TesselWhisperSheet::Content content);
    void capabilityChecked(TesselWhisperClient *client, int outcome);
    void startSiblingTranscription(TesselWhisperClient *client, const std::optional<TranscribeChoice> &choice);
    void siblingTranscriptionEnded(TesselWhisperClient *client);
    void dropSiblingRun();
    void retire(TesselWhisperClient *client);

    AppState &app_;
    MediaItem item_;
    QPointer<SubtitleState> state_;
    QPointer<SubtitleSplit> split_;
    QPointer<SubtitleBurnStyle> burnStyle_;
    QPointer<SubtitleTranslationRun> translation_;
    Services services_;
    static std::optional<QString> written(const std::optional<LocalizedMessage> &message)
    {
        return message ? std::optional<QString>(message->text()) : std::nullopt;
    }

    std::optional<LocalizedMessage> importErrorMessage_;
    std::optional<LocalizedMessage> importNotice_;
    // The file imported last while its cues are being made, with the blocks
    // its reading could not place.
    struct PendingNotice {
        SubtitleFileText file;
        qsizetype skippedBlocks = 0;
        qsizetype endsBeforeStart = 0;
    };
    std::optional<PendingNotice> noticeAfterSplit_;
    std::optional<LocalizedMessage> exportErrorMessage_;
    // What the last written export could not fill.
    std::optional<LocalizedMessage> exportNotice_;
    QPointer<TesselWhisperClient> siblingClient_;
    QPointer<TesselWhisperSheet> siblingSheet_;
    QPointer<LocalTranscribeSheet> localSheet_;
    QPointer<SubtitleStylePopover> stylePopover_;

    QHBoxLayout *row_ = nullptr;
    QList<QWidget *> documentItems_; // shown only while the document has cues
    SubtitleCommandButton *styleButton_ = nullptr;
    SubtitleCommandMenu *exportMenu_ = nullptr;
    QLabel *importMessage_ = nullptr;
    QLabel *exportMessage_ = nullptr;
};
