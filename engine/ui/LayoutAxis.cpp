/*
 * Turns the children's size wishes into container totals, and a container's actual size back into
 * one slot per child. DistributeAlong takes its totals from TotalAlong, so the space handed out
 * follows the same sums that a container reports. Nothing is kept between calls; slots go to
 * `out`, which is resized to match the children.
 */
#include "engine/ui/LayoutAxis.h"

#include <algorithm>

namespace eng {

LayoutSizes LayoutAxis::TotalAlong(const std::vector<LayoutSizes>& children, float padding,
                                   float spacing) {
  LayoutSizes total{padding, padding, 0};
  for (const auto& c : children) {
    total.min += c.min;
    total.preferred += c.preferred;
    total.flexible += c.flexible;
  }
  // There is one gap fewer than children; the test also keeps the unsigned size() - 1 from
  // wrapping on an empty list.
  if (children.size() > 1) {
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    total.min += gaps;
    total.preferred += gaps;
  }
  // Keeps preferred at or above min, so the divisor of the shrink factor in DistributeAlong cannot
  // be negative.
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

LayoutSizes LayoutAxis::TotalAcross(const std::vector<LayoutSizes>& children, float padding) {
  LayoutSizes total{padding, padding, 0};
  for (const auto& c : children) {
    total.min = std::max(total.min, c.min + padding);
    total.preferred = std::max(total.preferred, c.preferred + padding);
    total.flexible = std::max(total.flexible, c.flexible);
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

void LayoutAxis::DistributeAlong(const std::vector<LayoutSizes>& children, float size,
                                 float padStart, float padEnd, float spacing, float alignment,
                                 std::vector<LayoutSlot>& out) {
  out.resize(children.size());
  const LayoutSizes total = TotalAlong(children, padStart + padEnd, spacing);
  float pos = padStart;
  float flexMultiplier = 0;
  const float surplus = size - total.preferred;
  if (surplus > 0) {
    if (total.flexible == 0) {
      pos = padStart + surplus * alignment;
    } else {
      // Surplus is shared by weight: 100 spare over flexible values 1 and 3 gives a multiplier of
      // 25, so 25 and 75 extra.
      flexMultiplier = surplus / total.flexible;
    }
  }
  float lerp = 0;
  if (total.min != total.preferred) {
    // Totals of min 100 and preferred 200 in a size of 150 give 0.5, halfway for each child. Below
    // the minimum total it stays 0, so children keep their minimum and run past the end.
    lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& c = children[i];
    const float childSize = c.min + (c.preferred - c.min) * lerp + c.flexible * flexMultiplier;
    out[i] = {pos, childSize};
    pos += childSize + spacing;
  }
}

void LayoutAxis::DistributeAcross(const std::vector<LayoutSizes>& children, float size,
                                  float padStart, float padEnd, float alignment,
                                  std::vector<LayoutSlot>& out) {
  out.resize(children.size());
  const float inner = size - padStart - padEnd;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& c = children[i];
    // The bound is never below c.min, as std::clamp requires. With inner 80, min 20 and preferred
    // 50, a child gets 50, or 80 when flexible.
    const float upper = c.flexible > 0 ? std::max(size, c.min) : std::max(c.preferred, c.min);
    const float childSize = std::clamp(inner, c.min, upper);
    // A child larger than the inner area makes the leftover negative: inner 80, size 100 and
    // alignment 0.5 start it 10 before the padding edge.
    out[i] = {padStart + (inner - childSize) * alignment, childSize};
  }
}

}  // namespace eng
