#pragma once

#include "convert/ConvertPanelLayout.h"
#include "ui/convert/panel/ConvertSettingsView.h"
#include "ui/playback/SubtitleOverlayFactory.h"
#include "media/MediaInfoBar.h"
#include "media/MediaMetadata.h"

#include <QPointer>
#include <QUuid>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class DesktopServices;
class WorkspaceSessionKeeper;
struct ConvertPageSession;
class ConvertSettingsModel;
class Prompts;
class QScrollArea;
class QVBoxLayout;
class SettingsStore;
struct MediaItem;

// The convert workspace: an empty state while no file is focused, else a
// scrolling page with the settings panel for the focused file and the
// selection, arranged for the width it has.
class ConvertModeView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<Prompts> prompts;    // dialogs over this view's window when null
        SettingsStore *defaults = nullptr;    // SettingsStore::standard() when null
        std::function<void()> openSettings;  // the settings window, for the watch-folder strip
        std::shared_ptr<DesktopServices> desktop; // opens the watch folder's inbox; the session's desktop when null
        SubtitleOverlayFactory subtitleOverlay; // the file's subtitles over its preview
        // Keeps the page's choices across a rebuild of the view (a theme or
        // language change); the view keeps them only while it lives when null.
        std::shared_ptr<WorkspaceSessionKeeper> keeper;
    };

    ConvertModeView(AppState &app, Services services, QWidget *parent = nullptr);
    ~ConvertModeView() override;

    // What the page shows now (none while the empty state shows).
    ConvertSettingsView *settingsView() const { return settingsView_; }
    ConvertSettingsModel *settingsModel() const;
    QWidget *emptyState() const { return emptyState_; }
    QWidget *previewStage() const { return stage_; }
    const ConvertPanelLayout &panelLayout() const { return layout_; }

    // The preview of a file whose probed picture has this size in a page of
    // this layout: never taller than 420, 16:9 while the size is unknown.
    static QSizeF previewSize(const std::optional<MediaMetadata> &metadata, const ConvertPanelLayout &layout);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    static QString pageKey();
    void showEmptyState();
    void showPage();
    QWidget *buildSourceColumn();
    QWidget *buildStage(const MediaItem &item, QWidget *parent);
    QWidget *watchFolderStripSlot(QWidget *parent);

    AppState &app_;
    Services services_;
    ConvertPanelLayout layout_;
    QVBoxLayout *stack_ = nullptr;
    QPointer<QWidget> emptyState_;
    QPointer<QScrollArea> page_;
    QPointer<ConvertSettingsView> settingsView_;
    QPointer<QWidget> stage_;
    std::shared_ptr<ConvertPageSession> session_;
    std::optional<QUuid> sourceItemID_;
    // What the preview column was built for.
    std::optional<MediaMetadata> sourceMetadata_;
    QSizeF sourcePreviewSize_;
    bool sourcePreviewable_ = false;
};
