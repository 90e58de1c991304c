#pragma once
// The device's answer for one predefined effect, with the values of Android's constants of the
// same names.

#include <cstdint>
#include <string_view>

namespace Orbin::Vibrator {

enum class VibrationEffectSupport : std::int32_t {
    VIBRATION_EFFECT_SUPPORT_UNKNOWN = 0,
    VIBRATION_EFFECT_SUPPORT_YES = 1,
    VIBRATION_EFFECT_SUPPORT_NO = 2,
};

/// The answer's name ("VIBRATION_EFFECT_SUPPORT_YES"); empty for a value that names none (Java
/// may answer any int).
constexpr std::string_view name(VibrationEffectSupport support) {
    switch (support) {
        case VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_UNKNOWN: return "VIBRATION_EFFECT_SUPPORT_UNKNOWN";
        case VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_YES: return "VIBRATION_EFFECT_SUPPORT_YES";
        case VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_NO: return "VIBRATION_EFFECT_SUPPORT_NO";
    }
    return {};
}

}  // namespace Orbin::Vibrator
