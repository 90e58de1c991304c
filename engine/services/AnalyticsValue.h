#pragma once
// What an analytics event parameter can hold.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::int32_t, std::string, bool>;
/// Named parameters of one event, kept in the order the game added them.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

}  // namespace engine
