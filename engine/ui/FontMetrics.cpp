/*
 * Keeps one process-wide metrics slot and a counter raised on each install; while the slot is
 * empty, Current falls back to a static fixed metric.
 */
#include "engine/ui/FontMetrics.h"

#include "engine/ui/FixedFontMetrics.h"

namespace eng {

namespace {

std::shared_ptr<const FontMetrics>& CurrentSlot() {
  static std::shared_ptr<const FontMetrics> slot;
  return slot;
}

unsigned& GenerationSlot() {
  static unsigned generation = 0;
  return generation;
}

}  // namespace

// The reference carries no ownership, so don't hold it across SetCurrent.
const FontMetrics& FontMetrics::Current() {
  static const FixedFontMetrics fixed;
  const auto& slot = CurrentSlot();
  return slot ? *slot : fixed;
}

void FontMetrics::SetCurrent(std::shared_ptr<const FontMetrics> metrics) {
  CurrentSlot() = std::move(metrics);
  ++GenerationSlot();
}

unsigned FontMetrics::Generation() { return GenerationSlot(); }

}  // namespace eng
