#pragma once
// The running engine: scenes, the component lists, the frame loop.
//
// One engine frame, in this order:
//  1. Time: the real delta is clamped to 1/3 s, then scaled by the time scale.
//  2. Physics steps of the fixed length for the scaled time built up; each step runs pending
//     started(), physicsStep() of the components, the physics system (simulation, then contact
//     and trigger notifications), then routines waiting for a physics step.
//  3. Input: pointer events, then keyboard text, go to the input systems (the UI event system).
//  4. Pending started(), then update().
//  5. Routines waiting for a frame or for seconds.
//  6. afterUpdate().
//  7. The animation pass.
//  8. The frame's drawn poses (DrawnPoses::prepare), then visibility and drawing, then the
//     finished picture presented (FrameSystem::present: a window swaps it onto the screen).
//  9. End of frame: deferred destruction, then a finished scene load raises scenesUnloading,
//     replaces the loaded scenes and raises sceneLoaded.
// Components that come to life during a pass join the lists from the next pass.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/DrawnPoses.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameSystem.h"
#include "engine/scene/PointerTracker.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSource.h"
#include "engine/time/Time.h"

namespace engine {

class Runtime {
public:
    explicit Runtime(ProjectSettings settings = {});
    /// Shuts down: every live component gets disabled() and destroying().
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The one running engine; throws when none exists.
    static Runtime& current();
    static Runtime* currentOrNull();

    Time& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    const ProjectSettings& settings() const { return settings_; }
    /// Where physics-driven objects are drawn between physics steps (on unless switched off).
    DrawnPoses& drawnPoses() { return drawnPoses_; }
    const DrawnPoses& drawnPoses() const { return drawnPoses_; }
    /// The scaled time built up and not yet stepped, as a fraction of the fixed step (0..1).
    float physicsStepFraction() const;

