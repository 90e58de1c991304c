#pragma once
// The base of everything attached to a scene object, game behaviour included.
//
// Hooks, in the order the engine calls them (see Runtime.h for the frame order):
//   created()      once, when the component comes to life on an active object (inside the
//                  scene activation or the copy call); for an inactive object at its first
//                  activation. Every created() of a loaded scene runs before any started().
//   enabled()      each time it becomes enabled on an active object (first right after created)
//   started()      once, before its first physicsStep() or update()
//   physicsStep()  each physics step, before the simulation
//   update()       each frame
//   afterUpdate()  each frame, after the routines
//   disabled()     the reverse of enabled()
//   destroying()   when it is actually removed (end of frame, scene unload, shutdown)
// A disabled component, one on an inactive object, and one marked for destruction get none of
// the per-frame or physics hooks. A hook that throws is logged with the object's path, the
// component type and the hook, and the frame goes on.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Tracked.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Notification payloads of the physics and animation modules.
class Collider;
struct Contact;
struct ControllerHit;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    const std::string& tag() const { return object_->tag(); }
    bool compareTag(std::string_view t) const { return object_->compareTag(t); }

    bool isEnabled() const { return enabled_; }
    /// Runs enabled() / disabled() at once when that changes what is live.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
    /// Marked for removal (itself or its object) at the end of the frame.
    bool isDoomed() const override { return doomed_ || (object_ && object_->isDoomed()); }
    bool hasStarted() const { return started_; }

    template <class T>
    T* getComponent() const { return object_->getComponent<T>(); }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const { return object_->getComponentInChildren<T>(includeInactive); }
    template <class T>
    T* getComponentInParent() const { return object_->getComponentInParent<T>(); }

    /// Starts a routine owned by this component: the first pass runs inside this call, and the
    /// routine ends when the component is destroyed.
    RoutineHandle start(Routine routine);
    /// The same, owned by the scene object: it outlives this component's own removal.
    RoutineHandle startOnObject(Routine routine);

    /// "Root/Child (TypeName)".
    std::string displayName() const override;
    /// Where content built it: "file#pointer" of its record ("...#/objects/4/components/2"), so
    /// a field's place is source() + "/" + field name. Empty when made at run time; copies share
    /// their original's.
    const std::string& source() const { return source_.text(); }
    const SourcePlace& sourcePlace() const { return source_; }
    void setSource(SourcePlace source) { source_ = std::move(source); }

    // Hooks (see the contract above; the per-frame ones are below, private).
    virtual void created() {}
    virtual void enabled() {}
    virtual void disabled() {}
    virtual void started() {}
    virtual void destroying() {}
    virtual void triggerEntered(Collider&) {}
    virtual void triggerStayed(Collider&) {}
    virtual void triggerExited(Collider&) {}
    virtual void contactBegan(const Contact&) {}
    virtual void controllerHit(const ControllerHit&) {}
    virtual void becameVisible() {}
    virtual void becameInvisible() {}
    /// Drawing pass of the immediate-mode GUI.
    virtual void drawGui() {}

private:
    friend class SceneObject;
    friend class Runtime;

    // The per-frame hooks. A component overrides the ones it needs, in any section. These base
    // versions only tell the runtime that the component has none, and its passes then skip it
    // for good, without reading it; they are private so that no override can call them and
    // drop out of the pass by doing so.
    virtual void physicsStep();
    virtual void update();
    virtual void afterUpdate();
    /// Set by the base per-frame hooks: the pass that called one learns the hook is not overridden.
    static thread_local bool reachedBaseHook_;

    SceneObject* object_ = nullptr;  ///< set when attached
    SourcePlace source_;             ///< content file and JSON pointer, or none
    bool enabled_ = true;            ///< own flag
    bool awake_ = false;             ///< created() has run
    bool live_ = false;              ///< enabled() ran last (not disabled())
    bool started_ = false;           ///< started() has run
    bool doomed_ = false;            ///< destroy() was called on this component
    bool queuedForStart_ = false;    ///< waiting in the runtime's start list
    std::size_t liveIndex_ = 0;      ///< place in the runtime's component list
};

}  // namespace engine
