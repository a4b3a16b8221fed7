/*
 * Builds the subtitle part of a host's key and, on the way, subscribes the host to the document's
 * cue changes. The subscription is marked by a dynamic property on the host.
 */
#include "ui/playback/SubtitleOverlayFactory.h"

#include "app/AppState.h"
#include "subtitles/document/SubtitleState.h"

#include <QObject>

QString subtitleOverlayKey(const SubtitleOverlayFactory &factory, AppState &app, const MediaItem &item,
                           QObject *host, const std::function<void()> &changed)
{
    if (!factory)
        return {};
    SubtitleState *document = app.subtitleState(item.id);
    if (!document)
        return {};
    // One connection per host and document, however often the host asks.
    const QByteArray mark = "klemvoOverlayFollows" + item.id.toByteArray();
    if (!host->property(mark.constData()).toBool()) {
        host->setProperty(mark.constData(), true);
        QObject::connect(document, &SubtitleState::cuesChanged, host, changed);
    }
    // The two answers differ, so gaining the first cue or losing the last changes the host's key.
    return document->cues().isEmpty() ? QStringLiteral("|noCues") : QStringLiteral("|cues");
}
