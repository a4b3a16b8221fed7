#include "ui/subtitles/panel/SubtitleExportSection.h"

#include "app/AppState.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/export/SubtitleExportSheet.h"
#include "ui/subtitles/panel/SubtitleSheetPresenter.h"
#include "ui/subtitles/state/SubtitlePanelState.h"

#include <QDialog>
#include <QWidget>

namespace {

const QString exportKey = QStringLiteral("export");

} // namespace

SubtitleExportSection::SubtitleExportSection(AppState &app, MediaItem item, SubtitleState &document,
                                             SubtitleBurnStyle &burnStyle, SubtitlePanelState &state,
                                             SubtitleSheetPresenter &sheets)
    : QObject(&sheets.owner()), app_(app), appAlive_(&app), item_(std::move(item)), document_(&document),
      burnStyle_(&burnStyle), state_(state), sheets_(sheets)
{
}

void SubtitleExportSection::followRequest(bool onScreen)
{
    // The request is the on-screen panel's, made for its file; a panel
    // made afterwards (another file handed over, a theme change) finds it
    // already taken and leaves it alone.
    requested_ = app_.isSubtitleExportSheetPresented() && onScreen;
}

void SubtitleExportSection::retire()
{
    sheets_.release(exportKey);
    if (requested_ && appAlive_)
        app_.setSubtitleExportSheetPresented(false);
    requested_ = false;
}

void SubtitleExportSection::presentPending()
{
    QPointer<SubtitlePanelState> guard(&state_);
    sheets_.follow(exportKey, requested_ && app_.isSubtitleExportSheetPresented(), [this] { return makeSheet(); },
                   [this, guard] {
        // The next opening starts from the start button again.
        if (guard) {
            guard->setEnqueuedMessage(std::nullopt);
            guard->setLastExportedURL(std::nullopt);
        }
        requested_ = false;
        app_.setSubtitleExportSheetPresented(false);
    });
}

QDialog *SubtitleExportSection::makeSheet()
{
    if (!document_ || !burnStyle_)
        return nullptr;
    // The item as the application knows it now: its length may have been
    // probed since the panel was made.
    MediaItem item = item_;
    for (const MediaItem &current : app_.items())
        if (current.id == item_.id)
            item = current;
    // The cut is made with the file's length; unknown yet, there is none.
    EditState *edit = item.metadata ? &app_.editState(item.id, item.metadata->duration) : nullptr;
    SubtitleExportSheet::Services services;
    services.queue = &app_.queue();
    services.prompts = services_.prompts;
    services.desktop = services_.desktop;
    services.defaults = &app_.defaults();
    services.showQueue = services_.switchToQueue;
    if (!services.showQueue) {
        QPointer<AppState> app(&app_);
        services.showQueue = [app] {
            if (app)
                app->setQueuePopoverPresented(true);
        };
    }
    auto *sheet = new SubtitleExportSheet(state_, item, *document_, *burnStyle_, edit, std::move(services),
                                          &sheets_.owner());
    sheet->open();
    return sheet;
}
