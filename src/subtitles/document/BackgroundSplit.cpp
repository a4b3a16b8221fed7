/*
 * Runs cue-making work on Qt's thread pool and hands the result to a callback on this object's
 * thread; watcher_ marks which run is current.
 */
#include "subtitles/document/BackgroundSplit.h"

#include <QtConcurrent/QtConcurrentRun>

BackgroundSplit::BackgroundSplit(QObject *parent)
    : QObject(parent)
{
}

BackgroundSplit::~BackgroundSplit() { cancel(); }

QList<SubtitleCue> BackgroundSplit::cues(const Request &request, const std::atomic_bool *stop)
{
    const TimedTexts pieces = SentenceSplitter::split(request.segments, request.tier, request.maxChars,
                                                      request.automatic, request.mergeSentences, stop);
    QList<SubtitleCue> made;
    made.reserve(pieces.size());
    for (const TimedText &piece : pieces)
        made.append(SubtitleCue::make(piece.start, piece.end, piece.text));
    return made;
}

void BackgroundSplit::start(Request request, Done done)
{
    start([request = std::move(request)](const std::atomic_bool *stop) { return cues(request, stop); },
          std::move(done));
}

void BackgroundSplit::start(Work work, Done done)
{
    cancel();
    // Shared with the worker, so the flag outlives a cancel or this object while the worker still
    // reads it.
    auto stop = std::make_shared<std::atomic_bool>(false);
    stop_ = stop;
    auto *watcher = new QFutureWatcher<QList<SubtitleCue>>(this);
    watcher_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        // Starting run B while A works points watcher_ at B; A's later finish fails this test and
        // its cues are dropped.
        if (watcher_ != watcher)
            return;
        // Cleared before `done` is called, so a callback that starts another run does not have its
        // new state wiped here.
        watcher_ = nullptr;
        stop_.reset();
        done(watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run([work = std::move(work), stop] { return work(stop.get()); }));
}

void BackgroundSplit::cancel()
{
    if (stop_)
        stop_->store(true, std::memory_order_relaxed);
    stop_.reset();
    watcher_ = nullptr;
}
