#pragma once
// The fixture most engine tests share: a fresh runtime with default project settings, an empty
// hook log, the test types registered, and frames of one physics step each.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/Runtime.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    /// A frame length that runs exactly one physics step at time scale 1.
    static constexpr float kStep = 0.02f;

    EngineTest() {
        hookLog().clear();
        registerTestTypes();
    }

    void frame(float realDelta = kStep) { runtime.frame(realDelta); }
    void frames(int count, float realDelta = kStep) {
        for (int i = 0; i < count; ++i) runtime.frame(realDelta);
    }
    /// The hook log so far (and forgets it).
    std::vector<std::string> takeLog() { return takeHookLog(); }

    engine::Runtime runtime;  ///< the engine under test
};

/// "label.hook" for each label, in order.
inline std::vector<std::string> each(const std::vector<std::string>& labels, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& l : labels) out.push_back(l + "." + hook);
    return out;
}

/// The lists one after the other.
inline std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace enginetest
