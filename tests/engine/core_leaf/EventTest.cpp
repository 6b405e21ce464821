/*
 * Exercises an event that calls its handlers in the order they were added, and above all what
 * happens when handlers change the list while it is being raised. A subscription can be removed by
 * the token from adding it, by its owner and method, or together with everything of one owner.
 * Removals take effect at once even within a running raise, while additions wait for the next one.
 * The last tests cover handlers that throw and arguments passed by reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// The sign of a recorded value tells which method ran: positive for OnValue, negative for OnOther.
struct Listener {
  std::vector<int> seen;
  void OnValue(int v) { seen.push_back(v); }
  void OnOther(int v) { seen.push_back(-v); }
};

struct DerivedListener : Listener {};

TEST(Event, RaisesInSubscriptionOrderWithArguments) {
  Event<int, const std::string&> e;
  std::vector<std::string> calls;
  e.Add([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  e.Add([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  EXPECT_TRUE(e.HasSubscribers());
  EXPECT_EQ(e.SubscriberCount(), 2u);
  e.Raise(7, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(Event, TokensRemoveExactlyTheirSubscription) {
  Event<> e;
  int a = 0;
  int b = 0;
  const EventToken ta = e.Add([&] { ++a; });
  const EventToken tb = e.Add([&] { ++b; });
  EXPECT_TRUE(ta.IsValid());
  EXPECT_NE(ta, tb);
  EXPECT_TRUE(e.Remove(ta));
  EXPECT_FALSE(e.Remove(ta));
  // A default token names no subscription, so removing it fails and leaves the other handler in
  // place.
  EXPECT_FALSE(e.Remove(EventToken{}));
  e.Raise();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST(Event, HandlerRemovingALaterHandlerSkipsIt) {
  Event<> e;
  std::vector<char> calls;
  // Declared ahead of the handler that captures it by reference, since the token gets its value
  // only after that handler is added.
  EventToken later;
  e.Add([&] {
    calls.push_back('a');
    e.Remove(later);
  });
  later = e.Add([&] { calls.push_back('b'); });
  e.Add([&] { calls.push_back('c'); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
}

TEST(Event, HandlerRemovingItselfOrAnEarlierOneFinishesTheRaise) {
  Event<> e;
  std::vector<char> calls;
  EventToken first;
  EventToken self;
  first = e.Add([&] { calls.push_back('a'); });
  self = e.Add([&] {
    calls.push_back('b');
    // The handler goes on using its captures after removing itself, so its closure has to stay
    // alive until the call returns. Dropping the earlier entry must not shift the raise past 'c'
    // either: the first raise gives a, b, c and the second only c.
    e.Remove(self);
    e.Remove(first);
  });
  e.Add([&] { calls.push_back('c'); });
  e.Raise();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'c', 'c'}));
}

TEST(Event, HandlerAddedDuringRaiseWaitsForTheNextRaise) {
  Event<> e;
  int added = 0;
  bool once = false;
  e.Add([&] {
    if (!once) {
      once = true;
      e.Add([&] { ++added; });
    }
  });
  e.Raise();
  EXPECT_EQ(added, 0);
  // The new handler already counts as a subscriber although the raise that added it did not call
  // it.
  EXPECT_EQ(e.SubscriberCount(), 2u);
  e.Raise();
  EXPECT_EQ(added, 1);
}

TEST(Event, NestedRaiseSeesTheCurrentList) {
  Event<int> e;
  std::vector<int> calls;
  EventToken second;
  e.Add([&](int depth) {
    calls.push_back(depth * 10 + 1);
    if (depth == 0) {
      e.Remove(second);
      e.Raise(1);
    }
  });
  second = e.Add([&](int depth) { calls.push_back(depth * 10 + 2); });
  e.Raise(0);
  // The outer call records 1 and removes the second handler, then the inner raise records 11.
  // Neither raise may reach the removed handler, so 2 and 12 are absent.
  EXPECT_EQ(calls, (std::vector<int>{1, 11}));
}

TEST(Event, ClearOrDestroyDuringRaiseStopsTheRest) {
  Event<> e;
  int later = 0;
  e.Add([&] { e.Clear(); });
  e.Add([&] { ++later; });
  e.Raise();
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(e.HasSubscribers());

  auto owned = std::make_unique<Event<>>();
  // The handler destroys the event that is calling it, so after it returns the raise must not
  // touch the event's own members.
  owned->Add([&] { owned.reset(); });
  owned->Add([&] { ++later; });
  owned->Raise();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(later, 0);
}

TEST(Event, OwnerAndMethodKeyKeepsCopiesAndRemovesOne) {
  Event<int> e;
  Listener l;
  e.Add(&l, &Listener::OnValue);
  e.Add(&l, &Listener::OnValue);
  e.Raise(1);
  EXPECT_EQ(l.seen, (std::vector<int>{1, 1}));

  // Equal subscriptions are kept as separate copies, and one removal takes away a single copy, so
  // the next raise calls the method once.
  EXPECT_TRUE(e.Remove(&l, &Listener::OnValue));
  l.seen.clear();
  e.Raise(2);
  EXPECT_EQ(l.seen, (std::vector<int>{2}));

  // The "remove, then add" idiom never doubles.
  for (int i = 0; i < 3; ++i) {
    e.Remove(&l, &Listener::OnValue);
    e.Add(&l, &Listener::OnValue);
  }
  EXPECT_EQ(e.SubscriberCount(), 1u);
  EXPECT_TRUE(e.Remove(&l, &Listener::OnValue));
  EXPECT_FALSE(e.Remove(&l, &Listener::OnValue));
}

TEST(Event, KeyDistinguishesOwnersAndMethods) {
  Event<int> e;
  Listener a;
  Listener b;
  e.Add(&a, &Listener::OnValue);
  e.Add(&a, &Listener::OnOther);
  e.Add(&b, &Listener::OnValue);
  // Owner and method must match together: b is subscribed and OnOther is subscribed, but not as a
  // pair.
  EXPECT_FALSE(e.Remove(&b, &Listener::OnOther));
  EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
  e.Raise(3);
  EXPECT_EQ(a.seen, (std::vector<int>{-3}));
  EXPECT_EQ(b.seen, (std::vector<int>{3}));
}

TEST(Event, RemoveAllTakesOwnerMethodsAndOwnedHandlers) {
  Event<int> e;
  DerivedListener d;
  Listener other;
  int ownedCalls = 0;
  int freeCalls = 0;
  e.Add(&d, &Listener::OnValue);  // base-class method through a derived owner
  // A lambda has no method to compare, so the owner passed with it is what lets RemoveAll find it.
  e.Add(&d, [&](int) { ++ownedCalls; });
  e.Add(&other, &Listener::OnValue);
  e.Add([&](int) { ++freeCalls; });
  e.Raise(1);
  EXPECT_EQ(d.seen, (std::vector<int>{1}));
  EXPECT_EQ(ownedCalls, 1);

  e.RemoveAll(&d);
  // The handlers of the other owner and of no owner remain.
  EXPECT_EQ(e.SubscriberCount(), 2u);
  e.Raise(2);
  EXPECT_EQ(d.seen, (std::vector<int>{1}));
  EXPECT_EQ(ownedCalls, 1);
  EXPECT_EQ(other.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(freeCalls, 2);
}

TEST(Event, ThrowingHandlerIsLoggedAndTheRaiseGoesOn) {
  // The capture has to exist before the raise to receive the errors logged during it.
  LogCapture log;
  Event<> e;
  int after = 0;
  e.Add([] { throw std::runtime_error("handler exploded"); });
  // An int is not derived from std::exception, so this needs a catch-all; it is still logged as
  // the second error.
  e.Add([] { throw 42; });
  e.Add([&] { ++after; });
  e.Raise();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "handler exploded"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(Event, ReferenceArgumentsReachEveryHandler) {
  Event<int&> e;
  e.Add([](int& v) { v += 1; });
  e.Add([](int& v) { v *= 10; });
  int value = 1;
  e.Raise(value);
  // Each handler works on the caller's variable in turn: (1 + 1) * 10 = 20. The reverse order
  // would give 11, and copies would leave 1.
  EXPECT_EQ(value, 20);
}

}  // namespace
}  // namespace eng
