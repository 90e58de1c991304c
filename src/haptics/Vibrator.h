#pragma once
// The phone's vibrator, reached through the app's Java controller
// "com.example.vibratecontroller.VibrateController" over the engine's Java bridge. Each operation
// is one call of the Java method of the same name with the arguments passed through unchanged;
// the component adds only the answer to HasVibrator, asked once at creation, and the class-level
// switch canVibrate.
//
// Where no Java side exists (no current bridge, or no JVM behind it) the component is a stand-in:
// it has no vibrator, answers false or absent, and logs each call once at debug level, so the
// game runs the same everywhere. A controller that cannot be made (a missing class, a Java
// exception in its constructor) is logged as an error and leaves the stand-in too. Failures of
// later calls throw engine::JavaError with the Java text, for the caller's hook to log.
//
// Lifetime: the controller is made at creation and released at destruction. Main thread only;
// calls are synchronous.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaObject.h"
#include "engine/scene/Component.h"
#include "src/haptics/VibrationEffectSupport.h"

namespace engine {
class JavaBridge;
}

namespace Orbin::Vibrator {

class Vibrator : public engine::Component {
public:
    /// The Java class of the controller.
    static constexpr const char* controllerClass = "com.example.vibratecontroller.VibrateController";

    /// A switch that HasVibrator also requires; the app turns it off for --no-vibration, and the
    /// game's own vibrations (GameVibrations) stay silent while it is off.
    static inline bool canVibrate = true;

    /// The controller's answer at creation, and canVibrate.
    bool HasVibrator() const;
    bool HasAmplitudeControl();
    bool IsVibrationEffectsSupported();
    bool IsPredefinedEffectsSupported();
    bool IsCompositionsSupported();
    /// Per predefined effect, in the order of VibrationEffect; absent when Java answers null.
    std::optional<std::vector<VibrationEffectSupport>> EffectSupported();
    /// Per primitive, in the order of CompositionPrimitiveId; absent when Java answers null.
    std::optional<std::vector<bool>> PrimitivesSupported();
    /// Vibrates for `duration` milliseconds at `amplitude` (1..255, or -1 for the default).
    void Vibrate(std::int64_t duration, std::int32_t amplitude);
    void VibratePredefined(std::int32_t effectId);
    /// Off and on `timings` (ms) at `amplitudes`; `repeat` -1 plays once, 0 repeats from the
    /// first timing.
    void VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes,
                         std::int32_t repeat);
    void VibrateWaveform(const std::vector<std::int64_t>& timings, std::int32_t repeat);
    /// The primitives as one int array argument, even when empty.
    void VibrateComposition(const std::vector<std::int32_t>& primitiveIds);
    void Cancel();

    /// True when no Java controller stands behind this component.
    bool isStandIn() const { return !vibrator.present(); }
    /// The Java controller object; empty for the stand-in.
    const engine::JavaObject& controller() const { return vibrator; }

protected:
    void created() override;
    void destroying() override;

private:
    /// The bridge to call the controller through; null for the stand-in (no controller, or the
    /// app's bridge gone).
    engine::JavaBridge* javaSide() const;
    /// The stand-in's answer to `call`: one debug line.
    void standInCall(const std::string& call) const;

    engine::JavaObject vibrator;  ///< the Java controller; empty for the stand-in
    bool _hasVibrator = false;    ///< the controller's HasVibrator at creation
};

}  // namespace Orbin::Vibrator
