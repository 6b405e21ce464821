#include "engine/core/Random.h"

#include <cmath>
#include <utility>

#include "engine/core/Mathf.h"

namespace eng {

namespace {
constexpr uint64_t kValueSteps = Random::kRangeSteps;

uint64_t DeviceSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}
}  // namespace

Random::State& Random::Current() {
  static State state;
  return state;
}

std::mt19937_64& Random::Engine() {
  State& s = Current();
  if (!s.seeded) {
    s.engine.seed(DeviceSeed());
    s.seeded = true;
  }
  return s.engine;
}

bool Random::PopScripted(double& out) {
  State& s = Current();
  if (s.script.empty()) return false;
  out = s.script.front();
  s.script.pop_front();
  return true;
}

uint64_t Random::Below(uint64_t bound) {
  std::mt19937_64& engine = Engine();
  // Reject the top partial block so every residue is equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % bound + 1) % bound;
  uint64_t draw = engine();
  while (draw > limit) draw = engine();
  return draw % bound;
}

float Random::Value() {
  double scripted = 0.0;
  if (PopScripted(scripted)) return static_cast<float>(scripted);
  return static_cast<float>(static_cast<double>(Below(kValueSteps + 1)) /
                            static_cast<double>(kValueSteps));
}

float Random::Range(float a, float b) {
  double scripted = 0.0;
  if (PopScripted(scripted)) return static_cast<float>(scripted);
  return RangeAtStep(a, b, static_cast<uint32_t>(Below(kValueSteps + 1)));
}

float Random::RangeAtStep(float a, float b, uint32_t step) {
  if (step == 0) return a;
  if (step >= kValueSteps) return b;
  // In float, b - a and the sum each round, which can step one value past an end or never reach
  // one. Double carries 29 more bits, so the result is the float nearest the true point; the
  // clamp keeps it inside for any pair of ends.
  const double t = static_cast<double>(step) / static_cast<double>(kValueSteps);
  const double point =
      static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
  return Mathf::Clamp(static_cast<float>(point), std::fmin(a, b), std::fmax(a, b));
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  double scripted = 0.0;
  if (PopScripted(scripted)) return Mathf::SaturatingToInt(scripted);
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<int64_t>(Below(span)));
}

void Random::SetSeed(uint64_t seed) {
  State& s = Current();
  s.engine.seed(seed);
  s.seeded = true;
}

void Random::Reseed() { SetSeed(DeviceSeed()); }

void Random::Script(std::vector<double> values) {
  State& s = Current();
  for (double v : values) s.script.push_back(v);
}

std::size_t Random::ScriptedRemaining() { return Current().script.size(); }

void Random::ClearScript() { Current().script.clear(); }

Random::State Random::SaveState() { return Current(); }

void Random::RestoreState(State state) { Current() = std::move(state); }

RandomScope::RandomScope() : saved_(Random::SaveState()) {}

RandomScope::RandomScope(uint64_t seed) : saved_(Random::SaveState()) {
  Random::ClearScript();
  Random::SetSeed(seed);
}

RandomScope::~RandomScope() { Random::RestoreState(std::move(saved_)); }

}  // namespace eng
