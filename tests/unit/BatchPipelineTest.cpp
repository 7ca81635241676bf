// The hand-over of batches between the thread that reads (or stages) and a thread of their own.
#include "BatchPipeline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using importer::BatchFeed;
using importer::BatchPipeline;

namespace {

struct Numbers
{
    std::vector<int> values;
    void clear() { values.clear(); }
};

using Feed = BatchFeed<Numbers>;

} // namespace

TEST(BatchPipelineTest, EveryBatchIsConsumedInOrderOnAnotherThread)
{
    std::vector<int> seen;
    std::thread::id consumer;
    BatchPipeline<Numbers> pipeline([&](const Numbers &batch) {
        consumer = std::this_thread::get_id();
        seen.insert(seen.end(), batch.values.begin(), batch.values.end());
    });
    std::vector<int> sent;
    // more batches than may wait, so that the filling thread also waits for the consumer
    for (int b = 0; b < 50; ++b) {
        Numbers batch = pipeline.spare();
        EXPECT_TRUE(batch.values.empty());
        for (int i = 0; i < 100; ++i) {
            batch.values.push_back(b * 100 + i);
            sent.push_back(b * 100 + i);
        }
        pipeline.push(std::move(batch));
    }
    pipeline.finish();
    EXPECT_EQ(seen, sent);
    EXPECT_NE(consumer, std::this_thread::get_id());
}

TEST(BatchPipelineTest, WhatTheConsumerThrowsStopsItAndReachesTheFillingThread)
{
    int consumed = 0;
    BatchPipeline<Numbers> pipeline([&](const Numbers &batch) {
        if (batch.values.front() == 3)
            throw std::runtime_error("spool full");
        ++consumed;
    });
    for (int b = 0; b < 20; ++b)
        pipeline.push(Numbers{{b}});
    try {
        pipeline.finish();
        FAIL() << "finish() did not throw";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "spool full");
    }
    // nothing after the failure was consumed
    EXPECT_EQ(consumed, 3);
}

namespace {

// What happens to batches on the way: the consumer tells when it has begun one, and a batch destroyed with its
// values still in it (not consumed, whose storage comes back emptied) counts as dropped.
class Traffic
{
public:
    void begun()
    {
        const std::lock_guard lock(m_mutex);
        m_begun = true;
        m_changed.notify_all();
    }
    void dropped()
    {
        const std::lock_guard lock(m_mutex);
        ++m_dropped;
        m_changed.notify_all();
    }
    void waitUntilBegun()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_begun; });
    }
    void waitForADrop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_dropped > 0; });
    }
    int droppedCount()
    {
        const std::lock_guard lock(m_mutex);
        return m_dropped;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_begun = false;
    int m_dropped = 0;
};

struct TrackedNumbers
{
    TrackedNumbers() = default;
    TrackedNumbers(int value, Traffic *traffic) : values{value}, traffic(traffic) {}
    // the one moved from is left without values: only the batch that holds them counts
    TrackedNumbers(TrackedNumbers &&other) noexcept : values(std::exchange(other.values, {})), traffic(other.traffic) {}
    TrackedNumbers &operator=(TrackedNumbers &&other) noexcept
    {
        values = std::exchange(other.values, {});
        traffic = other.traffic;
        return *this;
    }
    ~TrackedNumbers()
    {
        if (traffic && !values.empty())
            traffic->dropped();
    }
    void clear() { values.clear(); }

    std::vector<int> values;
    Traffic *traffic = nullptr;
};

} // namespace

// The filling fails while two batches wait behind the one being consumed: the pipeline ends without finish(), and the
// two waiting are dropped, never consumed (the consumer goes on only once one is dropped).
TEST(BatchPipelineTest, AFillingThatFailsEndsWithoutFinishAndDropsWhatWaits)
{
    Traffic traffic;
    std::vector<int> seen;
    try {
        BatchPipeline<TrackedNumbers> pipeline([&](const TrackedNumbers &batch) {
            seen.push_back(batch.values.front());
            traffic.begun();
            traffic.waitForADrop();
        });
        pipeline.push(TrackedNumbers(0, &traffic));
        traffic.waitUntilBegun();
        pipeline.push(TrackedNumbers(1, &traffic));
        pipeline.push(TrackedNumbers(2, &traffic));
        throw std::runtime_error("the query failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_EQ(traffic.droppedCount(), 2);
}

// Filled on another thread, used here in order; a failure of the filling arrives after the batches it filled before.
TEST(BatchFeedTest, BatchesArriveInOrderAndAFailureAfterThem)
{
    std::thread::id filler;
    Feed feed([&](const Feed::Send &send) {
        filler = std::this_thread::get_id();
        for (int b = 0; b < 30; ++b) {
            Numbers batch;
            batch.values = {b, b};
            send(batch);
        }
        throw std::runtime_error("line 31");
    });
    std::vector<int> seen;
    try {
        for (Numbers batch; feed.next(batch);)
            seen.push_back(batch.values.front());
        FAIL() << "the failure did not arrive";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "line 31");
    }
    ASSERT_EQ(seen.size(), 30u);
    for (int b = 0; b < 30; ++b)
        EXPECT_EQ(seen[size_t(b)], b);
    EXPECT_NE(filler, std::this_thread::get_id());
}

// This thread stops taking (the user cancelled): the filling is stopped at its next batch, however long it would go on.
TEST(BatchFeedTest, LeavingEarlyStopsTheFilling)
{
    int filled = 0;
    {
        Feed feed([&](const Feed::Send &send) {
            for (;;) {
                Numbers batch;
                batch.values = {++filled};
                send(batch);
            }
        });
        Numbers first;
        ASSERT_TRUE(feed.next(first));
        EXPECT_EQ(first.values, std::vector<int>{1});
    }
    // no more than the batches that may wait, the one taken and the one being sent
    EXPECT_LE(filled, 7);
}
