#pragma once
// What the haptics tests share: the Java bridge on the compiled test double of the vibrator
// controller (skipping, with the reason, where javac or a JVM is missing) and the calls the
// double recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/java/JavaBridge.h"

namespace haptictest {

/// Why the test double cannot run here, for GTEST_SKIP.
constexpr const char* kNoJava = "no Java test double (javac missing at configure time) or no JVM on this machine";

/// A bridge on the test double's classes, made current; null without javac or a JVM.
inline std::unique_ptr<engine::JavaBridge> doubleBridge() {
    if (std::string(TARVEX_JAVA_TEST_CLASSES).empty()) return nullptr;
    auto bridge = std::make_unique<engine::JavaBridge>(engine::JavaBridgeOptions{"", TARVEX_JAVA_TEST_CLASSES});
    if (!bridge->present()) return nullptr;
    engine::JavaBridge::setCurrent(bridge.get());
    return bridge;
}

/// The double's record, one call per line, from its construction on.
inline std::string recordedCalls(engine::JavaBridge& bridge, const engine::JavaObject& controller) {
    return bridge.callString(controller, "Calls").value_or("<null>");
}

/// The last line of the double's record.
inline std::string lastCall(engine::JavaBridge& bridge, const engine::JavaObject& controller) {
    const std::string calls = recordedCalls(bridge, controller);
    return calls.substr(calls.rfind('\n') + 1);
}

}  // namespace haptictest
