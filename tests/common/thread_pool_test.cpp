#include "common/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace ldporter {
namespace {

class ThreadPoolTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ThreadPoolTest, ForEachRunsEveryIndexOnce) {
  ThreadPool pool(GetParam());
  EXPECT_EQ(pool.ThreadCount(), GetParam());
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
    std::vector<std::atomic<int>> runs(count);
    pool.ForEach(count, [&runs](std::size_t i) { runs[i].fetch_add(1); });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i << " of " << count;
  }
}

// Every task of the outer loop runs an inner loop: the threads that wait for an inner
// loop are the ones that do its work, so nothing can wait forever.
TEST_P(ThreadPoolTest, NestedForEachFinishes) {
  ThreadPool pool(GetParam());
  std::atomic<int> inner{0};
  pool.ForEach(64, [&](std::size_t) { pool.ForEach(50, [&](std::size_t) { inner.fetch_add(1); }); });
  EXPECT_EQ(inner.load(), 64 * 50);
}

TEST_P(ThreadPoolTest, ForEachRethrowsTheLowestFailingIndexAfterAllHaveRun) {
  ThreadPool pool(GetParam());
  std::atomic<int> ran{0};
  try {
    pool.ForEach(200, [&ran](std::size_t i) {
      ran.fetch_add(1);
      if (i == 150 || i == 40 || i == 199) throw std::runtime_error(std::to_string(i));
    });
    FAIL() << "nothing was rethrown";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "40");
  }
  EXPECT_EQ(ran.load(), 200);
}

TEST_P(ThreadPoolTest, SubmittedJobsRunAndReportTheirErrors) {
  ThreadPool pool(GetParam());
  std::vector<int> results(20, 0);
  std::vector<ThreadPool::Ticket> tickets;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // A job may spread its own work over the pool.
    tickets.push_back(pool.Submit([&pool, &results, i] {
      std::atomic<int> sum{0};
      pool.ForEach(i + 1, [&sum](std::size_t k) { sum.fetch_add(static_cast<int>(2 * k + 1)); });
      results[i] = sum.load();  // 1 + 3 + ... + (2i + 1)
    }));
  }
  for (ThreadPool::Ticket& ticket : tickets) ticket.Wait();
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], static_cast<int>((i + 1) * (i + 1)));

  ThreadPool::Ticket failing = pool.Submit([] { throw std::runtime_error("job"); });
  EXPECT_THROW(failing.Wait(), std::runtime_error);
  // Its owner, going away, abandons it once more: the job has run, nothing is waited for.
  EXPECT_NO_THROW(failing.Abandon());

  // An abandoned job has run when Abandon returns, and what it threw goes nowhere.
  std::atomic<bool> ran{false};
  ThreadPool::Ticket abandoned = pool.Submit([&ran] {
    ran.store(true);
    throw std::runtime_error("unwanted");
  });
  EXPECT_NO_THROW(abandoned.Abandon());
  EXPECT_TRUE(ran.load());
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadPoolTest, ::testing::Values(1U, 2U, 4U, 9U));

}  // namespace
}  // namespace ldporter
