package com.tarvex.javatest;

/** Stands in for the engine's player class, which holds the running activity. */
public final class TestPlayer {
    /** The activity the controller is made for. */
    public static TestActivity currentActivity = new TestActivity();
    /** A field left null, read back as an absent object. */
    public static TestActivity noActivity = null;

    private TestPlayer() {}
}
