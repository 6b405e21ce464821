/*
 * Checks how work passes from worker threads to the main thread, first through the static
 * MainThreadQueue and then through Completion, whose continuations travel over the same queue.
 * Posting only stores an action; it runs when the main thread calls Drain, which returns how many
 * actions it took. The queue is shared by all tests, so the fixture empties it before and after
 * each one. Workers are joined before the locals they capture by reference go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Completion.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace eng {
namespace {

class MainThreadQueueTest : public ::testing::Test {
 protected:
  // A leftover action could hold references to another test's dead locals and would also spoil the
  // exact Drain counts.
  void SetUp() override { MainThreadQueue::Clear(); }
  void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(MainThreadQueueTest, PostedFromWorkersRunOnMainAtDrain) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    EXPECT_FALSE(MainThreadQueue::IsMainThread());
    for (int i = 0; i < 3; ++i) {
      MainThreadQueue::Post([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
    }
  });
  worker.join();
  EXPECT_TRUE(MainThreadQueue::IsMainThread());
  // The worker has already finished, so an empty list here shows that Post itself ran nothing.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(MainThreadQueue::PendingCount(), 3u);
  EXPECT_EQ(MainThreadQueue::Drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(MainThreadQueue::Drain(), 0u);
}

TEST_F(MainThreadQueueTest, ManyConcurrentPostersLoseNothing) {
  std::atomic<int> ran{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) MainThreadQueue::Post([&] { ++ran; });
    });
  }
  // The loop drains while the workers are still posting. Four threads with 500 posts each give
  // 2000, and the loop ends only once that many have run; the drain after the joins must then
  // leave the total at exactly 2000.
  std::size_t drained = 0;
  while (drained < 2000 && ran.load() < 2000) drained += MainThreadQueue::Drain();
  for (auto& w : workers) w.join();
  drained += MainThreadQueue::Drain();
  EXPECT_EQ(drained, 2000u);
  EXPECT_EQ(ran.load(), 2000);
}

TEST_F(MainThreadQueueTest, ActionsPostedWhileDrainingWaitForTheNextDrain) {
  int second = 0;
  // The outer action posts the inner one in the middle of a drain. The first Drain counts only the
  // outer action, so an action that keeps posting itself cannot hold the main thread in a single
  // Drain.
  MainThreadQueue::Post([&] { MainThreadQueue::Post([&] { ++second; }); });
  EXPECT_EQ(MainThreadQueue::Drain(), 1u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(MainThreadQueue::Drain(), 1u);
  EXPECT_EQ(second, 1);
}

TEST_F(MainThreadQueueTest, ThrowingActionIsLoggedAndOthersRun) {
  LogCapture log;
  int ran = 0;
  MainThreadQueue::Post([] { throw std::runtime_error("callback failed"); });
  MainThreadQueue::Post([&] { ++ran; });
  // The action that threw is still counted, and its exception does not leave Drain.
  EXPECT_EQ(MainThreadQueue::Drain(), 2u);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "callback failed"));
}

TEST_F(MainThreadQueueTest, DrainOffTheMainThreadRunsNothing) {
  LogCapture log;
  int ran = 0;
  MainThreadQueue::Post([&] { ++ran; });
  // Starts at a value other than 0, so the check below proves that the worker's call really
  // returned 0.
  std::size_t drained = 99;
  std::thread worker([&] { drained = MainThreadQueue::Drain(); });
  worker.join();
  EXPECT_EQ(drained, 0u);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // The refused drain kept the action in the queue, so the main thread can still run it.
  EXPECT_EQ(MainThreadQueue::Drain(), 1u);
  EXPECT_EQ(ran, 1);
}

using CompletionTest = MainThreadQueueTest;

TEST_F(CompletionTest, CompletedOnWorkerContinuesOnMainAtDrain) {
  Completion<std::string> c;
  std::string got;
  std::thread::id ranOn;
  c.Then([&](const Completion<std::string>& r) {
    got = r.Value();
    ranOn = std::this_thread::get_id();
  });
  // The worker completes its own copy, yet c sees the result: copies of a Completion share one
  // state. The lambda is mutable because a captured copy is otherwise const.
  std::thread worker([c]() mutable { EXPECT_TRUE(c.TrySetResult("user-1")); });
  worker.join();
  EXPECT_TRUE(c.IsCompleted());
  // Completion is visible at once, but the continuation is still waiting in the queue.
  EXPECT_TRUE(got.empty());
  MainThreadQueue::Drain();
  EXPECT_EQ(got, "user-1");
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(CompletionTest, ThenAfterCompletionRunsAtOnceOnMainAndIsPostedFromWorkers) {
  auto c = Completion<int>::FromResult(5);
  int now = 0;
  // Already completed and on the main thread, so the continuation runs inside Then and needs no
  // Drain.
  c.Then([&](const Completion<int>& r) { now = r.Value(); });
  EXPECT_EQ(now, 5);

  int later = 0;
  // The same call from a worker is queued instead, so later stays 0 until the main thread drains.
  std::thread worker([&] { c.Then([&](const Completion<int>& r) { later = r.Value(); }); });
  worker.join();
  EXPECT_EQ(later, 0);
  MainThreadQueue::Drain();
  EXPECT_EQ(later, 5);
}

TEST_F(CompletionTest, OnlyTheFirstCompletionCounts) {
  Completion<int> c;
  int calls = 0;
  c.Then([&](const Completion<int>&) { ++calls; });
  EXPECT_TRUE(c.TrySetResult(1));
  EXPECT_FALSE(c.TrySetResult(2));
  EXPECT_FALSE(c.TrySetError("late"));
  MainThreadQueue::Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(c.Succeeded());
  EXPECT_EQ(c.Value(), 1);
  // The refused late error leaves no text behind on the successful result.
  EXPECT_EQ(c.Error(), "");
}

TEST_F(CompletionTest, ErrorsCarryTextAndHaveNoValue) {
  Completion<int> c;
  EXPECT_FALSE(c.IsCompleted());
  // Value throws while the result is pending as well as after a failure, so callers must check
  // first.
  EXPECT_THROW(c.Value(), std::logic_error);
  c.TrySetError("network down");
  EXPECT_TRUE(c.Failed());
  EXPECT_FALSE(c.Succeeded());
  EXPECT_EQ(c.Error(), "network down");
  EXPECT_THROW(c.Value(), std::logic_error);

  Completion<void> v;
  // Differs from both possible outcomes, so "ok" proves that the continuation ran.
  std::string seen = "unset";
  v.Then([&](const Completion<void>& r) { seen = r.Failed() ? r.Error() : "ok"; });
  v.TrySetResult();
  MainThreadQueue::Drain();
  EXPECT_EQ(seen, "ok");
  EXPECT_EQ(Completion<void>::FromError("bad").Error(), "bad");
}

TEST_F(CompletionTest, ThrowingContinuationIsLogged) {
  LogCapture log;
  auto c = Completion<int>::FromResult(1);
  // This one throws inside Then itself; the pending one below throws inside Drain. Neither
  // exception reaches the caller, and both end up in the log.
  c.Then([](const Completion<int>&) { throw std::runtime_error("continuation broke"); });
  EXPECT_TRUE(log.Contains(LogLevel::Error, "continuation broke"));

  Completion<int> pending;
  pending.Then([](const Completion<int>&) { throw std::runtime_error("queued broke"); });
  pending.TrySetResult(2);
  MainThreadQueue::Drain();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "queued broke"));
}

}  // namespace
}  // namespace eng
