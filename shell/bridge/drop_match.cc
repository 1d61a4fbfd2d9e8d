/*
 * Skips drops dated after now or older than kDropLifetime, those of another size or base name, and
 * those whose time is beyond the tolerance; the latest remaining drop wins.
 */
#include "bridge/drop_match.h"

#include <cmath>

#include "common/paths.h"

namespace hshield::bridge {

std::optional<std::string> matchDrop(std::span<const RecordedDrop> drops, const DropQuery& query,
                                     Clock::time_point now) {
  const RecordedDrop* best = nullptr;
  for (const RecordedDrop& drop : drops) {
    if (drop.at > now || now - drop.at > kDropLifetime) continue;
    if (drop.size != query.size || baseName(drop.path) != query.name) continue;
    // The negation also rejects a NaN difference.
    if (!(std::fabs(drop.modifiedMs - query.modifiedMs) <= kModifiedToleranceMs)) continue;
    // With >=, the later drop in the span wins a tie on time.
    if (best == nullptr || drop.at >= best->at) best = &drop;
  }
  if (best == nullptr) return std::nullopt;
  return best->path;
}

}  // namespace hshield::bridge