    // Scenes.
    void setSceneSource(SceneSource* source) { source_ = source; }
    /// Requests an asynchronous single-mode load: it completes at the end of a frame, never
    /// inside this call; an unknown name logs an error and nothing else happens.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    bool isLoading() const { return !pendingLoads_.empty(); }
    /// The scene runtime-created parentless objects go to: the most recently loaded one.
    Scene& activeScene();
    /// The scene of objects kept across loads.
    Scene& keptScene() { return *kept_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    /// Keeps the object's root, and so everything below it, across single-mode loads.
    void keepAcrossLoads(SceneObject& object);
    /// Raised when a finished load is about to tear down the loaded scenes, before their objects'
    /// destruction hooks; the new scene is built but none of its objects is alive yet.
    Event<> scenesUnloading;
    /// Raised after a load has replaced the scenes; the new objects are alive, not yet started.
    Event<Scene&> sceneLoaded;
    /// Raised inside loadScene for a request it takes (a scene of the build list), with the
    /// scene's name: where the wait for a load begins (the app times a level's load from it).
    Event<const std::string&> loadRequested;
    /// Adds an already built scene now and brings its objects to life (tools and tests).
    Scene& addScene(std::unique_ptr<Scene> scene);
    /// A root object by name in any loaded or kept scene, or null.
    SceneObject* findObject(std::string_view path) const;
    /// The first object of that name at any depth: each loaded scene (newest first), then the
    /// kept one, each root depth first in child order; null when none has it.
    SceneObject* findObjectNamed(std::string_view name) const;

    // Objects.
    /// A new empty object, alive at once, under `parent` or a root of the active scene.
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    /// Copies a hierarchy (an object of a scene, or a template's prototype). References inside
    /// the copied tree point to the copies; created() of the copy runs inside this call. The
    /// copy keeps the original's local placement under `parent` (or its world pose as a root).
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    /// Copies the component's object and returns the copy's matching component.
    template <class T>
    T& instantiate(const T& component, Transform* parent) {
        CloneMap map;
        (void)instantiateInto(component.object(), parent, nullptr, map);
        return *map.remap(const_cast<T*>(&component));
    }
    /// Marks for removal at the end of the frame (with everything below it).
    void destroy(SceneObject& object);
    void destroy(Component& component);

    // Frame.
    void frame(float realDelta);
    void addSystem(FrameSystem& system) { systems_.push_back(&system); }
    void removeSystem(FrameSystem& system);
    /// Handed to the input systems in the next input phase, once PointerTracker::admit has made
    /// it sane (onto the screen, a finite place) or refused it (then it is not queued at all).
    void queuePointer(const PointerEvent& event);
    /// Lifts every pointer that is down, counting the events already queued, where it last was:
    /// its up is queued for the next input phase (a window that loses focus calls this).
    void liftAllPointers();
    /// The pointer events queued for the next input phase, in the order they will be handed on.
    const std::vector<PointerEvent>& queuedPointers() const { return pointerQueue_; }
    /// Which pointers are down once the queued events are taken, and where.
    const PointerTracker& pointers() const { return pointers_; }
    /// Handed to the input systems in the next input phase, after the pointer events.
    void queueText(const TextInputEvent& event) { textQueue_.push_back(event); }

    // Used by SceneObject and Component.
    void bringToLife(SceneObject& object);
    void activationChanged(SceneObject& object);
    void enabledChanged(Component& component);
    void forget(Component& component);
    /// Calls one hook, logging what it throws with the object, component and hook.
    template <class F>
    void callHook(Component& c, const char* hook, F&& f);

private:
    struct Pending {
        std::string name;  ///< scene to load
        int buildIndex;    ///< its place in the build list
    };

    // Bits of liveHookless_.
    static constexpr std::uint8_t kNoPhysicsStep = 1;
    static constexpr std::uint8_t kNoUpdate = 2;
    static constexpr std::uint8_t kNoAfterUpdate = 4;

    void runStarts();
    /// Calls `Hook` on every started live component that overrides it; `skipBit` marks, in
    /// liveHookless_, the components found not to.
    template <void (Component::*Hook)(), std::uint8_t skipBit>
    void runPass(const char* hook);
    void endOfFrame();
    void finishLoad(const Pending& load);
    /// Raises one of the load events for `scene`, logging a handler that throws.
    template <class Raise>
    void raiseLoadEvent(const std::string& scene, const char* event, Raise raise);
    /// disabled() and destroying() below and including `object`.
    void tearDown(SceneObject& object);
    void tearDown(Component& component);
    void deleteObject(SceneObject& object);
    void awaken(Component& c);
    SceneObject& instantiateInto(const SceneObject& original, Transform* parent, const Vec3* worldPose, CloneMap& map,
                                 const Quat* worldRotation = nullptr);

    ProjectSettings settings_;                    ///< from content/project.json
    Time time_;                                   ///< this engine's clocks
    RoutineScheduler routines_{time_};            ///< suspended routines
    DrawnPoses drawnPoses_;                       ///< drawn poses between physics steps
    SceneSource* source_ = nullptr;               ///< builds scenes for loads
    std::unique_ptr<Scene> kept_;                 ///< objects kept across loads
    std::vector<std::unique_ptr<Scene>> scenes_;  ///< loaded scenes, the last one active
    std::vector<Pending> pendingLoads_;           ///< in request order
    std::vector<Component*> live_;                ///< alive components in order of coming to life
    std::vector<std::uint8_t> liveHookless_;      ///< per live_ entry: the kNo* bits of the hooks it leaves to the base
    std::vector<Component*> pendingStart_;        ///< live, started() not yet run
    std::vector<Component*> startBatch_;          ///< the round of starts being run
    std::size_t liveHoles_ = 0;                   ///< null entries in live_ awaiting compaction
    std::vector<Liveness> destroyQueue_;          ///< objects and components to remove
    std::vector<FrameSystem*> systems_;           ///< module slots
    std::vector<PointerEvent> pointerQueue_;      ///< for the next input phase
    PointerTracker pointers_;                     ///< the gate of pointerQueue_ and what is down
    std::vector<TextInputEvent> textQueue_;       ///< for the next input phase
    double physicsTime_ = 0.0;                    ///< scaled time not yet stepped
    bool shuttingDown_ = false;                   ///< in the destructor
};

template <class F>
void Runtime::callHook(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::error(c.displayName() + " " + hook + "(): " + e.what());
    } catch (...) {
        log::error(c.displayName() + " " + hook + "(): unknown exception");
    }
}

}  // namespace engine
