package com.example.vibratecontroller;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Desktop test double of the game's vibrator controller: the same constructor and methods as the
 * Android class, each writing one line such as "Vibrate(100,255)" to a record the tests read
 * back with Calls(). It answers a fixed, recognisable set of values.
 */
public class VibrateController {
    private final List<String> calls = new ArrayList<>();
    private boolean nullArrays = false;

    public VibrateController(Object activity) {
        calls.add("VibrateController(" + activity + ")");
    }

    // ---- test-only controls ----

    /** Every call since construction, one per line. */
    public String Calls() {
        return String.join("\n", calls);
    }

    /** Number of calls recorded since construction. */
    public int CallCount() {
        return calls.size();
    }

    /** Makes EffectSupported and PrimitivesSupported answer null from now on. */
    public void AnswerNullArrays(boolean answerNull) {
        nullArrays = answerNull;
    }

    /** Returns a null text. */
    public String NoText() {
        return null;
    }

    // ---- the controller's methods ----

    public boolean HasVibrator() {
        calls.add("HasVibrator()");
        return true;
    }

    public boolean HasAmplitudeControl() {
        calls.add("HasAmplitudeControl()");
        return false;
    }

    public boolean IsVibrationEffectsSupported() {
        calls.add("IsVibrationEffectsSupported()");
        return true;
    }

    public boolean IsPredefinedEffectsSupported() {
        calls.add("IsPredefinedEffectsSupported()");
        return true;
    }

    public boolean IsCompositionsSupported() {
        calls.add("IsCompositionsSupported()");
        return false;
    }

    public int[] EffectSupported() {
        calls.add("EffectSupported()");
        return nullArrays ? null : new int[] {1, 2, 0, 1};
    }

    public boolean[] PrimitivesSupported() {
        calls.add("PrimitivesSupported()");
        return nullArrays ? null : new boolean[] {true, false, true, true, false};
    }

    public void Vibrate(long duration, int amplitude) {
        calls.add("Vibrate(" + duration + "," + amplitude + ")");
        if (duration <= 0) throw new IllegalArgumentException("duration must be positive: " + duration);
    }

    public void VibratePredefined(int effectId) {
        calls.add("VibratePredefined(" + effectId + ")");
    }

    public void VibrateWaveform(long[] timings, int[] amplitudes, int repeat) {
        calls.add("VibrateWaveform(" + Arrays.toString(timings) + "," + Arrays.toString(amplitudes) + "," + repeat + ")");
        if (repeat >= timings.length) throw new ArrayIndexOutOfBoundsException("repeat " + repeat + " past the timings");
    }

    public void VibrateWaveform(long[] timings, int repeat) {
        calls.add("VibrateWaveform(" + Arrays.toString(timings) + "," + repeat + ")");
    }

    public void VibrateComposition(int[] primitiveIds) {
        calls.add("VibrateComposition(" + Arrays.toString(primitiveIds) + ")");
    }

    public void Cancel() {
        calls.add("Cancel()");
    }
}
