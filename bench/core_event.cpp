/*
 * Times raising an event and swapping its subscribers. Three benchmarks raise to lambdas, to
 * owner-and-method listeners and with a string passed by reference; the fourth removes and re-adds
 * one of 100 listeners. Subscribers are set up before the timed loop, so subscribing is part of
 * the measurement only in the fourth.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {

struct Listener {
  int total = 0;
  void OnValue(int v) { total += v; }
};

void BM_RaiseLambdas(benchmark::State& state) {
  eng::Event<int> e;
  int total = 0;
  for (int i = 0; i < state.range(0); ++i) e.Add([&total](int v) { total += v; });
  for (auto _ : state) {
    e.Raise(1);
    benchmark::DoNotOptimize(total);
  }
}
// The zero case gives the cost of raising with nobody subscribed, a floor to compare the other
// counts with.
BENCHMARK(BM_RaiseLambdas)->Arg(0)->Arg(1)->Arg(10)->Arg(100);

void BM_RaiseOwnerMethods(benchmark::State& state) {
  eng::Event<int> e;
  std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
  // The event is given the addresses of vector elements, so the vector gets its full size first;
  // growing it later could move them.
  for (auto& l : listeners) e.Add(&l, &Listener::OnValue);
  for (auto _ : state) {
    e.Raise(1);
    benchmark::DoNotOptimize(listeners.data());
  }
}
BENCHMARK(BM_RaiseOwnerMethods)->Arg(100);

void BM_RaiseStringArgument(benchmark::State& state) {
  eng::Event<const std::string&> e;
  std::size_t total = 0;
  for (int i = 0; i < 100; ++i) e.Add([&total](const std::string& s) { total += s.size(); });
  const std::string text = "OnResourceChanged";
  for (auto _ : state) {
    e.Raise(text);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_RaiseStringArgument);

// The "remove, then add" idiom that many views run on refresh.
void BM_RemoveThenAdd(benchmark::State& state) {
  eng::Event<int> e;
  std::vector<Listener> listeners(100);
  for (auto& l : listeners) e.Add(&l, &Listener::OnValue);
  std::size_t i = 0;
  for (auto _ : state) {
    // Walks the listeners in turn, going back to 0 after 99. Each removal is paired with an add of
    // the same owner and method, which keeps the subscriber count steady.
    Listener* l = &listeners[i++ % listeners.size()];
    e.Remove(l, &Listener::OnValue);
    e.Add(l, &Listener::OnValue);
  }
}
BENCHMARK(BM_RemoveThenAdd);

}  // namespace
