#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

// Refreshes a section of the batch tab at most once per display frame,
// however many changes of the batch list ask for it: a run changes the list
// and its progress far more often than a screen can show, and every refresh
// reads the whole list. Every section's refresh waits for the same frame,
// and the frame after a batch of refreshes is left to everything else, so
// however slow the refreshes are, the work that changes the list keeps most
// of the time. Frames fall on the ticks of the timer that drives the
// animations on screen, so a refresh and an animation's step are painted
// together. The first request after a quiet frame runs on the next turn of
// the event loop. Owned by the section it refreshes; main thread only.
class FrameRefresh final : public QObject {
    Q_OBJECT
public:
    FrameRefresh(QObject *owner, std::function<void()> refresh);
    ~FrameRefresh() override;

    // Asks for a refresh whenever one of `signals` of `source` fires, after
    // calling `mark` (what the refresh is to look at) once. Until the
    // refresh runs, these signals are not listened to: a run sends them
    // tens of thousands of times between two frames.
    template <typename Source>
    FrameRefresh &follow(const Source &source, std::initializer_list<void (Source::*)()> signals,
                         std::function<void()> mark = {})
    {
        Follow made;
        made.source = &source;
        made.mark = std::move(mark);
        const qsizetype index = follows_.size();
        for (auto signal : signals) {
            made.connectors.push_back([this, signal, index](const QObject *sender) {
                return connect(static_cast<const Source *>(sender), signal, this, [this, index] { fired(index); });
            });
        }
        follows_.push_back(std::move(made));
        arm(follows_.back());
        return *this;
    }

    void request();
    bool isPending() const { return pending_; }
    // Runs a pending refresh now.
    void flush();

    // One frame of the screen the application shows on (60 Hz when unknown).
    static std::chrono::milliseconds frameInterval();

private:
    friend class FrameClock;
    // Signals of one source that mark the same thing.
    struct Follow {
        QPointer<const QObject> source;
        std::function<void()> mark;
        std::vector<std::function<QMetaObject::Connection(const QObject *)>> connectors;
        std::vector<QMetaObject::Connection> connections;
        bool armed = false;
    };
    void run();
    void fired(qsizetype index);
    void arm(Follow &follow);

    std::function<void()> refresh_;
    std::vector<Follow> follows_;
    bool pending_ = false;
};
