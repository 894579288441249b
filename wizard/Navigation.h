#pragma once
// Where Back and Next lead.
#include <cstdint>
#include <optional>

#include "wizard/Databases.h"

namespace wizard {

inline constexpr std::int16_t NavCancel = 1;
inline constexpr std::int16_t NavBack = 2;
inline constexpr std::int16_t NavNext = 3;
inline constexpr std::int16_t NavFinish = 4;

// The page that `button` (NavBack or NavNext) leads to from page `from` in `direction` (none when
// no direction option is selected); page 0 for every combination without a way of its own.
std::int16_t NavigationTarget(std::int16_t button, std::optional<Direction> direction, std::int16_t from);

// The step (0 to 4) that page `page` (0 to 6) belongs to.
std::int16_t StepOfPage(std::int16_t page);

}  // namespace wizard
