package com.example.vibratecontroller;

import android.app.Activity;
import android.content.Context;
import android.os.Build;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.os.VibratorManager;

/**
 * The game's access to the phone's vibrator, called from the engine's Java bridge. Each method
 * answers or acts at once on the calling thread. Features the running Android version lacks read
 * as unsupported (false or null) and their vibrations do nothing.
 */
public class VibrateController {
    /** Predefined effects asked about by EffectSupported, in the game's order. */
    private static final int[] EFFECTS = {
        VibrationEffect.EFFECT_CLICK, VibrationEffect.EFFECT_DOUBLE_CLICK,
        VibrationEffect.EFFECT_TICK, VibrationEffect.EFFECT_HEAVY_CLICK,
    };
    /** Composition primitives asked about by PrimitivesSupported, in the game's order. */
    private static final int[] PRIMITIVES = {
        VibrationEffect.Composition.PRIMITIVE_CLICK, VibrationEffect.Composition.PRIMITIVE_QUICK_RISE,
        VibrationEffect.Composition.PRIMITIVE_SLOW_RISE, VibrationEffect.Composition.PRIMITIVE_QUICK_FALL,
        VibrationEffect.Composition.PRIMITIVE_TICK,
    };

    private final Vibrator vibrator;

    public VibrateController(Activity activity) {
        if (Build.VERSION.SDK_INT >= 31) {
            VibratorManager manager = (VibratorManager) activity.getSystemService(Context.VIBRATOR_MANAGER_SERVICE);
            vibrator = manager != null ? manager.getDefaultVibrator() : null;
        } else {
            vibrator = (Vibrator) activity.getSystemService(Context.VIBRATOR_SERVICE);
        }
    }

    public boolean HasVibrator() {
        return vibrator != null && vibrator.hasVibrator();
    }

    public boolean HasAmplitudeControl() {
        return IsVibrationEffectsSupported() && vibrator.hasAmplitudeControl();
    }

    /** One-shot and waveform effects (Android 8). */
    public boolean IsVibrationEffectsSupported() {
        return vibrator != null && Build.VERSION.SDK_INT >= 26;
    }

    /** Predefined effects (Android 10). */
    public boolean IsPredefinedEffectsSupported() {
        return vibrator != null && Build.VERSION.SDK_INT >= 29;
    }

    /** Compositions of primitives (Android 11). */
    public boolean IsCompositionsSupported() {
        return vibrator != null && Build.VERSION.SDK_INT >= 30;
    }

    /** Per effect of EFFECTS: Vibrator.VIBRATION_EFFECT_SUPPORT_*; null before Android 11. */
    public int[] EffectSupported() {
        if (vibrator == null || Build.VERSION.SDK_INT < 30) return null;
        return vibrator.areEffectsSupported(EFFECTS);
    }

    /** Per primitive of PRIMITIVES: whether it plays; null before Android 11. */
    public boolean[] PrimitivesSupported() {
        if (vibrator == null || Build.VERSION.SDK_INT < 30) return null;
        return vibrator.arePrimitivesSupported(PRIMITIVES);
    }

    /** Vibrates for `duration` ms at `amplitude` (1..255, or -1 for the default). */
    public void Vibrate(long duration, int amplitude) {
        if (!IsVibrationEffectsSupported()) {
            if (vibrator != null) vibrator.vibrate(duration);
            return;
        }
        vibrator.vibrate(VibrationEffect.createOneShot(duration, amplitude));
    }

    public void VibratePredefined(int effectId) {
        if (!IsPredefinedEffectsSupported()) return;
        vibrator.vibrate(VibrationEffect.createPredefined(effectId));
    }

    /** Alternating off and on `timings` (ms) at `amplitudes`; `repeat` -1 plays once, 0 loops from the start. */
    public void VibrateWaveform(long[] timings, int[] amplitudes, int repeat) {
        if (!IsVibrationEffectsSupported()) return;
        vibrator.vibrate(VibrationEffect.createWaveform(timings, amplitudes, repeat));
    }

    /** Alternating off and on `timings` (ms) at the default amplitude. */
    public void VibrateWaveform(long[] timings, int repeat) {
        if (!IsVibrationEffectsSupported()) {
            if (vibrator != null) vibrator.vibrate(timings, repeat);
            return;
        }
        vibrator.vibrate(VibrationEffect.createWaveform(timings, repeat));
    }

    /** Plays `primitiveIds` one after another at full scale; an empty list plays nothing. */
    public void VibrateComposition(int[] primitiveIds) {
        if (!IsCompositionsSupported() || primitiveIds.length == 0) return;
        VibrationEffect.Composition composition = VibrationEffect.startComposition();
        for (int id : primitiveIds) composition.addPrimitive(id);
        vibrator.vibrate(composition.compose());
    }

    public void Cancel() {
        if (vibrator != null) vibrator.cancel();
    }
}
