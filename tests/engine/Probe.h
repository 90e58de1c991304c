#pragma once
// Probe: a test component that records every hook it gets as "label.hook" in one shared log,
// and can run an action from any hook (after recording it). It carries one field of each kind
// content tests need.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Template.h"
#include "ProbeData.h"

namespace enginetest {

/// The hook calls of every probe, in the order they happened.
inline std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public engine::Component {
public:
    std::string label = "Probe";                ///< the name it logs under
    float speed = 0.0f;                         ///< a plain number field
    engine::Ref<engine::SceneObject> target;    ///< an object reference
    engine::Ref<Probe> partner;                 ///< a component reference
    std::shared_ptr<ProbeData> data;            ///< a data asset
    std::shared_ptr<engine::Template> spawn;    ///< a template

    static void describe(engine::Fields<Probe>& f) {
        f.add("label", &Probe::label);
        f.add("speed", &Probe::speed);
        f.add("target", &Probe::target);
        f.add("partner", &Probe::partner);
        f.add("data", &Probe::data);
        f.add("spawn", &Probe::spawn);
    }

    /// Runs `action` each time `hook` is called ("update", "started", ...), after recording it.
    void on(const std::string& hook, std::function<void()> action) { actions_[hook] = std::move(action); }

    void created() override { record("created"); }
    void enabled() override { record("enabled"); }
    void disabled() override { record("disabled"); }
    void started() override { record("started"); }
    void physicsStep() override { record("physicsStep"); }
    void update() override { record("update"); }
    void afterUpdate() override { record("afterUpdate"); }
    void destroying() override { record("destroying"); }

private:
    void record(const std::string& hook) {
        hookLog().push_back(label + "." + hook);
        if (auto it = actions_.find(hook); it != actions_.end()) {
            auto action = it->second;  // the action may replace itself
            action();
        }
    }

    std::map<std::string, std::function<void()>> actions_;  ///< hook name → what to do there
};

/// Registers the test types under the names content uses ("Probe", "ProbeData").
inline void registerTestTypes() {
    engine::ComponentRegistry::instance().addComponent<Probe>("Probe");
    engine::ComponentRegistry::instance().addAsset<ProbeData>("ProbeData");
}

/// The log so far (and forgets it).
inline std::vector<std::string> takeHookLog() {
    std::vector<std::string> out;
    out.swap(hookLog());
    return out;
}

/// The log entries that start with `prefix` ("A." for everything probe A got).
inline std::vector<std::string> entriesOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : hookLog()) {
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

/// Adds a probe logging under `label` (named before it comes to life, so created() logs it).
inline Probe& addProbe(engine::SceneObject& object, const std::string& label) {
    auto probe = std::make_unique<Probe>();
    probe->label = label;
    Probe& p = *probe;
    object.attach(std::move(probe));
    return p;
}

/// An object for a scene built by hand: it comes to life when the runtime adds its scene.
inline std::unique_ptr<engine::SceneObject> dormantObject(const std::string& name) {
    auto o = std::make_unique<engine::SceneObject>(name);
    o->setDormant(true);
    return o;
}

}  // namespace enginetest
