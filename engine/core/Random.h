#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace eng {

// The one random source of the game: every draw goes through it. Unseeded (random device) in the
// game, seeded or scripted in tests. Not thread-safe by design: draw on the main thread only.
class Random {
 public:
  // Uniform in [0, 1] with both 0 and 1 possible (an integer in [0, 2^24] divided by 2^24).
  static float Value();
  // a + (b - a) * Value(): both ends possible and nothing outside them; a > b is allowed.
  static float Range(float a, float b);
  // What Range(a, b) gives when the generator draws `step` of kRangeSteps (0 gives a exactly,
  // kRangeSteps gives b exactly). Public so the mapping can be checked over every step.
  static constexpr uint32_t kRangeSteps = uint32_t{1} << 24;
  static float RangeAtStep(float a, float b, uint32_t step);
  // Uniform in [min, maxExclusive); returns min (without drawing) when maxExclusive <= min.
  static int Range(int min, int maxExclusive);

  static void SetSeed(uint64_t seed);
  // Back to an unpredictable state seeded from the random device.
  static void Reseed();

  // Queues exact results for tests: each draw pops the next value and returns it as its result
  // (int draws convert it to int, truncating and saturating), then falls back to the generator
  // when the queue is empty. Appends to any values still queued.
  static void Script(std::vector<double> values);
  static std::size_t ScriptedRemaining();
  static void ClearScript();

  // Whole state (generator and script), for RandomScope.
  struct State {
    std::mt19937_64 engine;
    bool seeded = false;
    std::deque<double> script;
  };
  static State SaveState();
  static void RestoreState(State state);

 private:
  static State& Current();
  static std::mt19937_64& Engine();
  static bool PopScripted(double& out);
  // Uniform in [0, bound) without modulo bias; bound > 0.
  static uint64_t Below(uint64_t bound);
};

// Saves the random state on construction and restores it on destruction (tests). The seeding
// constructor also seeds and clears the script for the scope.
class RandomScope {
 public:
  RandomScope();
  explicit RandomScope(uint64_t seed);
  ~RandomScope();
  RandomScope(const RandomScope&) = delete;
  RandomScope& operator=(const RandomScope&) = delete;

 private:
  Random::State saved_;
};

}  // namespace eng
