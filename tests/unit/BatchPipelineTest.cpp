// The hand-over of batches between the thread that reads (or stages) and a thread of their own.
#include "BatchPipeline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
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

// The pipeline is left by an exception of the filling thread: it ends (the test would hang otherwise), and what was
// consumed before it ended came in order, each batch once.
TEST(BatchPipelineTest, AFillingThatFailsEndsWithoutFinish)
{
    std::vector<int> seen;
    try {
        BatchPipeline<Numbers> pipeline([&](const Numbers &batch) { seen.push_back(batch.values.front()); });
        for (int b = 0; b < 10; ++b)
            pipeline.push(Numbers{{b}});
        throw std::runtime_error("the query failed");
    } catch (const std::runtime_error &) {
    }
    ASSERT_LE(seen.size(), 10u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], int(i));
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
