#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

// One worker thread that runs jobs one after another in the order they were
// submitted. Native libraries that are not thread safe get all their calls
// through one of these. Delayed jobs join the line once their deadline on the
// monotonic clock has passed.
class SerialQueue {
public:
    using Job = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    explicit SerialQueue(std::string label);
    // Runs what is already queued (not the delayed jobs whose time has not
    // come), then ends the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const std::string &label() const { return m_label; }

    void async(Job job);
    void after(Clock::duration delay, Job job);

    // Runs the job on the queue and waits for it. Never from the queue itself:
    // that would wait for itself, so it runs the job in place instead.
    template <typename F>
    auto sync(F &&job) -> std::invoke_result_t<F &>
    {
        using R = std::invoke_result_t<F &>;
        if (isCurrent())
            return job();
        if constexpr (std::is_void_v<R>) {
            runAndWait([&] { job(); });
        } else {
            std::optional<R> result;
            runAndWait([&] { result.emplace(job()); });
            return std::move(*result);
        }
    }

    // True on the queue's own thread.
    bool isCurrent() const;

private:
    void runAndWait(const Job &job);
    void loop();

    const std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::multimap<Clock::time_point, Job> m_delayed;
    bool m_stopping = false;
    std::thread m_thread;
};
