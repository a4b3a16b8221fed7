/*
 * Passes the application's key presses to a handler and counts the filters installed. Filter and
 * count change together, and only while an application object exists.
 */
#include "ui/subtitles/commands/SubtitleArrowKeyFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
int installed = 0;
}

SubtitleArrowKeyFilter::SubtitleArrowKeyFilter(Handler handler) : handler_(std::move(handler))
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        ++installed;
    }
}

SubtitleArrowKeyFilter::~SubtitleArrowKeyFilter()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
        --installed;
    }
}

int SubtitleArrowKeyFilter::installedCount()
{
    return installed;
}

bool SubtitleArrowKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Without a handler nothing is consumed. The type check also makes the cast to QKeyEvent below
    // valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !handler_)
        return false;
    return handler_(static_cast<QKeyEvent &>(*event));
}
