/*
 * Runs submitted jobs one at a time on a single worker thread, which the constructor starts. async
 * and after put work into two containers under m_mutex and signal m_wake; the loop moves delayed
 * jobs that are due into the ready line and runs from its front. runAndWait builds a blocking call
 * on top of async.
 */
#include "SerialQueue.h"

#include <pthread.h>

SerialQueue::SerialQueue(std::string label)
    : m_label(std::move(label))
{
    m_thread = std::thread([this] { loop(); });
    // Thread names are limited to 15 bytes; the tail of a reverse-DNS label
    // is the part that tells the queues apart.
    const std::string name = m_label.size() > 15 ? m_label.substr(m_label.size() - 15) : m_label;
    pthread_setname_np(m_thread.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (isCurrent())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void SerialQueue::async(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SerialQueue::after(Clock::duration delay, Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_delayed.emplace(Clock::now() + delay, std::move(job));
    }
    m_wake.notify_all();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::runAndWait(const Job &job)
{
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        job();
        // Holding the lock through the notify keeps the waiter from returning and destroying these
        // locals while they are still in use here.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void SerialQueue::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Due jobs go behind those already waiting; equal deadlines keep their submission order.
        while (!m_delayed.empty() && m_delayed.begin()->first <= now) {
            m_jobs.push_back(std::move(m_delayed.begin()->second));
            m_delayed.erase(m_delayed.begin());
        }
        if (!m_jobs.empty()) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            // Destroys the captures while the mutex is unlocked, so a captured object's destructor
            // may call async without deadlocking.
            job = nullptr;
            lock.lock();
            continue;
        }
        // Reached only when m_jobs is empty, so ready work is drained before the thread ends.
        if (m_stopping)
            return;
        if (m_delayed.empty())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, m_delayed.begin()->first);
    }
}
