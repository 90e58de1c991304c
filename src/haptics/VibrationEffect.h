#pragma once
// Predefined vibration effects, with the values of Android's constants of the same names.

#include <cstdint>
#include <string_view>

namespace Orbin::Vibrator {

enum class VibrationEffect : std::int32_t {
    EFFECT_CLICK = 0,
    EFFECT_DOUBLE_CLICK = 1,
    EFFECT_TICK = 2,
    EFFECT_HEAVY_CLICK = 5,
};

/// The effect's name ("EFFECT_CLICK"); empty for a value that names none.
constexpr std::string_view name(VibrationEffect effect) {
    switch (effect) {
        case VibrationEffect::EFFECT_CLICK: return "EFFECT_CLICK";
        case VibrationEffect::EFFECT_DOUBLE_CLICK: return "EFFECT_DOUBLE_CLICK";
        case VibrationEffect::EFFECT_TICK: return "EFFECT_TICK";
        case VibrationEffect::EFFECT_HEAVY_CLICK: return "EFFECT_HEAVY_CLICK";
    }
    return {};
}

}  // namespace Orbin::Vibrator
