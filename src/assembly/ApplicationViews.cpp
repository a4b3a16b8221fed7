#include "assembly/ApplicationViews.h"

#include "app/DesktopServices.h"
#include "app/WorkspaceSessionKeeper.h"
#include "assembly/BatchViews.h"
#include "assembly/StandardModel.h"
#include "assembly/SubtitleDocuments.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "ui/convert/panel/ConvertModeView.h"
#include "ui/shell/toolbar/QueueView.h"
#include "ui/playback/FloatingPreviewView.h"
#include "ui/playback/PlayerStageView.h"
#include "ui/settings/PreferencesView.h"
#include "ui/subtitles/overlay/SubtitleLivePreviewOverlay.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/workspace/EditModeView.h"
#include "ui/workspace/EmptyStateView.h"
#include "ui/workspace/SubtitleModeView.h"

#include <utility>

KlemvoApp::Options applicationOptions(std::shared_ptr<DesktopServices> desktop, std::function<KlemvoApp *()> running,
                                      std::function<void(SingleFileWorkspace::Services &)> singleFile)
{
    KlemvoApp::Options options;
    ShellViews::Services services;
    services.revealFiles = [desktop](const QList<QUrl> &files) { desktop->revealFiles(files); };
    services.openFile = [desktop](const QUrl &file) { desktop->openFile(file); };
    services.queuePopover = [reveal = services.revealFiles](AppState &app, QWidget *anchor) -> QWidget * {
        auto *popover = new QueuePopover(app.queue(), app, reveal, anchor);
        popover->showBelow(anchor);
        return popover;
    };
    options.views = ShellViews::standard(std::move(services));
    // Every picture of a file with subtitles shows them as a burn would draw them.
    const SubtitleOverlayFactory overlay = SubtitleLivePreviewOverlay::factory();
    options.views.player = [overlay](AppState &app) -> QWidget * {
        return new PlayerStageView(app, overlay, [](AppState &state, std::function<void()> showQueue, QWidget *parent) {
            return new EmptyStateView(state, std::move(showQueue), parent);
        });
    };
    // The edit and subtitle modes: one file's workspace each, whose preview
    // window the shell opens and closes.
    SingleFileWorkspace::Services workspace;
    workspace.overlay = overlay;
    workspace.desktop = desktop;
    workspace.openWindow = [windows = options.views.windows](const QString &id) { windows->open(id); };
    workspace.closeWindow = [windows = options.views.windows](const QString &id) { windows->close(id); };
    if (singleFile)
        singleFile(workspace);
    options.views.edit = EditModeView::factory(workspace);
    options.views.subtitles = SubtitleModeView::factory(workspace);
    options.views.floatingPreview = [overlay](AppState &app) -> QWidget * {
        return new FloatingPreviewView(app, overlay);
    };
    // The convert page's choices outlive the page a theme or language change makes anew.
    options.views.convert = [windows = options.views.windows, overlay, desktop,
                             keeper = std::make_shared<WorkspaceSessionKeeper>(AppState::Mode::convert)](AppState &app) -> QWidget * {
        ConvertModeView::Services convert;
        convert.keeper = keeper;
        convert.desktop = desktop;
        convert.openSettings = [windows] { windows->open(QStringLiteral("settings")); };
        convert.subtitleOverlay = overlay;
        return new ConvertModeView(app, std::move(convert));
    };
    options.views.preferences = PreferencesView::factory([desktop] {
        PreferencesView::Services preferences;
        preferences.desktop = desktop;
        return preferences;
    });
    // The batch tab and the batch window work on the batch list the
    // application makes at launch, before it makes any window; a view asked
    // for earlier has nothing to show.
    BatchViews{desktop, std::make_shared<DialogPrompts>(),
               [running] { return running() ? running()->batchSubtitle() : nullptr; }}
        .install(options.views);
    // The model those views show, each file's subtitle document with a
    // translator of its own; the queue and the automation actions on the
    // bus convert with one engine.
    const std::shared_ptr<TranscodeEngine> engine = FFmpegTranscodeEngine::shared();
    StandardModel model{makeSubtitleDocuments(), static_cast<bool>(options.views.batchSubtitles)};
    model.desktop = desktop;
    model.engine = engine;
    options.makeModel = model.factory();
    options.automation = [engine] { return AutomationActions::Environment::standard(engine); };
    return options;
}
