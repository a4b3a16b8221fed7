#include "ui/cut/EditPanelView.h"

#include "playback/PlaybackController.h"
#include "services/Localization.h"
#include "transcode/export/EditExportSession.h"
#include "workspace/EditState.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

// The cut played in the shared player while the panel shows: checked off
// the main thread once a burst of changes has settled, and only the newest
// check reaches the player.

namespace {

// The Doubles of the preview's key in their shortest decimal form.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString EditPanelView::previewKey() const
{
    QStringList ranges;
    for (const EditSegment &segment : editState_.keptSegments())
        ranges << shortest(segment.start) + QLatin1Char('-') + shortest(segment.end);
    return ranges.join(QLatin1Char(',')) + QLatin1Char('|') + shortest(editState_.volume()) + QLatin1Char('|')
           + (editState_.isMuted() ? QStringLiteral("true") : QStringLiteral("false"));
}

void EditPanelView::schedulePreview()
{
    // A burst of changes in one turn of the event loop builds once.
    if (previewScheduled_)
        return;
    previewScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        previewScheduled_ = false;
        buildPreview();
    });
}

void EditPanelView::buildPreview()
{
    if (!isOnScreen_)
        return;
    const QString key = previewKey();
    if (key == previewBuiltKey_)
        return;
    previewBuiltKey_ = key;
    const quint64 generation = ++previewGeneration_;
    const EditExportPlan plan = editState_.makeExportPlan();
    if (plan.keptRanges.isEmpty())
        return;

    // The check runs on a worker; its failure comes back as a value, read here.
    auto *watcher = new QFutureWatcher<std::exception_ptr>(this);
    connect(watcher, &QFutureWatcher<std::exception_ptr>::finished, this, [this, watcher, generation, plan] {
        watcher->deleteLater();
        if (generation != previewGeneration_)
            return;
        if (const std::exception_ptr failure = watcher->result()) {
            buildErrorMessage_ = localizedFormat("预览生成失败：%1$@", {EditExportSession::errorMessage(failure).text()});
            refreshMessages();
            return;
        }
        CompositionPreview preview;
        preview.source = item_.url;
        for (const EditExportPlan::Range &range : plan.keptRanges)
            preview.keptRanges.append({range.start, range.end});
        preview.volume = plan.volume;
        preview.isMuted = plan.isMuted;
        services_.playback->showCompositionPreview(preview);
        buildErrorMessage_.reset();
        refreshMessages();
    });
    watcher->setFuture(QtConcurrent::run(previewPool_.get(), [check = services_.checkComposition, url = item_.url,
                                                              plan]() -> std::exception_ptr {
        try {
            check(url, plan.keptRanges, plan.isMuted, plan.volume);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }));
}
