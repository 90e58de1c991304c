package com.tarvex.engine;

import android.app.Activity;

/** Desktop stand-in for the engine's Android player class, which holds the running activity. */
public class TarvexActivity extends Activity {
    /** The running activity, as the engine's player sets it on a phone. */
    public static Activity currentActivity = new TarvexActivity();

    @Override
    public String toString() {
        return "TarvexActivity";
    }
}
