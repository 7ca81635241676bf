#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace importer {

// Batches on their way from one thread to another, in order, so that making and using them overlap on
// two cores. A batch holds plain values only, or values that only one of the threads ever touches at a
// time: an object whose count of owners both threads keep changing (a QString shared by the rows of
// both) makes the cores wait for each other. Batch: movable, with clear(); its storage is reused.
template <class Batch>
class BatchQueue
{
public:
    // Waits while the queue is full; false when the taker has given up.
    bool put(Batch batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < MostWaiting || m_abandoned; });
        if (m_abandoned)
            return false;
        m_waiting.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }

    // Waits for the next batch; false once the queue is closed and empty, or abandoned.
    bool take(Batch &batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed || m_abandoned; });
        if (m_waiting.empty() || m_abandoned)
            return false;
        batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_changed.notify_all();
        return true;
    }

    // Nothing more comes: take() ends once the batches waiting are taken.
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    // The taker gives up: what waits is dropped and put() refuses.
    void abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_waiting.clear();
        m_changed.notify_all();
    }

    // An empty batch to fill: the storage of a used one when there is one.
    Batch spare()
    {
        const std::lock_guard lock(m_mutex);
        if (m_spares.empty())
            return {};
        Batch batch = std::move(m_spares.back());
        m_spares.pop_back();
        return batch;
    }

    void recycle(Batch &&batch)
    {
        batch.clear();
        const std::lock_guard lock(m_mutex);
        m_spares.push_back(std::move(batch));
    }

private:
    // the putting thread waits beyond this, so that a slow taker does not make memory grow
    static constexpr size_t MostWaiting = 4;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_waiting;
    std::vector<Batch> m_spares;
    bool m_closed = false;
    bool m_abandoned = false;
};

// Hands the batches this thread fills to a consumer on a thread of its own. The consumer may touch
// nothing this thread uses meanwhile (no widget, no database connection). What it throws stops it, and
// finish() throws it again here.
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
        m_queue.abandon();
        m_worker.join();
    }

    BatchPipeline(const BatchPipeline &) = delete;
    BatchPipeline &operator=(const BatchPipeline &) = delete;

    Batch spare() { return m_queue.spare(); }
    void push(Batch batch) { m_queue.put(std::move(batch)); }

    // Returns when every batch pushed has been consumed.
    void finish()
    {
        m_queue.close();
        m_worker.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void run()
    {
        for (Batch batch; m_queue.take(batch);) {
            if (!m_failure) {
                try {
                    m_consume(batch);
                } catch (...) {
                    m_failure = std::current_exception();
                }
            }
            m_queue.recycle(std::move(batch));
        }
    }

    std::function<void(const Batch &)> m_consume;
    std::exception_ptr m_failure; // the consumer's, until finish() has joined it
    BatchQueue<Batch> m_queue;
    std::thread m_worker; // last: it starts when everything it uses is made
};

// Fills batches on a thread of its own for this thread to use, in order. The filling may touch nothing
// this thread uses meanwhile. What it throws reaches this thread after the batches it filled before.
template <class Batch>
class BatchFeed
{
public:
    // fill hands each filled batch to send, which gives the storage of a used batch back to fill again.
    using Send = std::function<void(Batch &)>;

    explicit BatchFeed(std::function<void(const Send &)> fill)
        : m_fill(std::move(fill)), m_worker([this] { run(); })
    {
    }

    // Without next() having returned false (this thread stopped early), the filling is stopped.
    ~BatchFeed()
    {
        if (!m_worker.joinable())
            return;
        m_queue.abandon();
        m_worker.join();
    }

    BatchFeed(const BatchFeed &) = delete;
    BatchFeed &operator=(const BatchFeed &) = delete;

    // The next batch, into batch (whose storage goes back to the filling); false once the filling has
    // ended, throwing what it threw.
    bool next(Batch &batch)
    {
        m_queue.recycle(std::move(batch));
        if (m_queue.take(batch))
            return true;
        if (m_worker.joinable())
            m_worker.join();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return false;
    }

private:
    struct Abandoned
    {
    };

    void run()
    {
        try {
            m_fill([this](Batch &batch) {
                if (!m_queue.put(std::move(batch)))
                    throw Abandoned();
                batch = m_queue.spare();
            });
        } catch (const Abandoned &) {
        } catch (...) {
            m_failure = std::current_exception();
        }
        m_queue.close();
    }

    std::function<void(const Send &)> m_fill;
    std::exception_ptr m_failure; // the filling's; read here once the queue is closed
    BatchQueue<Batch> m_queue;
    std::thread m_worker; // last: it starts when everything it uses is made
};

} // namespace importer
