#pragma once
// Primitives a vibration composition is made of, with the values of Android's constants of the
// same names.

#include <cstdint>
#include <string_view>

namespace Orbin::Vibrator {

enum class CompositionPrimitiveId : std::int32_t {
    PRIMITIVE_CLICK = 1,
    PRIMITIVE_QUICK_RISE = 4,
    PRIMITIVE_SLOW_RISE = 5,
    PRIMITIVE_QUICK_FALL = 6,
    PRIMITIVE_TICK = 7,
};

/// The primitive's name ("PRIMITIVE_CLICK"); empty for a value that names none.
constexpr std::string_view name(CompositionPrimitiveId primitive) {
    switch (primitive) {
        case CompositionPrimitiveId::PRIMITIVE_CLICK: return "PRIMITIVE_CLICK";
        case CompositionPrimitiveId::PRIMITIVE_QUICK_RISE: return "PRIMITIVE_QUICK_RISE";
        case CompositionPrimitiveId::PRIMITIVE_SLOW_RISE: return "PRIMITIVE_SLOW_RISE";
        case CompositionPrimitiveId::PRIMITIVE_QUICK_FALL: return "PRIMITIVE_QUICK_FALL";
        case CompositionPrimitiveId::PRIMITIVE_TICK: return "PRIMITIVE_TICK";
    }
    return {};
}

}  // namespace Orbin::Vibrator
