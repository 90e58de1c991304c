/*
 * Runs a test screen for the vibrator. At start it writes a report on the device and on what the
 * vibrator says it supports, then connects a text field and two buttons. Ending an edit stores the
 * parsed timings with a count of bad pieces, and the play button starts a waveform only when that
 * count is zero and timings exist. A flag remembers whether the last waveform started was a
 * repeating one, so that destruction knows whether something must be stopped.
 */
#include "src/haptics/VibratorController.h"

#include <array>
#include <utility>

#include "engine/core/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/java/JavaError.h"
#include "src/haptics/CompositionPrimitiveId.h"
#include "src/haptics/VibrationEffect.h"
#include "src/haptics/VibrationTimings.h"

namespace Orbin::Vibrator {

namespace {

using engine::text::boolName;
using engine::text::format;

// The order matters: answers are matched by position, not by the constant's value.
// EFFECT_HEAVY_CLICK has the value 5 but takes the answer at index 3.
constexpr std::array<VibrationEffect, 4> kEffects{VibrationEffect::EFFECT_CLICK, VibrationEffect::EFFECT_DOUBLE_CLICK,
                                                  VibrationEffect::EFFECT_TICK, VibrationEffect::EFFECT_HEAVY_CLICK};
// Matched by position too: PRIMITIVE_QUICK_RISE has the value 4 but takes the answer at index 1.
// An entry inserted out of step with the Java side would shift the answers after it.
constexpr std::array<CompositionPrimitiveId, 5> kPrimitives{
    CompositionPrimitiveId::PRIMITIVE_CLICK, CompositionPrimitiveId::PRIMITIVE_QUICK_RISE,
    CompositionPrimitiveId::PRIMITIVE_SLOW_RISE, CompositionPrimitiveId::PRIMITIVE_QUICK_FALL,
    CompositionPrimitiveId::PRIMITIVE_TICK};

// The line break comes first, so each entry starts its own line under the heading.
constexpr const char* kSupportLine = "\n\t {0} \t| {1}";

/// The answer's name, or its number when it names none.
std::string supportText(VibrationEffectSupport support) {
    // For example, an answer of 7 matches no case in name(), so the report shows "7".
    const std::string_view named = name(support);
    return named.empty() ? std::to_string(static_cast<std::int32_t>(support)) : std::string(named);
}

}  // namespace

void VibratorController::started() {
    std::string report;
    try {
        // The report is filled through a reference and not returned, because a returned string
        // would be lost when a Java call throws halfway.
        WriteReport(report);
    } catch (const engine::JavaError& error) {
        // The lines before the failing call are still shown, and the controls still answer.
        engine::log::error(displayName() + ": field \"vibrator\": the report stopped at a failed Java call: " +
                           error.what());
    }
    if (engine::Text* shown = console.get()) {
        // Replaces whatever the console showed; later messages are appended to it.
        shown->setText(report);
    } else {
        engine::log::error(displayName() + ": field \"console\" is missing; the report is not shown");
    }
    if (engine::InputField* field = timingsField.get()) {
        field->onEndEdit.subscribe(this, &VibratorController::TimingsFieldEndEditHandler);
    } else {
        engine::log::error(displayName() + ": field \"timingsField\" is missing; timings cannot be typed");
    }
    if (engine::Button* button = play.get()) {
        button->onClick.subscribe(this, &VibratorController::TestWaveForm);
    } else {
        engine::log::error(displayName() + ": field \"play\" is missing; the waveform cannot be played");
    }
    if (engine::Button* button = cancel.get()) {
        button->onClick.subscribe(this, &VibratorController::CancelClickHandler);
    } else {
        engine::log::error(displayName() + ": field \"cancel\" is missing; vibrating cannot be stopped");
    }
}

void VibratorController::WriteReport(std::string& out) {
    const engine::DeviceInfo& device = engine::DeviceInfo::current();
    out += format("[DEVICE] Type: {0}", {std::string(engine::deviceTypeName(device.type))});
    out += "\n[DEVICE] Model: " + device.model;
    out += "\n[DEVICE] Name: " + device.name;
    Vibrator* bridge = vibrator.get();
    if (!bridge) {
        engine::log::error(displayName() + ": field \"vibrator\" is missing; the report has no vibrator lines");
        // The device lines are already in the text, so the caller still shows them.
        return;
    }
    // Each answer is fetched before its line is appended, so a call that throws adds no partial
    // line.
    out += format("\n[Vibrator] HasVibrator: {0}", {boolName(bridge->HasVibrator())});
    out += format("\n[Vibrator] HasAmplitudeControl: {0}", {boolName(bridge->HasAmplitudeControl())});
    out += format("\n[Vibrator] IsVibrationEffectsSupported: {0}", {boolName(bridge->IsVibrationEffectsSupported())});
    out += format("\n[Vibrator] IsPredefinedEffectsSupported: {0}", {boolName(bridge->IsPredefinedEffectsSupported())});
    out += format("\n[Vibrator] IsCompositionsSupported: {0}", {boolName(bridge->IsCompositionsSupported())});

    out += "\n[Vibrator] Effects support:";
    if (const auto effects = bridge->EffectSupported()) {
        // The controller promises one answer per effect; a shorter answer reads as unknown.
        if (effects->size() < kEffects.size())
            engine::log::warning(displayName() + ": field \"vibrator\": EffectSupported gave " +
                                 std::to_string(effects->size()) + " answers for " + std::to_string(kEffects.size()) +
                                 " effects; the missing ones show as unknown");
        // Runs over the known effects, not over the answers, so surplus answers are ignored. With
        // two answers, the effects at indexes 2 and 3 show as unknown.
        for (std::size_t i = 0; i < kEffects.size(); ++i) {
            const VibrationEffectSupport support =
                i < effects->size() ? (*effects)[i] : VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_UNKNOWN;
            out += format(kSupportLine, {std::string(name(kEffects[i])), supportText(support)});
        }
    } else {
        out += "\n\tNONE";
    }

    out += "\n[Vibrator] Primitives support:";
    if (const auto primitives = bridge->PrimitivesSupported()) {
        // A shorter answer than promised: the missing primitives count as not supported.
        if (primitives->size() < kPrimitives.size())
            engine::log::warning(displayName() + ": field \"vibrator\": PrimitivesSupported gave " +
                                 std::to_string(primitives->size()) + " answers for " +
                                 std::to_string(kPrimitives.size()) + " primitives; the missing ones show as False");
        for (std::size_t i = 0; i < kPrimitives.size(); ++i) {
            // The index is tested first, so a short list is never read past its end.
            const bool supported = i < primitives->size() && (*primitives)[i];
            out += format(kSupportLine, {std::string(name(kPrimitives[i])), boolName(supported)});
        }
    } else {
        out += "\n\tNONE";
    }
}

void VibratorController::TimingsFieldEndEditHandler(const std::string& text) {
    VibrationTimings parsed = parseVibrationTimings(text);
    // Stored even when some pieces are bad: "1,x,3" leaves 1, 0, 3 with a count of 1. The count is
    // what keeps such a list from playing, until another edit replaces both.
    timings = std::move(parsed.timings);
    parseErrors = static_cast<std::int32_t>(parsed.badPieces.size());
    std::string errors;
    for (const std::string& piece : parsed.badPieces) errors += "\n[ERROR] Can't parse " + piece;
    if (!errors.empty()) AppendToConsole(errors);
}

void VibratorController::TestWaveForm() {
    // Tested before the timings, since an edit with bad pieces fills those in as well.
    if (parseErrors >= 1) {
        AppendToConsole(format("\n[ERROR] Can't play having {0} parse errors", {std::to_string(parseErrors)}));
        return;
    }
    if (!timings) {
        // Java would be handed a null array; the phone's vibrator service throws on it.
        engine::log::warning(displayName() + ": no timings typed yet; nothing plays");
        return;
    }
    Vibrator* bridge = vibrator.get();
    if (!bridge) {
        engine::log::error(displayName() + ": field \"vibrator\" is missing; nothing plays");
        return;
    }
    const engine::Toggle* repeats = repeat.get();
    if (!repeats) {
        engine::log::error(displayName() + ": field \"repeat\" is missing; nothing plays");
        return;
    }
    const std::int32_t from = repeats->isOn ? 0 : -1;
    bridge->VibrateWaveform(*timings, from);
    // Set after the call returns, so a call that throws leaves the flag as it was. A play without
    // repeat clears it.
    repeating_ = from == 0;
}

void VibratorController::CancelClickHandler() {
    Vibrator* bridge = vibrator.get();
    if (!bridge) {
        engine::log::error(displayName() + ": field \"vibrator\" is missing; nothing to cancel");
        return;
    }
    bridge->Cancel();
    // Cleared only once Cancel has returned; if it throws, the flag stays set and destroying()
    // tries again.
    repeating_ = false;
}

// Adds no separator of its own, so callers begin their text with a line break. Without a console
// the text goes to the log instead.
void VibratorController::AppendToConsole(const std::string& lines) {
    if (engine::Text* shown = console.get()) {
        shown->setText(shown->getText() + lines);
    } else {
        engine::log::error(displayName() + ": field \"console\" is missing; not shown:" + lines);
    }
}

// Takes back the subscriptions made in started(), so that the field and buttons do not call a
// component that is gone.
void VibratorController::destroying() {
    if (engine::InputField* field = timingsField.get())
        field->onEndEdit.unsubscribe(this, &VibratorController::TimingsFieldEndEditHandler);
    if (engine::Button* button = play.get()) button->onClick.unsubscribe(this, &VibratorController::TestWaveForm);
    if (engine::Button* button = cancel.get())
        button->onClick.unsubscribe(this, &VibratorController::CancelClickHandler);
    // A waveform played once ends by itself; a repeating one would go on after the screen has
    // closed.
    if (!repeating_) return;
    if (Vibrator* bridge = vibrator.get()) {
        try {
            // A Java failure is caught here so that it does not escape into the teardown of the
            // component.
            bridge->Cancel();
        } catch (const engine::JavaError& error) {
            engine::log::error(displayName() + ": the repeating waveform could not be cancelled: " + error.what());
        }
    }
}

}  // namespace Orbin::Vibrator
