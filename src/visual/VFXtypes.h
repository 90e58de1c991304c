#pragma once
// The kinds of pooled particle effects, named in content and in the log by their names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/FieldCodec.h"

namespace Orbin::Visual::VFXtypes {

enum class VFXTypes : std::int32_t { hair = 0, spray = 1, plusOne = 2, coinShower = 3, flyingCoins = 4 };

/// "hair", "spray", ...; the number for a value outside the list.
std::string name(VFXTypes type);

}  // namespace Orbin::Visual::VFXtypes

namespace engine {

template <>
struct EnumNames<Orbin::Visual::VFXtypes::VFXTypes> {
    using T = Orbin::Visual::VFXtypes::VFXTypes;
    static constexpr std::array<std::pair<T, std::string_view>, 5> entries{{{T::hair, "hair"},
                                                                            {T::spray, "spray"},
                                                                            {T::plusOne, "plusOne"},
                                                                            {T::coinShower, "coinShower"},
                                                                            {T::flyingCoins, "flyingCoins"}}};
};

}  // namespace engine
