package android.app;

/** Desktop stand-in for Android's activity class, so the engine's player class reads the same. */
public class Activity {
    @Override
    public String toString() {
        return "Activity";
    }
}
