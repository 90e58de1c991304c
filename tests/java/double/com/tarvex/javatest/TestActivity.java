package com.tarvex.javatest;

/** Stands in for the phone's activity: the controller receives it at construction. */
public class TestActivity {
    @Override
    public String toString() {
        return "TestActivity";
    }
}
