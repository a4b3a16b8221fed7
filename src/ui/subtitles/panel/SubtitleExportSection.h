#pragma once

#include "media/MediaItem.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppState;
class DesktopServices;
class Prompts;
class QDialog;
class SubtitleBurnStyle;
class SubtitlePanelState;
class SubtitleSheetPresenter;
class SubtitleState;

// The subtitle panel's export section: "压制并导出" for the panel's file,
// built on the document (its cues and output mode) and its burn style (the
// cues as they are drawn). The application asks for the sheet; the panel on
// screen when it asks takes the request, and the request goes with the
// sheet's closing or the panel.
class SubtitleExportSection final : public QObject {
    Q_OBJECT
public:
    // What the export sheet asks of the world around the panel.
    struct Services {
        std::shared_ptr<Prompts> prompts;         // dialogs over the sheet when null
        std::shared_ptr<DesktopServices> desktop; // the session's desktop when null
        // Opens the queue; sets the application's queue popover flag when empty.
        std::function<void()> switchToQueue;
    };

    SubtitleExportSection(AppState &app, MediaItem item, SubtitleState &document, SubtitleBurnStyle &burnStyle,
                          SubtitlePanelState &state, SubtitleSheetPresenter &sheets);

    void setServices(Services services) { services_ = std::move(services); }
    const Services &services() const { return services_; }
    // The application asked for the sheet, or stopped asking; `onScreen`
    // says whether this section's panel is the one the user sees.
    void followRequest(bool onScreen);
    void presentPending();
    // The panel goes: its sheet with it, and its request too, or the next
    // panel would open the sheet again unasked.
    void retire();

private:
    QDialog *makeSheet();

    AppState &app_;
    // Tests may let the application go first.
    QPointer<AppState> appAlive_;
    MediaItem item_;
    QPointer<SubtitleState> document_;
    QPointer<SubtitleBurnStyle> burnStyle_;
    SubtitlePanelState &state_;
    SubtitleSheetPresenter &sheets_;
    Services services_;
    // This panel took the open request of the export sheet.
    bool requested_ = false;
};
