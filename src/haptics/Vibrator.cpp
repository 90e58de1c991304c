#include "src/haptics/Vibrator.h"

#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"

namespace Orbin::Vibrator {

namespace {

using engine::JavaBridge;

// Formats a list for the debug lines: 0, 200 and 100 give "[0, 200, 100]", an empty list gives
// "[]".
template <class T>
std::string listed(const std::vector<T>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + std::to_string(items[i]);
    return out + "]";
}

}  // namespace

void Vibrator::created() {
    JavaBridge* bridge = JavaBridge::current();
    if (!bridge || !bridge->present()) {
        engine::log::info(displayName() + ": no Java side exists; a stand-in without a vibrator answers, "
                                          "logging each call at debug level");
        return;
    }
    try {
        const engine::JavaObject activity = bridge->currentActivity();
        vibrator = bridge->construct(controllerClass, {&activity});
        _hasVibrator = bridge->callBoolean(vibrator, "HasVibrator");
    } catch (const engine::JavaError& error) {
        // Without its controller every later call would fail; the stand-in keeps the game going.
        vibrator = {};
        _hasVibrator = false;
        engine::log::error(displayName() + ": field \"vibrator\": the Java controller could not be made, so the "
                                           "stand-in without a vibrator answers: " + error.what());
    }
}

// Once the controller is let go, javaSide() gives null, so a late call is only logged.
void Vibrator::destroying() { vibrator = {}; }

JavaBridge* Vibrator::javaSide() const {
    JavaBridge* bridge = JavaBridge::current();
    // The whole && chain is the condition of the ?: operator. The bridge is looked up on each call
    // and not stored, so no pointer to an earlier bridge is kept.
    return vibrator.present() && bridge && bridge->present() ? bridge : nullptr;
}

void Vibrator::standInCall(const std::string& call) const {
    engine::log::debug(displayName() + " (stand-in, no vibrator): " + call);
}

// The switch is read on each call, so a change shows at once, while the Java answer stays as it
// was at creation. The switch gates only this answer: the Vibrate methods below do not look at it,
// and GameVibrations tests it itself before calling them.
bool Vibrator::HasVibrator() const { return _hasVibrator && canVibrate; }

bool Vibrator::HasAmplitudeControl() {
    JavaBridge* bridge = javaSide();
    if (!bridge) {
        standInCall("HasAmplitudeControl()");
        return false;
    }
    // Asked of Java anew each time, like the other support queries below; no answer is cached.
    return bridge->callBoolean(vibrator, "HasAmplitudeControl");
}

bool Vibrator::IsVibrationEffectsSupported() {
    JavaBridge* bridge = javaSide();
    if (!bridge) {
        standInCall("IsVibrationEffectsSupported()");
        return false;
    }
    return bridge->callBoolean(vibrator, "IsVibrationEffectsSupported");
}

bool Vibrator::IsPredefinedEffectsSupported() {
    JavaBridge* bridge = javaSide();
    if (!bridge) {
        standInCall("IsPredefinedEffectsSupported()");
        return false;
    }
    return bridge->callBoolean(vibrator, "IsPredefinedEffectsSupported");
}

bool Vibrator::IsCompositionsSupported() {
    JavaBridge* bridge = javaSide();
    if (!bridge) {
        standInCall("IsCompositionsSupported()");
        return false;
    }
    return bridge->callBoolean(vibrator, "IsCompositionsSupported");
}

std::optional<std::vector<VibrationEffectSupport>> Vibrator::EffectSupported() {
    JavaBridge* bridge = javaSide();
    if (!bridge) {
        standInCall("EffectSupported()");
        return std::nullopt;
    }
    const std::optional<std::vector<std::int32_t>> answers = bridge->callIntArray(vibrator, "EffectSupported");
    // Null and empty stay distinct: a null array gives an absent result, an empty array gives an
    // empty list.
    if (!answers) return std::nullopt;
    std::vector<VibrationEffectSupport> support;
    // The cast does not check the number. The enum has a fixed 32-bit underlying type, so a number
    // without a name, such as 7, is kept intact and can still be printed.
    for (std::int32_t answer : *answers) support.push_back(static_cast<VibrationEffectSupport>(answer));
    return support;
}

std::optional<std::vector<bool>> Vibrator::PrimitivesSupported() {
    JavaBridge* bridge = javaSide();
    if (!bridge) {
        standInCall("PrimitivesSupported()");
        return std::nullopt;
    }
    return bridge->callBooleanArray(vibrator, "PrimitivesSupported");
}

void Vibrator::Vibrate(std::int64_t duration, std::int32_t amplitude) {
    JavaBridge* bridge = javaSide();
    // standInCall returns void, so returning its call both logs and leaves the method in one
    // statement.
    if (!bridge)
        return standInCall("Vibrate(" + std::to_string(duration) + ", " + std::to_string(amplitude) + ")");
    bridge->callVoid(vibrator, "Vibrate", {duration, amplitude});
}

void Vibrator::VibratePredefined(std::int32_t effectId) {
    JavaBridge* bridge = javaSide();
    if (!bridge) return standInCall("VibratePredefined(" + std::to_string(effectId) + ")");
    bridge->callVoid(vibrator, "VibratePredefined", {effectId});
}

void Vibrator::VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes,
                               std::int32_t repeat) {
    JavaBridge* bridge = javaSide();
    if (!bridge)
        return standInCall("VibrateWaveform(" + listed(timings) + ", " + listed(amplitudes) + ", " +
                           std::to_string(repeat) + ")");
    // Both overloads call the same Java method name; only the argument list tells them apart.
    bridge->callVoid(vibrator, "VibrateWaveform", {timings, amplitudes, repeat});
}

void Vibrator::VibrateWaveform(const std::vector<std::int64_t>& timings, std::int32_t repeat) {
    JavaBridge* bridge = javaSide();
    if (!bridge)
        return standInCall("VibrateWaveform(" + listed(timings) + ", " + std::to_string(repeat) + ")");
    bridge->callVoid(vibrator, "VibrateWaveform", {timings, repeat});
}

// The ids are plain numbers and are not compared with CompositionPrimitiveId, so judging an
// unknown one is left to Java.
void Vibrator::VibrateComposition(const std::vector<std::int32_t>& primitiveIds) {
    JavaBridge* bridge = javaSide();
    if (!bridge) return standInCall("VibrateComposition(" + listed(primitiveIds) + ")");
    bridge->callVoid(vibrator, "VibrateComposition", {primitiveIds});
}

void Vibrator::Cancel() {
    JavaBridge* bridge = javaSide();
    if (!bridge) return standInCall("Cancel()");
    bridge->callVoid(vibrator, "Cancel");
}

}  // namespace Orbin::Vibrator
