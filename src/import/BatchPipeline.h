#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace importer {

// Hands the batches one thread fills to a consumer that runs on a thread of its own, in their order,
// so that filling and consuming overlap on two cores. A batch holds plain values only: an object whose
// count of owners both threads would change (a QString, a QVariant) makes the cores wait for each other.
// The consumer may touch nothing the filling thread uses meanwhile (no widget, no database connection).
// What it throws stops it, and finish() throws it again on the filling thread.
//
// Batch: movable, with clear(); its storage is reused once consumed.
template <class Batch>
class BatchPipeline
{
public:
    explicit BatchPipeline(std::function<void(const Batch &)> consume)
        : m_consume(std::move(consume)), m_worker([this] { run(); })
    {
    }

    // Without finish() (the filling failed), the batches still waiting are dropped.
    ~BatchPipeline()
    {
        if (!m_worker.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.clear();
        }
        close();
        m_worker.join();
    }

    BatchPipeline(const BatchPipeline &) = delete;
    BatchPipeline &operator=(const BatchPipeline &) = delete;

    // An empty batch to fill: the storage of a consumed one when there is one.
    Batch spare()
    {
        const std::lock_guard lock(m_mutex);
        if (m_spares.empty())
            return {};
        Batch batch = std::move(m_spares.back());
        m_spares.pop_back();
        return batch;
    }

    void push(Batch batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < MostWaiting; });
        m_waiting.push_back(std::move(batch));
        m_changed.notify_all();
    }

    // Returns when every batch pushed has been consumed.
    void finish()
    {
        close();
        m_worker.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    // the filling thread waits beyond this, so that a slow consumer does not make memory grow
    static constexpr size_t MostWaiting = 4;

    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    void run()
    {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
                if (m_waiting.empty())
                    return;
                batch = std::move(m_waiting.front());
                m_waiting.pop_front();
                m_changed.notify_all();
            }
            if (!m_failure) {
                try {
                    m_consume(batch);
                } catch (...) {
                    m_failure = std::current_exception();
                }
            }
            batch.clear();
            const std::lock_guard lock(m_mutex);
            m_spares.push_back(std::move(batch));
        }
    }

    std::function<void(const Batch &)> m_consume;
    std::exception_ptr m_failure; // the consumer's, until finish() has joined it
    std::mutex m_mutex;           // guards what follows
    std::condition_variable m_changed;
    std::deque<Batch> m_waiting;
    std::vector<Batch> m_spares;
    bool m_closed = false;
    std::thread m_worker; // last: it starts when everything it uses is made
};

} // namespace importer
