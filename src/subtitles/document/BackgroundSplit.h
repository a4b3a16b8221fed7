#pragma once

#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/text/TimedText.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Makes a document's cues on a worker thread: the sentence splitter over
// its material, or any other cutting or joining of a copy of its cues, and
// hands them back on the thread that asked, as plain values. One run at a
// time: a new run or a cancel drops the one under way, whose cues never
// arrive; the worker stops soon after. Destroying it cancels.
class BackgroundSplit : public QObject {
    Q_OBJECT

public:
    // What the splitter is given: a copy, so the document may change meanwhile.
    struct Request {
        TimedTexts segments;
        SentenceSplitter::Tier tier = SentenceSplitter::Tier::original;
        int maxChars = 0;
        bool automatic = true;
        bool mergeSentences = false;
    };
    using Done = std::function<void(QList<SubtitleCue> cues)>;
    // Runs on the worker over copies it holds; it should give up soon once
    // `stop` is set (what it returns then is dropped).
    using Work = std::function<QList<SubtitleCue>(const std::atomic_bool *stop)>;

    // Material of this many code units or more is split here by every
    // window that waits for it; below it a split takes a few milliseconds.
    static constexpr qsizetype largeMaterial = 100'000;

    explicit BackgroundSplit(QObject *parent = nullptr);
    ~BackgroundSplit() override;

    void start(Request request, Done done);
    void start(Work work, Done done);
    void cancel();
    bool isRunning() const { return watcher_ != nullptr; }

    // The cues of a request, made where it is called.
    static QList<SubtitleCue> cues(const Request &request, const std::atomic_bool *stop = nullptr);

private:
    QFutureWatcher<QList<SubtitleCue>> *watcher_ = nullptr;
    std::shared_ptr<std::atomic_bool> stop_;
};
