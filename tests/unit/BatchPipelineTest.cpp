// The hand-over of batches from the thread that reads to the thread that consumes.
#include "BatchPipeline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using importer::BatchPipeline;

namespace {

struct Numbers
{
    std::vector<int> values;
    void clear() { values.clear(); }
};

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
